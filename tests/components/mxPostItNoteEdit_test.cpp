/*
 * Drives the stick-on note editor with simulated keys and toolbar clicks and checks what ends up
 * in the notes table. Opening the editor blocks until it is closed, so a test first arms a step,
 * which a timer then plays from inside the modal loop; that step has to end the editing itself.
 * Message boxes are scripted, and an answer is queued before the click that asks the question.
 * Results are read back through separately opened tables, so they show stored data and not the
 * editor's own. The first group of tests calls the editor directly, the second reaches it through
 * the notes menu of a form toolbar.
 */
#include "components/notes/mxPostItNoteEdit.h"

#include "components/editors/mxDateEdit.h"
#include "components/data/mxDateEditText.h"
#include "components/editors/mxLabels.h"
#include "components/textformats/mxFormattedText.h"
#include "mxEditProtocolFixture.h"
#include "mxToolBarFixture.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using T = moxToolBarButtonTypes;
using vbase::Variant;
using Step = std::function<void(TPostItNoteEdit& editor)>;

constexpr int Owner = 101;
constexpr int StoredNote = 900;
const QString NotesFile = QStringLiteral("StickOnNotes.DB");

// Values copied out of a note row, so that they remain usable after the table they came from is
// closed.
struct StoredFields {
    int owner = 0;
    QString ownerTable;
    QString subject;
    // Empty when the stored field is null, which is different from a stored 0.0.
    std::optional<double> tickleDate;
    QString createdBy;
};

// Plays the step once a note editor waits modally for the user; an editor still waiting after the
// step fails the test and is closed.
class ModalNoteEditor {
public:
    // Has to be called before the editor is opened, since the opening call does not return until
    // the editor closes. The zero timer fires once an event loop runs, which is the modal one.
    // Whatever the step captures by reference must still exist at that moment.
    void Arm(Step step)
    {
        // Cleared on each use, so an earlier step cannot make Played() true for this one.
        m_played = false;
        // With m_context as the receiver, a step still pending when this object is destroyed is
        // dropped, and the captured this pointer is not used afterwards.
        QTimer::singleShot(0, &m_context, [this, step = std::move(step)] {
            auto* editor = qobject_cast<TPostItNoteEdit*>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "no note editor is waiting";
                return;
            }
            // Set before the step runs, so a step cut short by a failed ASSERT still counts as
            // played.
            m_played = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
            step(*editor);
            // A failed ASSERT leaves only the step and can skip its closing click. Without this
            // close the modal loop would go on and the test would hang.
            if (editor->ShowingModal() && editor->GetModalResult() == vui::ModalResult::None) {
                ADD_FAILURE() << "the note editor is still shown";
                editor->close();
            }
        });
    }
    bool Played() const { return m_played; }

private:
    QObject m_context;
    bool m_played = false;
};

// Appends to the present text. Focus by Tab selects the whole content of a line edit, so the End
// key comes first; otherwise "Order linen" plus " twice" would become just " twice".
void Type(QWidget* editor, const QString& text)
{
    editor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, text);
}

// Clears by a key press, because the editor should see an edit by the user; a line edit does not
// report textEdited when its text is set from code.
void ClearText(QLineEdit* editor)
{
    editor->setFocus(Qt::TabFocusReason);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
}

// True while the form is up and no ending has been chosen, the same condition under which Arm
// closes a leftover editor.
bool WaitsForTheUser(const TPostItNoteEdit& editor)
{
    return editor.ShowingModal() && editor.GetModalResult() == vui::ModalResult::None;
}

