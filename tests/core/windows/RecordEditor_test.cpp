/*
 * Runs a minimal TRecordEditor on a formulas table with two stored rows and checks what saving,
 * cancelling and closing do to the record, the launch result, the message boxes and the life of
 * the window. A test calls Open, types a name, queues the user's answers in m_boxes and then acts,
 * in that order, because a box is answered while the action is still running. Outcomes are read
 * through tables opened apart from the editor's own, so an edit that was not posted does not show
 * as stored. A closed editor is deleted by a posted event, and Freed delivers that event.
 */
#include "core/windows/RecordEditor.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/FormTexts.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/Abort.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

const QString EditorArea = QStringLiteral("Package Formulas");
const QString EditedFile = QStringLiteral("PackagePriceAllocationFormulas.db");

// The smallest editor on the base: a formula's name.
class FormulaEditor final : public TRecordEditor {
public:
    // LoadControls and OpenFormTables come last, when the table, the toolbar, the edit and the
    // OnShow handler are all in place.
    explicit FormulaEditor(TRecordEditorKind kind) : TRecordEditor(std::move(kind), nullptr)
    {
        TMainDatabase& module = RequireMainDatabase();
        setWindowTitle(QStringLiteral("Formula"));
        Formula = new moxTable(module.db(), module.PackageFormulas.TableName(), this);
        Formula->SetMonitor(&module.PackageFormulas);
        SetRecord(*Formula);
        ToolBar->SetShownButtons({moxToolBarButtonTypes::tbbSave, moxToolBarButtonTypes::tbbCancel,
                                  moxToolBarButtonTypes::tbbClose, moxToolBarButtonTypes::tbbStatus});
        Name = new moxEdit(this);
        Name->SetDataTable(Formula);
        Name->SetDataField(QStringLiteral("Name"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(ToolBar);
        layout->addWidget(Name);
        // The record is picked on show and not in the constructor, because the launch id is
        // attached only after construction. An id below 1, such as 0, appends a new row; 10 goes
        // to the stored one.
        OnShow = [this] {
            // A repeated show must not append a second row or leave the record being edited.
            if (m_opened)
                return;
            m_opened = true;
            if (LaunchId() < 1)
                Formula->Append();
            else
                Formula->Locate(QStringLiteral("Transaction Number"), LaunchId());
            Formula->RefreshControls();
        };
        LoadControls();
        OpenFormTables(*this);
    }

    // Leaves the record as it is once the focus has left the field: text set in code is marked
    // modified by hand and then written to the field.
    void Type(const QString& name)
    {
        Name->setText(name);
        Name->setModified(true);
        Name->WriteToField();
    }
    // Typed with the focus still in the editor: nothing is in the record yet.
    void TypeWithoutLeaving(const QString& name)
    {
        // Without WriteToField the record gets this text only if the closing code writes it first.
        Name->setFocus();
        Name->setText(name);
        Name->setModified(true);
    }
    // An edit in this state counts as one error on the toolbar, and saving and closing then take
    // their error paths.
    void ShowError() { Name->SetMsgState(moxMessageStates::msError); }

    moxTable* Formula = nullptr;
    moxEdit* Name = nullptr;
    // Runs inside a save, before the post; an exception thrown here stops the post. Empty means no
    // hook.
    std::function<void()> BeforeEachPost;
    int Saves = 0;
    int ShownAgain = 0;

private:
    void BeforePost() override
    {
        // Calling an empty std::function throws, which would turn a plain save into a failed one.
        if (BeforeEachPost)
            BeforeEachPost();
    }
    void RecordSaved() override { ++Saves; }
    void ShowRecord() override { ++ShownAgain; }

    bool m_opened = false;
};

// Keeps one editor at a time. m_form is a QPointer and becomes null when the editor deletes
// itself, so the deletes in Open, RestoreRows and TearDown then do nothing.
class RecordEditorTest : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        vdb::Table rows(Db(), EditedFile);
        rows.Open();
        for (const auto& [number, name] : {std::pair{10, "Buffet"}, std::pair{20, "Banquet"}}) {
            rows.Append();
            rows.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(number);
            rows.FieldByName(QStringLiteral("Name")).SetAsString(QString::fromLatin1(name));
            rows.Post();
        }
        LogIn(2);
    }

    void TearDown() override
    {
        // The editor goes while the database that its table uses still exists.
        delete m_form.data();
        SetLoggedInUser({});
        MainDatabaseTest::TearDown();
    }

