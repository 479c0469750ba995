/*
 * Drives a date editor bound to the Function Date field through loading, typing, leaving, posting
 * and picking from its calendar. The first record holds 6/1/2024 and the second has no date. Typed
 * text stays in the editor until the user leaves or the record is posted; it is then parsed,
 * compared with the loaded date and written if it differs. A text that is no date sets an error,
 * which keeps the field as it was and stops the whole record from being posted.
 */
#include "components/editors/mxDateEdit.h"

#include "components/editors/mxDateEditCalendar.h"
#include "components/editors/mxEdit.h"
#include "mxEditProtocolFixture.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace editortest {
namespace {

using enum moxMessageStates;
using vbase::EncodeDate;

class DateEditTest : public EditorTest {
protected:
    moxDateEdit* DateEditor()
    {
        auto* edit = Bind(new moxDateEdit(form.get()), "Function Date");
        edit->SetEsLabelCaption(QStringLiteral("Function Date"));
        edit->SetEsLabelVisible(true);
        return edit;
    }
};

TEST_F(DateEditTest, LoadsOnEveryScrollAndShowsNoDateEmpty)
{
    moxDateEdit* date = DateEditor();
    EXPECT_EQ(date->text(), QStringLiteral("6/1/2024"));
    EXPECT_EQ(date->Date(), EncodeDate(2024, 6, 1));
    table->Next();
    EXPECT_EQ(date->text(), QString());
    EXPECT_EQ(date->Date(), 0);
    EXPECT_FALSE(date->Modified());
    EXPECT_EQ(date->MsgState(), msNone);
}

TEST_F(DateEditTest, ALayoutSqueezedToItsLeastStillShowsTheWidestDate)
{
    moxDateEdit* date = DateEditor();
    auto* layout = new QHBoxLayout(form.get());
    layout->addWidget(date);
    form->resize(1, 1);
    form->show();
    // Lays the form out at once instead of waiting for the event loop, so the width below is the
    // squeezed one.
    layout->activate();
    EXPECT_GE(date->width(), date->FittingWidth());
    // The text alone is not enough; the fitting width must leave room around it.
    EXPECT_GT(date->FittingWidth(), date->fontMetrics().horizontalAdvance(QStringLiteral("12/30/2024")));
}

TEST_F(DateEditTest, WritesOnlyADifferentDateAndAClearedDateAsZero)
{
    moxDateEdit* date = DateEditor();
    Enter(date);
    // After Enter the whole text is selected, so typing replaces it and, further down, one Delete
    // empties it.
    QTest::keyClicks(date, QStringLiteral("06/01/2024")); // the same date, typed otherwise
    Leave();
    EXPECT_EQ(date->text(), QStringLiteral("6/1/2024"));
    // Dates are compared, not texts: 06/01/2024 is shown anew as 6/1/2024 but causes no write.
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);

    Enter(date);
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_TRUE(date->Modified());
    Leave();
    const Variant cleared = Current("Function Date");
    // A date the user clears is stored as zero, which differs from a null field.
    EXPECT_FALSE(cleared.IsNull());
    EXPECT_EQ(cleared.AsDateTime(), 0);

    Enter(date);
    QTest::keyClicks(date, QStringLiteral("7/4/2024"));
    // There is no Leave before this: the post itself collects the text from the editor that has
    // the focus.
    EXPECT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Function Date").AsDateTime(), EncodeDate(2024, 7, 4));
}

TEST_F(DateEditTest, ATextThatIsNoDateIsAnErrorAndNeverOverwritesTheDate)
{
    moxDateEdit* date = DateEditor();
    Enter(date);
    QTest::keyClicks(date, QStringLiteral("13/45/2024"));
    Leave();
    EXPECT_EQ(date->text(), QStringLiteral("13/45/2024"));
    EXPECT_EQ(date->MsgState(), msError);
    EXPECT_EQ(LabelBackground(*date->EsLabel()), QColor(255, 0, 0));
    EXPECT_EQ(toolBar->statuses.back().state, msError);
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);

    table->Edit();
    // Changes another field, so the post has something to save and can fail only because of the
    // date editor's error.
    table->FieldByName(QStringLiteral("Guests")).SetAsInteger(121);
    EXPECT_FALSE(TryPost());
    EXPECT_EQ(Stored(1, "Function Date").AsDateTime(), EncodeDate(2024, 6, 1));

    Enter(date);
    QTest::keyClicks(date, QStringLiteral("6/2/2024"));
    // The error is gone as soon as the text is a date again, before the editor is left.
    EXPECT_EQ(date->MsgState(), msNormal);
    EXPECT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Function Date").AsDateTime(), EncodeDate(2024, 6, 2));
}

