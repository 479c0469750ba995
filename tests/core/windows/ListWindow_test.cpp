/*
 * Checks what a list window offers and does, depending on the user's level, the rows present, the
 * focus and the registered editor class. FormulaList is a small list over the package formulas
 * that records each launch of an editor and opens none. The fixture stores three formulas, sets
 * the level with LogIn and builds, shows and focuses a list with Show. The grid catches up with
 * its table through posted messages, so tests call Settle after a change before they read the
 * active row.
 */
#include "core/windows/ListWindow.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/PostedMessages.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using T = moxToolBarButtonTypes;

const QString FormulaArea = QStringLiteral("Package Formulas");
const QString FormulasFile = QStringLiteral("PackagePriceAllocationFormulas.db");

// The smallest list on the base: the formulas by number, the editor's launches recorded.
class FormulaList final : public TListWindow {
public:
    explicit FormulaList(TListWindowKind kind) : TListWindow(std::move(kind), nullptr)
    {
        TMainDatabase& module = RequireMainDatabase();
        Formulas = new moxTable(module.db(), module.PackageFormulas.TableName(), this);
        Formulas->SetMonitor(&module.PackageFormulas);
        ToolBar->SetShownButtons(
            {T::tbbHelp, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
        Grid = new moxBaseGrid(this);
        Grid->SetColCount(2);
        Grid->SetLockedRowsCell(new moxColumnHeadings(Grid));
        AddGridColumn<moxEditCell>(*Grid, 1, 200, QStringLiteral("Name"), Formulas);
        // A second widget that can take the focus, so that tests can leave the grid without
        // leaving the window. The window is its parent and deletes it.
        Elsewhere = new QLineEdit(this);
        // Built only to show its rows; a list that edits in place opens them to typing.
        Grid->SetAccess(vui::CellAccess::otxReadOnly);
        // Comes last, so the base class receives the table and grid with the buttons, columns and
        // access already set.
        FinishList(*Formulas, *Grid);
    }

    moxTable* Formulas = nullptr;
    moxBaseGrid* Grid = nullptr;
    QLineEdit* Elsewhere = nullptr;
    // Id and caption of each OpenEditor call, in the order of the calls. A new record shows up
    // with id -1.
    std::vector<std::pair<int, QString>> Opened;

    // Read by Shown, so it has to be set after construction and before the window is shown.
    bool ShowsRights = false;

private:
    void OpenEditor(int id, const QString& caption) override { Opened.emplace_back(id, caption); }
    void Shown() override
    {
        // Off by default, so the buttons are left to the base class unless a test asks for this
        // call.
        if (ShowsRights)
            ShowWhatRightsAllow({T::tbbInsert});
    }
};

class ListWindowTest : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // Stored in this order, record n has the number 10 * n, so a test can tell a position from
        // a transaction number: record 3 is formula 30.
        for (const auto& [number, name] : {std::pair{10, "Buffet"}, std::pair{20, "Banquet"}, std::pair{30, "Wedding"}})
            AddFormula(number, name);
        RegisterEditor();
    }

    // Registers a plain form under the class name that Kind gives the list, which is what makes
    // zoom in and insert available. It is apart from SetUp so that a test can empty the registry
    // and register at a moment of its choice.
    static void RegisterEditor()
    {
        WindowRegistry().RegisterWindowClass(EditorClass, [] { return std::make_unique<vui::Form>(); });
    }

    static inline const QString EditorClass = QStringLiteral("TFormulaEditor");

    void TearDown() override
    {
        // The list goes first, while the database its table uses is still there. The login is
        // cleared so that no rights carry over into the next test.
        m_list.reset();
        SetLoggedInUser({});
        MainDatabaseTest::TearDown();
    }

    // Posts through a table of its own, so a test can also add a row behind the back of a list
    // that is already open.
    void AddFormula(int number, const char* name)
    {
        vdb::Table rows(Db(), FormulasFile);
        rows.Open();
        rows.Append();
        rows.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(number);
        rows.FieldByName(QStringLiteral("Name")).SetAsString(QString::fromLatin1(name));
        rows.Post();
    }

    void RemoveFormulas()
    {
        vdb::Table rows(Db(), FormulasFile);
        rows.Open();
        while (!rows.IsEmpty())
            rows.Delete();
    }