class PostItNoteEditTest : public mxtabletest::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        AddNote(StoredNote, Owner, QStringLiteral("Order linen"));
        // A note of another owner; OwnerSubjects leaves it out.
        AddNote(901, 102, QStringLiteral("Other record"));
        editor = std::make_unique<TPostItNoteEdit>();
    }

    void TearDown() override
    {
        // The editor is destroyed before the base class takes down what it works on.
        editor.reset();
        // The printer is set outside the fixture object and would otherwise carry over into the
        // next test.
        SetNotePrinter({});
        TableTest::TearDown();
    }

    void AddNote(int number, int owner, const QString& subject)
    {
        AddRow(NotesFile, {{QStringLiteral("Transaction Number"), number},
                           {QStringLiteral("Owner Transaction Number"), owner},
                           {QStringLiteral("Owner Table"), QStringLiteral("Items.DB")},
                           {QStringLiteral("Subject"), subject},
                           {QStringLiteral("Tickle Date"), Variant::FromDateTime(45001)}});
    }

    // The owner fields are filled in for stored notes as well, because the editor falls back to a
    // new note for that owner when the number is not found.
    moxNoteEditRequest Request(int noteNumber)
    {
        moxNoteEditRequest request;
        request.database = &Db();
        request.notesTableName = NotesFile;
        request.noteTransactionNumber = noteNumber;
        request.ownerTransactionNumber = Owner;
        request.ownerTable = QStringLiteral("Items.DB");
        request.ownerDescription = QStringLiteral("Item 101, Chairs");
        return request;
    }

    // Opens the editor on the note (0: a new one) and plays the step while it is shown.
    void Edit(int noteNumber, Step step)
    {
        modal.Arm(std::move(step));
        // Returns only after the step has ended the editing, so the checks below see the closed
        // editor. One editor object goes through many such calls in the tests that loop.
        editor->EditNote(Request(noteNumber));
        EXPECT_TRUE(modal.Played());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(editor->tblNote->Active()) << "the editor keeps no table between uses";
    }

    // The subjects of the owner's notes as stored, sorted.
    QStringList OwnerSubjects()
    {
        vdb::Table notes(Db(), NotesFile);
        notes.Open();
        QStringList subjects;
        for (notes.First(); !notes.Eof(); notes.Next())
            if (notes.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger() == Owner)
                subjects << notes.FieldByName(QStringLiteral("Subject")).AsString();
        // Sorting makes the expected lists independent of the note numbers: "Call florist" comes
        // before "Order linen" although it is stored later.
        subjects.sort();
        return subjects;
    }

    // Searches the notes of all owners, unlike OwnerSubjects, and gives nothing when no note has
    // the subject.
    std::optional<StoredFields> ReadNote(const QString& subject)
    {
        vdb::Table notes(Db(), NotesFile);
        notes.Open();
        if (!notes.Locate(QStringLiteral("Subject"), subject))
            return std::nullopt;
        // A reference into the local table; the values are copied into the result before that
        // table goes away.
        const vdb::Field& tickle = notes.FieldByName(QStringLiteral("Tickle Date"));
        return StoredFields{notes.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(),
                            notes.FieldByName(QStringLiteral("Owner Table")).AsString(),
                            notes.FieldByName(QStringLiteral("Subject")).AsString(),
                            tickle.IsNull() ? std::nullopt : std::optional<double>(tickle.AsDateTime()),
                            notes.FieldByName(QStringLiteral("Created By")).AsString()};
    }

    static bool Enabled(const TPostItNoteEdit& form, T button)
    {
        return form.ToolBar->ButtonAction(button)->isEnabled();
    }

    editortest::PinnedRegionalSettings regional;
    // Shown() keeps growing through a test, so the size checks count the boxes of all editors
    // opened so far in it.
    vui::ScriptedMessageBoxes boxes;
    ModalNoteEditor modal;
    std::unique_ptr<TPostItNoteEdit> editor;
};

