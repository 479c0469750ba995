/*
 * Exercises TSingleWindows, a store that keeps one window per class name and makes it through a
 * TWindowRegistry. The fixture registers factories that count what they make, so a test can tell a
 * window brought back from one made anew. The tests follow a window through Show, closing, Free, a
 * modal run in its slot and the end of the store, using QPointer to see when the object is really
 * gone.
 */
#include "core/windows/velMainControlPanelWindows.h"

#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"
#include "tests/core/velLoginTestSupport.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A list window with a current and a history mode that remembers whether it was already shown
// when its mode was set.
class ModeList final : public vui::Form, public TCurrentOnlySwitch {
public:
    void SetCurrentOnly(bool currentOnly) override
    {
        modes.push_back(currentOnly);
        shownWhenSet.push_back(isVisible());
    }
    // Filled in step with shownWhenSet: entry n of both belongs to the nth SetCurrentOnly call.
    std::vector<bool> modes;
    std::vector<bool> shownWhenSet;
};

// A window that frees itself when closed, as the lock monitor does.
class SelfFreeing final : public vui::Form {
public:
    SelfFreeing()
    {
        OnClose = [](vui::CloseAction& action) { action = vui::CloseAction::Free; };
    }
};

// The registry is a fixture member and the stores are locals of the tests, so the registry
// outlives every store that refers to it.
class SingleWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_registry.RegisterWindowClass("TClientListForm", [this] {
            ++m_made;
            return std::make_unique<vui::Form>();
        });
        m_registry.RegisterWindowClass("TItemRequirementsParametersForm", [this] {
            ++m_made;
            return std::make_unique<ModeList>();
        });
        m_registry.RegisterWindowClass("TLockMonitor", [this] {
            ++m_made;
            return std::make_unique<SelfFreeing>();
        });
    }

    TWindowRegistry m_registry;
    int m_made = 0;
};

TEST_F(SingleWindowsTest, ChoosingAClassAgainBringsBackTheSameWindowAsItWasLeft)
{
    TSingleWindows windows(m_registry);
    EXPECT_EQ(windows.Window("TClientListForm"), nullptr);
    vui::Form& first = windows.Show("TClientListForm");
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(windows.Window("TClientListForm"), &first);

    // Moved off its first position, so that a window placed afresh by the second Show would fail
    // the comparison with placed.
    first.move(first.pos() + QPoint(37, 21));
    const QPoint placed = first.pos();
    first.close(); // closing only hides a single window
    ASSERT_FALSE(first.isVisible());

    vui::Form& again = windows.Show("TClientListForm");
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.pos(), placed);
    EXPECT_EQ(m_made, 1);
}

TEST_F(SingleWindowsTest, CurrentAndHistoryModesAreSetJustBeforeTheWindowShows)
{
    TSingleWindows windows(m_registry);
    auto& list =
        static_cast<ModeList&>(windows.Show("TItemRequirementsParametersForm", TSingleWindowMode::CurrentOnly));
    // Hidden first, so the next Show has to make it visible again; otherwise the second entry of
    // shownWhenSet would be true.
    list.hide();
    windows.Show("TItemRequirementsParametersForm", TSingleWindowMode::History);
    windows.Show("TItemRequirementsParametersForm"); // plain: the mode stays
    // Three calls to Show leave two entries: CurrentOnly gives true, History gives false, and the
    // plain call adds none.
    EXPECT_EQ(list.modes, (std::vector<bool>{true, false}));
    EXPECT_EQ(list.shownWhenSet, (std::vector<bool>{false, false}));
    EXPECT_EQ(m_made, 1);
}

