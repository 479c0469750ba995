/*
 * Drives a text editor bound to a booking's name through focus changes, keys and table calls, and
 * checks what it tells the tool bar, its label, the table and other programs. The first key takes
 * the record lock while the table still browses; leaving the editor writes the text into the
 * record, and the post stores it and gives the lock back. Escape, or leaving with nothing to
 * write, gives the lock back too. Message states run beside this: they colour the label, choose
 * the message text and decide whether a post may go on.
 */
#include "components/editors/mxEdit.h"

#include "mxEditProtocolFixture.h"

#include "platform/os/UserName.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <QFile>

namespace editortest {
namespace {

using enum moxMessageStates;

class EditProtocolTest : public EditorTest {
protected:
    // The form is the parent and owns the editor, so the tests keep plain pointers. The label has
    // to be made visible here, because EsLabel gives null while it is hidden.
    moxEdit* NameEdit()
    {
        auto* edit = Bind(new moxEdit(form.get()), "Name");
        edit->SetEsLabelCaption(QStringLiteral("Name"));
        edit->SetEsLabelVisible(true);
        return edit;
    }
};

TEST_F(EditProtocolTest, NormalShowsOnlyWhileFocusedAndARepeatedStateSendsNoNotice)
{
    moxEdit* edit = NameEdit();
    // Binding and captioning may already have sent notices; the counts below start from zero.
    toolBar->statuses.clear();

    // Without the focus msNormal falls back to msNone, the state the editor is already in, so
    // there is no change to report.
    edit->SetMsgState(msNormal);
    EXPECT_EQ(edit->MsgState(), msNone);
    EXPECT_TRUE(toolBar->statuses.empty());

    Enter(edit);
    EXPECT_EQ(edit->MsgState(), msNormal);
    ASSERT_EQ(toolBar->statuses.size(), 1u);
    EXPECT_EQ(toolBar->statuses.back().control, edit);
    EXPECT_EQ(toolBar->statuses.back().caption, QStringLiteral("Name"));
    EXPECT_EQ(toolBar->statuses.back().state, msNormal);

    edit->SetMsgState(msNone); // raised to msNormal while focused: no change
    edit->SetMsgState(msNormal);
    EXPECT_EQ(toolBar->statuses.size(), 1u);

    edit->SetMsgState(msWarn);
    Leave();
    EXPECT_EQ(edit->MsgState(), msWarn); // a warning outlives the focus
}

TEST_F(EditProtocolTest, TheLabelTakesTheStyleOfEachState)
{
    moxEdit* edit = NameEdit();
    vui::AttachedLabel* label = edit->EsLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Name"));
    // The editor is not focused here, so msNone stays msNone. With the focus it would become
    // msNormal and the label would take another style.
    for (const moxMessageStates state : {msWarn, msError, msNone}) {
        edit->SetMsgState(state);
        EXPECT_EQ(LabelBackground(*label), MessageStateStyles(state).background) << int(state);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), MessageStateStyles(state).fontColour);
        EXPECT_EQ(label->font(), MessageStateStyles(state).font);
    }
    EXPECT_EQ(MessageStateStyles(msError).background, QColor(255, 0, 0));
    EXPECT_EQ(MessageStateStyles(msError).fontColour, QColor(Qt::white));
}

TEST_F(EditProtocolTest, TheLabelSitsAboveTheEditorAtItsOffsets)
{
    moxEdit* edit = NameEdit();
    vui::AttachedLabel* label = edit->EsLabel();
    // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 equal to the editor's
    // top means that the two touch without a gap or an overlap.
    EXPECT_EQ(label->geometry().bottom() + 1, edit->geometry().top());
    EXPECT_EQ(label->x(), edit->x());
    EXPECT_EQ(label->width(), edit->width());

    edit->SetEsLabelOffsets(5, -3);
    // The move has to carry the label along with its offsets: 30 + 5 gives x 35, and 80 - 3 gives
    // a lower edge at 77.
    edit->move(30, 80);
    EXPECT_EQ(label->x(), 35);
    EXPECT_EQ(label->geometry().bottom() + 1, 77);

    edit->SetEsLabelVisible(false);
    EXPECT_EQ(edit->EsLabel(), nullptr);
}

