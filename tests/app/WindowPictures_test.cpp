/*
 * Brings windows of the program into a known state, checks that state and saves a picture of each.
 * Each test builds its window on the data of the shared fixture, shows it, drives it with key
 * presses or a stored row, and hands it to one helper that writes the shot under a given name. The
 * expectations stand before the shot, and the notes list is pictured once per locale.
 */
#include "components/grid/mxDateCell.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velAboutForm.h"
#include "core/windows/velLogin.h"
#include "core/windows/velLoginForm.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velViewNotesList.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The windows a reviewer looks at: each is put in the state to be seen and checked, then grabbed.
class WindowPictures : public vtest::MainDatabaseTest {
protected:
    static void Keep(QWidget& window, const QString& name) { vtest::SaveWindowShot(window, name); }
};

TEST_F(WindowPictures, TheControlPanelWithTheKeyboardFocusOnAButton)
{
    TMainControlPanelForm panel;
    ASSERT_TRUE(vtest::ShowActive(panel));
    QToolButton* first = panel.MenuButton(static_cast<TPanelMenu>(0));
    // The tab reason marks the focus as coming from the keyboard, which styles look at when they
    // decide whether to draw a focus frame.
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Down);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, first) << "the arrow moved the focus on";
    EXPECT_TRUE(qobject_cast<QToolButton*>(focused));
    Keep(panel, QStringLiteral("control-panel-focus"));
}

TEST_F(WindowPictures, TheLogInAfterAWrongPassword)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    // The name typed later matches this account and its password is "secret", so "wrong" can only
    // fail on the password.
    CreateFirstAdministrator(Module().UserList, QStringLiteral("admin"), QStringLiteral("secret"));
    TLoginForm form(Module().UserList, QStringLiteral("admin"));
    ASSERT_TRUE(vtest::ShowActive(form));
    QTest::keyClicks(form.edtPassword, "wrong");
    QTest::keyClick(form.edtPassword, Qt::Key_Return);
    EXPECT_TRUE(form.edtPassword->text().isEmpty());
    // A widget counts as visible only while its window is shown too, so this also proves that the
    // refused try left the form open.
    EXPECT_TRUE(form.lblMessage->isVisible());
    EXPECT_TRUE(form.lblMessage->text().startsWith(QStringLiteral("The user name or password is not correct.")));
    Keep(form, QStringLiteral("login-wrong-password"));
}

TEST_F(WindowPictures, TheNotesListWithItsDatesUnderTwoLocales)
{
    {
        // The table object ends with this block, so the note is posted and the table is gone
        // before a list window reads it.
        vdb::Table notes(Db(), QStringLiteral("StickOnNotes.DB"));
        notes.Open();
        notes.Append();
        notes.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(1);
        notes.FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("Order linen"));
        notes.FieldByName(QStringLiteral("Tickle Date")).SetAsDateTime(vbase::EncodeDate(2024, 12, 24));
        notes.Post();
    }
    // These formats are shared by the whole process; without the copy, the German ones from the
    // last round would stay in force for later tests.
    const vbase::DateTimeFormats saved = vbase::Regional().dates;
    const std::pair<QLocale, const char*> locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "notes-list-en_US"},
        {QLocale(QLocale::German, QLocale::Germany), "notes-list-de_DE"},
    };
    for (const auto& [locale, name] : locales) {
        SCOPED_TRACE(name);
        vbase::SetDateTimeFormats(vbase::DateTimeFormats::FromLocale(locale));
        TViewNotesList list;
        list.resize(900, 300);
        ASSERT_TRUE(vtest::ShowExposed(list));
        vtest::ProcessEventsFor(2);
        // Day 24 cannot be taken for a month, so the two texts show that both the order and the
        // separator follow the locale.
        EXPECT_EQ(list.mgcTickleDate->DisplayText(vbase::EncodeDate(2024, 12, 24)),
                  locale.language() == QLocale::German ? QStringLiteral("24.12.2024") : QStringLiteral("12/24/2024"));
        Keep(list, QString::fromLatin1(name));
        list.close();
    }
    vbase::SetDateTimeFormats(saved);
}

TEST_F(WindowPictures, TheAboutWindow)
{
    TAboutForm about(nullptr, VelmoraGlobals::Instance());
    ASSERT_TRUE(vtest::ShowExposed(about));
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    Keep(about, QStringLiteral("about"));
}

} // namespace
