#pragma once

#include "platform/ui/Form.h"

class moxCTEdit;
class moxCodeListGrid;
class moxControlPanel;
class moxEdit;
class moxFormattedText;
class moxNumericEdit;
class moxTable;
class moxToolBar;

// "Price Lists Methods Of Calculation": the twenty price lists on the left, the definition of the
// current one on the right. Leaving a list stores it (cancelled while it has errors); its name
// goes into clPriceList. Changing and removing need "Price Lists" level 2 and 3, since a definition
// changes every computed price. A single window, kept while the program runs.
class TPriceListDefinitionForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int NameEmptyMessage = 5; // of clErrorsAndWarnings
    static constexpr int NameTakenMessage = 12;
    static constexpr int BasedOnRefusedMessage = 14;

    explicit TPriceListDefinitionForm(QWidget* parent = nullptr);
    ~TPriceListDefinitionForm() override;

    void SetControlPanel(moxControlPanel* panel);

    int CurrentList() const { return m_list; }
    // Stores the current list, then shows list code (its row made when it has none).
    void GotoList(int code);
    // Posts a pending definition without errors, else cancels it; false when nothing was kept.
    bool StoreCurrentList();
    void Save();
    void Cancel();
    void Void();
    // Shows, hides and clears the fields the method does not use.
    void ApplyMethod();

    moxToolBar* ToolBar = nullptr;
    moxTable* Definitions = nullptr;
    moxCodeListGrid* PriceLists = nullptr;
    moxEdit* edtName = nullptr;
    moxCTEdit* cbMethod = nullptr;
    moxCTEdit* cbRounding = nullptr;
    moxNumericEdit* edtPercentage = nullptr;
    moxCTEdit* cbBasedOn = nullptr;
    moxNumericEdit* edtPremium = nullptr;
    moxFormattedText* edtNotes = nullptr;

private:
    void FormShow();
    void LoadList(int code);
    void ValidateName();
    void ValidateBasedOn();
    bool MayChange() const;
    void RefreshNames();

    int m_list = -1;
    bool m_shown = false;
    bool m_loading = false;
};
