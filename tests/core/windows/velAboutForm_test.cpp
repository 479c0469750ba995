/*
 * Opens the About window in two ways and checks what it shows, where it stands, how it closes and
 * who frees it. Shown directly with Show(), it frees itself after closing, through a deferred
 * delete that the tests deliver by hand. Launched with ShowModalForm, it is already gone when the
 * call returns. In both cases the control panel is disabled while the window is open and enabled
 * again afterwards.
 */
#include "core/windows/velAboutForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxLabels.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Database.h"
#include "platform/spell/Speller.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

class AboutFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_globals.ProgramTitle = QStringLiteral("Velmora Catering & Events");
        m_globals.ProgramVersion = QStringLiteral("6.51");
        m_globals.ProgramCopyright = QStringLiteral("Copyright (c) Velmora Software Ltd.");
        m_controlPanel = new moxControlPanel(&m_panelForm);
    }

    VelmoraGlobals m_globals;
    vui::Form m_panelForm;
    moxControlPanel* m_controlPanel = nullptr;
};

TEST_F(AboutFormTest, ShowsTheProgramIdentityAndTheLayersVersions)
{
    // QPointer turns null when the window is destroyed, which is how these tests see that it was
    // freed without touching a dead object.
    QPointer<TAboutForm> about = new TAboutForm(m_controlPanel, m_globals);
    about->Show();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(HelpContext(about), 600);
    EXPECT_EQ(about->Label1->CaptionLines(),
              (QStringList{QStringLiteral("Velmora Catering & Events, Version 6.51"),
                           QStringLiteral("Copyright (c) Velmora Software Ltd."), QString()}));
    const QStringList versions = about->Label5->CaptionLines();
    // The libraries really in use, each line with a version; none for a layer the program lacks.
    EXPECT_EQ(versions, (QStringList{QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), vdb::EngineVersion(),
                                     QStringLiteral("hunspell ") + vspell::EngineVersion()}));
    EXPECT_TRUE(vdb::EngineVersion().startsWith(QStringLiteral("SQLite 3."))) << vdb::EngineVersion().toStdString();
    EXPECT_TRUE(vspell::EngineVersion().contains(QRegularExpression(QStringLiteral("^1\\.[0-9]+"))))
        << vspell::EngineVersion().toStdString();
    EXPECT_EQ(about->ToolBar->ShownButtons(),
              (moxToolBarButtonSet{moxToolBarButtonTypes::tbbHelp, moxToolBarButtonTypes::tbbClose}));

    EXPECT_FALSE(m_controlPanel->isEnabled());
    about->close();
    EXPECT_TRUE(m_controlPanel->isEnabled());
    // No event loop runs in this test, so the pending deferred delete has to be delivered
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull()) << "without a launcher the window frees itself";
}

TEST_F(AboutFormTest, EscapeClosesIt)
{
    QPointer<TAboutForm> about = new TAboutForm(m_controlPanel, m_globals);
    about->Show();
    QTest::keyClick(about.data(), Qt::Key_Escape);
    // Either outcome is accepted at this point, already destroyed or only hidden. The null test
    // comes first so that a destroyed window is not dereferenced.
    EXPECT_TRUE(about.isNull() || !about->isVisible());
    EXPECT_TRUE(m_controlPanel->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST_F(AboutFormTest, OpenedModallyFromTheControlPanelAndClosedByItsButton)
{
    const QRect screen = FullScreenClientArea();
    // Puts the panel flush with the right edge. QRect::right() is left + width - 1, so on a screen
    // 1920 wide starting at 0 it is 1919, and the panel begins at 1919 + 1 - 120 = 1800.
    m_panelForm.setGeometry(screen.right() + 1 - 120, screen.top(), 120, 500);
    ComputeWorkArea(&m_panelForm);
    QPointer<TAboutForm> shown;
    bool panelEnabledWhileShown = true;
    QPoint placedAt;
    QPoint centred;
    // Queued before the modal call, because ShowModalForm does not return until the window is
    // closed. The lambda runs while the window is up, records its state and then closes it.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* about = qobject_cast<TAboutForm*>(window); about && about->isVisible())
                shown = about;
        ASSERT_TRUE(shown);
        panelEnabledWhileShown = m_controlPanel->isEnabled();
        placedAt = shown->frameGeometry().topLeft();
        const QRect area = WorkArea();
        // Half of the space left over on each axis: in an area 1800 wide, a window 400 wide starts
        // 700 from the left edge.
        centred = QPoint(area.left() + (area.width() - shown->frameGeometry().width()) / 2,
                         area.top() + (area.height() - shown->frameGeometry().height()) / 2);
        shown->ToolBar->ButtonClick(moxToolBarButtonTypes::tbbClose);
    });
    TFormLaunchOptions options;
    options.Caller = &m_panelForm;
    // std::cref passes the globals on by reference, where a plain argument could be copied.
    const int result = ShowModalForm(FormClassOf<TAboutForm>(m_controlPanel, std::cref(m_globals)), options);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(panelEnabledWhileShown);
    EXPECT_TRUE(m_controlPanel->isEnabled());
    EXPECT_TRUE(shown.isNull()) << "the launcher freed it";
    EXPECT_EQ(placedAt, centred);
}

} // namespace
