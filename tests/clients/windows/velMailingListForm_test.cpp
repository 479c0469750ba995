/*
 * Tests the window that manages the mailing lists: selecting, inserting, editing and deleting
 * lists, and adding or removing members by hand or by a drag from the client picker. The
 * definition editor is replaced by a function that records the list numbers it was asked for and,
 * if the case wants it, saves a definition. Seed restores the same lists, members and definition
 * and closes the window, so loops over several situations can start each pass from known data.
 * Form creates the window on first use, which lets a case prepare data, rights and answers before
 * it opens.
 */
#include "clients/windows/velClientPicker.h"
#include "clients/windows/velMailingListForm.h"

#include "components/data/mxCodeList.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCodeListGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/clients/engine/MailingListMembers.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mailing_list_form_test {
namespace {

using vui::ModalResult;
using T = moxToolBarButtonTypes;

// Lists 0 to 3 with list 2 deleted; "Acme Ltd" and "Bakery Co" on the Newsletter, "Cafe Nord" on no
// list but Everyone.
class MailingListFormTest : public vtest::ClientFormsTest {
protected:
    void SetUp() override
    {
        ClientFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The clients are added once per case, outside Seed. Seed may run many times within a case
        // and refers to these clients by their customer numbers.
        moxTable& clients = ClientTable();
        for (const char* name : {"Acme Ltd", "Bakery Co", "Cafe Nord"}) {
            AddClient(clients, QString::fromLatin1(name));
            m_customers.push_back(clients.FieldByName(QStringLiteral("Customer Number")).AsInteger());
        }
        Seed();
    }

    // The lists, members and definition every case starts from, the window closed.
    void Seed()
    {
        // The window goes first, so that no open form stands on the rows that are deleted and
        // rewritten below.
        m_form.reset();
        m_opened.clear();
        SetTexts({"Everyone", "Newsletter", "<deleted>", "Weddings"});
        // The condition "> 0" spares the entries of list 0, the Everyone list, which the clients
        // remain on.
        for (const char* sql : {"DELETE FROM \"MailingListEntries\" WHERE \"Mailing List\" > 0",
                                "DELETE FROM \"MailingListDefinitions\""}) {
            vdb::Query query(Db());
            query.SetSql(QString::fromLatin1(sql));
            query.ExecSql();
        }
        // Stores two members on list 1: number 900 is "Acme Ltd" and 901 is "Bakery Co".
        for (int client = 0; client < 2; ++client)
            StoreRow(QStringLiteral("MailingListEntries.DB"), {{"Transaction Number", 900 + client},
                                                               {"Mailing List", 1},
                                                               {"Customer Number", m_customers[std::size_t(client)]},
                                                               {"Company Name", client ? "Bakery Co" : "Acme Ltd"},
                                                               {"Active Entry", true}});
        SaveDefinition(3, "Weddings");
    }

    void TearDown() override
    {
        m_form.reset();
        m_client.reset();
        // The client picker is reached through a function and not owned by this fixture, so it is
        // deleted here to keep it from carrying over into the next case.
        delete ExistingClientPicker();
        ClientFormsTest::TearDown();
    }

    void SetTexts(const std::vector<const char*>& texts)
    {
        moxCodeList& lists = Module().CodeLists().clMailingLists;
        // Runs over the whole range of codes and not just the given texts. With four texts, codes
        // 4 and up are emptied, which also clears what an earlier pass may have put there.
        for (int code = 0; code < lists.MaxEntries(); ++code)
            lists.SetEntry(
                code, {code, {}, code < int(texts.size()) ? QString::fromLatin1(texts[std::size_t(code)]) : QString()});
        lists.Save();
    }

    void SaveDefinition(int list, const char* name)
    {
        vdb::Table definitions(Db(), QStringLiteral("MailingListDefinitions.db"));
        definitions.Open();
        // Edits the row if the list has one and inserts it otherwise, so a list never gets a
        // second definition from here. Saving list 3 after Seed renames "Weddings" to "Caterers"
        // in place.
        if (definitions.Locate(QStringLiteral("List Number"), list)) {
            definitions.Edit();
        } else {
            definitions.Insert();
            definitions.FieldByName(QStringLiteral("List Number")).SetAsInteger(list);
        }
        definitions.FieldByName(QStringLiteral("List Name")).SetAsString(QString::fromLatin1(name));
        definitions.Post();
    }

