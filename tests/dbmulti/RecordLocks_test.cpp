#include "platform/db/RecordLocks.h"

#include "platform/db/Errors.h"
#include "platform/db/LiveSession.h"
#include "platform/db/TransactionEnd.h"

#include "tests/support/ForkedProcess.h"
#include "SqliteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <atomic>
#include <map>
#include <memory>
#include <sstream>

using vdb::LiveSession;
using vdb::RecordLocks;

namespace {

constexpr RecordLocks::Holder kCursor = 1;
constexpr RecordLocks::Holder kOtherCursor = 2;

// One session's record locks, with the transactions of a storage the test plays.
class SessionLocks final {
public:
    explicit SessionLocks(const LiveSession& session) : m_locks(session, m_transactions) {}
    RecordLocks* operator->() { return &m_locks; }

    void Begin()
    {
        m_inTransaction = true;
        m_transactions.Began(0);
    }
    void Commit()
    {
        m_inTransaction = false;
        m_transactions.Committed(0);
    }
    void Rollback()
    {
        m_inTransaction = false;
        m_transactions.RolledBack(0);
    }
    // A failed statement ended the transaction on the storage's side, unannounced.
    void EndedByStorage() { m_inTransaction = false; }

private:
    bool m_inTransaction = false;
    vdb::TransactionEnd m_transactions{[this] { return m_inTransaction; }};
    RecordLocks m_locks;
};

class RecordLocksTest : public ::testing::Test {
protected:
    QString Dir() const { return m_dir.path(); }
    QString DatabasePath() const { return Dir() + QStringLiteral("/velmora.sqlite"); }

    // A copy of the program run by userName that locks and unlocks rows for one cursor on command:
    // "lock <table> <row>" answers "acquired" or "refused <holder>", "unlock <table> <row>" and
    // "name <user>" (a login) answer "done".
    ForkedProcess StartCopy(const QString& userName) const
    {
        const QString dir = Dir();
        return ForkedProcess([dir, userName](ForkedProcess::Channel& channel) {
            LiveSession session(dir, QStringLiteral("MainSession_1"), userName);
            SessionLocks locks(session);
            channel.Send("ready");
            for (std::string command = channel.Receive(); !command.empty(); command = channel.Receive()) {
                std::istringstream words(command);
                std::string verb;
                std::string table;
                qint64 row = 0;
                words >> verb >> table >> row;
                if (verb == "lock") {
                    const vdb::RecordLockAttempt attempt = locks->TryLock(QString::fromStdString(table), row, kCursor);
                    channel.Send(attempt.acquired ? "acquired" : "refused " + attempt.holderUserName.toStdString());
                } else if (verb == "name") {
                    session.SetUserName(QString::fromStdString(table));
                    channel.Send("done");
                } else {
                    locks->Unlock(QString::fromStdString(table), row, kCursor);
                    channel.Send("done");
                }
            }
            return 0;
        });
    }