TEST_F(PostItNoteEditTest, TheFormIsTheStickOnNoteWithItsTitleFromTheRequest)
{
    EXPECT_EQ(editor->windowTitle(), "Stick-On Note");
    EXPECT_EQ(editor->lblTitle->CaptionLines(), QStringList{"Stick-On Note"});
    EXPECT_EQ(editor->size(), QSize(TPostItNoteEdit::ClientWidth, TPostItNoteEdit::ClientHeight));
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(editor->KeyPreview());
    for (const T button :
         {T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbVoid, T::tbbClose, T::tbbStatus})
        EXPECT_TRUE(editor->ToolBar->ShownButtons().Contains(button)) << int(button);
    for (const T button : {T::tbbZoomIn, T::tbbInsert, T::tbbRefresh, T::tbbZoomOut})
        EXPECT_FALSE(editor->ToolBar->ShownButtons().Contains(button)) << int(button);
    // No note is open yet, so there is nothing to print or to spell-check.
    EXPECT_FALSE(Enabled(*editor, T::tbbPrint));
    EXPECT_FALSE(Enabled(*editor, T::tbbSpell));

    // Starts from two lines to show that the description replaces the whole caption and not just
    // its first line.
    editor->lblTitle->SetCaptionLines({"two", "lines"});
    editor->SetOwnerDescription("Order #1001");
    EXPECT_EQ(editor->lblTitle->CaptionLines(), QStringList{"Order #1001"});

    Edit(StoredNote, [](TPostItNoteEdit& shown) {
        EXPECT_EQ(shown.lblTitle->CaptionLines(), QStringList{"Item 101, Chairs"});
        EXPECT_EQ(shown.edtSubject->text(), "Order linen");
        EXPECT_EQ(shown.edtTickleDate->Date(), 45001);
        EXPECT_EQ(QApplication::focusWidget(), shown.edtTickleDate);
        // Ends the modal wait; EditNote returns after this.
        shown.close();
    });
}

// The ways out of the editor. CloseWindow closes the form itself, CloseButton goes through the
// toolbar, and VoidYes is the Void button with its question answered Yes.
enum class Ending { Save, Cancel, CloseWindow, CloseButton, VoidYes };

// One run of the editor: which note is opened, whether the subject is emptied or typed into, how
// the editing ends, and what is stored then.
struct EndingCase {
    const char* name;
    bool newNote;
    bool emptySubject;
    Ending ending;
    QStringList stored; // the owner's subjects afterwards
};

TEST_F(PostItNoteEditTest, EveryWayOfEndingSettlesTheNote)
{
    const QStringList untouched{"Order linen"};
    // Save and both ways of closing store the change, while Cancel drops it. Closing with an empty
    // subject drops it as well: a new note is not stored and a stored one keeps "Order linen".
    // Void removes a stored note, leaving an empty list, and abandons a new one.
    const EndingCase cases[] = {
        {"new, Save", true, false, Ending::Save, {"Call florist", "Order linen"}},
        {"new, Cancel", true, false, Ending::Cancel, untouched},
        {"new, window closed", true, false, Ending::CloseWindow, {"Call florist", "Order linen"}},
        {"new, Close", true, false, Ending::CloseButton, {"Call florist", "Order linen"}},
        {"new without subject, window closed", true, true, Ending::CloseWindow, untouched},
        {"new without subject, Close", true, true, Ending::CloseButton, untouched},
        {"new, Void", true, false, Ending::VoidYes, untouched},
        {"stored, Save", false, false, Ending::Save, {"Order linen twice"}},
        {"stored, Cancel", false, false, Ending::Cancel, untouched},
        {"stored, window closed", false, false, Ending::CloseWindow, {"Order linen twice"}},
        {"stored without subject, window closed", false, true, Ending::CloseWindow, untouched},
        {"stored, Void", false, false, Ending::VoidYes, {}},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.newNote ? 0 : StoredNote, [&](TPostItNoteEdit& shown) {
            // A new note is already being inserted when the form appears; a stored one is only
            // browsed until something is typed.
            EXPECT_EQ(shown.tblNote->State(), c.newNote ? vdb::DataSetState::Insert : vdb::DataSetState::Browse);
            if (c.emptySubject)
                ClearText(shown.edtSubject);
            else
                Type(shown.edtSubject, c.newNote ? QStringLiteral("Call florist") : QStringLiteral(" twice"));
            // An empty subject is the one error the toolbar counts here, for a cleared stored note
            // as well as for a new one.
            EXPECT_EQ(shown.ToolBar->ErrorCount(), c.emptySubject ? 1 : 0);
            switch (c.ending) {
            case Ending::Save: ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbSave)); break;
            case Ending::Cancel: ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbCancel)); break;
            case Ending::CloseWindow: shown.close(); break;
            case Ending::CloseButton: ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbClose)); break;
            case Ending::VoidYes:
                // Queued first, because the question comes up while ClickButton is still running.
                boxes.Answer(vui::ModalResult::Yes);
                ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbVoid));
                break;
            }
        });
        EXPECT_EQ(OwnerSubjects(), c.stored);
        // Put back for the next case.
        vdb::Table notes(Db(), NotesFile);
        notes.Open();
        // Each pass deletes the first match until none is left. Adding note 900 again would fail
        // while a row with that number is still stored.
        while (notes.Locate(QStringLiteral("Owner Transaction Number"), Owner))
            notes.Delete();
        AddNote(StoredNote, Owner, QStringLiteral("Order linen"));
    }
    // Of the twelve cases, only the two Void ones may ask anything; closing with an empty subject
    // drops the edit without a message.
    EXPECT_EQ(boxes.Shown().size(), 2u) << "only the two Void questions";
}

