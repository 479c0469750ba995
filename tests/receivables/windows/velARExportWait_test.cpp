/*
 * Checks the notice shown while a file is in use: its look, and the wait that goes on until its
 * button is pressed. WaitOnce reports whether to try again, and a cancel stays in force for later
 * calls.
 */
#include "receivables/windows/velARExportWait.h"

#include "platform/ui/WorkArea.h"
#include "tests/support/WindowShot.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vtest {
namespace {

TEST(ARExportWait, IsARedNoticeOnTopWithoutBorderIcons)
{
    TARExportWait wait;
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Waiting to aquire file"));
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(wait.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(wait.btnCancelWait->text(), QStringLiteral("Cancel Wait"));
    EXPECT_EQ(wait.lblMessage->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Paragraphs are separated by a blank line; the count is asserted first because the checks
    // below index into them.
    const QStringList paragraphs = wait.lblMessage->text().split(QStringLiteral("\n\n"));
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_TRUE(paragraphs[0].startsWith(QStringLiteral("The program is waiting to gain exclusive use")));
    EXPECT_EQ(paragraphs[2], QStringLiteral("If you elect to cancel this wait you will have to manually initiate the "
                                            "transfer at a later time."));
}

TEST(ARExportWait, WaitsCentredUntilCancelledAndCannotBeClosedOtherwise)
{
    TARExportWait wait;
    EXPECT_TRUE(wait.WaitOnce(0)) << "the file may be free at the next try";
    ASSERT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.geometry().center(), vui::DesktopWorkArea(&wait).center());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the normal cursor is back after the wait";
    SaveWindowShot(wait, QStringLiteral("ARExportWait"));

    // The window has to survive a close request, or the wait would go on with no button to end it.
    wait.close();
    EXPECT_TRUE(wait.isVisible()) << "only Cancel Wait ends the wait";

    // Pressed while the wait lets window messages run: that try is the last.
    QTimer::singleShot(0, wait.btnCancelWait, [&] { QTest::mouseClick(wait.btnCancelWait, Qt::LeftButton); });
    // Waiter() returns a callable and the second pair of brackets runs one wait. The zero timer
    // fires once that wait processes events, so the click arrives inside the call.
    EXPECT_FALSE(wait.Waiter()());
    EXPECT_TRUE(wait.Cancelled());
    EXPECT_FALSE(wait.WaitOnce(0));
}

} // namespace
} // namespace vtest
