#pragma once

#include "reporting/windows/moxReportSelectorAmountRange.h"

// From and Thru of a percent limit, up to 100%.
class TvelReportSelectorPercentRange final : public TvelReportSelectorAmountRange {
    Q_OBJECT

public:
    explicit TvelReportSelectorPercentRange(QWidget* parent = nullptr);
};
