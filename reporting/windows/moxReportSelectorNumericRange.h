#pragma once

#include "reporting/windows/moxReportSelectorAmountRange.h"

// From and Thru of a numeric limit.
class TvelReportSelectorNumericRange final : public TvelReportSelectorAmountRange {
    Q_OBJECT

public:
    explicit TvelReportSelectorNumericRange(QWidget* parent = nullptr);
};