    QString Text(int code)
    {
        moxCodeList& lists = Module().CodeLists().clMailingLists;
        // Reloads before reading, so the answer is the stored text and not a change that was made
        // in memory and never saved.
        lists.Reload();
        return lists.GetDescription(code);
    }

    // The window, its definition editor replaced: it records the codes it was opened with and
    // answers with editorResult.
    TMailingListForm& Form()
    {
        // Later calls return the same window until Seed or TearDown resets it. Rights and data
        // that the window should see on opening must therefore be in place before the first call.
        if (!m_form) {
            m_form = std::make_unique<TMailingListForm>();
            // Returns the list number after a save and -1 without one. m_editorSaves is read when
            // the editor is opened, not when the window is made, so a case can still set it in
            // between.
            m_form->EditDefinition = [this](int code) {
                m_opened.push_back(code);
                if (m_editorSaves)
                    SaveDefinition(code, "Caterers");
                return m_editorSaves ? code : -1;
            };
            m_form->show();
            QCoreApplication::processEvents();
        }
        return *m_form;
    }

    vdb::Table& Client(int index)
    {
        // Each call replaces the table, so a reference from an earlier call must not be kept. The
        // returned table stands on the wanted client, as DropClient needs it.
        m_client = std::make_unique<vdb::Table>(Db(), QStringLiteral("ClientList.DB"));
        m_client->Open();
        EXPECT_TRUE(m_client->Locate(QStringLiteral("Customer Number"), m_customers[std::size_t(index)]));
        return *m_client;
    }

    QStringList Members(int list) { return vtest::MailingListMembers(Db(), list); }

