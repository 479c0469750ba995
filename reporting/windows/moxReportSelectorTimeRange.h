#pragma once

#include "reporting/windows/moxReportSelectorRange.h"

class moxTimeEdit;

// From and Thru of a time-of-day limit, checked when an end is left.
class TvelReportSelectorTimeRange final : public TvelReportSelectorRange {
    Q_OBJECT

public:
    explicit TvelReportSelectorTimeRange(QWidget* parent = nullptr);

    void SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru) override;
    vsel::LimitValue FromLimit() const override;
    vsel::LimitValue ThruLimit() const override;
    bool CheckThru() override;

    moxTimeEdit* timeFrom = nullptr;
    moxTimeEdit* timeThru = nullptr;
};
