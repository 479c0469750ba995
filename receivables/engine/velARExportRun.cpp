/*
 * Keeps a log row for each exported document, holding its finished records, and appends the rows
 * not yet sent to the host's transfer file. Start opens a run, the three document methods add log
 * rows through Export, and Finish transfers, keeps a copy if configured and closes. Two fields of
 * the log row make a send restartable: "Transfer Offset" is committed before the append and
 * "Exported On" after it, so an offset without a stamp marks a send that broke off. The next
 * transfer settles such rows against the file's content before it appends anything. SendPending
 * and CountPending work from the log and need no open run.
 */
#include "receivables/engine/velARExportRun.h"

#include "components/data/mxSeqNo.h"
#include "components/data/mxTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/base/Feedback.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/AtomicFile.h"
#include "receivables/engine/ARTransferFile.h"
#include "receivables/engine/velARExportRecords.h"
#include "receivables/engine/velGLAccountMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString LogFile = QStringLiteral("AccountsReceivableExportLog.DB");
const QString TrackingCounter = QStringLiteral("A/R Export Tracking Number");
// "Transfer Offset" of a transaction not being sent (a new row's fields start at 0, a real place).
const double NoOffset = -1;
const QString UnableToTransfer = QStringLiteral("Unable to transfer transactions.");

// One run open per program at a time.
bool g_runOpen = false;

// The records are the very bytes stored with the log row, so they can be compared with the file as
// well as appended to it.
struct PendingTransaction {
    int trackingNumber = 0;
    QByteArray records;
    std::optional<qint64> offset; // where an earlier send put it
};

std::vector<PendingTransaction> PendingTransactions(vdb::Database& db)
{
    vdb::Query query(db);
    query.SetSql(
        QStringLiteral("SELECT \"Sequence Number\", \"Transaction Records\", \"Transfer Offset\" FROM "
                       "AccountsReceivableExportLog WHERE \"Exported On\" IS NULL OR \"Exported On\" = :Never ORDER BY "
                       "\"Sequence Number\""));
    // A date of 0 counts as unstamped just as null does.
    query.SetParam(QStringLiteral("Never"), vbase::Variant::FromDateTime(0));
    query.Open();
    std::vector<PendingTransaction> pending;
    for (; !query.Eof(); query.Next()) {
        PendingTransaction row{.trackingNumber =
                                   static_cast<int>(query.Value(QStringLiteral("Sequence Number")).AsInteger()),
                               .records = query.Value(QStringLiteral("Transaction Records")).AsBytes(),
                               .offset = std::nullopt};
        const vbase::Variant offset = query.Value(QStringLiteral("Transfer Offset"));
        // Null and -1 both leave the offset empty, but 0 must be kept: it is where the first
        // transaction of an empty file goes.
        if (!offset.IsNullOrEmpty() && offset.AsFloat() >= 0)
            row.offset = static_cast<qint64>(offset.AsFloat());
        if (!row.records.isEmpty()) // logged only, in a format without records
            pending.push_back(row);
    }
    return pending;
}

// Opens no transaction of its own. Callers put the calls for one send into a single transaction,
// so that its marks are set or removed together.
void SetOffset(vdb::Database& db, int trackingNumber, const vbase::Variant& offset)
{
    vdb::Query query(db);
    query.SetSql(QStringLiteral("UPDATE AccountsReceivableExportLog SET \"Transfer Offset\" = :Offset WHERE "
                                "\"Sequence Number\" = :Number"));
    query.SetParam(QStringLiteral("Offset"), offset);
    query.SetParam(QStringLiteral("Number"), trackingNumber);
    query.ExecSql();
}

// One transaction and one clock reading cover the whole set, so the rows of a send are stamped
// together and with the same time.
void Stamp(vdb::Database& db, const std::vector<int>& trackingNumbers)
{
    vdb::Transaction transaction(db);
    vdb::Query query(db);
    query.SetSql(QStringLiteral("UPDATE AccountsReceivableExportLog SET \"Exported On\" = :Now WHERE \"Sequence "
                                "Number\" = :Number"));
    query.SetParam(QStringLiteral("Now"), vbase::Variant::FromDateTime(vbase::Clock::Now()));
    for (const int number : trackingNumbers) {
        query.SetParam(QStringLiteral("Number"), number);
        query.ExecSql();
    }
    transaction.Commit();
}

