/*
 * Drives the time editor with real key events against a table field and checks the text shown, the
 * value in the record and the error state. A typed text is normalised, parsed and written to the
 * current record when the editor loses focus; posting the record is a separate step that an
 * unreadable text blocks. Loading runs the other way, from field to text, and does not mark the
 * editor as modified. A stored 0 means no time and shows empty, while 1.0 is the midnight that
 * ends the day.
 */
#include "components/editors/mxTimeEdit.h"

#include "mxEditProtocolFixture.h"

#include <QLabel>

namespace editortest {
namespace {

using enum moxMessageStates;
using vbase::EncodeTime;

class TimeEditTest : public EditorTest {
protected:
    // The editor's own label is switched on because the error test reads its background colour.
    moxTimeEdit* TimeEditor()
    {
        auto* edit = Bind(new moxTimeEdit(form.get()), "Start Time");
        edit->SetEsLabelCaption(QStringLiteral("Start Time"));
        edit->SetEsLabelVisible(true);
        return edit;
    }
    // Types into the focused editor and leaves it; returns the text shown then.
    QString TypeAndLeave(moxTimeEdit* edit, const QString& typed)
    {
        Enter(edit);
        QTest::keyClicks(edit, typed);
        Leave();
        return edit->text();
    }
};

TEST_F(TimeEditTest, LoadsOnEveryScrollAndShowsNoTimeEmpty)
{
    // The first record holds 18:30 and the next one no time, so a single scroll covers both
    // displays.
    moxTimeEdit* time = TimeEditor();
    EXPECT_EQ(time->text(), QStringLiteral("6:30 PM"));
    EXPECT_FALSE(time->isModified());
    table->Next();
    EXPECT_EQ(time->text(), QString());
    EXPECT_FALSE(time->isModified());
}

TEST_F(TimeEditTest, QuickFormsAreWrittenAsTheirTimes)
{
    moxTimeEdit* time = TimeEditor();
    const struct {
        const char* typed;
        const char* shown;
        vbase::TDateTime stored;
    } cases[] = {{"7", "7:00 AM", EncodeTime(7, 0)},
                 {"7p", "7:00 PM", EncodeTime(19, 0)},
                 {"930p", "9:30 PM", EncodeTime(21, 30)},
                 {"1015", "10:15 AM", EncodeTime(10, 15)},
                 {"n", "12:00 PM", EncodeTime(12, 0)},
                 {"m", "11:59 PM", EncodeTime(23, 59)},
                 {"12a", "12:00 AM", 0.0}};
    // The rounds share one record without posting, each typing over the text the previous one
    // left. That works only because the old text is replaced on entry, not appended to.
    for (const auto& c : cases) {
        EXPECT_EQ(TypeAndLeave(time, QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(Current("Start Time").AsDateTime(), c.stored) << c.typed;
    }
    // A typed midnight is shown until the record is shown again; stored, it is no time.
    table->RefreshControls();
    EXPECT_EQ(time->text(), QString());
}

TEST_F(TimeEditTest, ATextThatIsNoTimeIsAnErrorAndNeverOverwritesTheTime)
{
    moxTimeEdit* time = TimeEditor();
    // 2500 normalises to 25:00, which no clock has. The text stays visible for correction, the
    // value reads as 0, and the table is not even put into edit mode.
    EXPECT_EQ(TypeAndLeave(time, QStringLiteral("2500")), QStringLiteral("25:00"));
    EXPECT_EQ(time->GetAsTime(), 0);
    EXPECT_EQ(time->MsgState(), msError);
    EXPECT_EQ(LabelBackground(*time->EsLabel()), QColor(255, 0, 0));
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);

    // Changing another field gives the record something to post, which shows that the bad time
    // text alone holds the post back. The stored 18:30 must survive the attempt.
    table->Edit();
    table->FieldByName(QStringLiteral("Guests")).SetAsInteger(121);
    EXPECT_FALSE(TryPost());
    EXPECT_DOUBLE_EQ(Stored(1, "Start Time").AsDateTime(), EncodeTime(18, 30));

    EXPECT_EQ(TypeAndLeave(time, QStringLiteral("5p")), QStringLiteral("5:00 PM"));
    EXPECT_TRUE(TryPost());
    EXPECT_DOUBLE_EQ(Stored(1, "Start Time").AsDateTime(), EncodeTime(17, 0));
}

// 1.0 is 24:00, the end of a day (an end time reaching midnight); 0 stays the empty no-time.
// A date or too many digits typed into a time are no time: nothing is cut to fit, the stored time
// stays, and the status list names the field (its row's label) and says what to enter.
TEST_F(TimeEditTest, ADateOrTooManyDigitsAreRefusedNamingTheFieldAndWhatToEnter)
{
    auto* time = Bind(new moxTimeEdit(form.get()), "Start Time");
    // This editor has no visible label of its own, so the status caption has to come from the
    // buddy label, with the mnemonic ampersand removed.
    auto* label = new QLabel(QStringLiteral("&In At"), form.get());
    label->setBuddy(time);
    // The slashes never reach the text, leaving seven digits. Neither seven nor five digits are
    // split into a time, whereas 2500 is split and then fails on its hour.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"2/31/2027", "2312027"}, {"12345", "12345"}, {"2500", "25:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TypeAndLeave(time, QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(time->MsgState(), msError) << c.typed;
        EXPECT_DOUBLE_EQ(Current("Start Time").AsDateTime(), EncodeTime(18, 30)) << c.typed;
        // Stops the test here if nothing was reported, since back() on an empty list is undefined.
        ASSERT_FALSE(toolBar->statuses.empty());
        const RecordingToolBar::Status& status = toolBar->statuses.back();
        EXPECT_EQ(status.caption, QStringLiteral("In At")) << c.typed;
        EXPECT_EQ(status.state, msError) << c.typed;
        EXPECT_TRUE(status.message.contains(QStringLiteral("such as 6:30 PM"))) << status.message.toStdString();
    }
}

TEST_F(TimeEditTest, TheMidnightThatEndsTheDayShowsAndIsWrittenAs2400)
{
    moxTimeEdit* time = TimeEditor();
    table->Edit();
    table->FieldByName(QStringLiteral("Start Time")).SetAsDateTime(1.0);
    time->LoadFromField();
    EXPECT_EQ(time->text(), QStringLiteral("12:00 AM"));
    EXPECT_FALSE(time->isModified());
    // The shown 12:00 AM would parse as 0.0, so the editor has to keep the loaded value instead of
    // rereading its text. 1.0 of a day is 24 x 60 = 1440 minutes.
    EXPECT_EQ(time->GetAsTime(), 1.0);
    EXPECT_EQ(time->GetAsMinutes(), 1440);
    EXPECT_EQ(time->GetAsString(), QStringLiteral("12:00 AM"));
    table->Cancel();

    EXPECT_EQ(TypeAndLeave(time, QStringLiteral("2400")), QStringLiteral("12:00 AM"));
    EXPECT_NE(time->MsgState(), msError);
    EXPECT_TRUE(TryPost());
    EXPECT_DOUBLE_EQ(Stored(1, "Start Time").AsDateTime(), 1.0);
    table->RefreshControls();
    EXPECT_EQ(time->text(), QStringLiteral("12:00 AM")) << "shown again, not emptied";

    // Typed, 12 AM is the midnight that starts the day.
    EXPECT_EQ(TypeAndLeave(time, QStringLiteral("12a")), QStringLiteral("12:00 AM"));
    EXPECT_DOUBLE_EQ(Current("Start Time").AsDateTime(), 0.0);
    // Drops the unposted 0.0, so the record holds the posted 1.0 again for the 24-hour checks
    // below.
    table->Cancel();

    vbase::DateTimeFormats twentyFourHour;
    twentyFourHour.shortTimeFormat = QStringLiteral("HH:mm");
    twentyFourHour.amDesignator.clear();
    twentyFourHour.pmDesignator.clear();
    vbase::SetDateTimeFormats(twentyFourHour);
    // The editor is not told of the new formats directly; showing the record again is enough to
    // redraw its value with them.
    table->RefreshControls();
    EXPECT_EQ(time->text(), QStringLiteral("24:00"));
    // Moves away from midnight first, so that the 2400 typed next is a real change.
    EXPECT_EQ(TypeAndLeave(time, QStringLiteral("2330")), QStringLiteral("23:30"));
    EXPECT_EQ(TypeAndLeave(time, QStringLiteral("2400")), QStringLiteral("24:00"));
    EXPECT_DOUBLE_EQ(Current("Start Time").AsDateTime(), 1.0);
}

TEST_F(TimeEditTest, ClearingTheTextWritesNoTime)
{
    moxTimeEdit* time = TimeEditor();
    Enter(time);
    // One Delete empties the editor because its whole text is selected on entry. An empty text is
    // a valid way to say no time, hence 0 and no error.
    QTest::keyClick(time, Qt::Key_Delete);
    Leave();
    EXPECT_EQ(Current("Start Time").AsDateTime(), 0);
    EXPECT_EQ(time->MsgState(), msNone);
}

TEST_F(TimeEditTest, EscapeRestoresTheStoredTime)
{
    moxTimeEdit* time = TimeEditor();
    Enter(time);
    QTest::keyClicks(time, QStringLiteral("9a"));
    QTest::keyClick(time, Qt::Key_Escape);
    EXPECT_EQ(time->text(), QStringLiteral("6:30 PM"));
    // Leaving after Escape must find nothing to write, so the table stays out of edit mode.
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
}

TEST_F(TimeEditTest, OnlyTimeCharactersAreTypedAndEscapeInAnUnboundEditorPassesOn)
{
    // The catcher is the editor's parent and records the keys the editor lets through. Refused
    // characters such as x and q must be swallowed, not handed on, while Escape passes because an
    // unbound editor has no stored time to restore.
    auto* catcher = new KeyCatcher(form.get());
    catcher->setGeometry(0, 30, 300, 100);
    catcher->show();
    auto* time = new moxTimeEdit(catcher);
    time->show();
    QTest::keyClicks(time, QStringLiteral("7x:3q0 pM"));
    EXPECT_EQ(time->text(), QStringLiteral("7:30 pM"));
    EXPECT_TRUE(catcher->keys.empty());
    QTest::keyClick(time, Qt::Key_Escape);
    EXPECT_EQ(catcher->keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(TimeEditTest, TheAccessorsConvertMinutesAndTexts)
{
    auto* time = new moxTimeEdit(form.get());
    time->setText(QStringLiteral("6:30 PM"));
    time->setModified(false);
    // A full day given in minutes shows as no time, unlike a 1.0 loaded from the field. 750 is 12
    // x 60 + 30.
    time->SetAsMinutes(1440);
    EXPECT_EQ(time->text(), QString());
    EXPECT_TRUE(time->isModified());
    time->SetAsMinutes(750);
    EXPECT_EQ(time->text(), QStringLiteral("12:30 PM"));

    time->setModified(false);
    time->SetAsTime(EncodeTime(12, 30)); // the time shown: nothing changes
    EXPECT_FALSE(time->isModified());

    time->setText(QStringLiteral("930a"));
    time->setModified(false);
    // Reading parses 930a as 9 x 60 + 30 = 570 and rewrites the shown text on the way, but a read
    // must not count as a user's change.
    EXPECT_EQ(time->GetAsMinutes(), 570);
    EXPECT_EQ(time->text(), QStringLiteral("9:30AM")); // the shown text is normalised
    EXPECT_FALSE(time->isModified());
    EXPECT_EQ(time->GetAsString(), QStringLiteral("9:30 AM"));

    // An unreadable string shows as midnight and marks the editor modified, whereas setting the
    // time 0 below empties the text.
    time->SetAsString(QStringLiteral("nonsense"));
    EXPECT_EQ(time->text(), QStringLiteral("12:00 AM"));
    EXPECT_TRUE(time->isModified());
    time->SetAsTime(0);
    EXPECT_EQ(time->text(), QString());
}

} // namespace
} // namespace editortest
