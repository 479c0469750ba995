#pragma once

#include "catalog/windows/DetailLineEditor.h"

class moxCTEdit;
class moxCheckBox;
class moxCheckListFields;
class moxLookUpCombo;
class moxNumericEdit;

namespace vcatalog {
struct BarLineAmounts;
}

// "Event Bar Detail Line": one line of a current bar, opened modally by the bar editor on its own
// lines, whose rules every post of the line then follows (opening quantity from the guests,
// consumption, calculator). A picked catalog item fills the line; a changed multiplier or rounding
// takes the opening quantity from the bar's guests again, and the quantities the consumption and
// its amounts. The print-on list is shown with "Print On Flags" level 1 and changed with level 2.
//
// With registerView it shows a line of the register, every editor read-only.
class TEventBarDetailForm : public vcatalog::DetailLineEditor {
    Q_OBJECT
public:
    static constexpr int RequiredMessage = 5; // of clErrorsAndWarnings

    explicit TEventBarDetailForm(QWidget* parent = nullptr) : TEventBarDetailForm(false, parent) {}

    // The item named in the lookup, when another than the line held, fills the line.
    void ItemChosen();
    // What the editors hold now, the line's other amounts as the row has them.
    vcatalog::BarLineAmounts ShownAmounts() const;

    moxTable* Catalog = nullptr;
    moxLookUpCombo* cbCatalogItem = nullptr;
    moxNumericEdit* edtMultiplier = nullptr;
    moxCTEdit* cbRounding = nullptr;
    moxNumericEdit* edtOpening = nullptr;
    moxNumericEdit* edtAdditions = nullptr;
    moxNumericEdit* edtClosing = nullptr;
    moxNumericEdit* edtConsumption = nullptr;
    moxNumericEdit* edtUnitPrice = nullptr;
    moxNumericEdit* edtUnitCost = nullptr;
    moxNumericEdit* edtExtendedPrice = nullptr;
    moxNumericEdit* edtExtendedCost = nullptr;
    moxCheckBox* chkCorkage = nullptr;
    moxCheckListFields* PrintOn = nullptr;

protected:
    TEventBarDetailForm(bool registerView, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NewLineDefaults() override;
    void LineLoaded() override;
    void BeforeLinePost() override;
    void EveryShow() override;
    void EvaluateItem();
    void GuestsChanged();
    void QuantitiesChanged();
    void WriteAmounts(const vcatalog::BarLineAmounts& amounts);
    int BarGuests(bool& known) const;
    QString LineItem() const;

    bool m_registerView;
    bool m_loading = false;
    QString m_rememberedItem;
};

// The read-only view of a register line.
class TEventBarDetailRegisterForm final : public TEventBarDetailForm {
    Q_OBJECT
public:
    explicit TEventBarDetailRegisterForm(QWidget* parent = nullptr) : TEventBarDetailForm(true, parent) {}
};
