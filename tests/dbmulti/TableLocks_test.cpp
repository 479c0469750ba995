/*
 * Checks how shared and exclusive opens of a table admit or refuse one another: between two
 * processes, between two TableLocks of one process, and within one. The fixture gives each case a
 * fresh directory; StartCopy runs a second process that opens and closes on command over a
 * channel, and TryOpen turns the same calls here into comparable text. A Hold keeps its open in
 * force until it is destroyed, so the cases steer the locks by pushing and popping Holds. The last
 * case puts a counting KeyLocks under TableLocks and needs no lock file.
 */
#include "platform/db/TableLocks.h"
#include "platform/db/Errors.h"

#include "tests/support/ForkedProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

using vdb::TableLocks;
using vdb::TableOpenMode;

namespace {

class TableLocksTest : public ::testing::Test {
protected:
    QString Dir() const { return m_dir.path(); }

    // A copy of the program opening tables on command: "open <table> shared|exclusive" answers
    // "opened" or the refusal's text; "close <table>" ends the last open of that name.
    ForkedProcess StartCopy() const
    {
        const QString dir = Dir();
        return ForkedProcess([dir](ForkedProcess::Channel& channel) {
            TableLocks locks(dir);
            // Keyed by the name as spelled in the command, so a close must spell the table as its
            // open did. Popping a Hold is what ends the open.
            std::map<std::string, std::vector<TableLocks::Hold>> opens;
            // An empty command ends the loop; the Holds then go before locks, being declared after
            // it.
            for (std::string command = channel.Receive(); !command.empty(); command = channel.Receive()) {
                std::istringstream words(command);
                std::string verb;
                std::string table;
                std::string mode;
                // A close has no third word, which leaves mode empty. Any mode but "exclusive"
                // opens shared.
                words >> verb >> table >> mode;
                if (verb == "open") {
                    try {
                        opens[table].push_back(locks.Open(QString::fromStdString(table), mode == "exclusive"
                                                                                             ? TableOpenMode::Exclusive
                                                                                             : TableOpenMode::Shared));
                        channel.Send("opened");
                    } catch (const vdb::DatabaseError& error) {
                        channel.Send(error.what());
                    }
                } else {
                    // Needs an open of this name still held: pop_back on an empty vector is
                    // undefined.
                    opens[table].pop_back();
                    channel.Send("closed");
                }
            }
            return 0;
        });
    }