// What an earlier send that did not finish left: a transaction found whole where it was to go
// was sent and is stamped now; the others are pending again, and a part of them at the end of the
// file is cut off (no other writer appends while the lock is held, and every run looks here first).
void CompleteEarlierSend(vdb::Database& db, ARTransferFile& file, std::vector<PendingTransaction>& pending)
{
    std::vector<int> sent;
    std::optional<qint64> cutAt;
    std::vector<int> unmarked;
    QByteArray rest;
    for (const PendingTransaction& row : pending) {
        // Without an offset the row was not part of the broken send and stays pending.
        if (!row.offset)
            continue;
        // Rows come in tracking order, which is also the order in which their bytes were appended.
        // Once one is not whole, no later one can be, so cutAt ends the reading. With offsets 0,
        // 100 and 250 and a file of 180 bytes, the first row counts as sent, cutAt becomes 100 and
        // the other two go into rest.
        if (!cutAt && file.Read(*row.offset, row.records.size()) == row.records) {
            sent.push_back(row.trackingNumber);
            continue;
        }
        if (!cutAt)
            cutAt = row.offset;
        rest += row.records;
        unmarked.push_back(row.trackingNumber);
    }
    // The tail is cut only when it is exactly a beginning of rest, the bytes that send still had
    // to write. Anything else standing there, or a tail longer than rest, is left alone. In the
    // example above the 80 bytes from 100 on are compared with the joined records of rows two and
    // three.
    if (cutAt && file.Size() > *cutAt && rest.startsWith(file.Read(*cutAt, file.Size() - *cutAt)))
        file.CutTo(*cutAt);
    // The marks come off after the cut. A run killed between the two leaves the rows marked, and
    // the next one finds the file ending at cutAt with nothing more to cut.
    if (!unmarked.empty()) {
        vdb::Transaction transaction(db);
        for (const int number : unmarked)
            SetOffset(db, number, NoOffset);
        transaction.Commit();
    }
    if (!sent.empty())
        Stamp(db, sent);
    std::erase_if(pending, [&](const PendingTransaction& row) {
        return std::ranges::find(sent, row.trackingNumber) != sent.end();
    });
    // The rows that remain are appended afresh, so places read from the log no longer hold for
    // them.
    for (PendingTransaction& row : pending)
        row.offset.reset();
}

// Under the file's lock: every pending transaction appended in tracking order and stamped.
void SendPendingTransactions(vdb::Database& db, ARTransferFile& file, const std::function<void(TARExportStep)>& step)
{
    std::vector<PendingTransaction> pending = PendingTransactions(db);
    CompleteEarlierSend(db, file, pending);
    if (pending.empty())
        return;
    QByteArray data;
    std::vector<int> numbers;
    {
        // The places are committed before the first byte is written, so that a run killed during
        // the append leaves the next one something to check. In a file of 1000 bytes, records of
        // 300 and 200 bytes are marked 1000 and 1300.
        vdb::Transaction transaction(db);
        qint64 offset = file.Size();
        for (const PendingTransaction& row : pending) {
            // The field is a float. A double holds whole byte counts exactly up to 2^53, so the
            // place survives the round trip.
            SetOffset(db, row.trackingNumber, static_cast<double>(offset + data.size()));
            data += row.records;
            numbers.push_back(row.trackingNumber);
        }
        transaction.Commit();
    }
    // Stands outside the try block: an exception raised here leaves the marks in place, just as a
    // killed program would.
    step(TARExportStep::SendMarked);
    try {
        file.Append(data);
    } catch (...) {
        // A failed append takes the marks off again, which turns the rows back into plain pending
        // ones, and the error goes on to TransferPending.
        vdb::Transaction transaction(db);
        for (const int number : numbers)
            SetOffset(db, number, NoOffset);
        transaction.Commit();
        throw;
    }
    step(TARExportStep::Appended);
    // If the program ends before this commits, the rows are marked but unstamped, and
    // CompleteEarlierSend finds them whole in the file and stamps them instead of appending them
    // again.
    Stamp(db, numbers);
    step(TARExportStep::Stamped);
}

bool TransferPending(TMainDatabase& module, const std::function<bool()>& keepWaiting,
                     const std::function<void(TARExportStep)>& step)
{
    // Declared outside the try block so that one hold on the file spans reading the log, settling
    // the earlier send, appending and stamping.
    ARTransferFile file(VelmoraGlobals::Instance().ARExportFileName, keepWaiting);
    if (!file.Held()) {
        vbase::ShowMessage(UnableToTransfer);
        return false;
    }
    step(TARExportStep::FileLocked);
    try {
        SendPendingTransactions(module.db(), file, step);
    } catch (const std::exception& error) {
        // Errors of the send are shown here and become false, so Finish can still go on to the
        // dated copy. What was not stamped stays in the log for a later transfer.
        vbase::ShowError(error, UnableToTransfer + QLatin1Char('\n'));
        return false;
    }
    return true;
}

