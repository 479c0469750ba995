/*
 * Checks the named locks that keep running copies of the program apart. A held key is a row in
 * Locks.db with its user and session, and the program also remembers which holds are its own.
 * Acquiring adds the key to the caller's list or, without a list, holds it by name alone; the row
 * is deleted once the last hold is released. The tests compare the rows with the lists and with a
 * scripted wait that records texts and pauses in place of a window. Some are repeated for each
 * storage, and some run against a second, forked copy of the program.
 */
#include "platform/db/Backend.h"
#include "platform/db/Errors.h"
#include "tests/core/velNamedLocksTestSupport.h"
#include "tests/support/ScriptedFeedback.h"
#include "tests/support/TestStorage.h"

#include <gtest/gtest.h>

namespace vtest {
namespace {

using RowList = std::vector<LockRow>;

// Tests on this fixture run once, while those on NamedLocksOn below are repeated for each storage.
class NamedLocks : public NamedLocksTest {};

// The key is asked for as tNo1234 and must appear as TNO1234 both in the row and in the list. Each
// case then releases it by another way or in another spelling; a release that compared names as
// typed would leave the row behind.
TEST_F(NamedLocks, KeyIsStoredUpperCaseAndReleasedWhateverItsCase)
{
    struct Case {
        const char* name;
        std::function<void(TMainDatabase&, QStringList&)> release;
    };
    const std::vector<Case> cases{
        {"by name in lower case",
         [](TMainDatabase& m, QStringList&) { m.Locks().ReleaseSemaphore(QStringLiteral("tno1234")); }},
        {"by name in mixed case",
         [](TMainDatabase& m, QStringList&) { m.Locks().ReleaseSemaphore(QStringLiteral("Tno1234")); }},
        {"through its list", [](TMainDatabase& m, QStringList& list) { m.Locks().ReleaseSemaphores(list); }},
        {"through a list naming it in lower case",
         [](TMainDatabase& m, QStringList&) {
             // This list did not acquire the key, so the release has to go by the name in it and
             // not by which list it is.
             QStringList other{QStringLiteral("tno1234")};
             m.Locks().ReleaseSemaphores(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list;
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("tNo1234"), QStringLiteral("wait")));
        EXPECT_EQ(list, QStringList{QStringLiteral("TNO1234")});
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("TNO1234"))});

        c.release(Module(), list);
        EXPECT_TRUE(Rows().empty());
        // Forgotten as well: a new list gets a row of its own, not a grant.
        QStringList again;
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&again, QStringLiteral("TNO1234"), {}));
        EXPECT_EQ(again, QStringList{QStringLiteral("TNO1234")});
        Module().Locks().ReleaseSemaphores(again);
    }
    EXPECT_TRUE(m_wait.waitTexts.isEmpty());
}

// One key has one row but may have several holds. The second list asks twice, in different letter
// case, and still counts as one hold, so a single release gives it up. Both orders are run because
// neither the list that made the row nor the one granted the key later may delete it while the
// other remains.
TEST_F(NamedLocks, KeyGrantedAgainToASecondListKeepsItsRowUntilTheLastListReleasesIt)
{
    for (const bool firstListReleasesFirst : {true, false}) {
        SCOPED_TRACE(firstListReleasesFirst ? "first list released first" : "second list released first");
        QStringList editor;
        QStringList booking;
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&editor, QStringLiteral("BK77"), {}));
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&booking, QStringLiteral("bk77"), {}));
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&booking, QStringLiteral("BK77"), {}));
        EXPECT_EQ(booking, QStringList{QStringLiteral("BK77")}) << "once, however often it asks";
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("BK77"))});

        Module().Locks().ReleaseSemaphores(firstListReleasesFirst ? editor : booking);
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("BK77"))}) << "the other list still holds it";
        // A temporary list's keys handed on to the caller's list are released through that list.
        QStringList temporary;
        QStringList caller;
        EXPECT_TRUE(Module().Locks().AcquireSemaphore(&temporary, QStringLiteral("BK77"), {}));
        // Copying the key is all it takes to hand the hold on: temporary is not released itself,
        // and the row goes when caller is. A hold therefore belongs to the key and not to the list
        // object that took it.
        caller += temporary;

        Module().Locks().ReleaseSemaphores(firstListReleasesFirst ? booking : editor);
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("BK77"))}) << "the caller's list holds it too";
        Module().Locks().ReleaseSemaphores(caller);
        EXPECT_TRUE(Rows().empty());
        // A release also empties the list it is given, so the same hold cannot be given up twice
        // through it.
        EXPECT_TRUE(editor.isEmpty());
        EXPECT_TRUE(booking.isEmpty());
    }
    EXPECT_TRUE(m_wait.waitTexts.isEmpty());
}