    QTemporaryDir m_dir;
};

TEST_F(RecordLocksTest, HeldRowRefusesOtherUsersUntilUnlocked)
{
    ForkedProcess alice = StartCopy(QStringLiteral("alice"));
    ASSERT_EQ(alice.Receive(), "ready");
    ASSERT_EQ(alice.Ask("lock OrderHeaders 7"), "acquired");

    const LiveSession bob(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("bob"));
    SessionLocks locks(bob);
    const vdb::RecordLockAttempt refused = locks->TryLock(QStringLiteral("orderheaders"), 7, kCursor);
    EXPECT_FALSE(refused.acquired);
    EXPECT_EQ(refused.holderUserName, QStringLiteral("alice"));
    try {
        locks->Lock(QStringLiteral("OrderHeaders"), 7, kCursor);
        ADD_FAILURE() << "the lock was granted";
    } catch (const vdb::RecordLocked& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Record locked by alice."));
    }
    EXPECT_TRUE(locks->TryLock(QStringLiteral("OrderHeaders"), 8, kCursor).acquired);
    EXPECT_TRUE(locks->TryLock(QStringLiteral("QuoteHeaders"), 7, kCursor).acquired);

    EXPECT_EQ(alice.Ask("unlock OrderHeaders 7"), "done");
    EXPECT_TRUE(locks->TryLock(QStringLiteral("OrderHeaders"), 7, kCursor).acquired);
    EXPECT_EQ(alice.Ask("lock OrderHeaders 7"), "refused bob");
    EXPECT_EQ(alice.Wait(), 0);
}

TEST_F(RecordLocksTest, KilledHolderLeavesNoLockBehind)
{
    ForkedProcess alice = StartCopy(QStringLiteral("alice"));
    ASSERT_EQ(alice.Receive(), "ready");
    ASSERT_EQ(alice.Ask("lock Counters 1"), "acquired");
    alice.Kill();

    const LiveSession bob(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("bob"));
    SessionLocks locks(bob);
    EXPECT_TRUE(locks->TryLock(QStringLiteral("Counters"), 1, kCursor).acquired);

    // The stale row now belongs to bob.
    ForkedProcess carol = StartCopy(QStringLiteral("carol"));
    ASSERT_EQ(carol.Receive(), "ready");
    EXPECT_EQ(carol.Ask("lock Counters 1"), "refused bob");
}

TEST_F(RecordLocksTest, OnlyTheSameHolderMayTakeItsLockAgain)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    const LiveSession reports(Dir(), QStringLiteral("sessReports"), QStringLiteral("alice"));
    SessionLocks locks(mine);
    SessionLocks reportLocks(reports);
    ForkedProcess bob = StartCopy(QStringLiteral("bob"));
    ASSERT_EQ(bob.Receive(), "ready");

    ASSERT_TRUE(locks->TryLock(QStringLiteral("ClientList"), 3, kCursor).acquired);
    ASSERT_TRUE(locks->TryLock(QStringLiteral("ClientList"), 3, kCursor).acquired);
    // Another cursor of the session, and another session of the same process and user, are
    // other holders.
    const vdb::RecordLockAttempt otherCursor = locks->TryLock(QStringLiteral("ClientList"), 3, kOtherCursor);
    EXPECT_FALSE(otherCursor.acquired);
    EXPECT_EQ(otherCursor.holderUserName, QStringLiteral("alice"));
    EXPECT_FALSE(reportLocks->TryLock(QStringLiteral("ClientList"), 3, kCursor).acquired);
    EXPECT_EQ(bob.Ask("lock ClientList 3"), "refused alice");

    // One unlock ends it, however often it was taken.
    locks->Unlock(QStringLiteral("ClientList"), 3, kCursor);
    EXPECT_EQ(bob.Ask("lock ClientList 3"), "acquired");
    // Unlocking what another holder has changes nothing.
    locks->Unlock(QStringLiteral("ClientList"), 3, kCursor);
    EXPECT_FALSE(locks->TryLock(QStringLiteral("ClientList"), 3, kCursor).acquired);
}

TEST_F(RecordLocksTest, UnlockAllEndsOneHoldersRowsAndUnlockSessionEveryRowOfTheSession)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    SessionLocks locks(mine);
    ForkedProcess bob = StartCopy(QStringLiteral("bob"));
    ASSERT_EQ(bob.Receive(), "ready");
    ASSERT_EQ(bob.Ask("lock RoomBook 5"), "acquired");

    for (const qint64 row : {1, 2})
        ASSERT_TRUE(locks->TryLock(QStringLiteral("OrderHeaders"), row, kCursor).acquired);
    ASSERT_TRUE(locks->TryLock(QStringLiteral("DetailLines"), 1, kOtherCursor).acquired);

    locks->UnlockAll(kCursor);
    EXPECT_EQ(bob.Ask("lock OrderHeaders 1"), "acquired");
    EXPECT_EQ(bob.Ask("lock OrderHeaders 2"), "acquired");
    EXPECT_EQ(bob.Ask("lock DetailLines 1"), "refused alice");

    locks->UnlockSession();
    EXPECT_EQ(bob.Ask("lock DetailLines 1"), "acquired");
    EXPECT_FALSE(locks->TryLock(QStringLiteral("RoomBook"), 5, kCursor).acquired);
}

