/*
 * Sets up the amount range editor for quantities: the same raw bound on either side of zero, a
 * check when a value changes, and hints that zero takes in the first or last item.
 */
#include "reporting/windows/moxReportSelectorNumericRange.h"

TvelReportSelectorNumericRange::TvelReportSelectorNumericRange(QWidget* parent)
    : TvelReportSelectorAmountRange(parent,
                                    {moxNumericTypes::ntQuantity, vbase::Currency::FromRaw(-9999999999),
                                     vbase::Currency::FromRaw(9999999999), CheckWhen::Changed},
                                    QStringLiteral("Set From to 0 (zero) to include first item on file"),
                                    QStringLiteral("Set Thru to 0 (zero) to include last item on file"))
{
}

#include "moc_moxReportSelectorNumericRange.cpp"