// A second request without a list is not granted on the strength of the first, as one with a list
// would be. It waits on the program's own row, shows BOB as the holder and gives false when the
// user stops at the second pause. A blank wait text is replaced by one that names the key.
TEST_F(NamedLocks, KeyAskedAgainWithoutAListWaitsOnItsOwnRowUntilTheUserStops)
{
    struct Case {
        QString waitText;
        QString shown;
    };
    const std::vector<Case> cases{
        {QStringLiteral("EXCLUSIVE SYSTEM"), QStringLiteral("EXCLUSIVE SYSTEM")},
        {QString(), QStringLiteral("Waiting to aquire semaphore \"EXCLUSIVE SYSTEM\".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // Each case starts with a fresh script, otherwise the texts and pauses of the first would
        // be counted again in the second.
        m_wait = {};
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("exclusive system"), c.waitText));
        Wait(2);
        EXPECT_FALSE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("EXCLUSIVE SYSTEM"), c.waitText));
        EXPECT_EQ(m_wait.waitTexts, QStringList{c.shown});
        EXPECT_EQ(m_wait.userTexts, QStringList{QStringLiteral("User BOB")});
        EXPECT_EQ(m_wait.pauses, 2);
        EXPECT_EQ(m_wait.closed, 1);
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("EXCLUSIVE SYSTEM"))}) << "the first hold stands";

        Module().Locks().ReleaseSemaphore(QStringLiteral("EXCLUSIVE SYSTEM"));
        EXPECT_TRUE(Rows().empty());
    }
}

// A release must leave the lock table open or closed as it found it. The table is open for the
// first release, so AfterOpen does not fire. After Close the second release opens it once and
// closes it again, even though there is no key to delete.
TEST_F(NamedLocks, ReleasingAnEmptyListChangesNothingButOpensAndClosesAClosedTable)
{
    QStringList held;
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(&held, QStringLiteral("TNO1"), {}));
    int opens = 0;
    Module().Semaphors.AfterOpen = [&](vdb::Table&) { ++opens; };

    QStringList empty;
    Module().Locks().ReleaseSemaphores(empty);
    EXPECT_EQ(opens, 0) << "an open table is used as it is";
    EXPECT_TRUE(Module().Semaphors.Active());

    Module().Semaphors.Close();
    Module().Locks().ReleaseSemaphores(empty);
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(Module().Semaphors.Active());
    EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("TNO1"))});

    // The same goes for a release with a key: the row is deleted through a table that was closed
    // before the call and is closed again after it.
    Module().Locks().ReleaseSemaphores(held);
    EXPECT_FALSE(Module().Semaphors.Active());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(held.isEmpty());
}

// A row holds its key only while its session lives. This id belongs to no running session, so an
// acquirer replaces the row with its own without waiting, and a release by name deletes such a row
// although this program did not take it.
TEST_F(NamedLocks, RowOfASessionThatIsGoneIsTakenOverAtOnceAndReleasable)
{
    const QString deadSession = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Writes the row straight into the file, as another program would have left it, so the module
    // knows nothing of it.
    const auto leaveRow = [&](const QString& key) {
        vdb::Table rows(Db(), QStringLiteral("Locks.db"));
        rows.Open();
        rows.Insert();
        rows.FieldByName(QStringLiteral("Key")).SetAsString(key);
        rows.FieldByName(QStringLiteral("Created By")).SetAsString(QStringLiteral("GHOST"));
        rows.FieldByName(QStringLiteral("Session Id")).SetAsString(deadSession);
        rows.Post();
    };

    leaveRow(QStringLiteral("20240514BALLROOM"));
    QStringList list;
    EXPECT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("20240514ballroom"), QStringLiteral("wait")));
    EXPECT_TRUE(m_wait.waitTexts.isEmpty()) << "no wait for a program that is gone";
    EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("20240514BALLROOM"))});
    Module().Locks().ReleaseSemaphores(list);

    // The start-up's release clears a row left by a copy that died.
    leaveRow(QStringLiteral("EXCLUSIVE SYSTEM"));
    Module().Locks().ReleaseSemaphore(QStringLiteral("EXCLUSIVE SYSTEM"));
    EXPECT_TRUE(Rows().empty());
}