// A unique new file of the prefix in the directory, private to this user; empty when it cannot
// be made (errno tells why).
QString MakeTemporaryFile(const QString& directory, const QString& prefix)
{
    QByteArray pattern = QFile::encodeName(QDir(directory).filePath(prefix + QStringLiteral("XXXXXX")));
    // mkstemp writes the chosen name over the six X's, hence the modifiable buffer, which is
    // decoded afterwards to get the real name. It also creates the file, so the name stays taken
    // after the close.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(pattern);
}

} // namespace

ARExportRun::ARExportRun(TMainDatabase& module) : m_module(module)
{
}

ARExportRun::~ARExportRun()
{
    if (!m_open)
        return;
    // An exception that left the destructor would end the program, so it is shown instead.
    try {
        Finish();
    } catch (const std::exception& error) {
        vbase::ShowError(error, QStringLiteral("It appears that an A/R export was not completed.\n"));
    }
}

bool ARExportRun::Open() const
{
    return m_open;
}

void ARExportRun::Step(TARExportStep step)
{
    if (AfterStep)
        AfterStep(step);
}

void ARExportRun::Start()
{
    if (VelmoraGlobals::Instance().ARExportFileName.isEmpty())
        throw velmoraException(QStringLiteral("A/R Export is not properly configured."));
    // g_runOpen is shared by all ARExportRun objects of the program, whereas m_open belongs to
    // this one.
    if (g_runOpen)
        throw velmoraException(QStringLiteral("Export already started."));
    // The map is made first because the records object is given a reference to it.
    m_accounts = std::make_unique<GLAccountMap>(m_module.DatabaseDirectory());
    m_records = std::make_unique<ARExportRecords>(m_module.db(), m_module.CodeLists(), *m_accounts);
    m_trackingNumbers.clear();
    // Both flags are set last. If making the map or the records raises, the run does not count as
    // open and Start can be called again.
    m_open = true;
    g_runOpen = true;
}