    int StoredCount()
    {
        vdb::Table rows(Db(), FormulasFile);
        rows.Open();
        return rows.RecordCount();
    }

    void LogIn(int level)
    {
        // The level is meant to count, so security is switched on along with the login.
        VelmoraGlobals::Instance().UseSecurity = true;
        QByteArray rights(255, 0);
        // One byte per area. All others stay at 0, so a check made against the wrong area would
        // see no rights. The area must be found in the list, because the index is used as it
        // comes.
        rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(FormulaArea)] = static_cast<char>(level);
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = rights});
    }

    // The insert id of -1 and the caption set here are what the tests expect back in Opened.
    // RemoveQuestion and the NameField value form the question: "Remove formula " and "Banquet"
    // give "Remove formula Banquet?".
    static TListWindowKind Kind(bool followsFocus = true, bool editsInPlace = false)
    {
        return {.RightsArea = FormulaArea,
                .EditorClass = EditorClass,
                .NewRecordId = -1,
                .NewCaption = QStringLiteral("New Formula"),
                .RemoveQuestion = QStringLiteral("Remove formula "),
                .NameField = QStringLiteral("Name"),
                .ButtonsFollowFocus = followsFocus,
                .EditsInPlace = editsInPlace};
    }

    // The list shown and active, its resyncs delivered, the focus on the grid.
    FormulaList& Show(bool followsFocus = true, bool showsRights = false, bool editsInPlace = false)
    {
        // The new window is built before the assignment deletes the one before it, so a reference
        // returned by an earlier call must not be used after this.
        m_list = std::make_unique<FormulaList>(Kind(followsFocus, editsInPlace));
        m_list->ShowsRights = showsRights;
        m_list->Show();
        // A widget gets the focus only in an active window, so the wait has to come before
        // setFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_list.get()));
        Settle();
        Grid().setFocus(Qt::TabFocusReason);
        return *m_list;
    }

    void Settle()
    {
        // Handling one resync may post another, so the loop runs until none is pending. The limit
        // of 10 rounds keeps a grid that goes on posting from hanging the test.
        for (int round = 0; round < 10 && vui::IsMessagePending(&Grid(), WM_GRIDRESYNC); ++round)
            QCoreApplication::sendPostedEvents();
    }

    // This and the helpers below use m_list without a check, so Show has to be called before them.
    moxBaseGrid& Grid() { return *m_list->Grid; }
    bool Enabled(T button) const { return m_list->ToolBar->EnabledButtons().Contains(button); }
    int ActiveNumber() { return m_list->Formulas->FieldByName(QStringLiteral("Transaction Number")).AsInteger(); }
    // Takes a record number counted from 1 and has the grid turn it into a row of its own
    // numbering.
    void MakeActive(int recNo) { Grid().SetActiveRow(Grid().RowOfRecNo(recNo)); }

    // Declared before the list, so it is destroyed after it. An answer must be queued before the
    // call that asks the question.
    vui::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<FormulaList> m_list;
};

