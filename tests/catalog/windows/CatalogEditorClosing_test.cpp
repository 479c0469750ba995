/*
 * Drives the catalog editors through opening, typing and closing, and compares the stored rows
 * before and after. Each test opens a form through the fixture, which hands it the launch info and
 * watches it through a guarded pointer, so the test can tell whether closing freed it. Answers to
 * message boxes are scripted and must be queued before the step that raises the box. The first two
 * tests cover closing with and without changes; the last two cover editors opened on a row that
 * has been deleted meanwhile.
 */
#include "catalog/windows/velCatalogItemForm.h"
#include "catalog/windows/velTaxDefForm.h"
#include "catalog/windows/velTemplateForm.h"
#include "catalog/windows/velTemplateItemDirectForm.h"

#include "components/data/mxOrderedTable.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using T = moxToolBarButtonTypes;
using vui::ModalResult;

// One catalog editor as the tests drive it: its stored file, the field that names a record and
// the editor of another field to type into.
struct ClosedCatalogEditor {
    const char* name;
    const char* file;
    const char* nameField;
    // Gives a new form by raw pointer. The fixture takes it over, unless the form frees itself on
    // closing.
    std::function<vui::Form*()> make;
    std::function<moxEdit*(vui::Form&)> nameEditor;
    std::function<moxEdit*(vui::Form&)> titleEditor;
};

const ClosedCatalogEditor ClosedItems{"catalog item",
                                      "Catalog.DB",
                                      "Catalog Short Name",
                                      [] { return new TCatalogItemForm; },
                                      [](vui::Form& form) { return static_cast<TCatalogItemForm&>(form).edtShortName; },
                                      [](vui::Form& form) { return static_cast<TCatalogItemForm&>(form).edtTitle; }};
const ClosedCatalogEditor ClosedTemplates{
    "template",
    "TemplateHeaders.DB",
    "Template Short Name",
    [] { return new TTemplateForm; },
    [](vui::Form& form) { return static_cast<TTemplateForm&>(form).edtShortName; },
    [](vui::Form& form) { return static_cast<TTemplateForm&>(form).edtTitle; }};

// Holds at most one open editor at a time, together with the launch info and the scripted boxes it
// uses.
class CatalogEditorClosingTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be checked here before rows are added.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPriceList(0, 0);
        m_soup = AddCatalogItem("Soup", {{"Title", "Soup"}});
        m_buffet = AddTemplate("Buffet");
    }

    void TearDown() override
    {
        // The form goes while the fixture's data still stands. If it has already freed itself the
        // pointer is null and the delete does nothing.
        delete m_form.data();
        vtest::OrdersTest::TearDown();
    }

    // Opens the editor on the record with this number; 0 starts a new record.
    vui::Form& Open(const ClosedCatalogEditor& kind, int id)
    {
        // The old form holds the address of m_info, so it must be gone before m_info is reset for
        // the next one.
        delete m_form.data();
        m_info = {};
        m_info.Id = id;
        m_form = kind.make();
        m_form->SetTagPointer(&m_info);
        m_form->show();
        return *m_form;
    }

    // Not a plain query: it first delivers the pending deferred deletions, which no running event
    // loop does here, and then looks whether the guarded pointer was cleared. A reference to the
    // form is dead once this returns true.
    bool Freed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_form.isNull();
    }

    // The titles of the stored rows, by their names.
    QMap<QString, QString> Stored(const ClosedCatalogEditor& kind)
    {
        QMap<QString, QString> rows;
        // This is the base class's Open, which takes a file; the using declaration below keeps it
        // visible beside the two-argument Open. Reading through a table of its own shows the
        // stored rows, not the editor's unsaved state.
        auto table = Open(kind.file);
        for (table->First(); !table->Eof(); table->Next())
            rows.insert(table->FieldByName(QString::fromLatin1(kind.nameField)).AsString(),
                        table->FieldByName(QStringLiteral("Title")).AsString());
        return rows;
    }

    using vtest::OrdersTest::Open;

    vui::ScriptedMessageBoxes m_boxes;
    // The open form works on this object by address. As a member it outlives the form, so the
    // result can still be read after the form is freed.
    TFormLaunchInfo m_info;
    QPointer<vui::Form> m_form;
    int m_soup = 0;
    int m_buffet = 0;
};

// Types a text and hands it to the field at once, as leaving the editor would.
void TypeAndLeave(moxEdit& editor, const QString& text)
{
    editor.setText(text);
    editor.setModified(true);
    editor.WriteToField();
}

// Typed, the focus still in the editor.
void TypeAndStay(moxEdit& editor, const QString& text)
{
    // The text is not written to the field here. It sits in the editor alone, so the closing code
    // has to pick it up or the change would be lost without a question.
    editor.setFocus();
    editor.setText(text);
    editor.setModified(true);
}

