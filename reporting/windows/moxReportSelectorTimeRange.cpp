/*
 * Edits both ends of a time limit, held as a number in the days member of LimitDate. The check
 * waits for editingFinished, so a half-typed time is not compared. Zero is the open end in both
 * directions: null comes in as zero and zero goes out as null.
 */
#include "reporting/windows/moxReportSelectorTimeRange.h"

#include "components/editors/mxTimeEdit.h"

TvelReportSelectorTimeRange::TvelReportSelectorTimeRange(QWidget* parent)
    : TvelReportSelectorRange(parent, QStringLiteral("Set From to 0 (zero) to include first item on file"),
                              QStringLiteral("Set Thru to 0 (zero) to include last item on file"))
{
    timeFrom = new moxTimeEdit(this);
    timeThru = new moxTimeEdit(this);
    SetEditors(timeFrom, timeThru);
    for (moxTimeEdit* edit : {timeFrom, timeThru})
        connect(edit, &QLineEdit::editingFinished, this, [this] { CheckThru(); });
}

void TvelReportSelectorTimeRange::SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru)
{
    timeFrom->SetAsTime(vsel::ValueOr<vsel::LimitDate>(from).days);
    timeThru->SetAsTime(vsel::ValueOr<vsel::LimitDate>(thru).days);
}

vsel::LimitValue TvelReportSelectorTimeRange::FromLimit() const
{
    return vsel::NullWhenZero(vsel::LimitDate{timeFrom->GetAsTime()});
}

vsel::LimitValue TvelReportSelectorTimeRange::ThruLimit() const
{
    return vsel::NullWhenZero(vsel::LimitDate{timeThru->GetAsTime()});
}

bool TvelReportSelectorTimeRange::CheckThru()
{
    const double thru = timeThru->GetAsTime();
    // Thru 0.25 with From 0.5 is an error, so a range cannot run past midnight. Thru 0 passes with
    // any From, as it means no upper end.
    const bool error = thru != 0 && thru < timeFrom->GetAsTime();
    ShowThruError(*timeThru, error);
    return error;
}

#include "moc_moxReportSelectorTimeRange.cpp"