// After a reconnect the insert of a lock row may have committed though its answer was lost: the
// row is this session's, and the program takes it as its own instead of waiting on itself.
TEST_F(NamedLocks, ARowOfThisSessionThatTheProgramDoesNotKnowItHoldsIsItsOwn)
{
    {
        vdb::Table rows(Db(), QStringLiteral("Locks.db"));
        rows.Open();
        rows.Insert();
        rows.FieldByName(QStringLiteral("Key")).SetAsString(QStringLiteral("20240514BALLROOM"));
        rows.FieldByName(QStringLiteral("Created By")).SetAsString(QStringLiteral("BOB"));
        // The session is the live one, but the module has no hold on record for the key. That sets
        // this case apart from a key already held without a list, where the same request would
        // wait.
        rows.FieldByName(QStringLiteral("Session Id")).SetAsString(Module().db().SessionId());
        rows.Post();
    }
    QStringList list;
    EXPECT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("20240514ballroom"), QStringLiteral("wait")));
    EXPECT_TRUE(m_wait.waitTexts.isEmpty()) << "no wait on the program's own row";
    EXPECT_EQ(list, QStringList{QStringLiteral("20240514BALLROOM")});
    Module().Locks().ReleaseSemaphores(list);
    EXPECT_TRUE(Rows().empty()) << "released as any hold";
}

// The base fixture asks SiteStorage which storage to use, so overriding it is enough to run the
// same test on each one.
class NamedLocksOn : public NamedLocksTest, public ::testing::WithParamInterface<Storage> {
protected:
    Storage SiteStorage() const override { return GetParam(); }
};

// A release inside a transaction deletes the row in it: a roll-back brought the row back under this
// program's live session while the program had forgotten the key, and every other program waited
// on it until this one ended.
TEST_P(NamedLocksOn, ARowReleasedInsideATransactionThatRollsBackIsDeletedAfterIt)
{
    // The cases are four ways through a transaction that rolls back. In the nested case the inner
    // commit does not make the delete final, since the outer roll-back takes it back too. In the
    // last case the insert is undone along with the delete, so no row comes back.
    struct Case {
        const char* name;
        bool acquiredInside;
        bool releasedInANestedOne;
        bool throughAList;
    };
    const std::vector<Case> cases{
        {"held before, released in it", false, false, false},
        {"held before, released in a nested one that commits", false, true, false},
        {"held before, released through a list", false, false, true},
        {"taken and released in it", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list;
        const auto acquire = [&] {
            // ASSERT_TRUE leaves just this lambda; the test body would go on after a failure here.
            ASSERT_TRUE(
                Module().Locks().AcquireSemaphore(c.throughAList ? &list : nullptr, QStringLiteral("BK12"), {}));
        };
        const auto release = [&] {
            if (c.throughAList)
                Module().Locks().ReleaseSemaphores(list);
            else
                Module().Locks().ReleaseSemaphore(QStringLiteral("BK12"));
        };
        if (!c.acquiredInside)
            acquire();
        {
            vdb::Transaction outer(Db());
            if (c.acquiredInside)
                acquire();
            if (c.releasedInANestedOne) {
                vdb::Transaction inner(Db());
                release();
                inner.Commit();
            } else {
                release();
            }
            // The roll-back restores a row that was there before the transaction. No lock call
            // stands between it and the check below, so the second delete has to follow from the
            // end of the transaction itself.
            outer.Rollback();
        }
        EXPECT_TRUE(Rows().empty());
        // Nothing is held: the key is had again at the first try and released for good.
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("BK12"), {}));
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("BK12"))});
        Module().Locks().ReleaseSemaphore(QStringLiteral("BK12"));
        EXPECT_TRUE(Rows().empty());
    }
    EXPECT_TRUE(m_wait.waitTexts.isEmpty());
}

