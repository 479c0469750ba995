/*
 * Sets up the amount range editor for percents. The lower bound is the numeric editor's own
 * default for that type, the upper one is fixed at 100, and the check runs when a value changes.
 */
#include "reporting/windows/moxReportSelectorPercentRange.h"

#include "components/editors/mxNumericEdit.h"

TvelReportSelectorPercentRange::TvelReportSelectorPercentRange(QWidget* parent)
    : TvelReportSelectorAmountRange(parent,
                                    {moxNumericTypes::ntPercent,
                                     moxNumericEdit::DefaultRangeLo(moxNumericTypes::ntPercent),
                                     vbase::Currency::FromInt(100), CheckWhen::Changed},
                                    QStringLiteral("Set From to 0% (zero) to include first item on file"),
                                    QStringLiteral("Set Thru to 0% (zero) to include last item on file"))
{
}

#include "moc_moxReportSelectorPercentRange.cpp"
