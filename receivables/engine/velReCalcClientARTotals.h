#pragma once

#include <QString>

#include <functional>

class TMainDatabase;

enum class TARRebuildOutcome { Done, Stopped, NotStarted };

// Sets every client's "Account Balance" to the sum of the "Amount UnApplied" of its ledger rows
// (entries still in the batch do not count). Needs "Accounts Receivable" at level 3 (raises
// velmoraException without it), the named lock "EXCLUSIVE SYSTEM" and no other user on the
// database; asks before it starts, before taking the lock. Each client is one transaction; the lock is released on
// every way out.
class ARBalanceRebuild final {
public:
    explicit ARBalanceRebuild(TMainDatabase& module);

    // Before each client by company name: its place (from 0), the count and "Working on <name>".
    std::function<void(int index, int count, const QString& workingOn)> OnClient;
    // Asked before each client: true stops the work there.
    std::function<bool()> StopRequested;

    TARRebuildOutcome Run();

private:
    TMainDatabase& m_module;
};