    // The refusal's text, or "opened".
    static std::string TryOpen(TableLocks& locks, const char* table, TableOpenMode mode,
                               std::vector<TableLocks::Hold>& holds)
    {
        try {
            holds.push_back(locks.Open(QString::fromLatin1(table), mode));
            return "opened";
        } catch (const vdb::DatabaseError& error) {
            return error.what();
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(TableLocksTest, ExclusiveOpenIsRefusedWhileAnotherProcessHasTheTableOpen)
{
    ForkedProcess copy = StartCopy();
    ASSERT_EQ(copy.Ask("open OrderHeaders.DB shared"), "opened");

    TableLocks locks(Dir());
    std::vector<TableLocks::Hold> holds;
    // The lower-case name meets the copy's lock on OrderHeaders.DB, yet the message repeats the
    // name as asked for here.
    EXPECT_EQ(TryOpen(locks, "orderheaders.db", TableOpenMode::Exclusive, holds),
              "Table orderheaders.db is in use by another user.");
    EXPECT_EQ(TryOpen(locks, "OrderHeaders.DB", TableOpenMode::Shared, holds), "opened");
    EXPECT_EQ(TryOpen(locks, "QuoteHeaders.DB", TableOpenMode::Exclusive, holds), "opened");

    ASSERT_EQ(copy.Ask("close OrderHeaders.DB"), "closed");
    // Our own shared open does not stand in the way of our exclusive one.
    EXPECT_EQ(TryOpen(locks, "OrderHeaders.DB", TableOpenMode::Exclusive, holds), "opened");
    EXPECT_EQ(copy.Ask("open OrderHeaders.DB shared"), "Table OrderHeaders.DB is opened exclusively by another user.");
    EXPECT_EQ(copy.Ask("open QuoteHeaders.DB exclusive"),
              "Table QuoteHeaders.DB is opened exclusively by another user.");
    EXPECT_EQ(copy.Ask("open RoomBook.DB exclusive"), "opened");
}

TEST_F(TableLocksTest, ExclusiveHolderBlocksEveryOpenUntilItDies)
{
    ForkedProcess copy = StartCopy();
    ASSERT_EQ(copy.Ask("open ClientList.DB exclusive"), "opened");

    TableLocks locks(Dir());
    std::vector<TableLocks::Hold> holds;
    for (const TableOpenMode mode : {TableOpenMode::Shared, TableOpenMode::Exclusive})
        EXPECT_EQ(TryOpen(locks, "ClientList.DB", mode, holds),
                  "Table ClientList.DB is opened exclusively by another user.");

    // No close is sent, so it is the end of the process that must give the lock back.
    copy.Kill();
    EXPECT_EQ(TryOpen(locks, "ClientList.DB", TableOpenMode::Exclusive, holds), "opened");
}

TEST_F(TableLocksTest, SharedOpensOfTwoProcessesCoexistAndClosingTheLastFreesTheTable)
{
    ForkedProcess copy = StartCopy();
    ASSERT_EQ(copy.Ask("open Catalog.DB shared"), "opened");
    ASSERT_EQ(copy.Ask("open Catalog.DB shared"), "opened");

    TableLocks locks(Dir());
    std::vector<TableLocks::Hold> holds;
    EXPECT_EQ(TryOpen(locks, "Catalog.DB", TableOpenMode::Shared, holds), "opened");
    // With our own open gone, the answers that follow depend on the copy alone, which goes from
    // two opens to one to none.
    holds.clear();
    ASSERT_EQ(copy.Ask("close Catalog.DB"), "closed");
    EXPECT_EQ(TryOpen(locks, "Catalog.DB", TableOpenMode::Exclusive, holds),
              "Table Catalog.DB is in use by another user.");
    ASSERT_EQ(copy.Ask("close Catalog.DB"), "closed");
    EXPECT_EQ(TryOpen(locks, "Catalog.DB", TableOpenMode::Exclusive, holds), "opened");
}

TEST_F(TableLocksTest, LockFileOpensToEveryUserOfTheDatabaseDirectory)
{
    // QTemporaryDir makes a directory for its owner alone, so the group is let in first. The umask
    // of 077 would cut a file created as 0660 down to 0600; the 0660 expected below therefore has
    // to be set in spite of it.
    ASSERT_EQ(chmod(QFile::encodeName(Dir()).constData(), 0770), 0);
    const mode_t previous = umask(077);
    const TableLocks locks(Dir());
    // The umask belongs to the whole process, so it is put back before a failed assertion can
    // return early.
    umask(previous);
    struct stat file {};
    ASSERT_EQ(stat(QFile::encodeName(Dir() + QStringLiteral("/.tables.lock")).constData(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0660u);
}

TEST_F(TableLocksTest, SessionsOfOneProcessRefuseEachOther)
{
    TableLocks mine(Dir());
    TableLocks other(Dir());
    std::vector<TableLocks::Hold> myHolds;
    std::vector<TableLocks::Hold> otherHolds;
    ASSERT_EQ(TryOpen(mine, "Rooms.DB", TableOpenMode::Shared, myHolds), "opened");
    // A session's own shared open does not refuse its exclusive one; both Holds now stand, the
    // exclusive one last, ready for pop_back.
    ASSERT_EQ(TryOpen(mine, "Rooms.DB", TableOpenMode::Exclusive, myHolds), "opened");
    EXPECT_EQ(TryOpen(other, "Rooms.DB", TableOpenMode::Shared, otherHolds),
              "Table Rooms.DB is opened exclusively by another user.");

    // Ending the exclusive open leaves the shared one in force.
    myHolds.pop_back();
    EXPECT_EQ(TryOpen(other, "Rooms.DB", TableOpenMode::Shared, otherHolds), "opened");
    EXPECT_EQ(TryOpen(other, "Rooms.DB", TableOpenMode::Exclusive, otherHolds),
              "Table Rooms.DB is in use by another user.");
    myHolds.clear();
    EXPECT_EQ(TryOpen(other, "Rooms.DB", TableOpenMode::Exclusive, otherHolds), "opened");
}

// Key locks that count the calls and the keys they were asked for, and never refuse.
class CountedKeyLocks final : public vdb::KeyLocks {
public:
    // The vector stays with the test, because TableLocks takes the object itself over.
    explicit CountedKeyLocks(std::vector<qint64>& calls) : m_calls(calls) {}
    bool TryLock(vdb::LockKind, qint64 key) override
    {
        m_calls.push_back(key);
        return true;
    }
    // A release is noted as the negated key, so one list keeps locks and releases in order.
    void Unlock(qint64 key) override { m_calls.push_back(-key); }
    std::optional<vdb::LockKind> Conflict(vdb::LockKind, qint64) const override { return std::nullopt; }

private:
    std::vector<qint64>& m_calls;
};

// Cursors open and close all day: only the session's first open of a table, a change of its kind
// and the last close touch the storage's lock, always under the same key.
TEST(TableLockCalls, OnlyTheFirstOpenAKindChangeAndTheLastCloseLock)
{
    // Declared before locks and holds, so it outlives them: the Hold left at the end still writes
    // its release here.
    std::vector<qint64> calls;
    TableLocks locks(std::make_unique<CountedKeyLocks>(calls));
    std::vector<TableLocks::Hold> holds;
    holds.push_back(locks.Open(QStringLiteral("Rooms.DB"), TableOpenMode::Shared));
    ASSERT_EQ(calls.size(), 1u);
    const qint64 key = calls.front();
    for (int i = 0; i < 3; ++i)
        holds.push_back(locks.Open(QStringLiteral("rooms.db"), TableOpenMode::Shared));
    EXPECT_EQ(calls.size(), 1u);
    holds.push_back(locks.Open(QStringLiteral("Rooms.DB"), TableOpenMode::Exclusive));
    holds.pop_back(); // back to shared
    // One entry for the first open, one for the change to exclusive and one for the change back,
    // which locks again as shared rather than unlocking.
    EXPECT_EQ(calls, (std::vector<qint64>{key, key, key}));
    while (holds.size() > 1)
        holds.pop_back();
    EXPECT_EQ(calls.size(), 3u);
    holds.clear();
    EXPECT_EQ(calls, (std::vector<qint64>{key, key, key, -key}));
    holds.push_back(locks.Open(QStringLiteral("Rooms.DB"), TableOpenMode::Shared));
    EXPECT_EQ(calls.back(), key);
}

} // namespace
