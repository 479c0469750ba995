/*
 * Checks the lock monitor window against named locks taken through the test module: its first
 * state, the refresh interval, what a refresh shows, and closing. Nothing waits for real time; a
 * test calls the timer's OnTimer itself, then DeliverPosted, and then reads the grid through
 * GridRows. The locks and the current user name are shared state, so the order in which a test
 * switches user and takes locks decides the owners it expects.
 */
#include "core/windows/velLockMonitorForm.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velProgramClosing.h"
#include "platform/ui/Timer.h"
#include "tests/core/velNamedLocksTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace vtest {
namespace {

class LockMonitor : public NamedLocksTest {
protected:
    static void DeliverPosted()
    {
        // Posted events go out first, then processEvents handles what is pending after them. A
        // grid read before this could still show the rows from before the refresh.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The grid's rows below the headings, as "owner: key".
    static QStringList GridRows(moxBaseGrid& grid)
    {
        QStringList rows;
        // LockedRows counts the heading rows and RowLimit is one past the last row. With one
        // heading and three locks RowLimit is 4, and the loop reads rows 1 to 3.
        for (int row = grid.LockedRows(); row < grid.RowLimit(); ++row) {
            moxTable* record = grid.RecordOfRow(row);
            rows << (record ? record->FieldByName(QStringLiteral("Created By")).AsString() + QStringLiteral(": ") +
                                  record->FieldByName(QStringLiteral("Key")).AsString()
                            : QStringLiteral("<none>"));
        }
        return rows;
    }
};

TEST_F(LockMonitor, StartsWithItsCaptionsTheUserCountAndAFiveSecondRefresh)
{
    TLockMonitor monitor;
    EXPECT_EQ(monitor.windowTitle(), QStringLiteral("Lock Monitor"));
    EXPECT_TRUE(monitor.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(monitor.mgcOwner->ColumnHeading(), QStringLiteral("Owner"));
    EXPECT_EQ(monitor.mgcOwner->DataField(), QStringLiteral("Created By"));
    EXPECT_EQ(monitor.mgcLock->ColumnHeading(), QStringLiteral("Lock"));
    EXPECT_EQ(monitor.mgcLock->DataField(), QStringLiteral("Key"));
    EXPECT_TRUE(monitor.Semaphors->Active());
    EXPECT_EQ(monitor.UpDown1->minimum(), 1);
    EXPECT_EQ(monitor.UpDown1->value(), 5);
    EXPECT_EQ(monitor.lblUpdateEvery->text(), QStringLiteral(" Update every 5 seconds."));
    EXPECT_EQ(monitor.lblLoggedUsers->text(), QStringLiteral("Logged in user(s)."));
    EXPECT_TRUE(monitor.LoggedUsers->isReadOnly());
    EXPECT_EQ(monitor.LoggedUsers->value(), CountDatabaseUsers(Db()));
    EXPECT_EQ(monitor.Timer1->Interval(), 5000);
    EXPECT_TRUE(monitor.Timer1->Running());
}

TEST_F(LockMonitor, UpDownSetsTheLabelAndTheInterval)
{
    struct Case {
        int position;
        QString label;
        int interval;
    };
    const std::vector<Case> cases{
        {3, QStringLiteral(" Update every 3 seconds"), 3000},
        {1, QStringLiteral(" Update every 1 second"), 1000},
        {2, QStringLiteral(" Update every 2 seconds"), 2000},
    };
    TLockMonitor monitor;
    // One window goes through the cases in turn, so a change must also work when the timer already
    // runs with another interval. Position 1 is there for the singular "second".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        monitor.UpDown1->setValue(c.position);
        EXPECT_EQ(monitor.lblUpdateEvery->text(), c.label);
        EXPECT_EQ(monitor.Timer1->Interval(), c.interval);
        EXPECT_TRUE(monitor.Timer1->Running());
    }
    // QSpinBox clamps a value to its range, so 0 becomes the minimum of 1 and the timer never gets
    // an interval of 0.
    monitor.UpDown1->setValue(0);
    EXPECT_EQ(monitor.UpDown1->value(), 1) << "one second at least";
}

TEST_F(LockMonitor, RefreshShowsTheRowsTakenSinceAndTheUsersConnected)
{
    QStringList list;
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("TNO1234"), {}));
    TLockMonitor monitor;
    monitor.resize(320, 240);
    monitor.show();
    DeliverPosted();
    EXPECT_EQ(GridRows(*monitor.SemaphorGrid), QStringList{QStringLiteral("BOB: TNO1234")});
    const int usersBefore = monitor.LoggedUsers->value();

    // Locks taken from here on belong to ALICE; the one above stays with BOB.
    SetCurrentUserName(QStringLiteral("ALICE"));
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("20240514BALLROOM"), {}));
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QStringLiteral("EXCLUSIVE SYSTEM"), {}));
    Module().db().SetUserName(QStringLiteral("ALICE")); // a user the other session does not share

    monitor.Timer1->OnTimer();
    DeliverPosted();
    EXPECT_EQ(monitor.SemaphorGrid->RowLimit(), 4);
    // The rows are ordered by owner and then key, not by when they were taken: BOB's lock is the
    // oldest but comes last.
    EXPECT_EQ(GridRows(*monitor.SemaphorGrid),
              (QStringList{QStringLiteral("ALICE: 20240514BALLROOM"), QStringLiteral("ALICE: EXCLUSIVE SYSTEM"),
                           QStringLiteral("BOB: TNO1234")}));
    EXPECT_EQ(monitor.LoggedUsers->value(), usersBefore + 1);
    EXPECT_TRUE(monitor.Timer1->Running()) << "restarted";

    // The list holds the first two keys, TNO1234 and 20240514BALLROOM. EXCLUSIVE SYSTEM was taken
    // with a null list, so it is not released here and remains as the one row.
    Module().Locks().ReleaseSemaphores(list);
    monitor.Timer1->OnTimer();
    DeliverPosted();
    EXPECT_EQ(GridRows(*monitor.SemaphorGrid), QStringList{QStringLiteral("ALICE: EXCLUSIVE SYSTEM")});
}

TEST_F(LockMonitor, ClosingFreesTheWindowAndClosesItsTableUnlessTheProgramCloses)
{
    for (const bool programClosing : {false, true}) {
        SCOPED_TRACE(programClosing ? "program closing" : "program running");
        // QPointer turns null when its object is deleted, which is how the test sees the moment
        // the window goes.
        QPointer<TLockMonitor> monitor = new TLockMonitor;
        monitor->show();
        SetProgramClosing(programClosing);
        monitor->close();
        // The flag is global, so it is reset before the first assertion that could leave the test.
        SetProgramClosing(false);
        ASSERT_TRUE(monitor);
        EXPECT_FALSE(monitor->Timer1->Running());
        EXPECT_EQ(monitor->Semaphors->Active(), programClosing);
        // Closing posts a deferred delete, so the window can still be examined above. Asking for
        // that event type by name carries the deletion out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(monitor) << "the control panel's guarded pointer empties";
    }
}

} // namespace
} // namespace vtest