// A delete of a lock row that fails (the database is read-only here; a busy one does the same) keeps
// no record lock on the row: another program clearing or reusing the row id is not refused by it.
TEST_F(NamedLocks, AFailedDeleteOfALockRowLeavesNoRecordLockAndIsTriedAgain)
{
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("BK12"), {}));
    // In SQLite this setting refuses writes on the connection while reads go on, so the release
    // can find the row but not delete it.
    Db().Storage().Execute(QStringLiteral("PRAGMA query_only = 1"));
    EXPECT_THROW(Module().Locks().ReleaseSemaphore(QStringLiteral("BK12")), vdb::DatabaseError);
    Db().Storage().Execute(QStringLiteral("PRAGMA query_only = 0"));
    {
        vdb::Table other(Db(), QStringLiteral("Locks.db"));
        other.Open();
        ASSERT_TRUE(other.Locate(QStringLiteral("Key"), QStringLiteral("BK12")));
        // Edit locks the record, so it succeeds only if the failed delete gave its own lock back.
        // Cancel then drops the lock taken here.
        EXPECT_NO_THROW(other.Edit()) << "the row is locked by nobody";
        other.Cancel();
    }
    // BK12 is no longer held but still has its row. A lock call for quite another key is enough to
    // delete it, so afterwards TNO1 stands alone.
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("TNO1"), {}));
    EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("TNO1"))}) << "the row let go of is deleted then";
    Module().Locks().ReleaseSemaphore(QStringLiteral("TNO1"));
    EXPECT_TRUE(Rows().empty());
}

// After the server cut the program off, a lock row whose insert committed while the answer was lost
// is the program's own on the new connection: had at once, released as any hold.
TEST_P(NamedLocksOn, ARowOfThisProgramFromBeforeAReconnectIsItsOwn)
{
    // The other storages have no server connection to cut, so they skip the test.
    if (GetParam() != Storage::Postgres)
        GTEST_SKIP() << "a connection to a server only";
    {
        vdb::Table rows(Db(), QStringLiteral("Locks.db"));
        rows.Open();
        rows.Insert();
        rows.FieldByName(QStringLiteral("Key")).SetAsString(QStringLiteral("20240514BALLROOM"));
        rows.FieldByName(QStringLiteral("Created By")).SetAsString(QStringLiteral("BOB"));
        rows.FieldByName(QStringLiteral("Session Id")).SetAsString(Db().SessionId());
        rows.Post();
    }
    // The row has to be committed before the cut, so that it is found on the new connection as
    // something left from the old one.
    CutConnections(SiteLocation());
    Db().Reconnect();
    QStringList list;
    EXPECT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("20240514BALLROOM"), QStringLiteral("wait")));
    EXPECT_TRUE(m_wait.waitTexts.isEmpty()) << "no wait on the program's own row";
    Module().Locks().ReleaseSemaphores(list);
    EXPECT_TRUE(Rows().empty());
}

INSTANTIATE_TEST_SUITE_P(Storages, NamedLocksOn, Storages(), CaseName());