    std::unique_ptr<TMailingListForm> m_form;
    std::unique_ptr<vdb::Table> m_client;
    std::vector<int> m_customers;
    std::vector<int> m_opened;
    bool m_editorSaves = false;
};

TEST_P(MailingListFormTest, SelectingAListShowsItsMembersAndTheirCount)
{
    TMailingListForm& form = Form();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mailing Lists"));
    form.SelectList(1);
    EXPECT_EQ(form.lblMembers->text(), QStringLiteral("Members of Newsletter"));
    EXPECT_EQ(form.Members->RecordCount(), 2);
    // Selects through the grid this time, as a user would. Lists start at code 0 below the
    // headings, so the third row after the first one is list 3.
    form.MailingLists->SetActiveRow(form.MailingLists->LockedRows() + 3);
    EXPECT_EQ(form.SelectedList(), 3);
    EXPECT_EQ(form.lblMembers->text(), QStringLiteral("Members of Weddings"));
    EXPECT_EQ(form.Members->RecordCount(), 0);
    form.SelectList(1);
    form.resize(1366 - 40, 768 - 80);
    vtest::SaveWindowShot(form, QStringLiteral("mailing-lists-window"));
}

// Zoom In on the Everyone list, on a list, on an empty entry and Insert, with the editor saving or
// closed without a save.
TEST_P(MailingListFormTest, ZoomInAndInsertOpenTheDefinitionOfTheRightNumber)
{
    // The field opened holds the numbers the editor is expected to be asked for, and a null
    // message means that no box may appear. The pair entry and entryText names one list and the
    // text it must have afterwards.
    struct Case {
        const char* what;
        int row; // the list of the active row
        bool insert;
        bool saves;
        std::vector<int> opened;
        const char* message;
        int entry;
        const char* entryText;
    };
    // List 2 is the deleted one, so Insert takes number 2 and not the empty number 4. If the
    // editor closes without a save, the text of list 2 must be "<deleted>" again, leaving the
    // number free.
    const Case cases[] = {
        {"the Everyone list", 0, false, true, {}, "You cannot edit the Everyone list.", 0, "Everyone"},
        {"a list", 3, false, true, {3}, nullptr, 3, "Caterers"},
        {"an empty entry acts as Insert", 7, false, true, {2}, nullptr, 2, "Caterers"},
        {"Insert reuses a deleted number", 1, true, true, {2}, nullptr, 2, "Caterers"},
        {"Insert without a save gives the number back", 1, true, false, {2}, nullptr, 2, "<deleted>"},
    };
    for (const Case& c : cases) {
        // Needed in each pass because a saved Insert uses up number 2, and the next case expects
        // to find it free. It also destroys the window, so Form is called after it.
        Seed();
        m_editorSaves = c.saves;
        TMailingListForm& form = Form();
        vui::ScriptedMessageBoxes boxes;
        form.SelectList(c.row);
        if (c.insert)
            form.InsertList();
        else
            form.EditList();
        EXPECT_EQ(m_opened, c.opened) << c.what;
        EXPECT_EQ(boxes.LastText(), c.message ? QString::fromLatin1(c.message) : QString()) << c.what;
        EXPECT_EQ(Text(c.entry), QString::fromLatin1(c.entryText)) << c.what;
        // The selection is compared only where the editor opened and saved; otherwise there is no
        // edited list for the window to move to.
        if (!c.opened.empty() && c.saves) {
            EXPECT_EQ(form.SelectedList(), c.opened.front()) << c.what;
        }
    }
}

TEST_P(MailingListFormTest, InsertWithEveryNumberTakenSaysSo)
{
    // Gives each code a text, so that neither an empty nor a deleted entry is left for Insert to
    // take. This is done before the window is created.
    moxCodeList& lists = Module().CodeLists().clMailingLists;
    for (int code = 0; code < lists.MaxEntries(); ++code)
        lists.SetEntry(code, {code, {}, QStringLiteral("List %1").arg(code)});
    lists.Save();
    vui::ScriptedMessageBoxes boxes;
    Form().InsertList();
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Too many lists defined."));
}

// A removal asks first by name; only Yes removes. Deleting the last list clears it and the deleted
// entry below it, and selects the list the walk ended at.
TEST_P(MailingListFormTest, RemovalsAskFirstAndOnlyYesRemoves)
{
    // Puts a member on list 3, so that deleting the list can be seen to remove its entries along
    // with its definition and its text.
    StoreRow(QStringLiteral("MailingListEntries.DB"), {{"Transaction Number", 950},
                                                       {"Mailing List", 3},
                                                       {"Customer Number", m_customers[2]},
                                                       {"Company Name", "Cafe Nord"},
                                                       {"Active Entry", true}});
    TMailingListForm& form = Form();
    vui::ScriptedMessageBoxes boxes;
    for (const ModalResult answer : {ModalResult::No, ModalResult::Cancel, ModalResult::Yes}) {
        // Selected anew before each question, so that the removal starts from the same list and
        // member whatever the pass before it did.
        form.SelectList(1);
        boxes.Answer(answer);
        form.RemoveMember();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove Acme Ltd from Newsletter?"));
        EXPECT_EQ(Members(1).size(), answer == ModalResult::Yes ? 1 : 2);
    }
    for (const ModalResult answer : {ModalResult::No, ModalResult::Cancel, ModalResult::Yes}) {
        form.SelectList(3);
        boxes.Answer(answer);
        form.DeleteList();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Delete list Weddings?"));
        // The three stores change together or not at all: after No and Cancel the entry, the
        // definition and the text are all still there, and after Yes all three are gone.
        const bool gone = answer == ModalResult::Yes;
        EXPECT_EQ(Members(3).size(), gone ? 0 : 1);
        EXPECT_EQ(RowCount(QStringLiteral("MailingListDefinitions.db")), gone ? 0 : 1);
        EXPECT_EQ(Text(3), gone ? QString() : QStringLiteral("Weddings"));
    }
    EXPECT_EQ(Text(2), QString()) << "the deleted entry below the last list is cleared";
    // The walk down from list 3 clears it, clears the deleted list 2 as well and stops at list 1,
    // which still has a name.
    EXPECT_EQ(form.SelectedList(), 1);

    // The Everyone list is neither deleted nor emptied.
    const std::size_t asked = boxes.Shown().size();
    form.SelectList(0);
    form.DeleteList();
    form.RemoveMember();
    EXPECT_EQ(boxes.Shown().size(), asked);
    EXPECT_EQ(Text(0), QStringLiteral("Everyone"));
}

// A client dragged from the client picker joins the selected list once; the test is made again at
// the drop, so a client another user added meanwhile is not added twice.
TEST_P(MailingListFormTest, AClientDroppedFromThePickerJoinsTheListOnce)
{
    TMailingListForm& form = Form();
    // The window must be active beforehand for the later check on focus to say anything about the
    // picker.
    ASSERT_TRUE(vtest::ShowActive(form));
    form.SelectList(1);
    const QPoint inside(20, 40);
    QMouseEvent over(QEvent::MouseMove, inside, form.MemberList->viewport()->mapToGlobal(inside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.MemberList->viewport(), &over);
    TCustomerPicker* picker = ExistingClientPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(form.isActiveWindow()) << "the picker took no focus";

    // The picker's drag: its row under the press becomes the picked client.
    ASSERT_TRUE(picker->Clients->Locate(QStringLiteral("Customer Number"), m_customers[2]));
    // The record number is turned into a grid row first, since the grid is positioned by row.
    picker->grdClients->SetActiveRow(picker->grdClients->RowOfRecNo(picker->Clients->RecNo()));
    QMimeData data;
    // The data carries the customer number as decimal text under the picker's own MIME type, the
    // form in which the window recognises the drag.
    data.setData(QString::fromLatin1(TCustomerPicker::DragMimeType), QByteArray::number(m_customers[2]));
    QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.MemberList->viewport(), &enter);
    // Stops here if the drag is refused, since the drop that follows would not happen in a real
    // drag.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(inside), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.MemberList->viewport(), &drop);
    EXPECT_EQ(Members(1), QStringList({"Acme Ltd", "Bakery Co", "Cafe Nord"}));

    vui::ScriptedMessageBoxes boxes;
    // Calls the drop handler directly and so passes by the check made when a drag enters. The
    // handler has to find the duplicate on its own and leave the list at three members.
    EXPECT_FALSE(form.DropClient(Client(0)));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Acme Ltd is on Newsletter already."));
    EXPECT_EQ(Members(1).size(), 3);

    QMouseEvent elsewhere(QEvent::MouseMove, QPoint(5, 5), form.ToolBar->mapToGlobal(QPoint(5, 5)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.ToolBar, &elsewhere);
    EXPECT_FALSE(picker->isVisible()) << "hidden over the rest of the window";
}

// Each handler called directly with the level the user holds: below its level it changes nothing.
TEST_P(MailingListFormTest, EveryHandlerAsksItsRight)
{
    // The level is the lowest one at which the handler may act. The function changed looks at the
    // outcome after run, in the stored data or in the list of opened editors.
    struct Handler {
        const char* name;
        int level;
        std::function<void(TMailingListForm&)> run;
        std::function<bool()> changed;
    };
    const std::vector<Handler> handlers = {
        {"Insert", 2, [](TMailingListForm& form) { form.InsertList(); }, [this] { return !m_opened.empty(); }},
        {"Zoom In", 2,
         [](TMailingListForm& form) {
             form.SelectList(3);
             form.EditList();
         },
         [this] { return !m_opened.empty(); }},
        {"a drop", 2,
         [this](TMailingListForm& form) {
             form.SelectList(1);
             form.DropClient(Client(2));
         },
         [this] { return Members(1).size() == 3; }},
        {"removing a member", 3,
         [](TMailingListForm& form) {
             form.SelectList(1);
             form.RemoveMember();
         },
         [this] { return Members(1).size() == 1; }},
        {"deleting a list", 3,
         [](TMailingListForm& form) {
             form.SelectList(3);
             form.DeleteList();
         },
         [this] { return Text(3) != QStringLiteral("Weddings"); }},
    };
    for (int held = 1; held <= 3; ++held) {
        for (const Handler& handler : handlers) {
            // Reseeding closes the window of the previous run, the login follows, and Form then
            // opens a window under the new rights. In another order the handler could run in a
            // window opened with the old level.
            Seed();
            LogInWith({{"Mailing Lists", held}});
            m_editorSaves = true;
            vui::ScriptedMessageBoxes boxes;
            // A Yes is ready in each run, so a change that fails to happen is due to the missing
            // right and not to an unanswered question. The boxes last for one run, and an unused
            // answer goes with them.
            boxes.Answer(ModalResult::Yes);
            handler.run(Form());
            // Both directions are checked. Removing a member needs level 3, so it must do nothing
            // at levels 1 and 2 and must succeed at 3.
            EXPECT_EQ(handler.changed(), held >= handler.level) << handler.name << " at level " << held;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, MailingListFormTest, vtest::Storages(), vtest::CaseName());

} // namespace
} // namespace mailing_list_form_test