    void LogIn(int level)
    {
        VelmoraGlobals::Instance().UseSecurity = true;
        QByteArray rights(255, 0);
        // One byte per area: the code list gives the position of EditorArea, and the other 254
        // bytes stay 0.
        rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(EditorArea)] = static_cast<char>(level);
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = rights});
    }

    static TRecordEditorKind Kind(bool closesOnSave = true, bool saysVeto = true)
    {
        return {.RightsArea = EditorArea,
                .Records = QStringLiteral("formulas"),
                .Record = QStringLiteral("formula"),
                .ClosesOnSave = closesOnSave,
                .SaysVeto = saysVeto};
    }

    // The editor launched on the formula (0: a new one) and shown.
    FormulaEditor& Open(int id, TRecordEditorKind kind = Kind())
    {
        delete m_form.data();
        // Cleared after the old editor is gone, since that one points to it; Result then shows
        // only what the new editor reports.
        m_info = {};
        m_info.Id = id;
        m_form = new FormulaEditor(std::move(kind));
        m_form->SetTagPointer(&m_info);
        m_form->show();
        return *m_form;
    }

    // Whether the editor freed itself.
    bool Freed()
    {
        // Posted deletions are delivered by hand, as the test runs no event loop. After a true
        // result the reference from Open must not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_form.isNull();
    }

    QString StoredName(int number)
    {
        vdb::Table rows(Db(), EditedFile);
        rows.Open();
        // A missing row gives a null string, which compares equal to an empty name.
        return rows.Locate(QStringLiteral("Transaction Number"), number)
                   ? rows.FieldByName(QStringLiteral("Name")).AsString()
                   : QString();
    }

    // Back to the two formulas as they were stored.
    void RestoreRows()
    {
        // An editor kept open by a Cancel answer still has a pending edit; it goes before its row
        // is rewritten.
        delete m_form.data();
        vdb::Table rows(Db(), EditedFile);
        rows.Open();
        for (rows.First(); !rows.Eof();) {
            const int number = rows.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            if (number != 10 && number != 20) {
                // Delete leaves the cursor on the following row, so a Next here would skip one.
                rows.Delete();
                continue;
            }
            rows.Edit();
            rows.FieldByName(QStringLiteral("Name"))
                .SetAsString(number == 10 ? QStringLiteral("Buffet") : QStringLiteral("Banquet"));
            rows.Post();
            rows.Next();
        }
    }

    int StoredCount()
    {
        vdb::Table rows(Db(), EditedFile);
        rows.Open();
        return rows.RecordCount();
    }

    vui::ScriptedMessageBoxes m_boxes;
    TFormLaunchInfo m_info;
    QPointer<FormulaEditor> m_form;
};