// Runs six ways of closing with three answers for two editors, 36 cases for each storage. Every
// case must end with the rows it began with, because the next one compares against the same
// snapshot.
TEST_P(CatalogEditorClosingTest, TypingThenEveryWayOfClosingAsksAndTheAnswerSavesDropsOrStays)
{
    struct Way {
        const char* name;
        bool newRecord;
        std::function<void(vui::Form&)> close;
    };
    const auto button = [](T type) {
        return [type](vui::Form& form) { form.findChild<moxToolBar*>()->ClickButton(type); };
    };
    // Cancel on a new record is expected to ask like the others, so answering Yes there still
    // saves the row.
    const Way ways[] = {
        {"the close box", false, [](vui::Form& form) { form.close(); }},
        {"Close", false, button(T::tbbClose)},
        {"Escape", false, [](vui::Form& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"the close box on a new record", true, [](vui::Form& form) { form.close(); }},
        {"Escape on a new record", true, [](vui::Form& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"Cancel on a new record", true, button(T::tbbCancel)},
    };
    for (const ClosedCatalogEditor* kind : {&ClosedItems, &ClosedTemplates}) {
        const QMap<QString, QString> before = Stored(*kind);
        // The expectations take the first name in sort order to be the record that is opened; a
        // seeded row sorting before it would break them.
        const QString existing = before.firstKey();
        for (const Way& way : ways) {
            for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
                SCOPED_TRACE(testing::Message() << kind->name << ", " << way.name << ", answer " << int(answer));
                vui::Form& form = Open(*kind, way.newRecord ? 0 : (kind == &ClosedTemplates ? m_buffet : m_soup));
                // The new record gets its name through the field, and only the title is left
                // pending in the editor. The name is also the key by which the saved row is found
                // again below.
                if (way.newRecord)
                    TypeAndLeave(*kind->nameEditor(form), QStringLiteral("Salad"));
                TypeAndStay(*kind->titleEditor(form), QStringLiteral("Typed"));
                // Taken before closing, since the form no longer exists after Yes or No.
                const QString caption = form.windowTitle();
                // The boxes shown add up over all cases, so only the growth of the count tells how
                // often this one asked.
                const std::size_t asked = m_boxes.Shown().size();
                m_boxes.Answer(answer);
                way.close(form);
                ASSERT_EQ(m_boxes.Shown().size(), asked + 1) << "one question";
                EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to ") + caption + QStringLiteral("?"));
                // Yes and No free the form and Cancel keeps it. The call also carries out the
                // deletion, so it must come before the stored rows are judged.
                EXPECT_EQ(Freed(), answer != ModalResult::Cancel);
                // For the item, Yes replaces the title under the existing name, or adds a second
                // entry, Salad with title Typed, for a new record. No and Cancel leave the
                // snapshot as it was.
                QMap<QString, QString> expected = before;
                if (answer == ModalResult::Yes)
                    expected.insert(way.newRecord ? QStringLiteral("Salad") : existing, QStringLiteral("Typed"));
                EXPECT_EQ(Stored(*kind), expected);
                if (answer == ModalResult::Cancel) {
                    EXPECT_EQ(kind->titleEditor(form)->text(), QStringLiteral("Typed")) << "the typing is kept";
                }
                // Only after Cancel is there still a form to delete.
                delete m_form.data();
                // The saved row goes, so that every case starts from the same rows.
                if (answer == ModalResult::Yes && way.newRecord) {
                    auto table = Open(kind->file);
                    ASSERT_TRUE(table->Locate(QString::fromLatin1(kind->nameField), QStringLiteral("Salad")));
                    table->Delete();
                } else if (answer == ModalResult::Yes) {
                    auto table = Open(kind->file);
                    ASSERT_TRUE(table->Locate(QString::fromLatin1(kind->nameField), existing));
                    table->Edit();
                    table->FieldByName(QStringLiteral("Title")).SetAsString(before.value(existing));
                    table->Post();
                }
            }
        }
    }
}

TEST_P(CatalogEditorClosingTest, AnUntouchedRecordClosesWithoutAQuestionAndANewOneLeavesNoRow)
{
    for (const ClosedCatalogEditor* kind : {&ClosedItems, &ClosedTemplates}) {
        for (const bool newRecord : {false, true}) {
            SCOPED_TRACE(testing::Message() << kind->name << (newRecord ? ", new" : ""));
            const QMap<QString, QString> before = Stored(*kind);
            vui::Form& form = Open(*kind, newRecord ? 0 : (kind == &ClosedTemplates ? m_buffet : m_soup));
            // The focus alone, without typing, must not count as a change.
            kind->titleEditor(form)->setFocus();
            EXPECT_TRUE(form.close());
            EXPECT_TRUE(Freed());
            EXPECT_EQ(Stored(*kind), before);
        }
    }
    // Checked once for all the cases above; no answer was queued for any of them.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The list still shows a row that another user has removed: its editor says so and writes nothing,
// not even onto the row it would otherwise stand on.
TEST_P(CatalogEditorClosingTest, AnEditorOnARemovedRowSaysSoAndWritesNothing)
{
    const int removed = AddCatalogItem("Gone");
    {
        auto table = Open("Catalog.DB");
        ASSERT_TRUE(table->Locate(QStringLiteral("Transaction Number"), removed));
        table->Delete();
    }
    const int removedTemplate = AddTemplate("Gone");
    {
        auto table = Open("TemplateHeaders.DB");
        ASSERT_TRUE(table->Locate(QStringLiteral("Transaction Number"), removedTemplate));
        table->Delete();
    }
    struct Case {
        const ClosedCatalogEditor* kind;
        int id;
        const char* said;
    };
    for (const Case& c :
         {Case{&ClosedItems, removed, "The item was not found; another user may have removed it."},
          Case{&ClosedTemplates, removedTemplate, "The template was not found; another user may have removed it."}}) {
        SCOPED_TRACE(c.kind->name);
        const QMap<QString, QString> before = Stored(*c.kind);
        // The message comes up while the form is being shown, so its answer has to be waiting
        // before Open.
        m_boxes.Answer(ModalResult::Ok);
        vui::Form& form = Open(*c.kind, c.id);
        EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(c.said));
        // Lets anything the form queued while it was shown run before asking whether it is gone.
        QCoreApplication::processEvents();
        if (!Freed()) {
            // If the editor did stay open, typing and saving shows where the text would land: the
            // comparison of rows below then reveals an overwritten neighbour.
            ADD_FAILURE() << "the editor stays open";
            m_boxes.Answer(ModalResult::Yes);
            TypeAndLeave(*c.kind->titleEditor(form), QStringLiteral("Overwritten"));
            form.close();
        }
        EXPECT_TRUE(Freed());
        EXPECT_EQ(m_info.Result, -1);
        EXPECT_EQ(Stored(*c.kind), before);
    }
}

// The tax definition and the template lines find their rows by number too.
TEST_P(CatalogEditorClosingTest, TheOtherCatalogEditorsOnARemovedRowSayWhatIsGone)
{
    const int definition = InsertRow("TaxDefinitions.DB", {{"Effective Date", vbase::EncodeDate(2024, 6, 1)}});
    {
        auto table = Open("TaxDefinitions.DB");
        ASSERT_TRUE(table->Locate(QStringLiteral("Transaction Number"), definition));
        table->Delete();
    }
    m_boxes.Answer(ModalResult::Ok);
    // The empty editor functions are never called, as Open uses only the maker.
    Open({"tax definition", "TaxDefinitions.DB", "Transaction Number", [] { return new TTaxDefForm; }, {}, {}},
         definition);
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("The definition was not found; another user may have removed it."));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Freed());
    EXPECT_EQ(m_info.Result, -1);

    // A line the caller still shows but another user removed.
    const int dinner = AddTemplate("Dinner");
    const int bread = AddTemplateLine(dinner, 1000000, 0, {{"Title", "Bread"}});
    AddTemplateLine(dinner, 2000000, 0, {{"Title", "Wine"}});
    // Builds the caller's side: a header standing on Dinner and a line table linked to it by
    // number, which after the relink stands on Bread.
    moxTable header(Db(), QStringLiteral("TemplateHeaders.DB"));
    header.Open();
    ASSERT_TRUE(header.Locate(QStringLiteral("Transaction Number"), dinner));
    moxOrderedTable caller(Db(), QStringLiteral("TemplateDetails.DB"));
    caller.SetMonitor(&Module().TemplateLines);
    caller.SetLinkOwner(&header);
    caller.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    caller.Open();
    caller.Relink();
    ASSERT_EQ(caller.FieldByName(QStringLiteral("Transaction Number")).AsInteger(), bread);
    {
        // Deleted through a second table, so the caller's table is not told by its own call. Wine
        // remains as the row a wrong save could hit.
        auto lines = Open("TemplateDetails.DB");
        ASSERT_TRUE(lines->Locate(QStringLiteral("Transaction Number"), bread));
        lines->Delete();
    }
    m_boxes.Answer(ModalResult::Ok);
    delete m_form.data();
    // Filled by hand because Open would reset the launch info and drop the detail table and the
    // modal flag.
    m_info = {};
    m_info.Id = dinner;
    m_info.DetailTable = &caller;
    m_info.Modal = true;
    m_form = new TTemplateItemDirectForm;
    m_form->SetTagPointer(&m_info);
    m_form->show();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("The line was not found; another user may have removed it."));
    QCoreApplication::processEvents();
    // Hidden but not freed, unlike the editors above: the form is still reached through the
    // pointer here, and TearDown deletes it.
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_info.Result, -1);
    auto lines = Open("TemplateDetails.DB");
    ASSERT_EQ(lines->RecordCount(), 1);
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Wine")) << "untouched";
}

// Every test above runs once for each storage the fixture offers.
INSTANTIATE_TEST_SUITE_P(Storages, CatalogEditorClosingTest, vtest::Storages(), vtest::CaseName());

} // namespace
