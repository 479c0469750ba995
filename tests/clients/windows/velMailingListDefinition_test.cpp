/*
 * Exercises the definition editor of a mailing list: naming, stored client criteria, printing,
 * rebuilding the members and changing them singly. List 3 has a stored definition and one member
 * while list 2 has none, so opening one or the other chooses between an existing and a new
 * definition. Message boxes are scripted, with answers queued before the action that asks. Results
 * are checked in the form and also in the tables behind it, and the launch record tells which list
 * number the editor reported, or -1 when it closed without a save.
 */
#include "clients/windows/velMailingListDefinition.h"

#include "components/data/mxCodeList.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "reporting/engine/velReportLimitsStream.h"
#include "reporting/windows/moxReportSelector.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/core/ReportPrintCapture.h"
#include "tests/clients/engine/MailingListMembers.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <vector>

namespace mailing_list_definition_test {
namespace {

using vui::ModalResult;
using T = moxToolBarButtonTypes;

constexpr quint8 StringType = 1;

// Lists 0 to 3, list 2 deleted; list 3 defined with the client criteria "A" to "B" on the company
// name "A" to "C", which "Acme Ltd" and "bakery co" meet (compared without case) and "Cafe Nord"
// does not.
class MailingListDefinitionTest : public vtest::ClientFormsTest {
protected:
    void SetUp() override
    {
        ClientFormsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns here as usual, so the seeding below
        // has to be stopped explicitly.
        if (IsSkipped() || HasFatalFailure())
            return;
        moxCodeList& lists = Module().CodeLists().clMailingLists;
        const char* const texts[] = {"Everyone", "Newsletter", "<deleted>", "Weddings"};
        for (int code = 0; code < 4; ++code)
            lists.SetEntry(code, {code, {}, QString::fromLatin1(texts[code])});
        lists.Save();
        moxTable& clients = ClientTable();
        for (const char* name : {"Acme Ltd", "bakery co", "Cafe Nord"}) {
            AddClient(clients, QString::fromLatin1(name));
            // Kept in the order of insertion: index 0 is "Acme Ltd", 1 is "bakery co" and 2 is
            // "Cafe Nord". The cases pick clients by these positions.
            m_customers.push_back(clients.FieldByName(QStringLiteral("Customer Number")).AsInteger());
        }
        // The upper limit is exactly "C". "Cafe Nord" is longer and sorts after it, so it falls
        // outside, while "bakery co" lies between "A" and "C" once case is ignored.
        const vsel::LimitRecord names{QStringLiteral("Company Name"), rkString, StringType,
                                      vsel::LimitValue{QStringLiteral("A")}, vsel::LimitValue{QStringLiteral("C")}};
        StoreRow(QStringLiteral("MailingListDefinitions.db"),
                 {{"List Number", 3},
                  {"List Name", "Weddings"},
                  {"Use Client Limits", true},
                  {"Client Limits", vbase::Variant(vsel::WriteLimitsStream({names}))}});
        // An inactive entry stays a member but prints not.
        StoreRow(QStringLiteral("MailingListEntries.DB"), {{"Transaction Number", 900},
                                                           {"Mailing List", 3},
                                                           {"Customer Number", m_customers[2]},
                                                           {"Company Name", "Cafe Nord"},
                                                           {"Active Entry", false}});
    }

    void TearDown() override
    {
        // The form is destroyed before the base fixture takes down what the form works on.
        m_form.reset();
        ClientFormsTest::TearDown();
    }

    TMailingListDefinition& Open(int code)
    {
        // Assigning the new form destroys the one before it, so a reference from an earlier Open
        // must not be used after this call.
        m_form = Launch<TMailingListDefinition>(code);
        QCoreApplication::processEvents();
        return *m_form;
    }

    // Belongs to the latest launch and can still be read after the form has closed, because the
    // launch record is held by the fixture.
    int Result() const { return m_launches.back()->Result; }
    QStringList Members(int list) { return vtest::MailingListMembers(Db(), list); }

