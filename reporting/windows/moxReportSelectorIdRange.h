#pragma once

#include "reporting/windows/moxReportSelectorRange.h"

class moxIntIdEdit;

// From and Thru of an id limit; Thru 0 takes in the last value on file.
class TvelReportSelectorIdRange final : public TvelReportSelectorRange {
    Q_OBJECT

public:
    explicit TvelReportSelectorIdRange(QWidget* parent = nullptr);

    void SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru) override;
    vsel::LimitValue FromLimit() const override;
    vsel::LimitValue ThruLimit() const override;
    bool CheckThru() override;

    moxIntIdEdit* idFrom = nullptr;
    moxIntIdEdit* idThru = nullptr;
};
