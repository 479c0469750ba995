#pragma once

#include "reporting/windows/moxReportSelectorAmountRange.h"

// From and Thru of a currency limit, checked when an end is left.
class TvelReportSelectorCurrencyRange final : public TvelReportSelectorAmountRange {
    Q_OBJECT

public:
    explicit TvelReportSelectorCurrencyRange(QWidget* parent = nullptr);
};
