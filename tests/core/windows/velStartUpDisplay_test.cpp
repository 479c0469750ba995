/*
 * Checks the splash window and how it settles with the start-up code which of them shows the main
 * window. Both use the application's Tag: the start-up sets 1 when it leaves the main window
 * hidden, and a splash that ends first sets 2. Whichever comes second acts on the mark of the
 * first, so the tests run both orders. The application object outlives a test, which is why the
 * fixture sets its state before and puts it back after.
 */
#include "core/windows/velStartUpDisplay.h"

#include "components/editors/mxLabels.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The start-up's side of the handshake (after log-in): the loop starts with the main window hidden
// unless the splash has already ended.
void StartUpReachesTheLoop(vui::Application& application)
{
    if (application.Tag() != 2) {
        application.SetTag(1);
        application.SetShowMainForm(false);
    }
}

class StartUpDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_application = vui::Application::Current();
        ASSERT_NE(m_application, nullptr);
        // Kept because showing the splash renames the application; TearDown puts the title back.
        m_title = m_application->Title();
        m_application->SetTag(0);
        m_application->SetShowMainForm(true);
        m_application->SetMainForm(&m_mainForm);
        m_globals.SplashDelay = 5000;
        m_globals.ProgramTitle = QStringLiteral("Velmora Catering & Events");
        m_globals.ProgramVersion = QStringLiteral("6.51");
        m_globals.ProgramShortName = QStringLiteral("Velmora");
    }
    void TearDown() override
    {
        // The pointer is null when the splash has freed itself, and deleting null does nothing.
        // Tests that end with the splash still up are cleared here.
        delete m_splash.data();
        m_application->SetTag(0);
        m_application->SetShowMainForm(true);
        // m_mainForm dies with the fixture, so the application must not keep its address.
        m_application->SetMainForm(nullptr);
        m_application->SetTitle(m_title);
    }

    TStartUpDisplay& ShowSplash()
    {
        m_splash = new TStartUpDisplay(m_globals);
        m_splash->Show();
        return *m_splash;
    }
    // Delivers deletions put off with deleteLater() at once, so a test can see the splash gone
    // without running an event loop.
    static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    vui::Application* m_application = nullptr;
    QString m_title;
    VelmoraGlobals m_globals;
    vui::Form m_mainForm;
    QPointer<TStartUpDisplay> m_splash;
};

TEST_F(StartUpDisplayTest, ShowsTheProgramIdentityAndNamesTheApplication)
{
    TStartUpDisplay& splash = ShowSplash();
    EXPECT_EQ(m_application->Title(), QStringLiteral("Velmora"));
    EXPECT_FALSE(m_application->Icon().isNull());
    EXPECT_EQ(splash.size(), QSize(536, 406));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QString blank = QStringLiteral(" ");
    EXPECT_EQ(splash.DisplayLabel->CaptionLines(),
              (QStringList{QStringLiteral("Velmora Catering & Events, Version 6.51"), m_globals.ProgramCopyright, blank,
                           m_globals.ProgramAddress1, m_globals.ProgramAddress2, blank, blank, blank, blank,
                           QStringLiteral("Please wait, initializing system . . .")}));
    EXPECT_EQ(splash.ShowTimer->Interval(), 5000);
    EXPECT_TRUE(splash.ShowTimer->Running());
    EXPECT_TRUE(splash.ShowTimer->SingleShot());
}

TEST_F(StartUpDisplayTest, AMainWindowWaitingForTheSplashIsShownWhenTheTimeIsUp)
{
    TStartUpDisplay& splash = ShowSplash();
    StartUpReachesTheLoop(*m_application);
    EXPECT_EQ(m_application->Tag(), 1);
    EXPECT_FALSE(m_application->ShowMainForm());
    EXPECT_FALSE(m_mainForm.isVisible());

    // Called by hand, so the test does not sit through the 5000 ms.
    splash.ShowTimer->OnTimer();
    EXPECT_TRUE(m_mainForm.isVisible());
    // The tag stays 1: the splash has shown the main window itself and leaves no 2 for a loop that
    // is already running.
    EXPECT_EQ(m_application->Tag(), 1);
    FlushDeletes();
    EXPECT_TRUE(m_splash.isNull()) << "the splash frees itself";
}

TEST_F(StartUpDisplayTest, ASplashEndingFirstLeavesTheMainWindowToTheLoop)
{
    TStartUpDisplay& splash = ShowSplash();
    splash.ShowTimer->OnTimer();
    EXPECT_EQ(m_application->Tag(), 2);
    EXPECT_FALSE(m_mainForm.isVisible()) << "not before the loop starts";
    FlushDeletes();
    EXPECT_TRUE(m_splash.isNull());

    StartUpReachesTheLoop(*m_application);
    EXPECT_TRUE(m_application->ShowMainForm());
}

TEST_F(StartUpDisplayTest, NoSplashTimeEndsTheSplashAtOnce)
{
    for (const int delay : {0, -250}) {
        SCOPED_TRACE(delay);
        // The pass before leaves the tag at 2, which would make the check for 2 below pass without
        // the splash doing anything.
        m_application->SetTag(0);
        m_globals.SplashDelay = delay;
        TStartUpDisplay& splash = ShowSplash();
        EXPECT_FALSE(splash.ShowTimer->Running());
        m_application->ProcessMessages();
        FlushDeletes();
        EXPECT_TRUE(m_splash.isNull());
        EXPECT_EQ(m_application->Tag(), 2);
        StartUpReachesTheLoop(*m_application);
        EXPECT_TRUE(m_application->ShowMainForm()) << "the loop shows the main window";
    }
}

} // namespace