TEST_F(PostItNoteEditTest, ANewNoteIsStoredForItsOwnerWithoutATickleDate)
{
    Edit(0, [](TPostItNoteEdit& shown) {
        EXPECT_EQ(shown.edtTickleDate->text(), "");
        Type(shown.edtSubject, "Call florist");
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbSave));
    });
    const std::optional<StoredFields> note = ReadNote("Call florist");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->owner, Owner);
    EXPECT_EQ(note->ownerTable, "Items.DB");
    // The empty date is stored as zero and not as null; a null field would be read as an empty
    // optional and fail here.
    EXPECT_EQ(note->tickleDate, 0.0);
    EXPECT_EQ(note->createdBy, "tester");
}

TEST_F(PostItNoteEditTest, AStoredTickleDateLeftUntouchedSavesUnderEveryLocale)
{
    // A format with month names, so the date text is not made of digits and separators alone.
    vbase::DateTimeFormats named;
    named.shortDateFormat = QStringLiteral("d MMM yyyy");
    const struct {
        const char* name;
        vbase::DateTimeFormats dates;
    } cases[] = {
        {"C", vbase::RegionalSettings::FromLocale(QLocale::c()).dates},
        {"en_US", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates))},
        {"de_DE", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::German, QLocale::Germany))},
        {"month names", named},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the editor opens, so that the date is written in this format when the note is
        // loaded.
        vbase::SetDateTimeFormats(c.dates);
        Edit(StoredNote, [&](TPostItNoteEdit& shown) {
            EXPECT_EQ(shown.edtTickleDate->text(), FormatEditDate(45001, c.dates));
            // Leaving the field with Tab without typing must not turn its text into an error. A
            // date that could not be read back in its own format would also disable Save.
            QTest::keyClick(shown.edtTickleDate, Qt::Key_Tab);
            EXPECT_NE(shown.edtTickleDate->MsgState(), moxMessageStates::msError);
            EXPECT_TRUE(shown.ToolBar->Button(T::tbbSave)->isEnabled());
            // Something has to change for the save to store; the new subject is also how the note
            // is found afterwards.
            Type(shown.edtSubject, "!");
            ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbSave));
        });
        const std::optional<StoredFields> note = ReadNote("Order linen!");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->tickleDate, 45001.0);
        vdb::Table notes(Db(), NotesFile);
        notes.Open();
        // Restores the original subject. Without it the next case would end with "Order linen!!"
        // and ReadNote would not find the note.
        while (notes.Locate(QStringLiteral("Owner Transaction Number"), Owner))
            notes.Delete();
        AddNote(StoredNote, Owner, QStringLiteral("Order linen"));
    }
}

