/*
 * Checks how text moves between a line editor, its table and the disk, and how the digits-only
 * variant reads and shows numbers. Binding, scrolling and refreshing load the field into the
 * editor; leaving writes a changed text into the current record, and a post commits a pending
 * change before it stores the row. A validation handler can put the editor in error, which keeps
 * the text out of the record and stops the post. Entering selects the whole text, so keys typed
 * afterwards replace it.
 */
#include "components/editors/mxEdit.h"

#include "mxEditProtocolFixture.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace editortest {
namespace {

using enum moxMessageStates;

class EditTest : public EditorTest {
protected:
    moxEdit* NameEdit()
    {
        auto* edit = Bind(new moxEdit(form.get()), "Name");
        edit->SetEsLabelCaption(QStringLiteral("Name"));
        edit->SetEsLabelVisible(true);
        return edit;
    }
};

TEST_F(EditTest, LoadsOnEveryScrollAndShowsNullEmpty)
{
    moxEdit* edit = NameEdit();
    int changes = 0;
    // Connected after the binding, so the first load is not counted: two scrolls and one refresh
    // make the three changes.
    QObject::connect(edit, &QLineEdit::textChanged, [&changes] { ++changes; });
    EXPECT_EQ(edit->text(), QStringLiteral("Smith wedding"));
    table->Next();
    EXPECT_EQ(edit->text(), QStringLiteral("Jones lunch"));
    table->Next();
    EXPECT_EQ(edit->text(), QString());
    // The text is empty before and after, and QLineEdit alone signals only a text that differs, so
    // the editor has to announce the reload itself.
    table->RefreshControls(); // the same value again still tells the form
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditTest, WritesOnlyAChangedValue)
{
    moxEdit* edit = NameEdit();
    Enter(edit);
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse); // nothing typed: no edit mode

    Enter(edit);
    QTest::keyClicks(edit, QStringLiteral("Brown reception"));
    Leave();
    // Leaving changes only the record in memory and puts the table in edit mode; the stored row
    // changes with the post.
    EXPECT_EQ(table->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(Current("Name").AsString(), QStringLiteral("Brown reception"));
    EXPECT_FALSE(edit->isModified());
    table->Post();
    EXPECT_EQ(Stored(1, "Name").AsString(), QStringLiteral("Brown reception"));
}

TEST_F(EditTest, EscapeRestoresTheStoredValueAndJudgesItAgain)
{
    moxEdit* edit = NameEdit();
    int validations = 0;
    edit->OnValidate = [&validations](QObject*) { ++validations; };
    Enter(edit);
    QTest::keyClicks(edit, QStringLiteral("Typo"));
    // The handler above only counts and sets no state, so the return to msNormal has to come from
    // the restore itself.
    edit->SetMsgState(msError);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("Smith wedding"));
    EXPECT_FALSE(edit->isModified());
    EXPECT_EQ(edit->MsgState(), msNormal);
    EXPECT_EQ(validations, 1);
    Leave();
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
}

TEST_F(EditTest, AnErrorVetoesThePostAndKeepsTheValueOutOfTheRecord)
{
    moxEdit* edit = NameEdit();
    // Sets a state in both cases, so that an earlier error is cleared once the text is filled in
    // again.
    edit->OnValidate = [edit](QObject*) { edit->SetMsgState(edit->text().isEmpty() ? msError : msNormal); };
    Enter(edit);
    QTest::keyClick(edit, Qt::Key_Delete); // the whole text was selected
    Leave();
    EXPECT_EQ(edit->MsgState(), msError);
    EXPECT_EQ(LabelBackground(*edit->EsLabel()), QColor(255, 0, 0));
    EXPECT_EQ(toolBar->statuses.back().state, msError);
    EXPECT_EQ(Current("Name").AsString(), QStringLiteral("Smith wedding"));

    // A change to another field gives the table something to post; the editor's error must stop
    // the whole row, so the stored 120 stays.
    table->Edit();
    table->FieldByName(QStringLiteral("Guests")).SetAsInteger(130);
    EXPECT_FALSE(TryPost());
    EXPECT_EQ(Stored(1, "Guests").AsInteger(), 120);

    // The refused post left the table in edit mode with Guests at 130. One post now stores both
    // the new name and that number.
    Enter(edit);
    QTest::keyClicks(edit, QStringLiteral("Smith reception"));
    EXPECT_TRUE(TryPost()); // the pending change is committed before the post
    EXPECT_EQ(Stored(1, "Name").AsString(), QStringLiteral("Smith reception"));
    EXPECT_EQ(Stored(1, "Guests").AsInteger(), 130);
    EXPECT_EQ(edit->MsgState(), msNormal); // the after-post reload, focused
}

