/*
 * Cuts the program's PostgreSQL connection in the middle of edits and saves, and checks what the
 * user is told and what the server holds afterwards. The usual path is an insert or edit left
 * open, a cut, a failing Post whose error is shown and answered in a scripted box, and a second
 * Post after the reconnect. A separate database object plays the other program: it reads the
 * stored rows and competes for record locks.
 */
#include "core/engine/velMainDatabase.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/PgCutProxy.h"
#include "tests/support/TestStorage.h"

#include <gtest/gtest.h>

namespace {

using vui::ModalResult;

// The site on PostgreSQL, whose connection the server ends under the program's feet.
class ReconnectTest : public vtest::MainDatabaseTest {
protected:
    vtest::Storage SiteStorage() const override { return vtest::Storage::Postgres; }

    // Leaves the new record unposted, so a test can cut the connection between filling it in and
    // posting it.
    void AddCounter(vdb::Table& counters, const QString& name, int value)
    {
        counters.Append();
        counters.FieldByName(QStringLiteral("Name")).SetAsString(name);
        counters.FieldByName(QStringLiteral("Value")).SetAsInteger(value);
    }

    // The counters another program sees, name=value in key order.
    QStringList CountersSeenByAnotherProgram()
    {
        // Opens a connection of its own, so the result shows what the server has stored and not
        // what the program's table still holds in memory.
        vdb::Database other(SiteLocation(), QStringLiteral("Other"));
        vdb::Table counters(other, QStringLiteral("Counters.DB"));
        counters.Open();
        QStringList seen;
        for (counters.First(); !counters.Eof(); counters.Next()) {
            seen << counters.FieldByName(QStringLiteral("Name")).AsString() + QLatin1Char('=') +
                        counters.FieldByName(QStringLiteral("Value")).AsString();
        }
        return seen;
    }

    // Posts the insert the table is in, which fails on the lost connection, and shows the error as
    // the toolbar's post button does; the user answers the box.
    void PostIntoTheLoss(vdb::Table& counters, ModalResult answer, vui::ScriptedMessageBoxes& boxes)
    {
        // Only ConnectionLost is caught here; a different exception leaves the helper and fails
        // the test.
        try {
            counters.Post();
            ADD_FAILURE() << "the post went through a cut connection";
        } catch (const vdb::ConnectionLost& lost) {
            // The answer is scripted before the error is shown, because ShowError asks its
            // question during the call.
            boxes.Answer(answer);
            vui::ShowError(lost);
        }
    }
};

TEST_F(ReconnectTest, APostCutOffIsOfferedAReconnectAndNothingReportedPostedIsLost)
{
    vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
    counters.Open();
    AddCounter(counters, QStringLiteral("Posted"), 1);
    counters.Post();
    AddCounter(counters, QStringLiteral("Pending"), 2);
    // At this point Posted is stored, while Pending exists only in the table's open insert.
    vtest::CutConnections(SiteLocation());

    vui::ScriptedMessageBoxes boxes;
    PostIntoTheLoss(counters, ModalResult::Yes, boxes);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(
        boxes.Shown().front().Text,
        QStringLiteral("The connection to the database server was lost; nothing since the last completed save was "
                       "stored. Reconnect and try again.\n\nReconnect to the database server now?"));
    EXPECT_EQ(boxes.Shown().front().Buttons, vui::MessageButtons::YesNo);
    EXPECT_EQ(boxes.Shown().front().Icon, vui::MessageIcon::Error);
    EXPECT_EQ(CountersSeenByAnotherProgram(), QStringList{QStringLiteral("Posted=1")});

    // The record is still being inserted: posted again on the new connection.
    counters.Post();
    // Pending sorts before Posted in key order, although it was stored later.
    EXPECT_EQ(CountersSeenByAnotherProgram(), (QStringList{QStringLiteral("Pending=2"), QStringLiteral("Posted=1")}));

    // The program is a live session again: its record locks hold against another program.
    ASSERT_TRUE(counters.Locate(QStringLiteral("Name"), QStringLiteral("Posted")));
    // Editing takes the record lock on the new session, which the other program then runs into at
    // its own Edit.
    counters.Edit();
    vdb::Database other(SiteLocation(), QStringLiteral("Other"));
    // The other side must see the reconnected session as alive, or it could take the lock for one
    // left behind.
    EXPECT_TRUE(other.IsSessionAlive(Db().SessionId()));
    vdb::Table theirs(other, QStringLiteral("Counters.DB"));
    theirs.Open();
    ASSERT_TRUE(theirs.Locate(QStringLiteral("Name"), QStringLiteral("Posted")));
    EXPECT_THROW(theirs.Edit(), vdb::RecordLocked);
    counters.Cancel();
}

TEST_F(ReconnectTest, ARecordAnotherUserLockedWhileCutOffIsNamedAtTheReconnect)
{
    vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
    counters.Open();
    AddCounter(counters, QStringLiteral("Posted"), 1);
    counters.Post();
    counters.Edit();
    // This change is not posted before the cut, so it depends on a lock that is lost together with
    // the connection.
    counters.FieldByName(QStringLiteral("Value")).SetAsInteger(5);
    vtest::CutConnections(SiteLocation());
    vdb::Database other(SiteLocation(), QStringLiteral("Other"));
    other.SetUserName(QStringLiteral("BOB"));
    vdb::Table theirs(other, QStringLiteral("Counters.DB"));
    theirs.Open();
    ASSERT_TRUE(theirs.Locate(QStringLiteral("Name"), QStringLiteral("Posted")));
    // Succeeds because the first program's lock did not survive the cut; from here on BOB holds
    // the record.
    theirs.Edit();

    vui::ScriptedMessageBoxes boxes;
    PostIntoTheLoss(counters, ModalResult::Yes, boxes);

    // The first box offers the reconnect, the second reports the lock that could not be taken
    // back.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown().back().Text,
              QStringLiteral("The connection is back, but other users locked these records while it was lost. Changes "
                             "made to them cannot be saved; cancel them and open the records again:\n"
                             "Counters.DB, Name Posted: locked by BOB"));
    EXPECT_EQ(boxes.Shown().back().Icon, vui::MessageIcon::Warning);
    // The connection works again, but the record is locked by BOB, so the open edit can no longer
    // be saved, only cancelled.
    EXPECT_THROW(counters.Post(), vdb::RecordLocked);
    counters.Cancel();
    theirs.Cancel();
}