TEST_F(EditProtocolTest, MessagesComeFromTheMessageTableWithinItsEntries)
{
    auto messages = MakeCodeList(5, {{1, "Looks fine"}, {2, "Check the name"}, {4, "A name is required"}});
    moxEdit* edit = NameEdit();

    edit->SetMsgState(msError);
    EXPECT_EQ(edit->GetMessageText(), QString()); // no message table
    edit->SetMsgTable(messages.get());
    EXPECT_EQ(edit->GetMessageText(), QString()); // code -1
    edit->SetMsgError(4);
    EXPECT_EQ(edit->GetMessageText(), QStringLiteral("A name is required"));
    EXPECT_EQ(edit->toolTip(), QStringLiteral("A name is required"));
    EXPECT_EQ(edit->EsLabel()->toolTip(), QStringLiteral("A name is required"));
    edit->SetMsgError(5); // moxEdit takes codes past the table; the message stays empty
    EXPECT_EQ(edit->MsgError(), 5);
    EXPECT_EQ(edit->GetMessageText(), QString());

    // Each state reads its own code: msWarn now finds entry 2 although the error code is still 5,
    // and msNone shows no text although both codes stay set.
    edit->SetMsgWarn(2);
    edit->SetMsgState(msWarn);
    EXPECT_EQ(edit->GetMessageText(), QStringLiteral("Check the name"));
    edit->SetMsgState(msNone);
    EXPECT_EQ(edit->GetMessageText(), QString());
}

TEST_F(EditProtocolTest, EnteringWithAStandingMessageShowsItOnTheMessageLine)
{
    auto messages = MakeCodeList(5, {{3, "Guests exceed the room"}});
    moxEdit* edit = NameEdit();
    edit->SetMsgTable(messages.get());
    edit->SetMsgWarn(3);
    edit->SetMsgState(msWarn);

    // Entering raises only msNone to msNormal; the standing warning stays, and its text goes out
    // with the label's caption in front.
    Enter(edit);
    ASSERT_EQ(toolBar->messages.size(), 1u);
    EXPECT_EQ(toolBar->messages.back().text, QStringLiteral("Name: Guests exceed the room"));
    EXPECT_EQ(toolBar->messages.back().state, msWarn);
    EXPECT_EQ(edit->MsgState(), msWarn);
}

TEST_F(EditProtocolTest, BindingFollowsTheTableAndTheFieldNamesLetterCase)
{
    auto* unbound = new moxEdit(form.get());
    unbound->SetDataField(QStringLiteral("Name"));
    EXPECT_EQ(unbound->DataField(), QString()); // no table yet

    auto* edit = new moxEdit(form.get());
    edit->SetDataTable(table.get());
    edit->SetDataField(QStringLiteral("nAME"));
    EXPECT_EQ(edit->DataField(), QStringLiteral("nAME"));
    EXPECT_EQ(edit->text(), QStringLiteral("Smith wedding"));
    EXPECT_GE(table->IndexOfUser(edit), 0);

    // A name the table does not have undoes the binding made above: the field name is emptied and
    // the editor leaves the table's list of users.
    edit->SetDataField(QStringLiteral("No Such Field"));
    EXPECT_EQ(edit->DataField(), QString());
    EXPECT_LT(table->IndexOfUser(edit), 0);

    edit->SetDataField(QString(50, u'x'));
    EXPECT_EQ(edit->DataField(), QString());
    EXPECT_EQ(moxTableFieldName(QString(50, u'x')).size(), 45);
}

TEST_F(EditProtocolTest, AnEditorForgetsATableThatGoes)
{
    moxEdit* edit = NameEdit();
    // The table goes first while the form and its editor live on, so the editor must drop its
    // pointer and its field name by itself.
    table.reset();
    EXPECT_EQ(edit->DataTable(), nullptr);
    EXPECT_EQ(edit->DataField(), QString());
}

TEST_F(EditProtocolTest, EscapeInAnUnboundEditorReachesTheForm)
{
    // The catcher is the editors' parent and so receives the keys they leave unhandled.
    auto* catcher = new KeyCatcher(form.get());
    catcher->setGeometry(0, 30, 300, 100);
    catcher->show();
    auto* edit = new moxEdit(catcher);
    edit->setGeometry(10, 10, 150, 22);
    edit->show();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(catcher->keys, std::vector<int>{Qt::Key_Escape});

    auto* bound = new moxEdit(catcher);
    bound->SetDataTable(table.get());
    bound->SetDataField(QStringLiteral("Name"));
    // Here Escape has a change to take back, so the editor uses the key itself and the catcher's
    // count stays at one.
    QTest::keyClicks(bound, QStringLiteral(" party"));
    QTest::keyClick(bound, Qt::Key_Escape);
    EXPECT_EQ(bound->text(), QStringLiteral("Smith wedding"));
    EXPECT_EQ(catcher->keys.size(), 1u); // consumed
}

TEST_F(EditProtocolTest, AReadOnlyEditorNeverWritesAndNeverVetoes)
{
    moxEdit* edit = NameEdit();
    Enter(edit);
    edit->insert(QStringLiteral("x"));
    // Text, modified flag and error state would make a writable editor write on leaving or veto
    // the post; read-only has to override all three.
    edit->setModified(true);
    edit->setReadOnly(true);
    edit->SetMsgState(msError);
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);

    table->Edit();
    table->FieldByName(QStringLiteral("Guests")).SetAsInteger(99);
    EXPECT_TRUE(TryPost());
    EXPECT_EQ(Stored(1, "Name").AsString(), QStringLiteral("Smith wedding"));
}

