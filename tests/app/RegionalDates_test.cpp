/*
 * Types one date into a client form and into a notes list under several locales, then checks both
 * the text shown and the value stored. Each test loops over the locale cases, switches the
 * program-wide date formats, opens a fresh window, enters the date by keystrokes and reads the
 * record back through a separate table. The formats are shared state, so the fixture saves them
 * before a test and puts them back afterwards.
 */
#include "app/velWindowClasses.h"
#include "clients/windows/velClientForm.h"
#include "components/editors/mxDateEdit.h"
#include "components/data/mxDateEditText.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "core/windows/velViewNotesList.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/base/RegionalSettings.h"
#include "platform/base/Variant.h"
#include "platform/ui/PostedMessages.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vbase::EncodeDate;

struct LocaleCase {
    const char* name;
    vbase::DateTimeFormats dates;
    const char* shown; // 16 December 2026
};

std::vector<LocaleCase> Locales()
{
    return {
        {"C", vbase::RegionalSettings::FromLocale(QLocale::c()).dates, "12/16/2026"},
        {"en_US", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)), "12/16/2026"},
        {"de_DE", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::German, QLocale::Germany)), "16.12.2026"},
    };
}

// Day 16 cannot be a month, so a mix-up of day and month cannot pass as another valid date:
// 12/16/2026 read day first would need a month 16.
const vbase::TDateTime Typed = EncodeDate(2026, 12, 16);

class RegionalDates : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        RegisterVelmoraWindowClasses();
        m_savedDates = vbase::Regional().dates;
    }

    void TearDown() override
    {
        // Runs after a failed ASSERT too, so a test that stops halfway through its locales does
        // not leave its formats to the next one.
        vbase::SetDateTimeFormats(m_savedDates);
        MainDatabaseTest::TearDown();
    }

    void Type(QWidget* widget, const QString& text)
    {
        widget->setFocus(Qt::TabFocusReason);
        // Ctrl+A selects what the widget holds, so the typed text replaces it rather than being
        // added to it.
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, text);
    }

    vbase::DateTimeFormats m_savedDates;
};

TEST_F(RegionalDates, AnEditorTakesTheDateTypedInTheLocalesFormAndShowsItSo)
{
    vui::ScriptedMessageBoxes boxes;
    for (const LocaleCase& c : Locales()) {
        SCOPED_TRACE(c.name);
        vbase::SetDateTimeFormats(c.dates);
        // release() makes the test responsible for the form, and the QPointer turns null if the
        // form is destroyed first, so the delete at the end of the round is harmless either way.
        const QPointer<vui::Form> opened = WindowRegistry().CreateForm(QStringLiteral("TClientForm")).release();
        auto* form = qobject_cast<TClientForm*>(opened.data());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(vtest::ShowExposed(*form));
        form->activateWindow();
        // The name differs in each round, for example "Dates de_DE", so the lookup below cannot
        // find the record of an earlier locale.
        const QString company = QStringLiteral("Dates %1").arg(QString::fromLatin1(c.name));
        Type(form->findChild<moxEdit*>(QStringLiteral("CompanyName")), company);
        Type(form->edtUserDate, QString::fromLatin1(c.shown));
        // Tab moves the focus out of the editor, so its state and text are checked after it has
        // been left, not in the middle of typing.
        QTest::keyClick(form->edtUserDate, Qt::Key_Tab);
        EXPECT_NE(form->edtUserDate->MsgState(), moxMessageStates::msError);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(form->edtUserDate->text(), QString::fromLatin1(c.shown));

        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ASSERT_TRUE(clients.Locate(QStringLiteral("Company Name"), company));
        EXPECT_EQ(clients.FieldByName(QStringLiteral("User Date")).AsDateTime(), Typed);
        form->close();
        vtest::ProcessEventsUntil([&] { return !opened || !opened->isVisible(); });
        delete opened.data();
    }
    for (const vui::MessageRequest& box : boxes.Shown())
        ADD_FAILURE() << "box: " << box.Text.toStdString();
}

TEST_F(RegionalDates, AListShowsItsDatesInTheLocalesFormAndTakesThemTypedSo)
{
    {
        vdb::Table notes(Db(), QStringLiteral("StickOnNotes.DB"));
        notes.Open();
        notes.Append();
        notes.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(1);
        notes.FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("Order linen"));
        notes.FieldByName(QStringLiteral("Tickle Date")).SetAsDateTime(EncodeDate(2024, 5, 14));
        notes.Post();
    }
    for (const LocaleCase& c : Locales()) {
        SCOPED_TRACE(c.name);
        vbase::SetDateTimeFormats(c.dates);
        TViewNotesList list;
        list.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        moxBaseGrid& grid = *list.NoteList;
        // Handling one resync may post another, so the queue is emptied repeatedly, but at most
        // ten times so that the test cannot hang here.
        for (int round = 0; round < 10 && vui::IsMessagePending(&grid, WM_GRIDRESYNC); ++round)
            QCoreApplication::sendPostedEvents();
        grid.setFocus(Qt::TabFocusReason);
        // Finds the column by its cell object, so the test does not depend on column order.
        // Without a match col ends equal to ColCount() and the assertion stops the test.
        int col = 0;
        while (col < grid.ColCount() && grid.ColDefaultCell(col) != list.mgcTickleDate)
            ++col;
        ASSERT_LT(col, grid.ColCount());
        grid.SetActiveCell(grid.LockedRows(), col);
        EXPECT_EQ(list.mgcTickleDate->DisplayText(EncodeDate(2024, 5, 14)),
                  FormatEditDate(EncodeDate(2024, 5, 14), c.dates));
        // This text is written out by hand, so it also catches an error that DisplayText and
        // FormatEditDate might share.
        EXPECT_EQ(list.mgcTickleDate->DisplayText(Typed), QString::fromLatin1(c.shown));

        QTest::keyClick(&grid, Qt::Key_F2);
        ASSERT_TRUE(grid.InEditingState());
        Type(list.mgcTickleDate->Editor(), QString::fromLatin1(c.shown));
        QTest::keyClick(list.mgcTickleDate->Editor(), Qt::Key_Return);
        EXPECT_FALSE(grid.InEditingState());

        vdb::Table notes(Db(), QStringLiteral("StickOnNotes.DB"));
        notes.Open();
        ASSERT_TRUE(notes.Locate(QStringLiteral("Transaction Number"), 1));
        EXPECT_EQ(notes.FieldByName(QStringLiteral("Tickle Date")).AsDateTime(), Typed);
        // The next locale types the date again over an older one.
        notes.Edit();
        notes.FieldByName(QStringLiteral("Tickle Date")).SetAsDateTime(EncodeDate(2024, 5, 14));
        notes.Post();
        list.close();
    }
}

} // namespace