// The program's own row whose delete is refused (another holder has it locked) is never forgotten
// in silence: the refusal is told, and the row goes at a later lock operation once it is free.
TEST_F(NamedLocks, AnOwnRowWhoseDeleteIsRefusedIsToldAndDeletedOnceFree)
{
    // The two ways of releasing report the refusal differently. A release through a list shows one
    // message and returns, while a release by name throws RecordLocked to its caller. In both
    // cases the row stays for now and is deleted by the next lock call.
    for (const bool throughAList : {false, true}) {
        SCOPED_TRACE(throughAList ? "through a list" : "by name");
        QStringList list;
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("20240612HALL"), {}));
        // Held by pointer, so that the table and its record lock can be dropped in the middle of
        // the test.
        auto other = std::make_unique<vdb::Table>(Db(), QStringLiteral("Locks.db"));
        other->Open();
        ASSERT_TRUE(other->Locate(QStringLiteral("Key"), QStringLiteral("20240612HALL")));
        other->HoldRecord();
        {
            ScriptedFeedback feedback;
            if (throughAList) {
                Module().Locks().ReleaseSemaphores(list);
                // Exactly one message must be there before LastText is read, so a failure ends the
                // test at this point.
                ASSERT_EQ(feedback.Shown().size(), 1u);
                EXPECT_TRUE(
                    feedback.LastText().startsWith(QStringLiteral("The lock 20240612HALL could not be released")))
                    << feedback.LastText().toStdString();
                EXPECT_TRUE(feedback.LastText().contains(QStringLiteral("Record locked by")))
                    << feedback.LastText().toStdString();
            } else {
                EXPECT_THROW(Module().Locks().ReleaseSemaphore(QStringLiteral("20240612HALL")), vdb::RecordLocked);
            }
        }
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("20240612HALL"))});
        other.reset();
        // The next lock operation deletes it.
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("TNO1"), {}));
        EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("TNO1"))});
        Module().Locks().ReleaseSemaphore(QStringLiteral("TNO1"));
        EXPECT_TRUE(Rows().empty());
    }
}

// Holds of different kinds are left over: BK5 in two lists and EXCLUSIVE SYSTEM without one. TNO5
// is already released, which makes two rows. Destruction must delete both without a list being
// handed back, and also when the tables were closed before it.
TEST_F(NamedLocks, DestructionDeletesEveryRowThisProgramHolds)
{
    for (const bool tablesClosedFirst : {false, true}) {
        SCOPED_TRACE(tablesClosedFirst ? "tables closed first" : "tables open");
        // The first round destroys the module, so the second has to build a new one.
        if (!m_module)
            m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        QStringList editor;
        QStringList booking;
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&editor, QStringLiteral("TNO5"), {}));
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&editor, QStringLiteral("BK5"), {}));
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(&booking, QStringLiteral("BK5"), {}));
        ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("EXCLUSIVE SYSTEM"), {}));
        Module().Locks().ReleaseSemaphore(QStringLiteral("TNO5"));
        ASSERT_EQ(Rows().size(), 2u);
        if (tablesClosedFirst)
            Module().CloseAllTables();

        m_module.reset();
        // The module is gone by now, so the rows are read through a database opened anew on the
        // same directory.
        vdb::Database database(m_dir.path());
        EXPECT_TRUE(LockRows(database).empty());
    }
}

// A failed write must not be taken for a key that someone else holds, or the program would wait
// for a holder that does not exist. With or without a list, the call has to throw before the first
// pause and leave nothing in the list.
TEST_F(NamedLocks, ALockTableThatCannotBeWrittenFailsAtOnceAndWaitsForNothing)
{
    Db().Storage().Execute(QStringLiteral("PRAGMA query_only = 1"));
    QStringList list;
    // The cast gives both elements the same type; with a bare nullptr the type of the braced list
    // could not be deduced.
    for (QStringList* given : {&list, static_cast<QStringList*>(nullptr)}) {
        SCOPED_TRACE(given ? "with a lock list" : "without a list");
        m_wait = {};
        try {
            Module().Locks().AcquireSemaphore(given, QStringLiteral("TNO1234"), QStringLiteral("wait"));
            // Reached when no exception came, whether the call gave true or false; either answer
            // would hide the storage error.
            ADD_FAILURE() << "acquired or given up without an error";
        } catch (const vdb::StorageError& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("cannot be written: it is read-only"))) << error.what();
        }
        EXPECT_TRUE(m_wait.waitTexts.isEmpty()) << "no wait window";
        EXPECT_EQ(m_wait.pauses, 0);
        EXPECT_TRUE(list.isEmpty());
    }

    // Nothing is held from the failed tries: once writable, the key is had at the first try.
    Db().Storage().Execute(QStringLiteral("PRAGMA query_only = 0"));
    EXPECT_TRUE(Rows().empty());
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("TNO1234"), QStringLiteral("wait")));
    EXPECT_TRUE(m_wait.waitTexts.isEmpty());
    Module().Locks().ReleaseSemaphores(list);
    EXPECT_TRUE(Rows().empty());
}

