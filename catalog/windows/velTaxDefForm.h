#pragma once

#include "catalog/engine/TaxDefinitionSpans.h"
#include "platform/base/Variant.h"
#include "core/windows/RecordEditor.h"

#include <QList>

class moxCTEdit;
class moxCheckBox;
class moxDateEdit;
class moxNumericEdit;
class moxTable;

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
class TTaxDefForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int DateMessage = 6; // of clErrorsAndWarnings
    static constexpr int PastDateMessage = 18;
    static constexpr int LockedMessage = 24;

    explicit TTaxDefForm(QWidget* parent = nullptr);
    ~TTaxDefForm() override;

    bool IsLocked() const;
    // What the last save re-totalled.
    const vcatalog::RetotalOutcome& LastRetotal() const { return m_retotal; }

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
    // A locked definition cannot be saved.
    bool MaySave() const override;
    QString SaveRefusal() const override;
    QString MoveRefusal() const;
    void CheckBeforeSave() override;
    void BeforePost() override;
    // Re-totals what the save affects.
    void RecordSaved() override;
    void ShowRecord() override { Loaded(); }
    void Loaded();
    void ValidateDate();
    void ShowTaxes();
    // The values the totals depend on, in field order.
    QList<vbase::Variant> TotalsInputs() const;

    std::optional<vbase::TDateTime> m_loadedDate;
    QList<vbase::Variant> m_loadedInputs;
    // Taken just before a post: whether it changes what the totals read, and the date it replaces.
    bool m_inputsChanged = false;
    std::optional<vbase::TDateTime> m_savedDate;
    vcatalog::RetotalOutcome m_retotal;
    bool m_shown = false;
};