// Each case stops Save for a different reason and then expects the same: the record still in edit
// with the typed name, the stored row untouched, Result 0 and no RecordSaved call.
TEST_F(RecordEditorTest, ARefusedSaveSaysWhyAndKeepsTheEdit)
{
    struct Case {
        const char* what;
        int level;
        bool errors;
        std::function<void()> beforePost;
        bool saysVeto;
        QString said;
    };
    const QString refused = QStringLiteral("You may not change formulas; the changes are kept until you cancel them.");
    const QString errors = QStringLiteral("The formula has errors and was not saved.");
    // An Abort is reported with the errors message if SaysVeto is set and not at all otherwise,
    // while the text of the runtime_error in the last case goes into its message.
    const auto veto = [] { throw vbase::Abort(); };
    const Case cases[] = {
        {"no right", 1, false, {}, true, refused},
        {"errors", 2, true, {}, true, errors},
        {"a veto", 2, false, veto, true, errors},
        {"a quiet veto", 2, false, veto, false, QString()},
        {"a failure", 2, false, [] { throw std::runtime_error("The disk is full."); }, true,
         QStringLiteral("The formula was not saved: The disk is full.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogIn(c.level);
        FormulaEditor& form = Open(10, Kind(true, c.saysVeto));
        form.Type(QStringLiteral("Changed"));
        if (c.errors) {
            form.ShowError();
            ASSERT_EQ(form.ToolBar->ErrorCount(), 1);
        }
        form.BeforeEachPost = c.beforePost;
        const std::size_t asked = m_boxes.Shown().size();
        EXPECT_FALSE(form.Save());
        EXPECT_EQ(m_boxes.Shown().size() - asked, c.said.isEmpty() ? 0u : 1u);
        if (!c.said.isEmpty()) {
            EXPECT_EQ(m_boxes.LastText(), c.said);
        }
        EXPECT_TRUE(form.Formula->Editing()) << "the edit is kept";
        EXPECT_EQ(form.Formula->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Changed"));
        EXPECT_EQ(StoredName(10), QStringLiteral("Buffet"));
        EXPECT_EQ(m_info.Result, 0);
        EXPECT_EQ(form.Saves, 0);
    }
}

// Id 0 starts a new row, so the save takes the count from 2 to 3 and the number given to the row
// becomes the launch result.
TEST_F(RecordEditorTest, ASaveMakesTheRecordsNumberTheResultAndWithNothingPendingWritesNothing)
{
    FormulaEditor& form = Open(0);
    form.Type(QStringLiteral("Picnic"));
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(StoredCount(), 3);
    const int number = form.Formula->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    EXPECT_GT(number, 0);
    EXPECT_EQ(m_info.Result, number);
    EXPECT_EQ(StoredName(number), QStringLiteral("Picnic"));
    EXPECT_EQ(form.Saves, 1);

    // A save with nothing pending counts as done: it returns true but does not call RecordSaved.
    EXPECT_TRUE(form.Save());
    EXPECT_EQ(form.Saves, 1) << "nothing was pending";
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Both kinds store the name and report 10 as the result; with CloseOnSave on, the editor's own
// ClosesOnSave decides whether the window goes too.
TEST_F(RecordEditorTest, CloseOnSaveClosesTheEditorWhichSavesOnClosingUnlessItSavesInPlace)
{
    VelmoraGlobals::Instance().CloseOnSave = true;
    for (const bool closesOnSave : {true, false}) {
        SCOPED_TRACE(closesOnSave);
        FormulaEditor& form = Open(10, Kind(closesOnSave));
        form.Type(closesOnSave ? QStringLiteral("Closed") : QStringLiteral("In place"));
        EXPECT_TRUE(form.Save());
        EXPECT_EQ(StoredName(10), closesOnSave ? QStringLiteral("Closed") : QStringLiteral("In place"));
        EXPECT_EQ(m_info.Result, 10);
        EXPECT_EQ(Freed(), closesOnSave);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Errors bring up ErrorsQuestion in place of the question about saving. No keeps the window and
// the pending edit; Yes closes without writing, so the stored name stays Buffet.
TEST_F(RecordEditorTest, ClosingWithErrorsAsksFirstAndOnlyYesDropsTheEdit)
{
    FormulaEditor& form = Open(10);
    form.Type(QStringLiteral("Changed"));
    form.ShowError();
    m_boxes.Answer(vui::ModalResult::No);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(vcore::ErrorsQuestion));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Formula->Editing());

    m_boxes.Answer(vui::ModalResult::Yes);
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(Freed());
    EXPECT_EQ(StoredName(10), QStringLiteral("Buffet"));
    EXPECT_EQ(m_boxes.Shown().size(), 2u);
}

// Yes starts a save, the veto stops it, and the failed save in turn stops the close, so close
// returns false and nothing typed is lost.
TEST_F(RecordEditorTest, AClosingSaveThatIsRefusedKeepsTheEditorOpen)
{
    FormulaEditor& form = Open(10);
    form.Type(QStringLiteral("Changed"));
    form.BeforeEachPost = [] { throw vbase::Abort(); };
    m_boxes.Answer(vui::ModalResult::Yes); // save the changes
    EXPECT_FALSE(form.close());
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("The formula has errors and was not saved."));
    EXPECT_FALSE(Freed());
    EXPECT_TRUE(form.Formula->Editing());

    form.BeforeEachPost = nullptr;
    m_boxes.Answer(vui::ModalResult::Yes);
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(Freed());
    EXPECT_EQ(StoredName(10), QStringLiteral("Changed"));
}

TEST_F(RecordEditorTest, CancelClosesANewRecordAndShowsAnEditedOneAgain)
{
    struct Case {
        int id;
        bool closes;
    };
    for (const Case c : {Case{0, true}, Case{10, false}}) {
        SCOPED_TRACE(c.id);
        FormulaEditor& form = Open(c.id);
        form.Type(QStringLiteral("Changed"));
        // Closing, Cancel asks as every close does; No drops the new record.
        if (c.closes)
            m_boxes.Answer(vui::ModalResult::No);
        form.Cancel();
        // The form is used below only if it stayed open.
        EXPECT_EQ(Freed(), c.closes);
        if (!c.closes) {
            EXPECT_FALSE(form.Formula->Editing());
            EXPECT_EQ(form.ShownAgain, 1);
            EXPECT_EQ(form.Formula->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Buffet"));
        }
        EXPECT_EQ(StoredCount(), 2);
        EXPECT_EQ(StoredName(10), QStringLiteral("Buffet"));
    }
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << "only the closing Cancel asks";
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to Formula?"));
}

// Every way of closing an editor, after typing: the typing reaches the record first, then a
// changed record asks whether to save it; the answers save, drop, or keep the window with the text.
TEST_F(RecordEditorTest, EveryWayOfClosingAChangedRecordAsksAndEachAnswerDoesWhatItSays)
{
    struct Way {
        const char* name;
        int id;
        bool leftTheField; // the typed name was written when the focus left the editor
        // On for Cancel on a stored record, which otherwise puts the record back and closes
        // nothing.
        bool closeOnSave;
        std::function<void(FormulaEditor&)> close;
    };
    const auto closeBox = [](FormulaEditor& form) { form.close(); };
    const auto button = [](moxToolBarButtonTypes type) {
        return [type](FormulaEditor& form) { form.ToolBar->ClickButton(type); };
    };
    // The key goes to the form and not to the edit, so these cases have the name written to the
    // record beforehand.
    const auto escape = [](FormulaEditor& form) { QTest::keyClick(&form, Qt::Key_Escape); };
    const Way ways[] = {
        {"the close box on an edit", 10, false, false, closeBox},
        {"the close box on a new record", 0, false, false, closeBox},
        {"Close on an edit", 10, false, false, button(moxToolBarButtonTypes::tbbClose)},
        {"Escape on an edit", 10, true, false, escape},
        {"Escape on a new record", 0, true, false, escape},
        {"Cancel on a new record", 0, false, false, button(moxToolBarButtonTypes::tbbCancel)},
        {"Cancel with Close On Save", 10, false, true, button(moxToolBarButtonTypes::tbbCancel)},
    };
    const QString question = QStringLiteral("Save the changes to Formula?");
    // Seven ways times three answers make 21 rounds, each starting from Buffet and Banquet because
    // RestoreRows ends the round before.
    for (const Way& way : ways) {
        for (const vui::ModalResult answer : {vui::ModalResult::Yes, vui::ModalResult::No, vui::ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            VelmoraGlobals::Instance().CloseOnSave = way.closeOnSave;
            FormulaEditor& form = Open(way.id);
            if (way.leftTheField)
                form.Type(QStringLiteral("Changed"));
            else
                form.TypeWithoutLeaving(QStringLiteral("Changed"));
            const std::size_t asked = m_boxes.Shown().size();
            m_boxes.Answer(answer);
            way.close(form);
            ASSERT_EQ(m_boxes.Shown().size(), asked + 1) << "one question";
            EXPECT_EQ(m_boxes.LastText(), question);
            const bool stays = answer == vui::ModalResult::Cancel;
            EXPECT_EQ(Freed(), !stays);
            const bool saved = answer == vui::ModalResult::Yes;
            if (way.id == 0) {
                // Yes adds a third row; No and Cancel leave the two, since a new row is stored
                // only by its post.
                EXPECT_EQ(StoredCount(), saved ? 3 : 2);
            } else {
                EXPECT_EQ(StoredName(10), saved ? QStringLiteral("Changed") : QStringLiteral("Buffet"));
                EXPECT_EQ(StoredCount(), 2);
            }
            if (stays) {
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(form.Name->text(), QStringLiteral("Changed")) << "the typing is kept";
                EXPECT_TRUE(form.Formula->Editing());
                EXPECT_EQ(form.Formula->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Changed"));
            } else if (saved && way.id == 10) {
                EXPECT_EQ(m_info.Result, 10);
            }
            RestoreRows();
        }
    }
}

TEST_F(RecordEditorTest, AnUnchangedRecordClosesWithoutAQuestionAndANewOneIsNotStored)
{
    for (const int id : {10, 0}) {
        SCOPED_TRACE(id);
        FormulaEditor& form = Open(id);
        // Focus alone is no change: with nothing typed, even the row appended for id 0 is dropped
        // without a question.
        form.Name->setFocus();
        EXPECT_TRUE(form.close());
        EXPECT_TRUE(Freed());
        EXPECT_EQ(StoredCount(), 2);
        EXPECT_EQ(StoredName(10), QStringLiteral("Buffet"));
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