TEST_F(PostItNoteEditTest, ANoteThatIsGoneOpensAsANewNote)
{
    // Number 950 has no row, so the editor starts inserting instead of reporting an error.
    Edit(StoredNote + 50, [](TPostItNoteEdit& shown) {
        EXPECT_EQ(shown.tblNote->State(), vdb::DataSetState::Insert);
        EXPECT_EQ(shown.edtSubject->text(), "");
        shown.close();
    });
    // The form was closed with an empty subject, so the new note is dropped.
    EXPECT_EQ(OwnerSubjects(), QStringList{"Order linen"});
}

TEST_F(PostItNoteEditTest, AnEmptySubjectIsAnErrorThatRefusesSave)
{
    Edit(0, [&](TPostItNoteEdit& shown) {
        EXPECT_EQ(shown.edtSubject->MsgState(), moxMessageStates::msError);
        EXPECT_FALSE(shown.ToolBar->Button(T::tbbSave)->isEnabled());
        // Answers the box that appears when Save is clicked in spite of the error.
        boxes.Answer(vui::ModalResult::Ok);
        // ClickButton returns true even though the save is refused, so the outcome is read from
        // the box and from the form still waiting.
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbSave));
        EXPECT_EQ(boxes.Shown().size(), 1u) << "the toolbar refuses to save";
        EXPECT_TRUE(WaitsForTheUser(shown));

        Type(shown.edtSubject, "x");
        EXPECT_EQ(shown.edtSubject->MsgState(), moxMessageStates::msNormal) << "normal while focused";
        EXPECT_TRUE(shown.ToolBar->Button(T::tbbSave)->isEnabled());
        // Moving the focus away takes the subject from the normal state, which it has while being
        // typed in, to no state at all.
        shown.edtTickleDate->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(shown.edtSubject->MsgState(), moxMessageStates::msNone);
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbCancel));
    });
}

TEST_F(PostItNoteEditTest, VoidAnsweredNoOrCancelKeepsTheNoteAndTheForm)
{
    for (const bool newNote : {true, false}) {
        for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << "new " << newNote << " answer " << int(answer));
            Edit(newNote ? 0 : StoredNote, [&](TPostItNoteEdit& shown) {
                // Makes sure there is an edit to lose: the checks after the answer require it to
                // be still pending.
                Type(shown.edtSubject, "Call florist");
                boxes.Answer(answer);
                ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbVoid));
                EXPECT_EQ(boxes.LastText(), "Remove this note?");
                EXPECT_EQ(boxes.Shown().back().Buttons, vui::MessageButtons::YesNoCancel);
                EXPECT_TRUE(WaitsForTheUser(shown));
                EXPECT_TRUE(shown.tblNote->Editing());
                // Drops the typed text, so the four passes start from the same stored note and
                // nothing has to be put back.
                ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbCancel));
            });
            EXPECT_EQ(OwnerSubjects(), QStringList{"Order linen"});
        }
    }
}

// The note has its number from the moment the form opens, so a row added meanwhile with that
// number makes the post fail. The form then closes as after a normal save, and the typed note is
// lost.
TEST_F(PostItNoteEditTest, AFailedSaveClosesWithoutStoringAndWithoutAMessage)
{
    Edit(0, [&](TPostItNoteEdit& shown) {
        Type(shown.edtSubject, "Call florist");
        // Another row takes the new note's number before it is posted.
        const int number = shown.tblNote->FieldByName("Transaction Number").AsInteger();
        AddRow(NotesFile, {{QStringLiteral("Transaction Number"), number},
                           {QStringLiteral("Owner Transaction Number"), 555},
                           {QStringLiteral("Subject"), QStringLiteral("Taken")}});
        // True only says that the button was clicked; the failed post shows in the stored rows
        // below.
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbSave));
    });
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(OwnerSubjects(), QStringList{"Order linen"});
    // The row that took the number is still there and was not overwritten by the note.
    EXPECT_TRUE(ReadNote("Taken"));
}

