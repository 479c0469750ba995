#pragma once

#include "reporting/windows/moxReportSelectorRange.h"

class moxDateEdit;

// From and Thru of a date or date-time limit. OK stays enabled: with Thru before From it puts the
// focus on Thru and keeps the form open.
class TvelReportSelectorDateRange final : public TvelReportSelectorRange {
    Q_OBJECT

public:
    explicit TvelReportSelectorDateRange(QWidget* parent = nullptr);

    void SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru) override;
    vsel::LimitValue FromLimit() const override;
    vsel::LimitValue ThruLimit() const override;
    bool CheckThru() override;

    moxDateEdit* dateFrom = nullptr;
    moxDateEdit* dateThru = nullptr;

private:
    void OKClick();
};