// Two copies of the program: the test's own (user BOB) and a forked one (user ALICE).
class NamedLocksBetweenPrograms : public NamedLocksTest {
protected:
    void SetUp() override
    {
        // The fork comes first, so that the copy inherits nothing the base set-up opens; an SQLite
        // connection must not be carried across a fork. The copy opens the site itself when it is
        // told to, after the base set-up has finished.
        m_copy = StartProgramCopy(m_dir.path());
        NamedLocksTest::SetUp();
        // A fatal failure inside the base SetUp ends just that function, so it is checked here
        // before the copy is asked for anything.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(m_copy->Ask("open ALICE"), "ok");
        m_copySession = QString::fromStdString(m_copy->Ask("session"));
    }
    void TearDown() override
    {
        // A live copy is closed in order and must exit with 0. A killed one cannot answer, so it
        // is not asked. The pointer is tested as well because tear-down also runs when the set-up
        // failed.
        if (m_copy && m_copyRunning) {
            EXPECT_EQ(m_copy->Ask("close"), "ok");
            EXPECT_EQ(m_copy->Wait(), 0);
        }
        m_copy.reset();
        NamedLocksTest::TearDown();
    }

    // The copy gets no chance to release its locks. The flag keeps TearDown from talking to a
    // process that has ended.
    void KillCopy()
    {
        m_copy->Kill();
        m_copyRunning = false;
    }

    // Carries the session id the copy gave in SetUp, so a row of the same user from another
    // session does not match.
    LockRow Alices(const QString& key) const { return {key, QStringLiteral("ALICE"), m_copySession}; }

    std::unique_ptr<ForkedProcess> m_copy;
    bool m_copyRunning = true;
    QString m_copySession;
};

// The key is tried again after each pause. ALICE releases during the third one, so the try that
// follows succeeds and three pauses are counted. Until then the row must stay hers, which OnPause
// checks each time.
TEST_F(NamedLocksBetweenPrograms, SecondProgramWaitsWithTheHoldersNameAndGetsTheKeyOnceReleased)
{
    ASSERT_EQ(m_copy->Ask("acquire TNO1234"), "true");
    ASSERT_EQ(Rows(), RowList{Alices(QStringLiteral("TNO1234"))});
    // With -1 the script does not stop the wait, so the release inside OnPause is what ends it.
    ScriptedLockWait& wait = Wait(-1);
    wait.OnPause = [&](int pause) {
        EXPECT_EQ(Rows(), RowList{Alices(QStringLiteral("TNO1234"))}) << "still ALICE's at pause " << pause;
        if (pause == 3) {
            EXPECT_EQ(m_copy->Ask("release TNO1234"), "ok");
        }
    };

    QStringList list;
    EXPECT_TRUE(Module().Locks().AcquireSemaphore(
        &list, QStringLiteral("TNO1234"), QStringLiteral("Attempting to aquire exclusive access to object #1234")));
    EXPECT_EQ(m_wait.waitTexts, QStringList{QStringLiteral("Attempting to aquire exclusive access to object #1234")});
    EXPECT_EQ(m_wait.userTexts, QStringList{QStringLiteral("User ALICE")});
    EXPECT_EQ(m_wait.pauses, 3) << "the next try after the release succeeds";
    EXPECT_EQ(m_wait.closed, 1);
    EXPECT_EQ(list, QStringList{QStringLiteral("TNO1234")});
    EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("TNO1234"))});

    // Now the copy waits for us, and gives up.
    EXPECT_EQ(m_copy->Ask("acquire TNO1234"), "false");
    Module().Locks().ReleaseSemaphores(list);
    EXPECT_TRUE(Rows().empty());
}

