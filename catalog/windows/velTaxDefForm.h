#pragma once

#include "catalog/windows/TaxDefinitionSpans.h"
#include "platform/base/Variant.h"
#include "platform/ui/Form.h"

#include <QList>

class moxCTEdit;
class moxCheckBox;
class moxDateEdit;
class moxNumericEdit;
class moxTable;
class moxToolBar;

namespace vdb {
class Table;
}

// The effective dates of every tax definition but the one numbered exclude.
std::vector<vbase::TDateTime> OtherEffectiveDates(vdb::Table& definitions, int exclude);

// "Tax & Gratuity Definition": one definition, opened modally from the list with its
// "Transaction Number" or -1 for a new one; the result is the saved number. A save that changes
// what the totals depend on (dates, enabling, rates, the gratuity) re-totals the pending orders and
// quotes of the span it affects. A locked definition cannot be saved. Changing needs "Tax
// Definitions" level 2.
class TTaxDefForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int DateMessage = 6; // of clErrorsAndWarnings
    static constexpr int PastDateMessage = 18;
    static constexpr int LockedMessage = 24;

    explicit TTaxDefForm(QWidget* parent = nullptr);
    ~TTaxDefForm() override;

    // Posts the definition and re-totals; false when it was refused or failed (said so).
    bool Save();
    void Cancel();
    bool IsLocked() const;
    // What the last save re-totalled.
    const vcatalog::RetotalOutcome& LastRetotal() const { return m_retotal; }

    moxToolBar* ToolBar = nullptr;
    moxTable* Definitions = nullptr;
    moxDateEdit* edtEffectiveDate = nullptr;
    moxNumericEdit* edtGratuityRate = nullptr;
    moxCTEdit* cbGratuityTax1 = nullptr;
    moxCTEdit* cbGratuityTax2 = nullptr;
    moxCheckBox* cbxTax1Enabled = nullptr;
    moxCheckBox* cbxTax2Enabled = nullptr;
    moxCheckBox* cbxCalcOnTax1 = nullptr;
    moxCheckBox* cbxLocked = nullptr;
    QList<moxNumericEdit*> Tax1Rates;
    QList<moxNumericEdit*> Tax2Rates;

private:
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormClose(vui::CloseAction& action);
    void Loaded();
    void ValidateDate();
    void ShowTaxes();
    // The values the totals depend on, in field order.
    QList<vbase::Variant> TotalsInputs() const;
    bool MayChange() const;
    void SetResult(int result);

    std::optional<vbase::TDateTime> m_loadedDate;
    QList<vbase::Variant> m_loadedInputs;
    vcatalog::RetotalOutcome m_retotal;
    bool m_shown = false;
};
