#include "receivables/engine/velARExportRun.h"

#include "components/data/mxOrderBlobs.h"
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ForkedProcess.h"
#include "tests/support/ScriptedFeedback.h"

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

namespace vtest {
namespace {

using vbase::Currency;

const QString LogFileName = QStringLiteral("AccountsReceivableExportLog.DB");

struct LogRow {
    int sequence = 0;
    QString reference;
    bool stamped = false;
    QByteArray records;
};

class ExportRunTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        VelmoraGlobals& settings = VelmoraGlobals::Instance();
        settings.ARExportFileName = TransferFile();
        settings.ARExportFileFormat = 0;
        settings.ARExportKeepTransactions = false;
        settings.ARExportKeepDirectory = m_dir.filePath(QStringLiteral("kept"));
        QDir(m_dir.path()).mkpath(QStringLiteral("host"));
        QDir(m_dir.path()).mkpath(QStringLiteral("kept"));
        m_client = AddClient(QStringLiteral("Alder"));
    }

    QString TransferFile() const { return m_dir.filePath(QStringLiteral("host/AREXPORT.TXT")); }

    QByteArray Transferred() const
    {
        QFile file(TransferFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A new deposit of the order (a group deposit has minus the group number), left current.
    std::unique_ptr<vdb::Table> Deposit(int order, const char* amount = "150")
    {
        auto deposits = std::make_unique<vdb::Table>(Db(), QStringLiteral("DepositRegister.DB"));
        deposits->Open();
        deposits->Insert();
        deposits->FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++m_lastDocument);
        deposits->FieldByName(QStringLiteral("Order Number")).SetAsInteger(order);
        deposits->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(m_client);
        deposits->FieldByName(QStringLiteral("Deposit Date")).SetAsDateTime(vbase::EncodeDate(2024, 5, 14));
        deposits->FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money(amount));
        deposits->Post();
        return deposits;
    }

    std::vector<LogRow> Log()
    {
        vdb::Table log(Db(), LogFileName);
        log.Open();
        std::vector<LogRow> rows;
        for (log.First(); !log.Eof(); log.Next())
            rows.push_back({log.FieldByName(QStringLiteral("Sequence Number")).AsInteger(),
                            log.FieldByName(QStringLiteral("Reference")).AsString(),
                            log.FieldByName(QStringLiteral("Exported On")).AsDateTime() != 0,
                            log.FieldByName(QStringLiteral("Transaction Records")).AsBytes()});
        return rows;
    }

    // The records of the log rows after that tracking number, in tracking order.
    QByteArray LoggedRecords(int after = 0)
    {
        QByteArray records;
        for (const LogRow& row : Log()) {
            if (row.sequence > after)
                records += row.records;
        }
        return records;
    }

    int LastSequence()
    {
        const std::vector<LogRow> rows = Log();
        return rows.empty() ? 0 : rows.back().sequence;
    }

    // A run of one deposit of each order given, each in its own transaction as its creator makes it.
    bool RunOf(std::initializer_list<int> orders, const std::function<bool()>& keepWaiting = {})
    {
        ARExportRun run(Module());
        run.keepWaiting = keepWaiting;
        run.Start();
        for (const int order : orders) {
            vdb::Transaction creating(Db());
            run.ExportDeposit(*Deposit(order));
            creating.Commit();
        }
        return run.Finish();
    }

    QStringList Files(const QString& directory, const QString& pattern)
    {
        return QDir(directory).entryList({pattern}, QDir::Files, QDir::Name);
    }

    int m_client = 0;
    int m_lastDocument = 0;
};