// A lock given up inside a transaction stays locked for other programs until the commit (the row
// and the release of its lock are published together), and is free at once to the session's other
// cursors; a roll-back puts back what the transaction changed.
TEST_F(RecordLocksTest, ATransactionPublishesReleasesWithItsCommitAndRollsBackWhatItChanged)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    SessionLocks locks(mine);
    ForkedProcess bob = StartCopy(QStringLiteral("bob"));
    ASSERT_EQ(bob.Receive(), "ready");

    locks.Begin();
    ASSERT_TRUE(locks->TryLock(QStringLiteral("DepositRegister"), 9, kCursor).acquired);
    ASSERT_TRUE(locks->TryLock(QStringLiteral("DepositRegister"), 10, kCursor).acquired);
    locks->Unlock(QStringLiteral("DepositRegister"), 10, kCursor);
    EXPECT_EQ(bob.Ask("lock DepositRegister 10"), "refused alice");
    locks.Commit();
    EXPECT_EQ(bob.Ask("lock DepositRegister 9"), "refused alice");
    EXPECT_EQ(bob.Ask("lock DepositRegister 10"), "acquired");

    // Given up inside and rolled back: the cursor still holds it. Taken inside: gone again.
    locks.Begin();
    locks->Unlock(QStringLiteral("DepositRegister"), 9, kCursor);
    EXPECT_TRUE(locks->TryLock(QStringLiteral("DepositRegister"), 9, kOtherCursor).acquired);
    ASSERT_TRUE(locks->TryLock(QStringLiteral("DepositRegister"), 11, kCursor).acquired);
    locks.Rollback();
    EXPECT_FALSE(locks->TryLock(QStringLiteral("DepositRegister"), 9, kOtherCursor).acquired);
    EXPECT_TRUE(locks->TryLock(QStringLiteral("DepositRegister"), 9, kCursor).acquired);
    EXPECT_EQ(bob.Ask("lock DepositRegister 11"), "acquired");

    // A transaction the storage ended by itself (a failed statement) rolls back as well, at the
    // next use of the locks.
    locks.Begin();
    locks->Unlock(QStringLiteral("DepositRegister"), 9, kCursor);
    ASSERT_TRUE(locks->TryLock(QStringLiteral("DepositRegister"), 12, kCursor).acquired);
    locks.EndedByStorage();
    EXPECT_FALSE(locks->TryLock(QStringLiteral("DepositRegister"), 9, kOtherCursor).acquired);
    EXPECT_EQ(bob.Ask("lock DepositRegister 12"), "acquired");
    EXPECT_EQ(bob.Ask("lock DepositRegister 9"), "refused alice");
}

// What a statement that changes rows must leave alone: every live holder's rows of the table,
// named by user, but not the rows this session gave up in the transaction under way, nor those of
// a program that died.
TEST_F(RecordLocksTest, LockedRowsNameEveryLiveHoldersRowsOfTheTable)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    SessionLocks locks(mine);
    ForkedProcess bob = StartCopy(QStringLiteral("bob"));
    ForkedProcess carol = StartCopy(QStringLiteral("carol"));
    ASSERT_EQ(bob.Receive(), "ready");
    ASSERT_EQ(carol.Receive(), "ready");
    ASSERT_EQ(bob.Ask("lock Clients 4"), "acquired");
    ASSERT_EQ(bob.Ask("lock Clients 6"), "acquired");
    ASSERT_EQ(bob.Ask("lock Invoices 4"), "acquired");
    ASSERT_EQ(bob.Ask("unlock Clients 6"), "done");
    ASSERT_EQ(carol.Ask("lock Clients 8"), "acquired");
    ASSERT_TRUE(locks->TryLock(QStringLiteral("Clients"), 2, kCursor).acquired);
    ASSERT_TRUE(locks->TryLock(QStringLiteral("Clients"), 3, kOtherCursor).acquired);

    const auto lockedRows = [&] {
        std::map<qint64, QString> rows;
        for (const vdb::LockedRow& row : locks->LockedRows(QStringLiteral("CLIENTS")))
            EXPECT_TRUE(rows.emplace(row.rowId, row.userName).second) << row.rowId;
        return rows;
    };
    EXPECT_EQ(lockedRows(), (std::map<qint64, QString>{{2, QStringLiteral("alice")},
                                                        {3, QStringLiteral("alice")},
                                                        {4, QStringLiteral("bob")},
                                                        {8, QStringLiteral("carol")}}));

    locks.Begin();
    locks->Unlock(QStringLiteral("Clients"), 3, kOtherCursor);
    carol.Kill();
    EXPECT_EQ(lockedRows(),
              (std::map<qint64, QString>{{2, QStringLiteral("alice")}, {4, QStringLiteral("bob")}}));
    locks.Commit();
    // A dead session's lock list goes with its session file.
    EXPECT_EQ(QDir(Dir() + QStringLiteral("/.sessions")).entryList({QStringLiteral("*.locks")}, QDir::Files).size(), 2);
}

