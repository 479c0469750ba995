/*
 * Checks the window that is up while a lock held by another user is waited for, first by itself
 * and then inside a running wait. The window tests build it directly and read its flags, labels,
 * stop button and animation. The fixture writes lock rows through a second database object, so
 * AcquireSemaphore finds the key taken and has to wait. StoppingWait is handed to the lock module,
 * passes each step on to the real wait and calls the test's OnShown as soon as the window is up.
 * The click made in that callback is what ends the wait.
 */
#include "core/windows/velSpinLockMsg.h"

#include "components/editors/mxAnimatedBitmap.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velNamedLocksTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vtest {
namespace {

TEST(SpinLockMsg, IsAWaitWindowOnTopWithoutACloseButton)
{
    TSpinLockMsg window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Wait for lock release"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.btnStop->text(), QStringLiteral("Stop Waiting"));
    EXPECT_TRUE(window.btnStop->isCheckable());
    EXPECT_TRUE(window.msgText->wordWrap());
    EXPECT_TRUE(window.usrText->font().bold());
    EXPECT_EQ(window.usrText->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(window.usrText->palette().color(QPalette::Window), QColor(0, 128, 128));
    // Only the product counts here: eight pictures, however they are split into columns and rows.
    EXPECT_EQ(window.Animation->Columns() * window.Animation->Rows(), 8);
    // The window is never shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() asks whether the picture would appear along with its window.
    EXPECT_FALSE(window.Animation->isVisibleTo(&window));
    EXPECT_FALSE(window.Animating());
}

TEST(SpinLockMsg, ShowingTakesTheWaitTextAndStartsWithoutAStop)
{
    TSpinLockMsg window;
    window.WaitText = QStringLiteral("Attempting to aquire exclusive access to object #1234");
    window.SetUserText(QStringLiteral("User <ALICE>"));
    // Both stop marks are set by hand, like leftovers of an earlier wait, so the false values
    // after show() prove a reset and not just the starting state.
    window.StopRequested = true;
    window.btnStop->setChecked(true);

    window.show();
    EXPECT_EQ(window.msgText->text(), window.WaitText);
    EXPECT_EQ(window.usrText->text(), QStringLiteral("User <ALICE>")) << "set before showing, kept";
    EXPECT_FALSE(window.StopRequested);
    EXPECT_FALSE(window.btnStop->isChecked());

    QTest::mouseClick(window.btnStop, Qt::LeftButton);
    EXPECT_TRUE(window.StopRequested);
    EXPECT_TRUE(window.btnStop->isChecked()) << "a toggle: it stays down";
}

TEST(SpinLockMsg, AnimatesFromTheFirstPictureOnlyWhileAnimating)
{
    TSpinLockMsg window;
    window.show();
    // Moves the picture away from 0, so that the 0 read after SetAnimating(true) shows a rewind
    // from 5.
    window.Animation->SetActivePicture(5);

    window.SetAnimating(true);
    EXPECT_TRUE(window.Animating());
    EXPECT_TRUE(window.Animation->isVisible());
    EXPECT_EQ(window.Animation->ActivePicture(), 0);
    EXPECT_EQ(window.Animation->Interval(), TSpinLockMsg::AnimationInterval);
    EXPECT_TRUE(window.Animation->FrameTimer().Running());

    window.SetAnimating(false);
    EXPECT_FALSE(window.Animating());
    EXPECT_FALSE(window.Animation->isVisible());
    EXPECT_EQ(window.Animation->Interval(), 0);
    EXPECT_FALSE(window.Animation->FrameTimer().Running());

    // Started once more, because hide() needs a running animation to prove that it stops one.
    window.SetAnimating(true);
    window.hide();
    EXPECT_FALSE(window.Animating()) << "hiding stops it";
    EXPECT_FALSE(window.Animation->FrameTimer().Running());
}

// The program's own wait with its real window, one step of the wait given to the test: the window
// is looked at and "Stop Waiting" pressed as soon as it shows, so nothing sleeps.
class StoppingWait final : public TLockWaiter {
public:
    // Must be set before a wait begins: ShowWaitWindow calls it without a test, and an empty
    // std::function throws. It runs again for a wait started inside another.
    std::function<void(TSpinLockMsg&)> OnShown;
    int pauses = 0;

    void ProcessMessages() override { m_wait.ProcessMessages(); }
    void ShowWaitWindow(const QString& waitText, const QString& userText) override
    {
        // The real window has to be up before it is dereferenced. The callback runs inside this
        // call, so a click made there is already noted when the wait next asks StopRequested().
        m_wait.ShowWaitWindow(waitText, userText);
        OnShown(*m_wait.Window());
    }
    bool StopRequested() override { return m_wait.StopRequested(); }
    void Pause() override
    {
        ++pauses;
        m_wait.Pause();
    }
    void CloseWaitWindow() override { m_wait.CloseWaitWindow(); }

    TSpinLockMsg* Window() const { return m_wait.Window(); }

private:
    TSpinLockWait m_wait;
};

class SpinLockWait : public NamedLocksTest {
protected:
    // Rows of another program, alive on the same database, for the keys.
    void HeldByAlice(const QStringList& keys)
    {
        // Each row gets the key, the holder's name and the session id of m_other, the three values
        // that Rows() is compared with later.
        vdb::Table rows(*m_other, QStringLiteral("Locks.db"));
        rows.Open();
        for (const QString& key : keys) {
            rows.Insert();
            rows.FieldByName(QStringLiteral("Key")).SetAsString(key);
            rows.FieldByName(QStringLiteral("Created By")).SetAsString(QStringLiteral("ALICE"));
            rows.FieldByName(QStringLiteral("Session Id")).SetAsString(m_other->SessionId());
            rows.Post();
        }
    }

    void SetUp() override
    {
        // The base is set up first and m_other last. TearDown goes the other way round, so the
        // second database is gone before the base fixture takes its own things down.
        NamedLocksTest::SetUp();
        m_other = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
    }
    void TearDown() override
    {
        m_other.reset();
        NamedLocksTest::TearDown();
    }

    std::unique_ptr<vdb::Database> m_other;
};

TEST_F(SpinLockWait, WindowShowsTheWaitAndStopWaitingEndsIt)
{
    HeldByAlice({QStringLiteral("TNO1234")});

    auto wait = std::make_unique<StoppingWait>();
    // Taken before the move below: the lock module owns the waiter from then on, while the test
    // still has to read pauses and Window().
    StoppingWait& stopping = *wait;
    bool shown = false;
    stopping.OnShown = [&](TSpinLockMsg& window) {
        shown = true;
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(window.msgText->text(), QStringLiteral("Attempting to aquire exclusive access to object #1234"));
        EXPECT_EQ(window.usrText->text(), QStringLiteral("User ALICE"));
        EXPECT_TRUE(window.Animating());
        EXPECT_FALSE(window.StopRequested);
        QTest::mouseClick(window.btnStop, Qt::LeftButton);
    };
    Module().Locks().SetLockWaiter(std::move(wait));

    // In place before AcquireSemaphore, because a stopped wait reports through a message box and
    // LastText() reads it from here.
    const vui::ScriptedMessageBoxes boxes;
    QStringList list;
    EXPECT_FALSE(Module().Locks().AcquireSemaphore(
        &list, QStringLiteral("TNO1234"), QStringLiteral("Attempting to aquire exclusive access to object #1234")));
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("Not saved: you stopped waiting for ALICE to release the lock (Attempting to aquire "
                             "exclusive access to object #1234)."));
    EXPECT_EQ(stopping.pauses, 0) << "the stop is seen at the next try";
    EXPECT_EQ(stopping.Window(), nullptr) << "closed";
    // A refused lock leaves nothing behind: the key is not in the caller's list, and the holder's
    // row is still the only one.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(Rows(),
              (std::vector<LockRow>{{QStringLiteral("TNO1234"), QStringLiteral("ALICE"), m_other->SessionId()}}));
}

