#include "platform/ui/Application.h"

#include "platform/base/Feedback.h"
#include "platform/ui/Form.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/Timer.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QStyle>
#include <QToolTip>

namespace {

TEST(Application, UsesTheFusionLook)
{
    // Fusion under the program's focus marks.
    const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name().toLower(), "fusion");
}

// Code without a user interface tells the user through the application's boxes and hourglass.
TEST(Application, ShowsTheFeedbackOfCodeWithoutAUserInterface)
{
    vui::ScriptedMessageBoxes boxes;
    vbase::Inform(QStringLiteral("Counter in use."));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Counter in use."));
    EXPECT_EQ(boxes.Shown().front().Icon, vui::MessageIcon::Information);
    EXPECT_EQ(boxes.Shown().front().Buttons, vui::MessageButtons::Ok);
    {
        const vbase::BusyScope busy;
        EXPECT_TRUE(vui::HourGlass::Showing());
    }
    EXPECT_FALSE(vui::HourGlass::Showing());
}

// The start-up handshake: the loop starts with the main form hidden, the splash timer shows it, and
// closing the main form ends the loop; the only test that runs the loop, since it ends it for good.
TEST(Application, SplashTimerReleasesTheMainFormAndClosingItEndsTheProgram)
{
    vui::Application& application = *vui::Application::Current();
    vui::Form mainForm;
    application.SetMainForm(&mainForm);
    application.SetTag(1);
    application.SetShowMainForm(false);

    bool visibleBeforeSplash = true;
    vui::Timer splash;
    splash.SetSingleShot(true);
    splash.OnTimer = [&] {
        visibleBeforeSplash = mainForm.isVisible();
        if (application.Tag() == 1)
            application.MainForm()->Show();
        else
            application.SetTag(2);
    };
    splash.SetInterval(1);

    vui::Timer closer;
    closer.OnTimer = [&] {
        if (mainForm.isVisible())
            mainForm.close();
    };
    closer.SetInterval(1);

    application.Run();
    EXPECT_FALSE(visibleBeforeSplash);
    EXPECT_FALSE(mainForm.isVisible());
    EXPECT_TRUE(application.Terminated());

    application.SetShowMainForm(true);
    application.Run(); // terminated: returns at once without showing the form
    EXPECT_FALSE(mainForm.isVisible());
    application.SetMainForm(nullptr);
}

TEST(Application, HintHidePauseDecidesHowLongToolTipsStay)
{
    vui::Application& application = *vui::Application::Current();
    QLabel widget("Stick-On Notes");
    widget.setToolTip("Push to see errors");
    widget.show();
    application.SetHintHidePause(1);

    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&widget, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Push to see errors");
    EXPECT_TRUE(vtest::ProcessEventsUntil([] { return !QToolTip::isVisible(); }));
    application.SetHintHidePause(0);
}

} // namespace