// A day its month lacks or a text that is no date: kept as typed, and the status list names the
// field (its row's label when it has no caption) and gives a date to copy.
TEST_F(DateEditTest, ADateThatDoesNotExistNamesTheFieldAndWhatToEnter)
{
    // Bound directly and not through DateEditor(), which would set a caption and hide the fallback
    // to the buddy label.
    auto* date = Bind(new moxDateEdit(form.get()), "Function Date");
    auto* label = new QLabel(QStringLiteral("Function &Date"), form.get());
    label->setBuddy(date);
    for (const char* typed : {"2/31/2027", "13/45/2024"}) {
        Enter(date);
        QTest::keyClicks(date, QString::fromLatin1(typed));
        Leave();
        EXPECT_EQ(date->text(), QString::fromLatin1(typed));
        EXPECT_EQ(date->MsgState(), msError) << typed;
        EXPECT_EQ(Current("Function Date").AsDateTime(), EncodeDate(2024, 6, 1)) << typed;
        ASSERT_FALSE(toolBar->statuses.empty());
        const RecordingToolBar::Status& status = toolBar->statuses.back();
        // The name comes from the label's text without the & that marks its shortcut key.
        EXPECT_EQ(status.caption, QStringLiteral("Function Date")) << typed;
        EXPECT_TRUE(status.message.contains(QStringLiteral("such as 12/31/2027"))) << status.message.toStdString();
    }
}

TEST_F(DateEditTest, EscapeRestoresTheStoredDate)
{
    moxDateEdit* date = DateEditor();
    Enter(date);
    QTest::keyClicks(date, QStringLiteral("1/1/2030"));
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_EQ(date->text(), QStringLiteral("6/1/2024"));
    EXPECT_FALSE(date->Modified());
}

TEST_F(DateEditTest, AReadOnlyDateEditShowsTheLoadedDateAgainOnLeaving)
{
    moxDateEdit* date = DateEditor();
    date->setReadOnly(true);
    Enter(date);
    // Read-only blocks typing but not setText, which is how the text gets changed here.
    date->setText(QStringLiteral("1/1/2030"));
    Leave();
    EXPECT_EQ(date->text(), QStringLiteral("6/1/2024"));
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
}

TEST_F(DateEditTest, TheTodayTextStandsForToday)
{
    // Six in the morning; the quarter day must not end up in the stored date.
    const vbase::FixedClock clock(EncodeDate(2025, 3, 14) + 0.25);
    moxDateEdit* date = DateEditor();
    date->SetTodayString(QStringLiteral("-"));
    Enter(date);
    QTest::keyClicks(date, QStringLiteral("-"));
    Leave();
    EXPECT_EQ(date->text(), QStringLiteral("3/14/2025"));
    EXPECT_EQ(Current("Function Date").AsDateTime(), EncodeDate(2025, 3, 14));
}

TEST_F(DateEditTest, ADayPickedFromTheCalendarIsWrittenOnLeaving)
{
    moxDateEdit* date = DateEditor();
    Enter(date);
    // Alt+Down opens the calendar on the date in the editor.
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    moxCalendarPopup* calendar = date->Calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->Calendar()->selectedDate(), QDate(2024, 6, 1));
    EXPECT_GE(calendar->Calendar()->height(), 140);
    EXPECT_GE(calendar->Calendar()->width(), 200);
    // Sends the calendar's signal directly, which spares the test from finding the day's place on
    // the screen.
    emit calendar->Calendar()->clicked(QDate(2024, 6, 15));

    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(date->text(), QStringLiteral("6/15/2024"));
    EXPECT_TRUE(date->Modified());
    // Picking a day changes the text alone; the table goes into edit when the editor is left.
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    Leave();
    EXPECT_EQ(Current("Function Date").AsDateTime(), EncodeDate(2024, 6, 15));
}

TEST_F(DateEditTest, MessagesAreBoundByTheUsedEntriesOfTheMessageTable)
{
    auto messages = MakeCodeList(10, {{1, "Date is past"}, {5, "A date is required"}});
    moxDateEdit* date = DateEditor();
    auto* text = Bind(new moxEdit(form.get()), "Name", QRect(10, 100, 100, 22));
    // The list type is spelled out because the two pointers have different types and a plain
    // braced list could not deduce a common one.
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{date, text}) {
        editor->SetMsgTable(messages.get());
        editor->SetMsgError(5);
        editor->SetMsgState(msError);
    }
    // Two entries are used, but the code asked for is 5. The date editor gives no text for it,
    // while the plain editor finds the entry.
    EXPECT_EQ(messages->UsedEntries(), 2);
    EXPECT_EQ(date->GetMessageText(), QString());
    EXPECT_EQ(text->GetMessageText(), QStringLiteral("A date is required"));
}

} // namespace
} // namespace editortest