TEST_F(SpinLockWait, WaitStartedWhileWaitingHasItsOwnWindowAndTheFirstCanStillBeStopped)
{
    HeldByAlice({QStringLiteral("TNO1"), QStringLiteral("TNO2")});
    auto wait = std::make_unique<StoppingWait>();
    StoppingWait& stopping = *wait;
    QStringList shown;
    stopping.OnShown = [&](TSpinLockMsg& window) {
        shown << window.msgText->text();
        // The inner wait comes through this same callback, so the size keeps it from starting a
        // third one. For "#1" the size is 1 and TNO2 is tried; for "#2" it is 2 and only the click
        // follows. Control then returns here, and the first window gets its own click.
        if (shown.size() == 1) {
            // The user opens another order from another window while the first wait goes on.
            QStringList other;
            EXPECT_FALSE(Module().Locks().AcquireSemaphore(&other, QStringLiteral("TNO2"), QStringLiteral("#2")));
            EXPECT_EQ(stopping.Window(), &window) << "the first wait's window answers again";
            EXPECT_TRUE(window.isVisible());
            // The click that ended the inner wait must not count as a stop of the outer one.
            EXPECT_FALSE(window.StopRequested);
        }
        QTest::mouseClick(window.btnStop, Qt::LeftButton);
    };
    Module().Locks().SetLockWaiter(std::move(wait));

    const vui::ScriptedMessageBoxes boxes;
    QStringList list;
    EXPECT_FALSE(Module().Locks().AcquireSemaphore(&list, QStringLiteral("TNO1"), QStringLiteral("#1")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("#1"), QStringLiteral("#2")}));
    EXPECT_EQ(stopping.Window(), nullptr);
    EXPECT_EQ(boxes.Shown().size(), 2u) << "each stopped wait says so";
}

} // namespace
} // namespace vtest
