#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class moxCheckBox;
class moxCheckList;
class moxCTEdit;
class moxDateEdit;
class moxEdit;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericEdit;
class moxOrderedTable;
class moxTable;
class moxToolBar;
struct TFormLaunchInfo;

namespace vorders {
// A line form launched on the caller's lines: its header table becomes the caller's header table,
// both follow the caller's tables as monitors, and the form stands on the caller's header (the
// launch id's absolute value) and current line.
void ReopenOnCallersLine(vui::Form& form, moxTable& header, moxOrderedTable& detail, const TFormLaunchInfo& info);
} // namespace vorders

// "Detail Form": one detail line of an order or quote with every field. Its line table takes the
// caller's as its monitor, so a post here runs the caller's own line rules. Closing follows
// TEditorClosing: a changed line asks to be saved, dropped or kept open. A new line is stored only
// when saved, then in its place before or after the line that was current; given up, it leaves the
// lines as they were.
class TDetailForm final : public vui::Form {
    Q_OBJECT
public:
    // Codes of clErrorsAndWarnings.
    static constexpr int NegativeMessage = 16;
    static constexpr int NegativeQuantityMessage = 28;
    static constexpr int BelowMinimumMessage = 65;

    explicit TDetailForm(QWidget* parent = nullptr);
    ~TDetailForm() override;

    moxTable* Header = nullptr;
    moxOrderedTable* Detail = nullptr;
    moxTable* Catalog = nullptr;
    moxToolBar* ToolBar = nullptr;

    moxEdit* ItemTitle = nullptr;
    moxFormattedText* ItemDescription = nullptr;
    moxFormattedText* ItemWONote = nullptr;
    moxCTEdit* ItemType = nullptr;
    moxCTEdit* ItemSalesCategory = nullptr;
    moxCTEdit* Tax1Category = nullptr;
    moxCTEdit* Tax2Category = nullptr;
    moxCTEdit* ItemContractCategory = nullptr;
    moxCTEdit* ItemWOCategory = nullptr;
    moxCTEdit* ItemMultiplierRounding = nullptr;
    moxNumericEdit* Quantity = nullptr;
    moxNumericEdit* ItemGuestMultiplier = nullptr;
    moxNumericEdit* UnitPrice = nullptr;
    moxNumericEdit* ItemUnitCost = nullptr;
    moxNumericEdit* ExtendedPrice = nullptr;
    moxNumericEdit* ExtendedCost = nullptr;
    moxNumericEdit* pCostPrice = nullptr;
    moxNumericEdit* MinOrderQuantity = nullptr;
    moxCheckBox* ItemIncludeInGrat = nullptr;
    moxCheckBox* AddToPPP = nullptr;
    moxCheckBox* SuppressPQ = nullptr;
    moxCheckBox* MustReturn = nullptr;
    moxCheckBox* pickSynch = nullptr;
    moxCheckBox* useFormula = nullptr;
    moxDateEdit* ReturnBy = nullptr;
    moxLookUpCombo* CatalogShortName = nullptr;
    moxCheckList* PrintOn = nullptr;

    bool ShownOnce() const { return m_shownOnce; }
    bool NewLine() const { return m_newLine; }

    void ToolBarSave();
    void ToolBarCancel();
    void UnitPriceValidate();
    void ItemUnitCostValidate();
    void QuantityValidate();
    // A key typed into the quantity detaches the line from the guest count.
    void QuantityKeyPress();
    void ItemGuestMultiplierValidate();
    void ExtendedPriceEnter();
    void ExtendedCostEnter();
    void CatalogShortNameClick();
    void CatalogShortNameClear();
    void MustReturnStateChange();
    void ReturnBySetDate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeEditors();
    void FormShow();
    void FirstShow();
    void FormClose(vui::CloseAction& action);
    void DetailBeforePost();
    void LoadPrintOn();
    void WritePrintOn();
    void PostLine();
    void StoreNewLine();
    void DropNewLine();
    bool SaveLine();
    void DropLine();
    void RecalcExtended(moxNumericEdit* unit, moxNumericEdit* extended, const char* field);
    void RecalcPercent();
    void SetResult(int result);
    void EditLine();
    bool HasErrors() const;
    // The catalog item's minimum shows, with its label, only while the line has an item.
    void ShowMinOrderQuantity(bool show);

    QWidget* m_minOrderQuantityLabel = nullptr;
    bool m_shownOnce = false;
    bool m_newLine = false;
    bool m_insertBefore = false;
    bool m_loaded = false;
    QString m_rememberedItem;
};