TEST_F(ReconnectTest, DecliningKeepsTheProgramRunningUntilTheUserReconnects)
{
    vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
    counters.Open();
    AddCounter(counters, QStringLiteral("Pending"), 2);
    vtest::CutConnections(SiteLocation());

    vui::ScriptedMessageBoxes boxes;
    // Answering No leaves the insert open and the connection down, so nothing typed is lost.
    PostIntoTheLoss(counters, ModalResult::No, boxes);
    PostIntoTheLoss(counters, ModalResult::Yes, boxes); // still cut off: asked again

    // One box for each failed attempt; the successful reconnect adds no message of its own.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    counters.Post();
    EXPECT_EQ(CountersSeenByAnotherProgram(), QStringList{QStringLiteral("Pending=2")});
}

// The answer to a save's commit is lost with the connection: after the reconnect the user learns
// whether the server stored it, and saving again leaves the record stored once.
TEST_F(ReconnectTest, ASaveCutAtItsCommitIsToldWhetherItWasStoredAndStoredOnce)
{
    using Cut = vtest::PgCutProxy::Cut;
    for (const auto& [cut, told] :
         {std::pair{Cut::AfterTheCommit,
                    QStringLiteral("The connection is back. The save under way when it was lost was "
                                   "stored.")},
          std::pair{Cut::BeforeTheCommit, QStringLiteral("The connection is back. The save under way when it was lost "
                                                         "was not stored; save it again.")}}) {
        SCOPED_TRACE(told.toStdString());
        QTemporaryDir socketDir;
        // Sits between the program and the server so the cut can be placed exactly around a
        // commit. The socket directory is declared first and therefore outlives the proxy.
        vtest::PgCutProxy proxy(SiteLocation().server, socketDir.path());
        m_clientFiles.reset();
        m_module.reset();
        // Same directory as before, but with the proxy's connection, so the module built next
        // reaches the server through it.
        m_aliases->SetAlias(QStringLiteral("Velmora"),
                            vdb::DatabaseLocation(m_dir.path() + QStringLiteral("/"), proxy.Connection()));
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        {
            // Lives in an inner block so that the table is gone before the module and its database
            // are reset below.
            vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
            counters.Open();
            AddCounter(counters, QStringLiteral("Pending"), 2);
            // Armed only now, so that commits made while opening the module and table pass
            // untouched and the cut hits the Post.
            proxy.CutAtTheNextCommit(cut);

            vui::ScriptedMessageBoxes boxes;
            PostIntoTheLoss(counters, ModalResult::Yes, boxes);
            // The first box can only say that the outcome is unknown; the second, after the
            // reconnect, tells which way it went.
            ASSERT_EQ(boxes.Shown().size(), 2u);
            EXPECT_EQ(boxes.Shown().front().Text,
                      QStringLiteral("The connection to the database server was lost while a save was being "
                                     "completed; reconnect to learn whether it was stored.\n\nReconnect to the "
                                     "database server now?"));
            EXPECT_EQ(boxes.Shown().back().Text, told);
            // The same call serves both outcomes: if the commit had gone through it must not add a
            // second row, and if not it stores the record now. Either way one Pending=2 remains.
            counters.Post();
            EXPECT_EQ(CountersSeenByAnotherProgram(), QStringList{QStringLiteral("Pending=2")});
            // Removes the row, so the second round starts from an empty table.
            counters.Delete();
        }
        m_module.reset(); // before its way to the server goes
    }
}

} // namespace
