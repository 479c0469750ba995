#pragma once

#include "reporting/windows/moxReportSelectorRange.h"

class moxEdit;

// From and Thru of a text limit, compared without regard to case; a blank end is open.
class TvelReportSelectorStringRange final : public TvelReportSelectorRange {
    Q_OBJECT

public:
    explicit TvelReportSelectorStringRange(QWidget* parent = nullptr);

    void SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru) override;
    vsel::LimitValue FromLimit() const override;
    vsel::LimitValue ThruLimit() const override;
    bool CheckThru() override;

    moxEdit* strFrom = nullptr;
    moxEdit* strThru = nullptr;
};