TEST_F(EditProtocolTest, LeavingWhileTheTableIsClosedWritesNothingAndKeepsTheChangePending)
{
    moxEdit* edit = NameEdit();
    Enter(edit);
    QTest::keyClicks(edit, QStringLiteral("Brown"));
    table->Close();
    Leave();
    EXPECT_TRUE(edit->isModified());
    EXPECT_EQ(Stored(1, "Name").AsString(), QStringLiteral("Smith wedding"));
}

TEST_F(EditProtocolTest, ARecordAnotherProgramHoldsIsRefusedAtTheFirstKeyWithOneBoxAndStaysInBrowse)
{
    vui::ScriptedMessageBoxes boxes;
    // A second Database on the same directory counts as another program, so its locks stand
    // against the fixture's table. No user name is set on it, hence the current user's name in the
    // box.
    vdb::Database otherProgram(m_dir.path());
    vdb::Table holder(otherProgram, QStringLiteral("Bookings.DB"));
    holder.Open();
    holder.Edit(); // row 1 is locked by the other program

    moxEdit* edit = NameEdit();
    const QString before = edit->text();
    Enter(edit);
    QTest::keyClicks(edit, QStringLiteral("Brown"));
    ASSERT_EQ(boxes.Shown().size(), 1u) << "one box, not one per key";
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Record locked by %1.").arg(vos::CurrentUserName()));
    EXPECT_EQ(edit->text(), before) << "nothing was typed into the held record";
    EXPECT_FALSE(edit->isModified());
    EXPECT_EQ(edit->MsgState(), msWarn);
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    Leave();
    EXPECT_EQ(boxes.Shown().size(), 1u);

    holder.Cancel();
    Enter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Brown"));
    EXPECT_TRUE(table->HoldsRecord()) << "the first key took the lock";
    // Lock and edit mode are separate steps: typing takes only the lock, and the table enters edit
    // mode when the text is written on leaving.
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    EXPECT_THROW(holder.Edit(), vdb::RecordLocked);
    Leave();
    EXPECT_EQ(Current("Name").AsString(), QStringLiteral("Brown"));
    EXPECT_TRUE(TryPost());
    holder.Edit(); // the post gave it back
    holder.Cancel();
}

TEST_F(EditProtocolTest, AHoldTakenForAChangeThatIsNotWrittenGoesBackOnEscapeOrLeave)
{
    vdb::Database otherProgram(m_dir.path());
    vdb::Table otherBookings(otherProgram, QStringLiteral("Bookings.DB"));
    otherBookings.Open();
    moxEdit* edit = NameEdit();

    Enter(edit);
    QTest::keyClick(edit, Qt::Key_X);
    ASSERT_TRUE(table->HoldsRecord());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(table->HoldsRecord());
    // Edit would throw RecordLocked if the hold were still there, so getting through this pair of
    // calls is the check.
    otherBookings.Edit();
    otherBookings.Cancel();

    edit->setText(QString(30, u'a')); // the field is full: the next key is refused after the hold
    // setText leaves the modified flag off, and the 31st character does not fit. The editor
    // therefore holds the record with nothing to write, and leaving must still release it.
    QTest::keyClick(edit, Qt::Key_X);
    ASSERT_TRUE(table->HoldsRecord());
    EXPECT_FALSE(edit->isModified());
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    EXPECT_FALSE(table->HoldsRecord());
    otherBookings.Edit();
    otherBookings.Cancel();
}

TEST_F(EditProtocolTest, EndOfSetUpTakesTheSitesPromptAndReportsTheState)
{
    const QString prompts = m_dir.filePath(QStringLiteral("FieldInfo.INI"));
    QFile file(prompts);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Prompts]\nBooking Name=Event title\n");
    // Closing flushes the text to disk before the prompts are looked up in the file.
    file.close();
    SetFieldInfoFile(prompts);

    moxEdit* edit = NameEdit();
    // Differs from the key in the file only in letter case, and must still find its prompt.
    edit->SetUserFieldName(QStringLiteral("booking name"));
    toolBar->statuses.clear();
    edit->Loaded();
    EXPECT_EQ(edit->EsLabelCaption(), QStringLiteral("Event title"));
    EXPECT_EQ(edit->EsLabel()->text(), QStringLiteral("Event title"));
    EXPECT_EQ(toolBar->statuses.size(), 1u);
    SetFieldInfoFile(QString());
}

} // namespace
} // namespace editortest
