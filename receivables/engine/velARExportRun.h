#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TMainDatabase;
class GLAccountMap;
class ARExportRecords;

namespace vdb {
class Table;
}

// The points of a run the tests stop or fail at, in their order.
enum class TARExportStep {
    DocumentLogged, // a document's log row added, inside the creator's transaction
    FileLocked,     // the transfer file held
    SendMarked,     // where the pending transactions will go recorded
    Appended,       // appended and on disk
    Stamped,        // "Exported On" committed
    Kept            // the dated copy made
};

// One export run of the program: the documents of a creator go to the host as transactions of
// records. Each document's records are committed with its log row, inside the creator's own
// transaction, so exactly the documents that were committed are ever sent. Finishing appends every
// transaction still pending (this run's, then any an earlier run could not send, in tracking
// order) to the transfer file under its lock, on disk, and only then stamps "Exported On": a
// failed or cancelled transfer leaves them pending for the next run, and a run killed part-way is
// completed by the next one without sending anything twice.
class ARExportRun final {
public:
    explicit ARExportRun(TMainDatabase& module);
    // A run still open is finished.
    ~ARExportRun();
    ARExportRun(const ARExportRun&) = delete;
    ARExportRun& operator=(const ARExportRun&) = delete;

    // Raises "A/R Export is not properly configured." without a transfer file name and "Export
    // already started." while a run of this program is open. The run's transactions wait in the
    // log, not in a temporary file: what was committed is all there is to send.
    void Start();
    bool Open() const;

    // On the current row of the invoice register, the deposit register, the issued sales credits.
    // Raise "Export has not been initialized." outside a run.
    void ExportInvoice(const vdb::Table& invoice);
    void ExportDeposit(const vdb::Table& deposit);
    void ExportSalesCredit(const vdb::Table& credit);

    // Ends the run on every way out: transfers, keeps the dated copy, closes. Raises "Export was not
    // started." outside a run; "Unable to transfer transactions." is shown when the wait for the
    // file was given up or the transfer failed. True when the pending transactions were sent.
    bool Finish();

    // Sends what earlier runs left pending, as a run without documents does.
    static bool SendPending(TMainDatabase& module, const std::function<bool()>& keepWaiting = {});
    // How many transactions wait to be sent.
    static int CountPending(TMainDatabase& module);

    // Between tries while another holds the transfer file: false gives up the wait (the wait
    // dialog's "Cancel Wait"). Without it the file is waited for.
    std::function<bool()> keepWaiting;
    // Called at each step (tests stop or fail the run here).
    std::function<void(TARExportStep step)> AfterStep;

private:
    void Export(const vdb::Table& row, const QString& reference,
                QByteArray (ARExportRecords::*write)(const vdb::Table&, int));
    bool Transfer();
    void Keep();
    void Close();
    void Step(TARExportStep step);

    TMainDatabase& m_module;
    std::unique_ptr<GLAccountMap> m_accounts;
    std::unique_ptr<ARExportRecords> m_records;
    std::vector<int> m_trackingNumbers{}; // this run's documents
    bool m_open = false;
};
