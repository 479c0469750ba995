#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <array>

class TMainDatabase;

// The date a ledger row is aged from: the items of "Use As Age Date", in their order.
enum class TAgeBasis { TransactionDate, PostedDate, FunctionDate, InvoiceDate };

struct TAgedARRequest {
    vbase::TDateTime asOf = 0;
    std::array<int, 3> periods{30, 60, 90};
    TAgeBasis basis = TAgeBasis::TransactionDate;
    bool excludeZeroBalances = true;
    bool excludeDeposits = true; // deposits of orders and groups still live
};

// The bucket of an age in whole days: 3 beyond period 3, 2 beyond period 2, 1 beyond period 1,
// else 0 (the tests are strict, so 30 days is still current under 30/60/90).
int AgeBucket(int ageDays, const std::array<int, 3>& periods);

// The number of the errors-and-warnings message a period is in error with, 0 when it is not:
// period 2 must lie above period 1 (41), period 3 above period 2 (42).
int PeriodError(int period, const std::array<int, 3>& periods);

// The rows of "ARAgedData.DB" for the run: every ledger row dated up to the as-of date with a
// present open amount, in the bucket of its age, written in one transaction. Needs "Accounts
// Receivable" at level 1 (raises velmoraException without it). Returns the rows written.
int CollectAgedReceivables(TMainDatabase& module, int runId, const TAgedARRequest& request);
