/*
 * Edits both ends of an amount limit in two numeric edits, set up alike from the Kind a derived
 * editor passes. Values go in through the setter that fits the numeric type and come back as
 * currency amounts, which CheckThru also compares.
 */
#include "reporting/windows/moxReportSelectorAmountRange.h"

#include "components/editors/mxNumericEdit.h"

TvelReportSelectorAmountRange::TvelReportSelectorAmountRange(QWidget* parent, const Kind& kind, const QString& fromHint,
                                                             const QString& thruHint)
    : TvelReportSelectorRange(parent, fromHint, thruHint)
{
    numFrom = new moxNumericEdit(this);
    numThru = new moxNumericEdit(this);
    for (moxNumericEdit* edit : {numFrom, numThru}) {
        edit->SetNumericType(kind.type);
        edit->SetRangeLo(kind.low);
        edit->SetRangeHi(kind.high);
        // Both edits trigger the same check, because raising From can make a Thru that was right
        // too low. Changed checks at each keystroke, Left once the edit is finished.
        if (kind.when == CheckWhen::Changed)
            connect(edit, &QLineEdit::textChanged, this, [this] { CheckThru(); });
        else
            connect(edit, &QLineEdit::editingFinished, this, [this] { CheckThru(); });
    }
    SetEditors(numFrom, numThru);
}

void TvelReportSelectorAmountRange::SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru)
{
    const auto show = [](moxNumericEdit& edit, const vsel::LimitValue& value) {
        const vbase::Currency amount = vsel::ValueOr<vbase::Currency>(value);
        switch (edit.NumericType()) {
        case moxNumericTypes::ntPercent: edit.SetAsPercent(amount); break;
        case moxNumericTypes::ntCurrency: edit.SetAsCurrency(amount); break;
        default: edit.SetAsQuantity(amount); break;
        }
    };
    show(*numFrom, from);
    show(*numThru, thru);
}

vsel::LimitValue TvelReportSelectorAmountRange::FromLimit() const
{
    return vsel::NullWhenZero(numFrom->GetAsCurrency());
}

vsel::LimitValue TvelReportSelectorAmountRange::ThruLimit() const
{
    return vsel::NullWhenZero(numThru->GetAsCurrency());
}

bool TvelReportSelectorAmountRange::CheckThru()
{
    const vbase::Currency thru = numThru->GetAsCurrency();
    // A Thru of 0 is an open end and passes whatever From is: From 50 with Thru 20 is an error,
    // From 50 with Thru 0 is not.
    const bool error = thru != vbase::Currency() && thru < numFrom->GetAsCurrency();
    ShowThruError(*numThru, error);
    return error;
}

#include "moc_moxReportSelectorAmountRange.cpp"