TEST_F(PostItNoteEditTest, AVoidThatFailsLeavesTheFormOpenWithoutAMessage)
{
    Edit(StoredNote, [&](TPostItNoteEdit& shown) {
        vdb::Table other(Db(), NotesFile);
        other.Open();
        ASSERT_TRUE(other.Locate("Transaction Number", StoredNote));
        other.Edit(); // holds the note's lock
        boxes.Answer(vui::ModalResult::Yes);
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbVoid));
        // Unlike a failed save, a failed Void keeps the form open, so the user still has the note.
        EXPECT_TRUE(WaitsForTheUser(shown));
        EXPECT_EQ(boxes.Shown().size(), 1u) << "only the question";
        // Releases the lock before the form is closed, so that closing does not meet it.
        other.Cancel();
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbClose));
    });
    EXPECT_EQ(OwnerSubjects(), QStringList{"Order linen"});
}

TEST_F(PostItNoteEditTest, PrintNeedsTheReportEngineAndASavedNote)
{
    Edit(StoredNote, [&](TPostItNoteEdit& shown) {
        // Without a printer installed the button stays disabled even for a stored note.
        EXPECT_FALSE(Enabled(shown, T::tbbPrint));
        EXPECT_EQ(shown.ToolBar->ButtonAction(T::tbbPrint)->toolTip(), "Not available yet");
        shown.close();
    });

    std::vector<QString> printed;
    // Keeps a reference to the local list, so it must not be called after this test; TearDown
    // removes it.
    SetNotePrinter([&](TPostItNoteEdit& shown) { printed.push_back(shown.edtSubject->text()); });
    Edit(0, [&](TPostItNoteEdit& shown) {
        EXPECT_FALSE(Enabled(shown, T::tbbPrint)) << "not before the new note is saved";
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbCancel));
    });
    Edit(StoredNote, [&](TPostItNoteEdit& shown) {
        EXPECT_TRUE(Enabled(shown, T::tbbPrint));
        EXPECT_EQ(shown.ToolBar->ButtonAction(T::tbbPrint)->toolTip(), "Print");
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbPrint));
        shown.close();
    });
    // Exactly one entry: the click reached the printer once, with the stored note's form.
    EXPECT_EQ(printed, std::vector<QString>{"Order linen"});
}

TEST_F(PostItNoteEditTest, SpellCheckIsOfferedWhileTheNoteTextHasTheFocus)
{
    Edit(StoredNote, [&](TPostItNoteEdit& shown) {
        // The focus starts on the tickle date, not on the note text.
        EXPECT_FALSE(Enabled(shown, T::tbbSpell));
        shown.edtNote->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(Enabled(shown, T::tbbSpell));
        shown.edtSubject->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(Enabled(shown, T::tbbSpell));
        // Closes with the focus on the note text, so the next showing proves that neither the
        // focus nor the enabled button is carried over.
        shown.edtNote->setFocus(Qt::TabFocusReason);
        shown.close();
    });
    Edit(StoredNote, [&](TPostItNoteEdit& shown) {
        EXPECT_FALSE(Enabled(shown, T::tbbSpell)) << "a new showing starts on the tickle date";
        shown.close();
    });
}

// The editor as the form toolbars open it from their notes menu.
class ToolBarNoteEditorTest : public toolbartest::ToolBarTest {
protected:
    void SetUp() override
    {
        ToolBarTest::SetUp();
        InstallPostItNoteEditor();
        // Supplies the title of the editor from the owner's number: 101 gives "Item 101".
        table->OnGetNoteDescription = [](int tNo, QString& text) { text = QStringLiteral("Item %1").arg(tNo); };
    }

    void TearDown() override
    {
        // Takes the editor out again, since the setting does not belong to this fixture and would
        // reach later tests.
        SetNoteEditor({});
        ToolBarTest::TearDown();
    }