// The sessions known from an earlier look keep their files, named as they are now; a session
// begun since is found, one ended is forgotten.
TEST_F(RecordLocksTest, LockedRowsFollowTheSessionsAsTheyComeAndGo)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    SessionLocks locks(mine);
    const auto lockedRows = [&] {
        std::map<qint64, QString> rows;
        for (const vdb::LockedRow& row : locks->LockedRows(QStringLiteral("Clients")))
            rows.emplace(row.rowId, row.userName);
        return rows;
    };
    ForkedProcess bob = StartCopy(QStringLiteral("bob"));
    ASSERT_EQ(bob.Receive(), "ready");
    ASSERT_EQ(bob.Ask("lock Clients 4"), "acquired");
    EXPECT_EQ(lockedRows(), (std::map<qint64, QString>{{4, QStringLiteral("bob")}}));

    ForkedProcess carol = StartCopy(QStringLiteral("carol"));
    ASSERT_EQ(carol.Receive(), "ready");
    ASSERT_EQ(carol.Ask("lock Clients 8"), "acquired");
    ASSERT_EQ(bob.Ask("name robert"), "done");
    EXPECT_EQ(lockedRows(), (std::map<qint64, QString>{{4, QStringLiteral("robert")}, {8, QStringLiteral("carol")}}));
    EXPECT_EQ(locks->TryLock(QStringLiteral("Clients"), 4, kCursor).holderUserName, QStringLiteral("robert"));

    bob.Kill();
    EXPECT_EQ(lockedRows(), (std::map<qint64, QString>{{8, QStringLiteral("carol")}}));
    EXPECT_TRUE(locks->TryLock(QStringLiteral("Clients"), 4, kCursor).acquired);
}

// Row ids are lock offsets: one that cannot be one is refused before anything is locked.
TEST_F(RecordLocksTest, ARowIdOutsideTheLockRangeIsRefused)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    SessionLocks locks(mine);
    for (const qint64 row : {qint64(0), qint64(-1), qint64(0x80000000)})
        EXPECT_THROW(locks->Lock(QStringLiteral("Clients"), row, kCursor), vdb::DatabaseError) << row;
    EXPECT_TRUE(locks->LockedRows(QStringLiteral("Clients")).empty());
}

// A program in a long write transaction on the tables holds nobody's Edit up: a free row is
// taken and given back without the tables' write lock.
TEST_F(RecordLocksTest, FreeRowIsTakenWhileAnotherProgramWritesTheTables)
{
    SqliteConnection writer(DatabasePath());
    writer.Exec("CREATE TABLE Clients (name TEXT)");
    writer.Exec("BEGIN IMMEDIATE");
    writer.Exec("INSERT INTO Clients VALUES ('pending')");

    const LiveSession bob(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("bob"));
    SessionLocks locks(bob);
    EXPECT_TRUE(locks->TryLock(QStringLiteral("Clients"), 1, kCursor).acquired);
    EXPECT_TRUE(locks->TryLock(QStringLiteral("Clients"), 1, kCursor).acquired);
    EXPECT_FALSE(locks->TryLock(QStringLiteral("Clients"), 1, kOtherCursor).acquired);
    locks->Unlock(QStringLiteral("Clients"), 1, kCursor);
    EXPECT_TRUE(locks->TryLock(QStringLiteral("Clients"), 1, kOtherCursor).acquired);
    writer.Exec("COMMIT");
}