TEST_F(ListWindowTest, TheGridOffersWhatTheRightsAndTheRowsAllowAndTakesItBackWhenLeft)
{
    // The first two fields set up the round; the other three are the button states expected while
    // the grid has the focus.
    struct Case {
        int level;
        bool rows;
        bool insert;
        bool zoom;
        bool remove;
    };
    // The case without rows has to stay last, because RemoveFormulas empties the file and nothing
    // in the loop stores the formulas again.
    for (const Case c : {Case{1, true, false, true, false}, Case{2, true, true, true, false},
                         Case{3, true, true, true, true}, Case{3, false, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " rows " << c.rows);
        LogIn(c.level);
        if (!c.rows)
            RemoveFormulas();
        FormulaList& list = Show();
        ASSERT_TRUE(Grid().hasFocus());
        EXPECT_EQ(Enabled(T::tbbInsert), c.insert);
        EXPECT_EQ(Enabled(T::tbbZoomIn), c.zoom);
        EXPECT_EQ(Enabled(T::tbbVoid), c.remove);
        // The record of boxes grows over all rounds, so the difference is what counts the
        // questions of this one.
        const std::size_t asked = m_boxes.Shown().size();
        // An answer is queued just for rounds that should ask. It is No, so the three formulas are
        // still there for the next round.
        if (c.remove)
            m_boxes.Answer(vui::ModalResult::No);
        EXPECT_EQ(list.ToolBar->ClickButton(T::tbbVoid), c.remove);
        EXPECT_EQ(m_boxes.Shown().size() - asked, c.remove ? 1u : 0u);
        EXPECT_EQ(StoredCount(), c.rows ? 3 : 0);

        // Leaving the grid turns its three buttons off whatever the level, while refresh and
        // close, checked after them, do not depend on it.
        list.Elsewhere->setFocus(Qt::TabFocusReason);
        for (const T button : {T::tbbZoomIn, T::tbbInsert, T::tbbVoid})
            EXPECT_FALSE(Enabled(button)) << int(button);
        EXPECT_TRUE(Enabled(T::tbbRefresh));
        EXPECT_TRUE(Enabled(T::tbbClose));
    }
}

TEST_F(ListWindowTest, AnEditorNotBuiltYetLeavesZoomInAndInsertOffWithTheHintUntilItIsRegistered)
{
    // Replaces the registry that SetUp filled with an empty one, so the editor class is unknown
    // when the list is shown.
    WindowRegistry() = TWindowRegistry();
    LogIn(3);
    FormulaList& list = Show();
    const auto hint = [&list](T button) { return list.ToolBar->ButtonAction(button)->toolTip(); };
    for (const T button : {T::tbbZoomIn, T::tbbInsert}) {
        EXPECT_FALSE(Enabled(button)) << int(button);
        EXPECT_EQ(hint(button), QStringLiteral("Not available yet"));
        EXPECT_FALSE(list.ToolBar->ClickButton(button));
    }
    // Removing a row needs no editor, so this button is on while the other two wait.
    EXPECT_TRUE(Enabled(T::tbbVoid));
    EXPECT_TRUE(list.Opened.empty());

    // Done with the list already on screen: the buttons and hints have to follow at once, without
    // a second show.
    RegisterEditor();
    EXPECT_TRUE(Enabled(T::tbbZoomIn));
    EXPECT_TRUE(Enabled(T::tbbInsert));
    EXPECT_EQ(hint(T::tbbZoomIn), QString::fromLatin1(ButtonInfo(T::tbbZoomIn).caption));
    EXPECT_EQ(hint(T::tbbInsert), QString::fromLatin1(ButtonInfo(T::tbbInsert).caption));
    list.Elsewhere->setFocus(Qt::TabFocusReason);
    // Empties the registry and registers again while the grid does not have the focus. Zoom in
    // would come on here if the registration alone decided.
    WindowRegistry() = TWindowRegistry();
    RegisterEditor();
    EXPECT_FALSE(Enabled(T::tbbZoomIn)) << "the registration follows the focus rule";
}

TEST_F(ListWindowTest, ButtonsThatDoNotFollowTheGridAreSetAtTheShowAndAfterEveryChange)
{
    LogIn(3);
    FormulaList& list = Show(false);
    list.Elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Enabled(T::tbbZoomIn)) << "set at the show, whatever has the focus";
    EXPECT_TRUE(Enabled(T::tbbVoid));
    for (int left = 3; left > 0; --left) {
        // Void asks its question during the call, so the answer is queued first. Each round
        // removes one formula, and Settle lets the grid catch up before the next one.
        m_boxes.Answer(vui::ModalResult::Yes);
        list.Void();
        Settle();
    }
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_FALSE(Enabled(T::tbbZoomIn)) << "the grid is left, but the rows are gone";
    EXPECT_FALSE(Enabled(T::tbbVoid));
    EXPECT_TRUE(Enabled(T::tbbInsert));
}