TEST_P(ExportRunTest, TransfersEachCommittedDocumentOnceAndStampsIt)
{
    ScriptedFeedback feedback;
    VelmoraGlobals::Instance().ARExportKeepTransactions = true;
    ASSERT_FALSE(QFile::exists(TransferFile()));

    ARExportRun run(Module());
    run.Start();
    {
        vdb::Transaction creating(Db());
        run.ExportDeposit(*Deposit(12));
        creating.Commit();
    }
    {
        vdb::Transaction rolledBack(Db());
        run.ExportDeposit(*Deposit(13));
    }
    auto invoice = std::make_unique<vdb::Table>(Db(), QStringLiteral("InvoiceRegister.db"));
    invoice->Open();
    invoice->Insert();
    invoice->FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++m_lastDocument);
    invoice->FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(5001);
    invoice->FieldByName(QStringLiteral("Invoice Customer Number")).SetAsInteger(m_client);
    invoice->FieldByName(QStringLiteral("Amount Total")).SetAsCurrency(Money("80"));
    invoice->Post();
    run.ExportInvoice(*invoice);
    run.ExportDeposit(*Deposit(-4));
    EXPECT_TRUE(Transferred().isEmpty()) << "nothing sent before the run finishes";
    EXPECT_EQ(Files(m_dir.path(), QStringLiteral("tARX*")).size(), 1U) << "the run's temporary file";
    EXPECT_TRUE(run.Finish());

    const std::vector<LogRow> log = Log();
    std::vector<QString> references;
    for (const LogRow& row : log) {
        references.push_back(row.reference);
        EXPECT_TRUE(row.stamped) << row.reference.toStdString();
    }
    EXPECT_EQ(references, (std::vector<QString>{QStringLiteral("Deposit on order #12"), QStringLiteral("Invoice #5001"),
                                                QStringLiteral("Deposit on group #4")}));
    EXPECT_EQ(Transferred(), LoggedRecords()) << "created by the first run, in tracking order";
    EXPECT_TRUE(Transferred().startsWith("TH000001"));
    EXPECT_TRUE(Files(m_dir.path(), QStringLiteral("tARX*")).isEmpty());
    EXPECT_TRUE(feedback.Shown().empty());

    // A second run appends; its kept copy holds only its own transactions, under the next name.
    const int before = LastSequence();
    const QByteArray firstSent = Transferred();
    EXPECT_TRUE(RunOf({14}));
    EXPECT_EQ(Transferred(), firstSent + LoggedRecords(before));
    const QString kept = m_dir.filePath(QStringLiteral("kept"));
    EXPECT_EQ(Files(kept, QStringLiteral("*")),
              (QStringList{QStringLiteral("ARX-20240514-1.txt"), QStringLiteral("ARX-20240514-2.txt")}));
    QFile second(QDir(kept).filePath(QStringLiteral("ARX-20240514-2.txt")));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), LoggedRecords(before));
}

TEST_P(ExportRunTest, LogOnlyFormatNeverTouchesTheTransferFile)
{
    VelmoraGlobals::Instance().ARExportFileFormat = 1;
    VelmoraGlobals::Instance().ARExportKeepTransactions = true;
    VelmoraGlobals::Instance().ARExportKeepDirectory.clear(); // the temporary file's directory
    EXPECT_TRUE(RunOf({12, 13}));
    EXPECT_FALSE(QFile::exists(TransferFile()));
    ASSERT_EQ(Log().size(), 2U);
    for (const LogRow& row : Log()) {
        EXPECT_FALSE(row.stamped);
        EXPECT_TRUE(row.records.isEmpty());
    }
    const QStringList kept = Files(m_dir.path(), QStringLiteral("ARX-*"));
    ASSERT_EQ(kept, QStringList{QStringLiteral("ARX-20240514-1.txt")});
    EXPECT_EQ(QFileInfo(m_dir.filePath(kept[0])).size(), 0);
    // Switched to the records format later, the logged documents are not sent as empty ones.
    VelmoraGlobals::Instance().ARExportFileFormat = 0;
    EXPECT_TRUE(ARExportRun::SendPending(Module()));
    EXPECT_TRUE(Transferred().isEmpty());
}

TEST_P(ExportRunTest, RefusalsNameWhatIsWrongAndEndTheRun)
{
    ScriptedFeedback feedback;
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    ARExportRun run(Module());
    EXPECT_EQ(message([&] { run.ExportDeposit(*Deposit(12)); }), QStringLiteral("Export has not been initialized."));
    EXPECT_EQ(message([&] { run.Finish(); }), QStringLiteral("Export was not started."));
    run.Start();
    ARExportRun other(Module());
    EXPECT_EQ(message([&] { other.Start(); }), QStringLiteral("Export already started."));
    run.ExportDeposit(*Deposit(12));

    // The transfer file cannot be made: the run still ends and its document stays pending.
    VelmoraGlobals::Instance().ARExportFileName = m_dir.filePath(QStringLiteral("missing/AREXPORT.TXT"));
    EXPECT_EQ(message([&] { run.Finish(); }), QStringLiteral("Unable to secure file \"%1\", aborting export.")
                                                  .arg(m_dir.filePath(QStringLiteral("missing/AREXPORT.TXT"))));
    EXPECT_FALSE(run.Open());
    ASSERT_EQ(Log().size(), 1U);
    EXPECT_FALSE(Log()[0].stamped);

    VelmoraGlobals::Instance().ARExportFileName = TransferFile();
    VelmoraGlobals::Instance().ARExportKeepTransactions = true;
    VelmoraGlobals::Instance().ARExportKeepDirectory = m_dir.filePath(QStringLiteral("no such directory"));
    EXPECT_EQ(message([&] { RunOf({13}); }), QStringLiteral("Unable to create transaction log file."));
    EXPECT_EQ(Transferred(), LoggedRecords()) << "the earlier run's document sent first";
    EXPECT_TRUE(Files(m_dir.path(), QStringLiteral("tARX*")).isEmpty());

    VelmoraGlobals::Instance().ARExportFileName.clear();
    EXPECT_EQ(message([&] { other.Start(); }), QStringLiteral("A/R Export is not properly configured."));
    EXPECT_FALSE(other.Open());
    EXPECT_TRUE(feedback.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Storages, ExportRunTest, Storages(), CaseName());

} // namespace
} // namespace vtest
