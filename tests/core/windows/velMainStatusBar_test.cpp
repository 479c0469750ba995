/*
 * Checks the status bar form: the progress and user texts it shows, its place on the screen, and
 * its reaction to the mouse. Texts arrive through free functions rather than calls on the form, so
 * state such as the user name outlives a test unless it is put back.
 */
#include "core/windows/velMainStatusBar.h"

#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/windows/velFloatingPickers.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MainStatusBarTest, CarriesTheProgressTextsOfLongOperations)
{
    TMainStatusBarForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Status Panel"));
    ShowStatusMessage(QStringLiteral("Posting batch . . ."));
    EXPECT_EQ(form.MainStatusBar->ProgressText(), QStringLiteral("Posting batch . . ."));
    ShowStatusMessage(QString());
    EXPECT_TRUE(form.MainStatusBar->ProgressText().isEmpty());
}

TEST(MainStatusBarTest, SitsAlongTheBottomOfTheScreenShowingTheUser)
{
    const QString previous = CurrentUserName();
    // Set before the form is built and restored at the end, because the name is shared by the
    // whole program.
    SetCurrentUserName(QStringLiteral("CHEF"));
    TMainStatusBarForm form;
    form.Show();
    const QRect screen = FullScreenClientArea();
    // QRect::bottom() is the last row inside the area. With top 0 and height 600 it is 599, so the
    // bar starts at 600, just below.
    EXPECT_EQ(form.geometry(), QRect(screen.left(), screen.bottom() + 1, screen.width(), MainStatusBarHeight));
    EXPECT_EQ(form.MainStatusBar->height(), MainStatusBarHeight);
    EXPECT_EQ(form.MainStatusBar->UserText(), QStringLiteral("CHEF"));
    SetCurrentUserName(previous);
}

TEST(MainStatusBarTest, TheMouseComingOntoItHidesTheVisiblePickersAndNoOtherWindow)
{
    TMainStatusBarForm form;
    form.Show();
    QWidget picker;
    // Only this widget is marked; the editor stays unmarked for comparison.
    MarkFloatingPicker(picker);
    QWidget editor;
    picker.show();
    editor.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), form.MainStatusBar->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&form, &enter);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(editor.isVisible());
}

TEST(MainStatusBarTest, ADoubleClickClosesTheMainWindowThroughItsClosingSteps)
{
    vui::Application& application = *vui::Application::Current();
    vui::Form mainForm;
    int asked = 0;
    mainForm.OnCloseQuery = [&](bool& canClose) {
        ++asked;
        // Refusing keeps the window open, which shows that the double click asks first.
        canClose = false;
    };
    mainForm.Show();
    application.SetMainForm(&mainForm);
    TMainStatusBarForm form;
    form.Show();
    QTest::mouseDClick(form.MainStatusBar, Qt::LeftButton);
    // Unregistered before the local form is destroyed.
    application.SetMainForm(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(mainForm.isVisible());
    EXPECT_FALSE(application.Terminated());
}

} // namespace