// A stop must leave no trace: the list stays empty, the row stays ALICE's and no hold is
// remembered. The second request proves the last point, because a remembered hold would be granted
// to the new list without a wait.
TEST_F(NamedLocksBetweenPrograms, StopWaitingGivesFalseAndLeavesNoRowOrHoldOfItsOwn)
{
    ASSERT_EQ(m_copy->Ask("acquire BK77"), "true");
    const ScriptedFeedback feedback; // each stop says the change was not saved
    Wait(1);
    QStringList list;
    EXPECT_FALSE(Module().Locks().AcquireSemaphore(
        &list, QStringLiteral("BK77"), QStringLiteral("Attempting to aquire exclusive access to booking #77")));
    EXPECT_EQ(m_wait.pauses, 1);
    EXPECT_EQ(m_wait.closed, 1);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(Rows(), RowList{Alices(QStringLiteral("BK77"))});

    // Nothing was kept for a later list to be granted: it waits again.
    m_wait = {};
    QStringList later;
    EXPECT_FALSE(Module().Locks().AcquireSemaphore(&later, QStringLiteral("BK77"), {}));
    EXPECT_EQ(m_wait.userTexts, QStringList{QStringLiteral("User ALICE")});
    EXPECT_EQ(feedback.Shown().size(), 2u);
}

// The message is put together from the holder's name and the caller's wait text. The second stop,
// made without a list, adds no message, so the count is still 1 after it.
TEST_F(NamedLocksBetweenPrograms, StopWaitingForAListsKeySaysTheChangeWasNotSaved)
{
    ASSERT_EQ(m_copy->Ask("acquire BK77"), "true");
    ASSERT_EQ(m_copy->Ask("acquire EXCLUSIVE SYSTEM"), "true");
    ScriptedFeedback feedback;
    Wait(1);
    QStringList list;
    EXPECT_FALSE(Module().Locks().AcquireSemaphore(
        &list, QStringLiteral("bk77"), QStringLiteral("Attempting to aquire exclusive access to booking #77")));
    ASSERT_EQ(feedback.Shown().size(), 1u);
    EXPECT_EQ(feedback.LastText(),
              QStringLiteral("Not saved: you stopped waiting for ALICE to release the lock (Attempting to aquire "
                             "exclusive access to booking #77)."));
    EXPECT_EQ(m_wait.closed, 1);

    // Without a list the caller tells what giving up means (the start-up goes on alone).
    m_wait = {};
    // A reset script stops at its first pause, so no call to Wait is needed before this.
    EXPECT_FALSE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("EXCLUSIVE SYSTEM"),
                                                   QStringLiteral("EXCLUSIVE SYSTEM")));
    EXPECT_EQ(m_wait.pauses, 1);
    EXPECT_EQ(feedback.Shown().size(), 1u);
}

// Both ways of releasing are tried on a key this program does not hold. The list is emptied all
// the same, but the row belongs to a live session and stays.
TEST_F(NamedLocksBetweenPrograms, ReleaseNeverDeletesTheRowOfALiveOtherProgram)
{
    ASSERT_EQ(m_copy->Ask("acquire EXCLUSIVE SYSTEM"), "true");
    Module().Locks().ReleaseSemaphore(QStringLiteral("EXCLUSIVE SYSTEM"));
    QStringList list{QStringLiteral("EXCLUSIVE SYSTEM")};
    Module().Locks().ReleaseSemaphores(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(Rows(), RowList{Alices(QStringLiteral("EXCLUSIVE SYSTEM"))});
}

// A dead holder's row goes in two ways: the acquire takes TNO42 over and makes it BOB's, while the
// release by name just deletes EXCLUSIVE SYSTEM. Two rows of ALICE thus become one of BOB.
TEST_F(NamedLocksBetweenPrograms, RowOfAKilledHolderIsClearedByTheNextAcquirer)
{
    ASSERT_EQ(m_copy->Ask("acquire TNO42"), "true");
    ASSERT_EQ(m_copy->Ask("acquire EXCLUSIVE SYSTEM"), "true");
    KillCopy();
    ASSERT_EQ(Rows().size(), 2u) << "a killed program releases nothing";

    QStringList list;
    EXPECT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("TNO42"), QStringLiteral("wait")));
    EXPECT_TRUE(m_wait.waitTexts.isEmpty());
    Module().Locks().ReleaseSemaphore(QStringLiteral("EXCLUSIVE SYSTEM"));
    EXPECT_EQ(Rows(), RowList{Mine(QStringLiteral("TNO42"))});
}

} // namespace
} // namespace vtest
