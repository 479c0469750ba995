/*
 * Declares the common base of the amount editors, which differ only in the Kind and hints they
 * hand to the protected constructor.
 */
#pragma once

#include "components/data/mxTypSupFormat.h"
#include "platform/base/Currency.h"
#include "reporting/windows/moxReportSelectorRange.h"

class moxNumericEdit;

// The numeric, percent and currency range editors: two numeric edits of one type; Thru 0 is open.
class TvelReportSelectorAmountRange : public TvelReportSelectorRange {
    Q_OBJECT

public:
    void SetLimits(const vsel::LimitValue& from, const vsel::LimitValue& thru) override;
    vsel::LimitValue FromLimit() const override;
    vsel::LimitValue ThruLimit() const override;
    bool CheckThru() override;

    moxNumericEdit* numFrom = nullptr;
    moxNumericEdit* numThru = nullptr;

protected:
    // Changed runs CheckThru on every change of text, Left when editing of either end finishes,
    // which spares the user errors about a half-typed amount.
    enum class CheckWhen { Changed, Left };
    struct Kind {
        moxNumericTypes type;
        vbase::Currency low;
        vbase::Currency high;
        CheckWhen when;
    };
    TvelReportSelectorAmountRange(QWidget* parent, const Kind& kind, const QString& fromHint, const QString& thruHint);
};