TEST_F(ListWindowTest, ZoomInOpensTheActiveRowsRecordAndInsertANewOneEachWithItsLevel)
{
    struct Case {
        int level;
        bool zoom;
        bool insert;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        LogIn(c.level);
        FormulaList& list = Show();
        list.Formulas->First();
        MakeActive(3);
        // The methods are called directly and not through their buttons, so they must check the
        // level themselves.
        list.ZoomIn();
        list.InsertNew();
        // Built from the case: level 0 expects nothing, level 1 formula 30, level 2 formula 30
        // followed by the new record.
        std::vector<std::pair<int, QString>> expected;
        if (c.zoom) {
            QString description;
            // The caption comes from the table's own description of the record, so the test does
            // not fix its wording.
            list.Formulas->GetNoteDescription(30, description);
            expected.emplace_back(30, DoubleAmpersands(description));
        }
        if (c.insert)
            expected.emplace_back(-1, QStringLiteral("New Formula"));
        EXPECT_EQ(list.Opened, expected);
    }
}

// A list that only shows its rows stays so for a user who may change them, and Return opens the
// active row; one that edits in place opens its cells to typing at level 2 only.
TEST_F(ListWindowTest, OnlyAListThatEditsInPlaceOpensItsCellsAndElseReturnOpensTheRow)
{
    struct Case {
        bool editsInPlace;
        int level;
        vui::CellAccess access;
        bool returnOpens;
    };
    for (const Case c :
         {Case{false, 2, vui::CellAccess::otxReadOnly, true}, Case{false, 3, vui::CellAccess::otxReadOnly, true},
          Case{true, 1, vui::CellAccess::otxReadOnly, true}, Case{true, 2, vui::CellAccess::otxNormal, false}}) {
        SCOPED_TRACE(testing::Message() << "in place " << c.editsInPlace << " level " << c.level);
        LogIn(c.level);
        // Asks for the rights to be applied at the show. For a list that does not edit in place
        // this must not lift the read-only access set in the constructor, even at level 2 or 3.
        FormulaList& list = Show(true, true, c.editsInPlace);
        EXPECT_EQ(Grid().Access(), c.access);
        list.Formulas->First();
        MakeActive(2);
        QTest::keyClick(&Grid(), Qt::Key_Return);
        // Where the cells are open to typing, Return belongs to the cell and no editor is
        // launched.
        EXPECT_EQ(list.Opened.size(), c.returnOpens ? 1u : 0u);
    }
}

TEST_F(ListWindowTest, VoidAsksForTheActiveRowAndOnlyYesRemovesItAndTheNextRowIsActive)
{
    LogIn(2);
    FormulaList& list = Show();
    MakeActive(2);
    list.Void();
    EXPECT_TRUE(m_boxes.Shown().empty()) << "nothing is asked below level 3";
    EXPECT_EQ(StoredCount(), 3);

    // The user changes while the list is open, and the next Void goes by the new level without
    // another show.
    LogIn(3);
    // Moves the table to its first record. The question must still name Banquet, the grid's active
    // row 2, and not Buffet.
    list.Formulas->First();
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel}) {
        m_boxes.Answer(answer);
        list.Void();
        EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Remove formula Banquet?"));
        EXPECT_EQ(StoredCount(), 3);
    }
    m_boxes.Answer(vui::ModalResult::Yes);
    list.Void();
    Settle();
    EXPECT_EQ(StoredCount(), 2);
    // With Banquet gone, Wedding moves up from record 3 to record 2, so the active position stays
    // the same while the number becomes 30.
    EXPECT_EQ(Grid().ActiveRecNo(), 2);
    EXPECT_EQ(ActiveNumber(), 30);
}

TEST_F(ListWindowTest, AClosedEditorShowsTheRecordItSavedAndOneThatSavedNothingLeavesTheRow)
{
    LogIn(2);
    FormulaList& list = Show();
    AddFormula(40, "Picnic"); // as the editor saves it
    // The row was posted through another table, so the list has to read its rows again before it
    // can stand on number 40, now record 4.
    list.EditorClosed(40);
    Settle();
    EXPECT_EQ(list.Formulas->RecordCount(), 4);
    EXPECT_EQ(Grid().ActiveRecNo(), 4);
    EXPECT_EQ(ActiveNumber(), 40);

    MakeActive(2);
    // Neither value is the number of a saved record, so the active row must stay where it was.
    for (const int nothingSaved : {0, -1}) {
        list.EditorClosed(nothingSaved);
        Settle();
        EXPECT_EQ(Grid().ActiveRecNo(), 2) << nothingSaved;
    }
}

} // namespace
