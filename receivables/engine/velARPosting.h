#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ARExportRun;
class TMainDatabase;

// The steps of posting one entry, in their order.
enum class TARPostingStep {
    EntryRead,
    DepositLocked,
    ClientUpdated,
    LedgerRowWritten,
    ApplicationsWritten,
    EntryRemoved
};

struct TARPostingResult {
    int runNumber = 0; // the batch number of the run, also when nothing was ready
    int posted = 0;
    int failed = 0;
};

// The posting run: every ready batch entry moves into the ledger with its applications and is
// added to its client's balance. Each entry is one transaction: it is posted whole, leaving the
// batch as it does, or it stays in the batch as it was and its error is shown as "Posting error
// "<text>"."; the run goes on with the next. Runs of several programs take turns under a named
// lock of their own, so a re-run after a failure or a killed program never posts an entry twice.
class ARPostingRun final {
public:
    static constexpr const char* LockKey = "POST A/R BATCH";

    explicit ARPostingRun(TMainDatabase& module);
    ~ARPostingRun();

    // Called after each step of an entry inside its transaction (tests fail or stop here).
    std::function<void(TARPostingStep step, int entry)> AfterStep;

    // Raises velmoraException without "Accounts Receivable" at level 2; none when the user stopped
    // waiting for another program's run.
    std::optional<TARPostingResult> Run();

private:
    void PostEntry(int entry, int runNumber);

    TMainDatabase& m_module;
    // Under "Export AR Auto Run": the deposits the run locks that no export took yet.
    std::unique_ptr<ARExportRun> m_export;
};