    std::unique_ptr<TMailingListDefinition> m_form;
    std::vector<int> m_customers;
};

TEST_P(MailingListDefinitionTest, ANewDefinitionIsNamedByItsNumberAndNeedsAName)
{
    // List 2 is marked deleted and has no definition row, so the editor starts a new one and makes
    // up a name from the number.
    TMailingListDefinition& form = Open(2);
    EXPECT_EQ(form.listName->text(), QStringLiteral("List #2"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Definition Of List #2"));
    EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbPrint)) << "nothing stored to print";
    EXPECT_TRUE(form.btnUpdate->isEnabled());

    form.listName->setText(QStringLiteral("Caterers"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Definition Of Caterers"));
    form.listName->setText(QString());
    EXPECT_GT(form.ToolBar->ErrorCount(), 0);
    EXPECT_FALSE(form.btnUpdate->isEnabled());
    // No message boxes are scripted at this point: with an empty name the update is expected to be
    // refused before it would ask anything.
    EXPECT_FALSE(form.UpdateList());

    vui::ScriptedMessageBoxes boxes;
    // Queued ahead because close() asks while it runs and needs its answer at once.
    boxes.Answer(ModalResult::Yes); // may the edits be lost
    form.close();
    EXPECT_EQ(Result(), -1);
    EXPECT_EQ(RowCount(QStringLiteral("MailingListDefinitions.db")), 1) << "nothing saved";
}

TEST_P(MailingListDefinitionTest, SavingGivesTheListNumberAndTheCriteriaTheSelectorsHold)
{
    TMailingListDefinition& form = Open(3);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Definition Of Weddings"));
    EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    ASSERT_GE(form.ClientSelector->LineCount(), 1);
    EXPECT_TRUE(form.ClientSelector->LineText(0).startsWith(QStringLiteral(" - ")));
    EXPECT_TRUE(form.cbxUseClientLimits->Checked());
    // The one member of list 3 is inactive and is counted all the same. The active flag matters
    // for printing, not for this number.
    EXPECT_EQ(form.lblEntriesOnList->text(), QStringLiteral("1"));
    form.resize(1366 - 200, 768 - 80);
    vtest::SaveWindowShot(form, QStringLiteral("mailing-list-definition-client-criteria"));
    form.Pages->setCurrentIndex(1);
    vtest::SaveWindowShot(form, QStringLiteral("mailing-list-definition-members"));
    form.Pages->setCurrentIndex(0);

    // RemoveLimits takes no argument, so the line to be removed has to be made current first.
    form.ClientSelector->setCurrentRow(0);
    form.ClientSelector->RemoveLimits();
    form.listName->setText(QStringLiteral("Weddings 2025"));
    // Setting the text from code clears a Qt line edit's modified mark. It is set again so that
    // the change looks like typing before WriteToField is called.
    form.listName->setModified(true);
    form.listName->WriteToField();
    EXPECT_TRUE(form.Save());
    EXPECT_EQ(Result(), 3);
    // A separate table object reads the row back, so the check sees what was stored and not the
    // form's own record.
    vdb::Table definitions(Db(), QStringLiteral("MailingListDefinitions.db"));
    definitions.Open();
    ASSERT_TRUE(definitions.Locate(QStringLiteral("List Number"), 3));
    EXPECT_EQ(definitions.FieldByName(QStringLiteral("List Name")).AsString(), QStringLiteral("Weddings 2025"));
    // The expected value is an optional holding an empty vector. That tells a stored stream with
    // no criteria left from a read that yields nothing.
    EXPECT_EQ(vsel::ReadLimitsStream(definitions.FieldByName(QStringLiteral("Client Limits")).AsBytes()),
              std::optional<std::vector<vsel::LimitRecord>>(std::vector<vsel::LimitRecord>{}));
}

// The editor prints its list's active entries, the list named in the selection.
TEST_P(MailingListDefinitionTest, PrintNarrowsTheClassToTheActiveEntriesOfTheList)
{
    TMailingListDefinition& form = Open(3);
    // The capture has to exist before Print is called, so that the print request ends up in it.
    vtest::ReportPrintCapture capture;
    form.Print();
    ASSERT_EQ(capture.Prints().size(), 1u);
    const vcore::ReportPrint& print = capture.Prints().front().print;
    EXPECT_EQ(print.reportClass, QStringLiteral("Mailing Lists"));
    ASSERT_TRUE(print.record);
    EXPECT_EQ(print.record->transactionNumber, 3);
    EXPECT_EQ(print.record->indexName, QStringLiteral("by Company Name"));
    EXPECT_EQ(print.record->filter, QStringLiteral("[Active Entry] = TRUE"));
    EXPECT_EQ(print.record->limitsText, QStringLiteral("Mail List #3(Weddings)"));

    // List 2 has no stored definition, so this print must add nothing and the count stays at the
    // one print made for list 3. The form for list 3 is gone from here on.
    TMailingListDefinition& unsaved = Open(2);
    unsaved.Print();
    EXPECT_EQ(capture.Prints().size(), 1u) << "a definition not yet saved has nothing to print";
}

// Update List asks first; Yes replaces the members by the clients of the criteria (a string limit
// compared without case) and writes today's date.
TEST_P(MailingListDefinitionTest, UpdateListAsksAndRebuildsFromTheCriteria)
{
    TMailingListDefinition& form = Open(3);
    vui::ScriptedMessageBoxes boxes;
    // The two refusals run first, against the untouched list, and "Cafe Nord" must still be its
    // one member after each.
    for (const ModalResult answer : {ModalResult::No, ModalResult::Cancel}) {
        boxes.Answer(answer);
        EXPECT_FALSE(form.UpdateList());
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Update list based on selection criteria?"));
        EXPECT_EQ(Members(3), QStringList({"Cafe Nord"}));
    }
    boxes.Answer(ModalResult::Yes);
    EXPECT_TRUE(form.UpdateList());
    // "Cafe Nord" was on the list before and is gone now: the update replaces the members by the
    // matching clients and does not merge them, so one member becomes two others.
    EXPECT_EQ(Members(3), QStringList({"Acme Ltd", "bakery co"}));
    EXPECT_EQ(form.lblEntriesOnList->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Definition->FieldByName(QStringLiteral("Last Updated")).AsDateTime(),
              vbase::EncodeDate(2024, 5, 14));
    // The update alone, with no separate Save, makes the editor report the list as saved.
    EXPECT_EQ(Result(), 3);
}

// A new list is saved by its first update and the editor stays open, "Close On Save" or not.
TEST_P(MailingListDefinitionTest, UpdatingANewListSavesItAndKeepsTheEditorOpen)
{
    // Switched on because this is the setting under which a save could close the editor; the
    // update must leave it open even so.
    VelmoraGlobals::Instance().CloseOnSave = true;
    TMailingListDefinition& form = Open(2);
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::Yes);
    EXPECT_TRUE(form.UpdateList());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Result(), 2);
    EXPECT_EQ(RowCount(QStringLiteral("MailingListDefinitions.db"), "List Number", vbase::Variant(2)), 1);
    EXPECT_EQ(Members(2), QStringList({"Acme Ltd", "bakery co", "Cafe Nord"})) << "no criteria: every client";
    EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbPrint));
}