    // Menu texts without separators. "New Note" comes first and the subjects of the record's notes
    // follow.
    QStringList NoteItems() const
    {
        QStringList texts;
        for (const QAction* item : toolBar->NotesMenu()->actions())
            if (!item->isSeparator())
                texts << item->text();
        return texts;
    }

    vui::ScriptedMessageBoxes boxes;
    ModalNoteEditor modal;
};

TEST_F(ToolBarNoteEditorTest, NewNoteOpensTheEditorOnANewNoteOfTheRecord)
{
    moxControlPanel panel;
    toolBar->SetControlPanel(&panel);
    toolBar->SetMonitorTable(table.get());
    modal.Arm([&](TPostItNoteEdit& shown) {
        // The toolbar and its control panel are blocked while the editor is open and must be
        // usable again once trigger() has returned.
        EXPECT_FALSE(toolBar->isEnabled());
        EXPECT_FALSE(panel.isEnabled());
        EXPECT_EQ(shown.lblTitle->CaptionLines(), QStringList{"Item 101"});
        EXPECT_EQ(shown.ToolBar->ReturnForm(), form.get());
        EXPECT_EQ(shown.tblNote->State(), vdb::DataSetState::Insert);
        Type(shown.edtSubject, "Call florist");
        ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbSave));
    });
    // The first action is "New Note". The call returns only after the armed step has saved and
    // closed the editor.
    toolBar->NotesMenu()->actions().first()->trigger();
    EXPECT_TRUE(modal.Played());
    EXPECT_TRUE(toolBar->isEnabled());
    EXPECT_TRUE(panel.isEnabled());
    // The menu lists the new note without the monitored table being set again.
    EXPECT_EQ(NoteItems(), (QStringList{"New Note", "Call florist"}));

    vdb::Table notes(Db(), QStringLiteral("StickOnNotes.DB"));
    notes.Open();
    ASSERT_TRUE(notes.Locate("Subject", QStringLiteral("Call florist")));
    EXPECT_EQ(notes.FieldByName("Owner Transaction Number").AsInteger(), 101);
    EXPECT_EQ(notes.FieldByName("Owner Table").AsString(), "Items.DB");
}

TEST_F(ToolBarNoteEditorTest, ANoteItemOpensThatNoteAndTheMenuShowsItsChange)
{
    AddRow(QStringLiteral("StickOnNotes.DB"), {{QStringLiteral("Transaction Number"), 900},
                                               {QStringLiteral("Owner Transaction Number"), 101},
                                               {QStringLiteral("Owner Table"), QStringLiteral("Items.DB")},
                                               {QStringLiteral("Subject"), QStringLiteral("Order linen")},
                                               {QStringLiteral("Tickle Date"), Variant::FromDateTime(0)}});
    // Set after the note is stored, so the menu already contains it.
    toolBar->SetMonitorTable(table.get());
    ASSERT_EQ(NoteItems(), (QStringList{"New Note", "Order linen"}));
    // The second round goes through the menu as it stands after the first save, so a menu entry
    // left on an outdated state would show.
    for (const QString& added : {QStringLiteral(" now"), QStringLiteral(" again")}) {
        modal.Arm([&](TPostItNoteEdit& shown) {
            EXPECT_EQ(shown.tblNote->FieldByName("Transaction Number").AsInteger(), 900);
            EXPECT_EQ(shown.lblTitle->CaptionLines(), QStringList{"Item 101"});
            Type(shown.edtSubject, added);
            ASSERT_TRUE(shown.ToolBar->ClickButton(T::tbbSave));
        });
        // Fetched anew in each round, because the menu's actions may have been replaced after the
        // previous save.
        toolBar->NotesMenu()->actions().last()->trigger();
        EXPECT_TRUE(modal.Played());
    }
    EXPECT_EQ(NoteItems(), (QStringList{"New Note", "Order linen now again"}));
}

} // namespace