// Locks live in a file of their own beside the tables': taking and giving one back moves nothing
// in the tables' file, whose commits are synced and which every program watches for changes.
TEST_F(RecordLocksTest, LocksLeaveTheTablesFileAsItWas)
{
    SqliteConnection watcher(DatabasePath());
    watcher.Exec("CREATE TABLE Clients (name TEXT)");
    const auto dataVersion = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(watcher.Handle(), "PRAGMA data_version", -1, &statement, nullptr);
        const qint64 version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return version;
    };
    const QFileInfo journal(DatabasePath() + QStringLiteral("-wal"));
    ForkedProcess alice = StartCopy(QStringLiteral("alice"));
    ASSERT_EQ(alice.Receive(), "ready");
    const qint64 version = dataVersion();
    const qint64 journalSize = QFileInfo(journal.filePath()).size();

    ASSERT_EQ(alice.Ask("lock Clients 1"), "acquired");
    const LiveSession bob(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("bob"));
    SessionLocks locks(bob);
    EXPECT_FALSE(locks->TryLock(QStringLiteral("Clients"), 1, kCursor).acquired);
    ASSERT_EQ(alice.Ask("unlock Clients 1"), "done");
    EXPECT_TRUE(locks->TryLock(QStringLiteral("Clients"), 1, kCursor).acquired);
    locks->Unlock(QStringLiteral("Clients"), 1, kCursor);

    EXPECT_EQ(dataVersion(), version);
    EXPECT_EQ(QFileInfo(journal.filePath()).size(), journalSize);
    EXPECT_TRUE(QFileInfo::exists(Dir() + QLatin1Char('/') + QLatin1String(RecordLocks::FileName)));
}

// Memory the test and its copies share.
struct SharedCounters {
    std::atomic<int> holders{0};
    std::atomic<int> mostHolders{0};
    std::atomic<int> acquisitions{0};
    std::atomic<int> attempts[2] = {0, 0};
    std::atomic<bool> finished[2] = {false, false};
};

// Both copies hammer one row. A holder keeps the row until the other copy has tried to take it,
// so every round tests the lock against a real rival; the count of holders lives in memory
// shared by the processes.
TEST_F(RecordLocksTest, TwoCopiesHammeringOneRowNeverHoldItTogether)
{
    constexpr int kRounds = 100;
    void* memory = mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) SharedCounters;
    const QString dir = Dir();
    auto hammer = [&](int me) {
        return std::make_unique<ForkedProcess>([=](ForkedProcess::Channel& channel) {
            const int rival = 1 - me;
            const LiveSession session(dir, QStringLiteral("MainSession_1"), QStringLiteral("user%1").arg(me));
            SessionLocks locks(session);
            channel.Receive(); // go
            for (int round = 0; round < kRounds; ++round) {
                for (;;) {
                    const bool acquired = locks->TryLock(QStringLiteral("Counters"), 1, kCursor).acquired;
                    ++shared->attempts[me];
                    if (acquired)
                        break;
                }
                const int holders = ++shared->holders;
                int most = shared->mostHolders.load();
                while (holders > most && !shared->mostHolders.compare_exchange_weak(most, holders)) {}
                const int rivalAttempts = shared->attempts[rival].load();
                while (shared->attempts[rival].load() == rivalAttempts && !shared->finished[rival].load()) {}
                ++shared->acquisitions;
                --shared->holders;
                locks->Unlock(QStringLiteral("Counters"), 1, kCursor);
            }
            shared->finished[me] = true;
            return 0;
        });
    };
    auto first = hammer(0);
    auto second = hammer(1);
    first->Send("go");
    second->Send("go");
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(second->Wait(), 0);
    EXPECT_EQ(shared->mostHolders.load(), 1);
    EXPECT_EQ(shared->acquisitions.load(), 2 * kRounds);
    shared->~SharedCounters();
    munmap(memory, sizeof(SharedCounters));
}

} // namespace