TEST_P(MailingListDefinitionTest, MembersAreDroppedOnceAndRemovedAfterAsking)
{
    TMailingListDefinition& form = Open(3);
    vdb::Table client(Db(), QStringLiteral("ClientList.DB"));
    client.Open();
    ASSERT_TRUE(client.Locate(QStringLiteral("Customer Number"), m_customers[0]));
    vui::ScriptedMessageBoxes boxes;
    // DropClient is handed the table itself, so the table has to stand on the client to be added.
    EXPECT_TRUE(form.DropClient(client));
    EXPECT_EQ(form.lblEntriesOnList->text(), QStringLiteral("2"));
    // The same client again is refused with a message, and the list keeps its two members.
    EXPECT_FALSE(form.DropClient(client));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Acme Ltd is on Weddings already."));
    EXPECT_EQ(Members(3), QStringList({"Acme Ltd", "Cafe Nord"}));

    // The first row below the headings is "Acme Ltd", ahead of "Cafe Nord" by name, as the
    // question checked below confirms.
    form.MemberList->SetActiveRow(form.MemberList->LockedRows());
    // Yes comes last because it changes the list; No and Cancel have to find the same member still
    // there.
    for (const ModalResult answer : {ModalResult::No, ModalResult::Cancel, ModalResult::Yes}) {
        boxes.Answer(answer);
        form.RemoveMember();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove Acme Ltd from Weddings?"));
    }
    EXPECT_EQ(Members(3), QStringList({"Cafe Nord"}));
    EXPECT_EQ(form.lblEntriesOnList->text(), QStringLiteral("1"));
}

// Level 1 sees the definition read-only; level 2 changes it but removes no member.
TEST_P(MailingListDefinitionTest, TheRightsDecideWhatTheEditorChanges)
{
    struct Case {
        int level;
        bool changes, removes;
    };
    for (const Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        LogInWith({{"Mailing Lists", c.level}});
        TMailingListDefinition& form = Open(3);
        EXPECT_EQ(form.listName->isEnabled(), c.changes) << c.level;
        EXPECT_EQ(form.ToolBar->ShownButtons().Contains(T::tbbSave), c.changes) << c.level;
        // Created anew in each pass, so a Yes left over by a refused action cannot answer a
        // question in the next one.
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(ModalResult::Yes);
        EXPECT_EQ(form.UpdateList(), c.changes) << c.level;
        vdb::Table client(Db(), QStringLiteral("ClientList.DB"));
        client.Open();
        ASSERT_TRUE(client.Locate(QStringLiteral("Customer Number"), m_customers[2]));
        // Counted after the update, which has already changed the list at levels 2 and 3. Level 1
        // stays at 1 member, level 2 goes to 2 and keeps them, and level 3 goes to 2 and drops to
        // 1.
        const int before = int(Members(3).size());
        form.MemberList->SetActiveRow(form.MemberList->LockedRows());
        boxes.Answer(ModalResult::Yes);
        form.RemoveMember();
        EXPECT_EQ(int(Members(3).size()), c.removes ? before - 1 : before) << c.level;
        // Closes the editor before the next login, so that the next pass opens one under its own
        // rights.
        m_form.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, MailingListDefinitionTest, vtest::Storages(), vtest::CaseName());

} // namespace
} // namespace mailing_list_definition_test
