/*
 * Checks a run that exports deposits and invoices to a host's transfer file. Each document is
 * first logged in the database with its records, within the transaction that creates it. Finishing
 * the run then locks the file, marks what is to be sent, appends the records and stamps the log
 * rows. Rows a failed or killed run leaves unstamped are sent by a later run or by SendPending.
 * The tests compare the file with the log after rollbacks, refusals, kills, competing programs and
 * a write cut short.
 */
#include "receivables/engine/velARExportRun.h"

#include "components/data/mxOrderBlobs.h"
#include "platform/db/Query.h"
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ForkedProcess.h"
#include "tests/support/ScriptedFeedback.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtest {
namespace {

using vbase::Currency;

const QString LogFileName = QStringLiteral("AccountsReceivableExportLog.DB");

struct LogRow {
    int sequence = 0;
    QString reference;
    // True when the row has an export time; a zero date means not yet sent.
    bool stamped = false;
    QByteArray records;
};

class ExportRunTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns from that function alone, so this
        // one checks before it goes on.
        if (HasFatalFailure() || IsSkipped())
            return;
        // These settings belong to the whole process and tests below change them, so they are set
        // afresh before each test. Format 0 writes records to the transfer file; format 1 just
        // logs the documents.
        VelmoraGlobals& settings = VelmoraGlobals::Instance();
        settings.ARExportFileName = TransferFile();
        settings.ARExportFileFormat = 0;
        settings.ARExportKeepTransactions = false;
        settings.ARExportKeepDirectory = m_dir.filePath(QStringLiteral("kept"));
        // A run does not create missing directories, so both have to exist beforehand.
        QDir(m_dir.path()).mkpath(QStringLiteral("host"));
        QDir(m_dir.path()).mkpath(QStringLiteral("kept"));
        m_client = AddClient(QStringLiteral("Alder"));
    }

    QString TransferFile() const { return m_dir.filePath(QStringLiteral("host/AREXPORT.TXT")); }

    // A file that does not exist reads as empty, so an empty result does not show that the file is
    // there.
    QByteArray Transferred() const
    {
        QFile file(TransferFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A new deposit of the order (a group deposit has minus the group number), left current.
    std::unique_ptr<vdb::Table> Deposit(int order, const char* amount = "150")
    {
        // No transaction is opened here. A caller who needs the deposit and its log row to stand
        // or fall together opens one first.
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

    // Reads in the table's own order. LoggedRecords and LastSequence rely on that being the order
    // of the sequence numbers.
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
        // The callback is asked while another program holds the transfer file. When it returns
        // false the wait ends, nothing is sent and Finish returns false.
        ARExportRun run(Module());
        run.keepWaiting = keepWaiting;
        run.Start();
        for (const int order : orders) {
            vdb::Transaction creating(Db());
            // The deposit and its log row are both written inside the transaction, so one Commit
            // covers them. The temporary table lasts until the export call returns.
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
        // Left without Commit, so the end of the block undoes the deposit together with its log
        // row. Order 13 is therefore missing from the references below.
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
    // The reference drops the minus sign: -4 is logged as group #4.
    run.ExportDeposit(*Deposit(-4));
    EXPECT_TRUE(Transferred().isEmpty()) << "nothing sent before the run finishes";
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
    // The two rows carry no stamp, yet nothing goes out for them: the call succeeds and the
    // transfer file stays empty or absent.
    EXPECT_TRUE(ARExportRun::SendPending(Module()));
    EXPECT_TRUE(Transferred().isEmpty());
}

TEST_P(ExportRunTest, PendingCountFollowsWhatAFailedTransferLeft)
{
    EXPECT_EQ(ARExportRun::CountPending(Module()), 0);
    const QString host = TransferFile();
    VelmoraGlobals::Instance().ARExportFileName = m_dir.filePath(QStringLiteral("missing/AREXPORT.TXT"));
    // Both deposits are committed before the transfer is tried, so the exception leaves them
    // logged and pending.
    EXPECT_THROW(RunOf({12, 13}), velmoraException) << "the host's directory is missing";
    EXPECT_EQ(ARExportRun::CountPending(Module()), 2);
    // Pending documents go to the file named in the settings now, not to the one named when they
    // were logged.
    VelmoraGlobals::Instance().ARExportFileName = host;
    EXPECT_TRUE(ARExportRun::SendPending(Module()));
    EXPECT_EQ(ARExportRun::CountPending(Module()), 0);
    EXPECT_EQ(Transferred(), LoggedRecords());
}

// The transfer file's name planted as a link by another account would aim the appends at a file
// of the user's: the run refuses it and leaves the document pending. A new transfer file takes the
// umask's permissions.
TEST_P(ExportRunTest, TheTransferFileFollowsOnlyTheUsersOwnLinkAndTheUmask)
{
    const QString host = TransferFile();
    const QString victim = m_dir.filePath(QStringLiteral("kept/victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine\n");
    }
    ASSERT_TRUE(QFile::link(victim, host));
    // lchown changes the owner of the link itself; chown would follow it to the file behind it.
    if (lchown(QFile::encodeName(host).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "links of another account need the superuser to make";
    try {
        RunOf({12});
        ADD_FAILURE() << "the planted link was followed";
    } catch (const velmoraException& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String("another account"))) << error.what();
    }
    // The file behind the link must still hold its own text alone, so the refusal has to come
    // before anything is appended.
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine\n"));
    EXPECT_EQ(ARExportRun::CountPending(Module()), 1);

    // Removes the link and not its target, so the next send has to make a new file.
    ASSERT_TRUE(QFile::remove(host));
    // The umask belongs to the whole process, so it is put back before the ASSERT below can leave
    // the test. 077 takes away the group and other permissions, which leaves 0600.
    const mode_t before = umask(077);
    EXPECT_TRUE(ARExportRun::SendPending(Module()));
    umask(before);
    struct stat made {};
    ASSERT_EQ(stat(QFile::encodeName(host).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, mode_t(0600));
    EXPECT_EQ(Transferred(), LoggedRecords());
}

TEST_P(ExportRunTest, RefusalsNameWhatIsWrongAndEndTheRun)
{
    ScriptedFeedback feedback;
    // Gives the text of the exception, or an empty string when the call succeeds, so a refusal
    // that does not come shows up as a mismatch.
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
    // The started state is shared between run objects: while one is open, a second cannot start.
    EXPECT_EQ(message([&] { other.Start(); }), QStringLiteral("Export already started."));
    run.ExportDeposit(*Deposit(12));
    // A document whose records cannot be made is not logged: nothing of it is ever sent.
    const std::unique_ptr<vdb::Table> badTender = Deposit(15);
    badTender->Edit();
    badTender->FieldByName(QStringLiteral("Settlement Type")).SetAsInteger(1005);
    badTender->Post();
    EXPECT_EQ(message([&] { run.ExportDeposit(*badTender); }), QStringLiteral("Invalid Tender 2005"));
    // Still the one row of order 12, and the run stays usable after the refusal.
    EXPECT_EQ(Log().size(), 1U);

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
    // RunOf gets past "already started" because the failed Finish above ended its run. The missing
    // keep directory then stops it.
    EXPECT_EQ(message([&] { RunOf({13}); }), QStringLiteral("Unable to create transaction log file."));
    EXPECT_EQ(Transferred(), LoggedRecords()) << "the earlier run's document sent first";

    VelmoraGlobals::Instance().ARExportFileName.clear();
    EXPECT_EQ(message([&] { other.Start(); }), QStringLiteral("A/R Export is not properly configured."));
    EXPECT_FALSE(other.Open());
    // All these refusals come as exceptions; none is shown to the user as a message.
    EXPECT_TRUE(feedback.Shown().empty());
}

// A second program sharing the site, told what to do line by line:
//   hold                   takes the transfer file's lock as the host does and appends "HOST";
//                          "release" gives it up
//   run <step> <partial> <after>
//                          exports the deposits after that transaction number, each in its own
//                          transaction, and finishes; says "at" when the run reaches the step and
//                          waits there to be killed. With partial set, it first appends the start
//                          of the transactions being sent, as a write cut short would.
std::unique_ptr<ForkedProcess> StartExporter(const QString& aliasFile, const QString& transferFile)
{
    // Runs in a forked process. An empty line ends the loop and the process with status 0; status
    // 97 means that the lock or the write failed.
    return std::make_unique<ForkedProcess>([aliasFile, transferFile](ForkedProcess::Channel& channel) {
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
            if (words[0] == QLatin1String("hold")) {
                const int fd = ::open(QFile::encodeName(transferFile).constData(), O_WRONLY | O_APPEND | O_CREAT, 0666);
                // Start and length stay zero, which locks the whole file however long it grows.
                struct flock whole {};
                whole.l_type = F_WRLCK;
                whole.l_whence = SEEK_SET;
                if (fd < 0 || ::fcntl(fd, F_SETLKW, &whole) != 0 || ::write(fd, "HOST\r\n", 6) != 6)
                    return 97;
                channel.Send("held");
                // Keeps the lock until the next line arrives. Closing the descriptor gives it up
                // before the reply goes out, so a test that has read "released" finds the file
                // free.
                channel.Receive();
                ::close(fd);
                channel.Send("released");
                continue;
            }
            // Each run line opens its own connection after the fork, as a database connection must
            // not be carried over from the parent process.
            vdb::AliasFile aliases(aliasFile);
            TMainDatabase module(aliases, QStringList{});
            const int stopAt = words[1].toInt();
            const bool partial = words[2] == QLatin1String("1");
            ARExportRun run(module);
            // Called as the run reaches its steps; those other than the wanted one pass without
            // stopping.
            run.AfterStep = [&](TARExportStep step) {
                if (static_cast<int>(step) != stopAt)
                    return;
                if (partial) {
                    vdb::Query marked(module.db());
                    // Picks the rows marked for sending but not yet stamped, which is the batch
                    // now being sent. A zero date stands for not exported.
                    marked.SetSql(QStringLiteral("SELECT \"Transaction Records\" FROM AccountsReceivableExportLog "
                                                 "WHERE \"Transfer Offset\" >= :Zero AND \"Exported On\" = :Never "
                                                 "ORDER BY \"Sequence Number\""));
                    marked.SetParam(QStringLiteral("Zero"), 0.0);
                    marked.SetParam(QStringLiteral("Never"), vbase::Variant::FromDateTime(0));
                    marked.Open();
                    // Thirty bytes are fewer than the header record has, so the text breaks off in
                    // the middle of a line.
                    const QByteArray start = marked.Value(QStringLiteral("Transaction Records")).AsBytes().left(30);
                    // Opened without O_CREAT, since the run has made the file by this step. The
                    // descriptor stays open: closing any descriptor of a file drops the fcntl
                    // locks that the process holds on it.
                    const int fd = ::open(QFile::encodeName(transferFile).constData(), O_WRONLY | O_APPEND);
                    // An answer other than "at" makes the waiting test fail at once.
                    if (fd < 0 || ::write(fd, start.constData(), static_cast<size_t>(start.size())) != start.size())
                        channel.Send("no partial write");
                }
                channel.Send("at");
                // A line sent instead of a kill lets the run go on from this step.
                channel.Receive(); // killed meanwhile
            };
            std::string answer;
            try {
                run.Start();
                vdb::Table deposits(module.db(), QStringLiteral("DepositRegister.DB"));
                deposits.Open();
                deposits.SetIndexName(QStringLiteral("by Transaction Number"));
                for (deposits.First(); !deposits.Eof(); deposits.Next()) {
                    // Skips the deposits made before the wanted ones, such as those of earlier
                    // cases in the same test.
                    if (deposits.FieldByName(QStringLiteral("Transaction Number")).AsInteger() <= words[3].toInt())
                        continue;
                    vdb::Transaction creating(module.db());
                    run.ExportDeposit(deposits);
                    creating.Commit();
                }
                answer = run.Finish() ? "sent" : "not sent";
            } catch (const std::exception& error) {
                // The error's text goes back as the answer, so the test sees the reason and not
                // just a missing reply.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class ExportProgramsTest : public ExportRunTest {
protected:
    // The program's own connection closes while another is forked.
    template <typename Forking>
    auto Forked(const Forking& fork)
    {
        // The applications object was built on the module's database, so it goes first and comes
        // back last. Db() belongs to a new module afterwards, so no table opened before this call
        // may still be in use.
        m_ar.reset();
        m_module.reset();
        auto result = fork();
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_ar = std::make_unique<ARApplications>(Db());
        return result;
    }
    std::unique_ptr<ForkedProcess> Exporter()
    {
        return Forked([&] { return StartExporter(AliasFileName(), TransferFile()); });
    }

    void ExpectAllStamped()
    {
        for (const LogRow& row : Log())
            EXPECT_TRUE(row.stamped) << row.reference.toStdString();
    }
};

TEST_P(ExportProgramsTest, WaitsForTheHolderOfTheTransferFile)
{
    ScriptedFeedback feedback;
    std::unique_ptr<ForkedProcess> host = Exporter();
    ASSERT_EQ(host->Ask("hold"), "held");

    // The wait given up: nothing sent, nothing stamped.
    int tries = 0;
    // The callback returns true for tries 1 and 2 and false for the third, which ends the wait.
    EXPECT_FALSE(RunOf({12}, [&] { return ++tries < 3; }));
    EXPECT_EQ(tries, 3);
    // Giving up is told to the user and by the result of Finish, not by an exception.
    EXPECT_EQ(feedback.LastText(), QStringLiteral("Unable to transfer transactions."));
    EXPECT_EQ(Transferred(), "HOST\r\n");
    ASSERT_EQ(Log().size(), 1U);
    EXPECT_FALSE(Log()[0].stamped);

    // The next run waits until the holder lets go, then sends the earlier run's first.
    bool released = false;
    EXPECT_TRUE(RunOf({13}, [&] {
        // Asks for the release once. Ask returns after the other program has closed the file, so
        // the run's next try can get the lock.
        if (!released)
            released = host->Ask("release") == "released";
        return true;
    }));
    EXPECT_TRUE(released);
    EXPECT_EQ(Transferred(), "HOST\r\n" + LoggedRecords());
    EXPECT_TRUE(LoggedRecords().startsWith("TH000001"));
    ExpectAllStamped();
    // Status 0 and not 97 shows that the holder did get its lock and write its line.
    EXPECT_EQ(host->Wait(), 0);
}

TEST_P(ExportProgramsTest, ProgramKilledAtAnyStepSendsEachCommittedDocumentOnce)
{
    struct Case {
        TARExportStep step;
        bool partial;
    };
    // SendMarked with a partial write stands for a kill in the middle of the append. At Appended
    // the records are in the file but the log does not say so yet; at Stamped nothing is left to
    // send.
    const Case cases[] = {{TARExportStep::DocumentLogged, false}, {TARExportStep::FileLocked, false},
                          {TARExportStep::SendMarked, false},     {TARExportStep::SendMarked, true},
                          {TARExportStep::Appended, false},       {TARExportStep::Stamped, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.partial);
        // A new file for each case lets its content be compared with this case's log rows alone.
        QFile::remove(TransferFile());
        const int before = LastSequence();
        // Taken before the two deposits are made, so the exporter picks up just these and not
        // those of earlier cases.
        const int after = m_lastDocument;
        Deposit(12);
        Deposit(13);
        std::unique_ptr<ForkedProcess> exporter = Exporter();
        exporter->Send(
            QStringLiteral("run %1 %2 %3").arg(static_cast<int>(c.step)).arg(c.partial).arg(after).toStdString());
        ASSERT_EQ(exporter->Receive(), "at");
        exporter->Kill();
        exporter.reset();

        // Has to finish the work from any of these states: replace a partial write, leave complete
        // records as they are, or send what was not written.
        EXPECT_TRUE(ARExportRun::SendPending(Module()));
        // A kill at DocumentLogged falls inside the first deposit's transaction, so no row stays
        // and the file is empty. At the later steps both deposits are logged, and a row count
        // equal to the last number shows numbering without gaps.
        if (c.step == TARExportStep::DocumentLogged)
            EXPECT_EQ(LastSequence(), before) << "the document being made was rolled back";
        else
            EXPECT_EQ(Log().size(), static_cast<std::size_t>(LastSequence()));
        EXPECT_EQ(Transferred(), LoggedRecords(before));
        ExpectAllStamped();
    }
}

TEST_P(ExportProgramsTest, TwoProgramsFinishingAtOnceSendEachTransactionOnce)
{
    const int after = m_lastDocument;
    Deposit(12);
    Deposit(13);
    std::unique_ptr<ForkedProcess> exporter = Exporter();
    exporter->Send(
        QStringLiteral("run %1 0 %2").arg(static_cast<int>(TARExportStep::FileLocked)).arg(after).toStdString());
    // From here the exporter holds the lock, with its two deposits logged and not yet sent.
    ASSERT_EQ(exporter->Receive(), "at");

    // The other program holds the file; this one's document is committed meanwhile, and whichever
    // sends it, it is sent once.
    bool toldToGoOn = false;
    EXPECT_TRUE(RunOf({14}, [&] {
        // "go" answers the wait inside the exporter's AfterStep. A second one would reach its
        // command loop and be taken for a run line without arguments.
        if (!toldToGoOn) {
            exporter->Send("go");
            toldToGoOn = true;
            // Waits until the exporter has finished, so the file is free when this program tries
            // again.
            EXPECT_EQ(exporter->Receive(), "sent");
        }
        return true;
    }));
    EXPECT_TRUE(toldToGoOn);
    ASSERT_EQ(Log().size(), 3U);
    EXPECT_EQ(Transferred(), LoggedRecords());
    ExpectAllStamped();
    EXPECT_EQ(exporter->Wait(), 0);
}

TEST_P(ExportProgramsTest, TransferCutShortLeavesTheFileAsItWasAndTheLogUnstamped)
{
    // The limit leaves the site's own files room to grow; the transfer file ends just below it.
    qint64 largest = 0;
    // A file size limit applies to whatever the process writes, the database files included. It is
    // therefore set 1 MiB above the largest of them.
    for (const QFileInfo& file : QDir(m_dir.path()).entryInfoList(QDir::Files))
        largest = std::max(largest, file.size());
    const qint64 limit = largest + (1 << 20);
    QByteArray host;
    // The file grows by six bytes at a time and ends 95 to 100 bytes below the limit. One
    // deposit's records are longer than that, so the append has to break off part way.
    while (host.size() < limit - 100)
        host += "HOST\r\n";
    {
        QFile file(TransferFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(host);
    }
    Deposit(12);
    Deposit(13);
    // The limited run opens its own module and feedback, and its result comes back as text.
    const std::string reply = Forked([&] {
        return UnderFileSizeLimit(static_cast<rlim_t>(limit), [&] {
            ScriptedFeedback shown;
            vdb::AliasFile aliases(AliasFileName());
            TMainDatabase module(aliases, QStringList{});
            ARExportRun run(module);
            run.Start();
            vdb::Table deposits(module.db(), QStringLiteral("DepositRegister.DB"));
            deposits.Open();
            for (deposits.First(); !deposits.Eof(); deposits.Next())
                run.ExportDeposit(deposits);
            const bool sent = run.Finish();
            return (sent ? "sent: " : "not sent: ") + shown.LastText().section(QLatin1Char('\n'), 0, 0).toStdString();
        });
    });
    EXPECT_EQ(reply, "not sent: Unable to transfer transactions.");
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print about a megabyte of content on
    // failure.
    EXPECT_TRUE(Transferred() == host) << "the part written was cut off again";
    ASSERT_EQ(Log().size(), 2U);
    for (const LogRow& row : Log())
        EXPECT_FALSE(row.stamped);

    // Without the limit the same log rows go out in full, after the host's own text.
    EXPECT_TRUE(ARExportRun::SendPending(Module()));
    EXPECT_TRUE(Transferred() == host + LoggedRecords());
    ExpectAllStamped();
}

// A derived fixture does not run the tests of its base, so each of the two fixtures needs its own
// line here.
INSTANTIATE_TEST_SUITE_P(Storages, ExportProgramsTest, Storages(), CaseName());

INSTANTIATE_TEST_SUITE_P(Storages, ExportRunTest, Storages(), CaseName());

} // namespace
} // namespace vtest
