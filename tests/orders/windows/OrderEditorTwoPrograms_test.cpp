/*
 * Checks an order editor's save and typing while a second, forked program works on the same site.
 * The test talks to the child by one-line commands and waits for each answer, so the test alone
 * decides how the steps of the two programs interleave. The child signs in as ALICE and the test
 * as BOB, so a refusal can be traced to its holder by name. Three situations are covered: a
 * room-day held and then released, a lock whose holder was killed, and a header held in edit.
 */
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/base/RegionalSettings.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ForkedProcess.h"

#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using vorders::OrderEditor;
using vtest::At;

// A second program on the site, forked before this one opens anything; it never waits for a
// lock. Commands, each answered with one line ("ok", "true", "false", a number or the error's text):
//   open                   its own central data module and room-book tables, as ALICE
//   acquire <key>          holds the named lock
//   release <key>
//   book <customer>        places and posts a booking in the Hall on 12 June 2024, 17:00 to 23:30
//   edit <file> <id>       holds the header of that transaction number in edit
//   name <text>            the held header's "Function Name", posted
//   close
std::unique_ptr<ForkedProcess> StartSecondProgram(const vdb::DatabaseLocation& site, vbase::TDateTime date)
{
    // The site and date are copied into the closure, so the child's body does not depend on the
    // caller's reference argument.
    return std::make_unique<ForkedProcess>([site, date](ForkedProcess::Channel& channel) {
        // The alias file is the child's own, but its alias points at the shared site, so both
        // programs reach the same tables and locks.
        vdb::AliasFile aliases(site.directory + QStringLiteral("/second-aliases.ini"));
        aliases.SetAlias(QStringLiteral("Velmora"), site);
        // These live across commands, so a lock or an edit taken by one command is still held when
        // the next arrives. The table and the support tables depend on the module and are declared
        // after it, so they also go first if the loop ends without "close".
        std::unique_ptr<TMainDatabase> module;
        std::unique_ptr<TRoomBookSupportTables> support;
        std::unique_ptr<moxTable> table;
        vtest::ScriptedLockWait::Record record;
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QString command = QString::fromStdString(line).section(QLatin1Char(' '), 0, 0);
            // The argument is all that follows the first space, so "name Their Gala" keeps both
            // words of the name.
            const QString argument = QString::fromStdString(line).section(QLatin1Char(' '), 1);
            std::string answer = "ok";
            try {
                if (command == QLatin1String("open")) {
                    SetCurrentUserName(QStringLiteral("ALICE"));
                    module = std::make_unique<TMainDatabase>(aliases, QStringList{});
                    module->db().SetUserName(QStringLiteral("ALICE"));
                    module->Locks().SetLockWaiter(std::make_unique<vtest::ScriptedLockWait>(record, 0));
                    support = std::make_unique<TRoomBookSupportTables>(*module);
                } else if (command == QLatin1String("acquire")) {
                    answer = module->Locks().AcquireSemaphore(nullptr, argument, {}) ? "true" : "false";
                } else if (command == QLatin1String("release")) {
                    module->Locks().ReleaseSemaphore(argument);
                } else if (command == QLatin1String("book")) {
                    table = std::make_unique<moxTable>(module->db(), module->Bookings.TableName());
                    table->SetMonitor(&module->Bookings);
                    table->Open();
                    table->Insert();
                    const vtest::Times evening{At(17), At(18), At(23), At(23, 30)};
                    vtest::AssignFields(*table, vtest::RoomBookTest::BookingValues(0, QStringLiteral("Hall"), evening,
                                                                                   argument.toInt(), date));
                    QString message;
                    // A refused booking is cancelled and its message becomes the answer; an
                    // accepted one is posted, and its number is read from the row afterwards.
                    if (AddRoomBooking(*table, message)) {
                        table->Post();
                        answer = std::to_string(table->FieldByName(QStringLiteral("Booking Number")).AsInteger());
                    } else {
                        table->Cancel();
                        answer = message.toStdString();
                    }
                } else if (command == QLatin1String("edit")) {
                    table = std::make_unique<moxTable>(module->db(), argument.section(QLatin1Char(' '), 0, 0));
                    table->Open();
                    table->Locate(QStringLiteral("Transaction Number"), argument.section(QLatin1Char(' '), 1).toInt());
                    // The edit stays open after the answer, which keeps the record locked until
                    // "name" posts it.
                    table->Edit();
                } else if (command == QLatin1String("name")) {
                    table->FieldByName(QStringLiteral("Function Name")).SetAsString(argument);
                    table->Post();
                } else if (command == QLatin1String("close")) {
                    table.reset();
                    support.reset();
                    module.reset();
                }
            } catch (const std::exception& error) {
                // A failure is sent back as the answer, so the child goes on serving and the
                // test's comparison shows the text.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class TwoPrograms : public vtest::OrderSavingTest {
protected:
    void SetUp() override
    {
        m_second = StartSecondProgram(SiteLocation(), m_date);
        vtest::OrderSavingTest::SetUp();
        // After an early return the child has opened nothing; TearDown still runs, and "close"
        // then only resets empty pointers.
        if (IsSkipped() || HasFatalFailure())
            return;
        SetCurrentUserName(QStringLiteral("BOB"));
        Db().SetUserName(QStringLiteral("BOB"));
        ASSERT_EQ(m_second->Ask("open"), "ok");
    }
    void TearDown() override
    {
        // The pointer is empty when a test has killed the child itself. Otherwise the child closes
        // its tables and exits before the base fixture takes the site down.
        if (m_second) {
            EXPECT_EQ(m_second->Ask("close"), "ok");
            EXPECT_EQ(m_second->Wait(), 0);
            m_second.reset();
        }
        vtest::OrderSavingTest::TearDown();
    }

    std::unique_ptr<ForkedProcess> m_second;
};

TEST_P(TwoPrograms, TheSecondSaveWaitsForTheRoomDayAndThenMeetsTheFirstsBooking)
{
    const int id = AddFunction(12);
    OrderEditor& editor = OpenEdited(id);
    // The other program is saving its function in the same room and day: it holds the room-day.
    ASSERT_EQ(m_second->Ask("acquire 20240612HALL"), "true");
    auto& wait = Wait(-1);
    std::string theirs;
    // Runs inside ToolBarSave, while the save waits. On the first pause the other program books
    // the Hall and only then lets the room-day go, so the save gets the lock with that booking
    // already stored.
    wait.OnPause = [&](int pause) {
        if (pause != 1)
            return;
        theirs = m_second->Ask("book 3");
        EXPECT_EQ(m_second->Ask("release 20240612HALL"), "ok");
    };
    editor.ToolBarSave();
    // If the save never paused, theirs is empty; "0" then fails this check instead of making stoi
    // throw.
    EXPECT_GT(std::stoi(theirs.empty() ? "0" : theirs), 0) << theirs;
    EXPECT_GE(m_wait.pauses, 1) << "this save waited for the room-day";
    const auto time = [](double t) { return vbase::ToQTime(t).toString(vbase::Regional().dates.shortTimeFormat); };
    EXPECT_EQ(m_boxes.LastText(),
              QString::fromLatin1(Kind().bookingConflictText) +
                  QStringLiteral("\nBooking #%1 of client #3 holds Hall on 12-Jun-2024 from %2 to %3.")
                      .arg(QString::fromStdString(theirs), time(At(17)), time(At(23, 30))));
    // The refused save leaves the header in edit, without a booking number, and gives back its
    // locks.
    EXPECT_TRUE(editor.Header->Editing());
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Booking Number")).AsInteger(), 0);
    EXPECT_TRUE(LockKeys().isEmpty()) << LockKeys().join(QLatin1Char(' ')).toStdString();
}

TEST_P(TwoPrograms, AKilledProgramsLocksDoNotBlockTheSave)
{
    const int id = AddFunction(12);
    ASSERT_EQ(m_second->Ask("acquire 20240612HALL"), "true");
    // The child dies without a "release", so its room-day lock is left behind. Resetting the
    // pointer keeps TearDown from asking a dead process to close.
    m_second->Kill();
    m_second.reset();
    OrderEditor& editor = OpenEdited(id);
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    EXPECT_GT(StoredHeader(id).FieldByName(QStringLiteral("Booking Number")).AsInteger(), 0);
    EXPECT_TRUE(LockKeys().isEmpty()) << LockKeys().join(QLatin1Char(' ')).toStdString();
}

TEST_P(TwoPrograms, AHeaderTheOtherHoldsInEditIsRefusedWithItsNameUntilTheyHaveSaved)
{
    const int id = AddFunction(12, "Patio");
    ASSERT_EQ(
        m_second->Ask(QStringLiteral("edit %1 %2").arg(QString::fromLatin1(Kind().headerFile)).arg(id).toStdString()),
        "ok");
    OrderEditor& editor = Open(id);
    ASSERT_TRUE(vtest::ShowActive(editor));
    editor.FNName->setFocus();
    // The first key has to put the header in edit, which ALICE's lock prevents, so the typed X
    // must not stay in the box.
    QTest::keyClicks(editor.FNName, QStringLiteral("X"));
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Record locked by ALICE."));
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_EQ(editor.FNName->text(), QStringLiteral("Gala"));

    ASSERT_EQ(m_second->Ask("name Their Gala"), "ok");
    editor.hide();
    editor.show(); // back to the editor: a header not in edit is read again
    QApplication::processEvents();
    EXPECT_EQ(editor.FNName->text(), QStringLiteral("Their Gala"));
    editor.FNName->setFocus();
    // With the old text selected, the typed name replaces "Their Gala" instead of being added to
    // it.
    editor.FNName->selectAll();
    QTest::keyClicks(editor.FNName, QStringLiteral("Our Gala"));
    editor.ToolBarSave();
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Our Gala"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoPrograms, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());

} // namespace
