/*
 * Sets up the amount editor for currency: a range equally wide on both sides of zero, a check when
 * an end is left, and hints saying that 0 opens either end.
 */
#include "reporting/windows/moxReportSelectorCurrencyRange.h"

TvelReportSelectorCurrencyRange::TvelReportSelectorCurrencyRange(QWidget* parent)
    : TvelReportSelectorAmountRange(parent,
                                    {moxNumericTypes::ntCurrency, vbase::Currency::FromRaw(-99999999999999),
                                     vbase::Currency::FromRaw(99999999999999), CheckWhen::Left},
                                    QStringLiteral("Set From to 0 (zero) to include first item on file"),
                                    QStringLiteral("Set Thru to 0 (zero) to include last item on file"))
{
}

#include "moc_moxReportSelectorCurrencyRange.cpp"