TEST_F(SingleWindowsTest, UnregisteredClassesAndMissingSwitchesAreRefused)
{
    TSingleWindows windows(m_registry);
    // Caught by hand because the message is checked as well as the type.
    try {
        windows.Show("TEventCalendar");
        ADD_FAILURE() << "an unregistered class opened";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not available yet");
    }
    EXPECT_EQ(windows.Window("TEventCalendar"), nullptr);
    // The class is registered, but its window is a bare vui::Form without TCurrentOnlySwitch, so
    // asking for a mode is a logic_error and not the runtime_error of an unregistered class.
    EXPECT_THROW(windows.Show("TClientListForm", TSingleWindowMode::CurrentOnly), std::logic_error);
    EXPECT_THROW(windows.ShowModalInSlot("TReBuildTotals"), std::runtime_error);
}

TEST_F(SingleWindowsTest, AWindowThatFreesItselfEmptiesItsSlotForANewOne)
{
    TSingleWindows windows(m_registry);
    QPointer<vui::Form> monitor = &windows.Show("TLockMonitor", TSingleWindowMode::WithoutFocus);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_TRUE(monitor->testAttribute(Qt::WA_ShowWithoutActivating));
    monitor->close();
    // Freeing on close goes through Qt's deferred delete. No event loop runs here, so the posted
    // event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(monitor.isNull());
    EXPECT_EQ(windows.Window("TLockMonitor"), nullptr);

    monitor = &windows.Show("TLockMonitor");
    EXPECT_EQ(m_made, 2);
    // Free deletes at once: no events are delivered between this call and the check of the
    // pointer.
    windows.Free("TLockMonitor");
    EXPECT_TRUE(monitor.isNull());
    EXPECT_EQ(windows.Window("TLockMonitor"), nullptr);
    windows.Free("TLockMonitor"); // nothing left to free
}

TEST_F(SingleWindowsTest, TheStoreFreesItsWindowsWhenItEnds)
{
    QPointer<vui::Form> list;
    {
        TSingleWindows windows(m_registry);
        list = &windows.Show("TClientListForm");
    }
    EXPECT_TRUE(list.isNull());
}

TEST_F(SingleWindowsTest, AModalWindowInItsSlotIsThereOnlyWhileItShows)
{
    TSingleWindows windows(m_registry);
    // Registered after the store was made, which works because the class is looked up when the
    // window is asked for.
    m_registry.RegisterWindowClass("TReBuildTotals", [] { return std::make_unique<vui::Form>(); });
    bool inSlot = false;
    QPointer<vui::Form> shown;
    vtest::ModalDriver driver({[&](vui::Form& form) {
        inSlot = windows.Window("TReBuildTotals") == &form;
        shown = &form;
        form.SetModalResult(vui::ModalResult::Ok);
    }});
    windows.ShowModalInSlot("TReBuildTotals");
    EXPECT_EQ(driver.Played(), 1u);
    EXPECT_TRUE(inSlot);
    EXPECT_TRUE(shown.isNull()); // freed afterwards
    EXPECT_EQ(windows.Window("TReBuildTotals"), nullptr);
}

} // namespace

namespace {

// A window that tells when it is hidden, which is when the form settings keep its layout.
class HideReporting final : public vui::Form {
public:
    // Keeps a reference, so the vector must outlive the window; the test declares it outside the
    // store's scope.
    explicit HideReporting(std::vector<bool>& hiddenWhileAlive) : m_hidden(hiddenWhileAlive) {}

protected:
    void hideEvent(QHideEvent* event) override
    {
        m_hidden.push_back(true);
        vui::Form::hideEvent(event);
    }

private:
    std::vector<bool>& m_hidden;
};

TEST_F(SingleWindowsTest, WindowsStillShownAtTheEndAreHiddenBeforeTheyGo)
{
    std::vector<bool> hidden;
    m_registry.RegisterWindowClass("TMailingListForm", [&] { return std::make_unique<HideReporting>(hidden); });
    {
        TSingleWindows windows(m_registry);
        windows.Show(QStringLiteral("TMailingListForm"), TSingleWindowMode::Plain);
        ASSERT_TRUE(hidden.empty());
    }
    // Exactly one entry, added when the store ended. A hide sent from the base destructor would no
    // longer reach this override, so the entry proves the window was hidden while still whole.
    EXPECT_EQ(hidden, std::vector<bool>{true});
}

} // namespace