TEST_F(EditTest, ScrollingDiscardsAPendingEdit)
{
    moxEdit* edit = NameEdit();
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    table->Next();
    EXPECT_EQ(edit->text(), QStringLiteral("Jones lunch"));
    EXPECT_FALSE(edit->isModified());
    EXPECT_EQ(Stored(1, "Name").AsString(), QStringLiteral("Smith wedding"));
}

TEST_F(EditTest, TheFieldSizeLimitsTypingOnceFocusedUnlessALengthWasSet)
{
    moxEdit* edit = NameEdit();
    Enter(edit);
    EXPECT_EQ(edit->maxLength(), 30);
    QTest::keyClicks(edit, QString(40, u'a'));
    EXPECT_EQ(edit->text(), QString(30, u'a'));

    auto* limited = Bind(new moxEdit(form.get()), "Name", QRect(10, 100, 180, 22));
    // A length set before the first focus wins over the field's 30.
    limited->setMaxLength(12);
    Enter(limited);
    EXPECT_EQ(limited->maxLength(), 12);
}

// The menu's Paste and a drop reach the text without a key: they are refused as typing is, not cut.
TEST_F(EditTest, TextPastedByTheMenuOrDroppedPastTheWidthIsRefusedWithAWarning)
{
    moxEdit* edit = NameEdit();
    const QString stored = edit->text();
    QGuiApplication::clipboard()->setText(QString(40, u'p'));
    // The whole text is selected, so the paste would replace it; 40 characters exceed the field's
    // 30 even then.
    Enter(edit);
    // The menu has to stay alive until the last trigger, since the action found below belongs to
    // it.
    std::unique_ptr<QMenu> menu = edit->ContextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste"))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    EXPECT_EQ(edit->text(), stored) << "nothing pasted, nothing cut";
    EXPECT_EQ(edit->MsgState(), msWarn);
    EXPECT_EQ(edit->GetMessageText(), QStringLiteral("At most 30 characters fit here."));

    QGuiApplication::clipboard()->setText(QStringLiteral("ok"));
    edit->selectAll();
    paste->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("ok")) << "a paste that fits goes in";
    Leave();

    auto* unfocused = Bind(new moxEdit(form.get()), "Name", QRect(10, 100, 180, 22));
    const QString before = unfocused->text();
    QMimeData long40;
    // Both events keep only a pointer to this data, so it must outlive them.
    long40.setText(QString(40, u'd'));
    // Qt hands a drop only to a widget the drag entered.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &long40, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(unfocused, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &long40, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(unfocused, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(unfocused->text(), before);
    EXPECT_EQ(unfocused->GetMessageText(), QStringLiteral("At most 30 characters fit here."));
}

TEST_F(EditTest, AnIdEditTakesDigitsOnly)
{
    auto* id = new moxIntIdEdit(form.get());
    id->show();
    // The refused characters drop out one by one and the digits around them stay: "12a-3" becomes
    // "123".
    QTest::keyClicks(id, QStringLiteral("12a-3"));
    EXPECT_EQ(id->text(), QStringLiteral("123"));
    QTest::keyClick(id, Qt::Key_Backspace);
    EXPECT_EQ(id->text(), QStringLiteral("12"));
    QTest::keyClick(id, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(id, QStringLiteral("7"));
    EXPECT_EQ(id->text(), QStringLiteral("7")) << "a shortcut is not a refused character";
    EXPECT_EQ(id->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(EditTest, AnIdEditReadsAndShowsWholeNumbers)
{
    auto* id = new moxIntIdEdit(form.get());
    const struct {
        QString text;
        int value;
    } reads[] = {{"", 0}, {"42", 42}, {"2147483647", 2147483647}, {"2147483648", 0}, {"-7", -7}, {"1,000", 0}};
    for (const auto& read : reads) {
        // setText goes past the key filter, which is why a minus sign that cannot be typed can
        // still be read.
        id->setText(read.text);
        EXPECT_EQ(id->GetAsInteger(), read.value) << read.text.toStdString();
    }

    id->SetAsInteger(0);
    EXPECT_EQ(id->text(), QStringLiteral("0"));
    // A negative number is shown as 0, although the text "-7" reads back as -7.
    id->SetAsInteger(-1);
    EXPECT_EQ(id->text(), QStringLiteral("0"));
    id->SetAsInteger(1234567);
    EXPECT_EQ(id->text(), QStringLiteral("1234567"));
}

TEST_F(EditTest, AnIdEditBoundToANumberWritesItsText)
{
    auto* guests = Bind(new moxIntIdEdit(form.get()), "Guests");
    EXPECT_EQ(guests->text(), QStringLiteral("120"));
    Enter(guests);
    // The keys replace the selected "120"; appended to it they would give 12095.
    QTest::keyClicks(guests, QStringLiteral("95"));
    Leave();
    EXPECT_EQ(Current("Guests").AsInteger(), 95);
}

} // namespace
} // namespace editortest