void ARExportRun::Export(const vdb::Table& row, const QString& reference,
                         QByteArray (ARExportRecords::*write)(const vdb::Table&, int))
{
    if (!m_open)
        throw velmoraException(QStringLiteral("Export has not been initialized."));
    // A row being edited is refused because its unsaved values could still change or be cancelled
    // after the records were made from them.
    if (!row.Active() || row.IsEmpty() || row.Editing())
        throw velmoraException(
            QStringLiteral("%1 cannot be exported: it is not the current row of %2.").arg(reference, row.TableName()));
    vdb::Database& db = m_module.db();
    // With the creator's transaction, if any: a document rolled back takes its log row with it.
    vdb::Transaction transaction(db);
    // The same number goes into the records and into "Sequence Number", by which pending rows are
    // sorted for sending.
    const int trackingNumber = NextSequenceValue(db, TrackingCounter);
    moxTable log(db, LogFile);
    log.Open();
    log.Insert();
    log.FieldByName(QStringLiteral("Sequence Number")).SetAsInteger(trackingNumber);
    log.FieldByName(QStringLiteral("Source Transaction No"))
        .SetAsInteger(row.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    log.FieldByName(QStringLiteral("Reference")).SetAsString(reference);
    log.FieldByName(QStringLiteral("Transfer Offset")).SetAsFloat(NoOffset);
    // In any other format the row is logged without records. PendingTransactions passes over such
    // rows.
    if (VelmoraGlobals::Instance().ARExportFileFormat == 0)
        log.FieldByName(QStringLiteral("Transaction Records"))
            .SetAsBytes((m_records.get()->*write)(row, trackingNumber));
    log.Post();
    Step(TARExportStep::DocumentLogged);
    transaction.Commit();
    // Reached only after the commit, so a document that failed above is not listed. One that the
    // caller rolls back later stays listed, but Keep finds no log row for it and adds nothing.
    m_trackingNumbers.push_back(trackingNumber);
}

void ARExportRun::ExportInvoice(const vdb::Table& invoice)
{
    Export(invoice,
           QStringLiteral("Invoice #%1").arg(invoice.FieldByName(QStringLiteral("Invoice Number")).AsInteger()),
           &ARExportRecords::InvoiceTransaction);
}

void ARExportRun::ExportDeposit(const vdb::Table& deposit)
{
    // A group's deposit carries the group number as a negative order number: -12 gives "Deposit on
    // group #12".
    const int order = deposit.FieldByName(QStringLiteral("Order Number")).AsInteger();
    const QString reference = order > 0 ? QStringLiteral("Deposit on order #%1").arg(order)
                                        : QStringLiteral("Deposit on group #%1").arg(-order);
    Export(deposit, reference, &ARExportRecords::DepositTransaction);
}

void ARExportRun::ExportSalesCredit(const vdb::Table& credit)
{
    Export(credit,
           QStringLiteral("Sales credit #%1").arg(credit.FieldByName(QStringLiteral("Credit Number")).AsInteger()),
           &ARExportRecords::SalesCreditTransaction);
}

bool ARExportRun::Finish()
{
    if (!m_open)
        throw velmoraException(QStringLiteral("Export was not started."));
    // Its destructor calls Close whether Finish returns or raises. ~ARExportRun then finds m_open
    // false and does not finish the run a second time.
    struct Closing {
        ARExportRun& run;
        ~Closing() { run.Close(); }
    } closing{*this};
    const vbase::BusyScope busy;
    // Stays true in formats that transfer nothing.
    bool sent = true;
    if (VelmoraGlobals::Instance().ARExportFileFormat == 0)
        sent = TransferPending(m_module, keepWaiting, [this](TARExportStep step) { Step(step); });
    // Done even when the transfer failed, because the copy is built from the log and not from the
    // transfer file.
    if (VelmoraGlobals::Instance().ARExportKeepTransactions)
        Keep();
    return sent;
}

bool ARExportRun::SendPending(TMainDatabase& module, const std::function<bool()>& keepWaiting)
{
    if (VelmoraGlobals::Instance().ARExportFileName.isEmpty())
        throw velmoraException(QStringLiteral("A/R Export is not properly configured."));
    // Does not look at the file format as Finish does: every unstamped row that has records is
    // sent.
    return TransferPending(module, keepWaiting, [](TARExportStep) {});
}

int ARExportRun::CountPending(TMainDatabase& module)
{
    // Loads the pending rows with their records, so it counts exactly what a transfer would take
    // up.
    return static_cast<int>(PendingTransactions(module.db()).size());
}

// The run's own transactions, as committed, under the first free name of the day.
void ARExportRun::Keep()
{
    QString directory = VelmoraGlobals::Instance().ARExportKeepDirectory;
    if (directory.isEmpty())
        directory = m_module.DatabaseDirectory();
    // "/data/ar//" becomes "/data/ar", while a lone "/" is kept because it names the root
    // directory.
    while (directory.size() > 1 && (directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\'))))
        directory.chop(1);
    QByteArray data;
    {
        vdb::Table log(m_module.db(), LogFile);
        log.Open();
        for (const int number : m_trackingNumbers) {
            if (log.FindKey({number}))
                data += log.FieldByName(QStringLiteral("Transaction Records")).AsBytes();
        }
    }
    // Made in the target directory itself, since a hard link cannot cross file systems.
    const QString copy = MakeTemporaryFile(directory, QStringLiteral("ARX"));
    if (copy.isEmpty())
        throw velmoraException(QStringLiteral("Unable to create transaction log file."));
    // Removes just the temporary name. Once linked, the content lives on under the dated name,
    // which appears only after the data has been written in full.
    struct Removing {
        QString name;
        ~Removing() { QFile::remove(name); }
    } removing{copy};
    vos::WriteFileAtomically(copy, data);
    const QString stem = QDir(directory).filePath(
        QStringLiteral("ARX-") + vbase::ToQDate(vbase::Clock::Today()).toString(QStringLiteral("yyyyMMdd")) +
        QLatin1Char('-'));
    // A hard link never replaces a name that is there, as a rename would.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n) + QStringLiteral(".txt");
        if (::link(QFile::encodeName(copy).constData(), QFile::encodeName(name).constData()) == 0)
            break;
        // Only a taken name moves on to the next number: with -1 and -2 present, the third try
        // makes -3. Any other error would recur for each number and the loop would not end.
        if (errno != EEXIST)
            throw velmoraException(QStringLiteral("Unable to create transaction log file."));
    }
    Step(TARExportStep::Kept);
}

// Called from Finish after its check of m_open, so clearing g_runOpen cannot end the run of
// another object. The records go before the map they refer to.
void ARExportRun::Close()
{
    m_records.reset();
    m_accounts.reset();
    m_open = false;
    g_runOpen = false;
}
