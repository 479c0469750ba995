/*
 * Checks how the toolbar shares keys, focus and cell edits with real grids, a lookup combo and a
 * code-list grid on one form. SetUp stores rows and two code lists, builds the form over them,
 * hooks the recorders, then calls Loaded and shows it. Helpers type into a cell and leave the edit
 * open; tests then end it with a key, another window, a new code list or the list's destruction.
 * Stored values are read through separate table and list objects, so a value still only in a
 * control or an unposted record does not pass for a saved one.
 */
#include "components/grid/mxBaseGrid.h"
#include "components/data/mxCodeList.h"
#include "components/grid/mxCodeListGrid.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxEditCell.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/support/EventLoop.h"
#include "mxTableTestSupport.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using T = moxToolBarButtonTypes;
using mxtabletest::Variant;
using vdb::FieldType;

vdb::TableDef GridLinesTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Lines.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Line Number"), FieldType::Integer},
                  {QStringLiteral("Description"), FieldType::String, 30},
                  {QStringLiteral("Quantity"), FieldType::Integer},
                  {QStringLiteral("Room Short Name"), FieldType::String, 12}};
    def.indexes = {{QStringLiteral("by Line Number"), {QStringLiteral("Line Number")}, false, false, false}};
    return def;
}

vdb::TableDef RoomsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Rooms.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Room Short Name"), FieldType::String, 12},
                  {QStringLiteral("Name"), FieldType::String, 30}};
    return def;
}

// A detail form as the business subsystems build them: the toolbar, a plain editor, a room combo,
// the lines grid (description and quantity cells, written and posted by the done-edit handler) and a
// code-list grid of event types. Every command and every key reaching the form's own handler is
// recorded.
class ToolBarGridKeys : public mxtabletest::TableTest {
protected:
    std::vector<vdb::TableDef> Fixtures() const override { return {GridLinesTable(), RoomsTable()}; }

    void SetUp() override
    {
        mxtabletest::TableTest::SetUp();
        AddRow(QStringLiteral("Rooms.DB"), {{QStringLiteral("Room Short Name"), QStringLiteral("GARDEN")},
                                            {QStringLiteral("Name"), QStringLiteral("Garden Room")}});
        AddRow(QStringLiteral("Rooms.DB"), {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                                            {QStringLiteral("Name"), QStringLiteral("Great Hall")}});
        AddLines(1, 4);
        lines = OpenTable(QStringLiteral("Lines.DB"), QStringLiteral("by Line Number"));
        rooms = OpenTable(QStringLiteral("Rooms.DB"));
        types = CodeList(QStringLiteral("clTypes.DAT"), {"Breakfast", "Lunch", "Dinner"});
        otherTypes = CodeList(QStringLiteral("clStyles.DAT"), {"Banquet", "Theatre", "Buffet"});
        // Lists whose editors take code 0 as an entry like any other, so its row is typed into.
        types->SetBlankAllow(true);
        otherTypes->SetBlankAllow(true);

        form = std::make_unique<vui::Form>();
        form->setWindowTitle(QStringLiteral("Function Lines"));
        auto* layout = new QVBoxLayout(form.get());
        toolBar = new moxToolBar(form.get());
        layout->addWidget(toolBar);
        auto* fields = new QHBoxLayout;
        layout->addLayout(fields);
        edtDescription = new moxEdit(form.get());
        // The same table and field as the grid's description column, so the two controls differ
        // only in what they are to the toolbar.
        edtDescription->SetDataTable(lines.get());
        edtDescription->SetDataField(QStringLiteral("Description"));
        fields->addWidget(edtDescription);
        cbxRoom = new moxLookUpCombo(form.get());
        // The combo works on two tables: it looks rooms up in this one and keeps the chosen key in
        // the current line, through the data source and data field set below.
        cbxRoom->SetListSource(rooms.get());
        cbxRoom->SetKeyField(QStringLiteral("Room Short Name"));
        // The first field named is the text the combo shows: a line holding HALL reads "Great
        // Hall".
        cbxRoom->SetListField(QStringLiteral("Name;Room Short Name"));
        cbxRoom->SetDataSource(lines.get());
        cbxRoom->SetDataField(QStringLiteral("Room Short Name"));
        fields->addWidget(cbxRoom);
        auto* grids = new QHBoxLayout;
        layout->addLayout(grids, 1);
        // LinesGrid hangs its cells on the form and binds them to lines, so both must exist by
        // now.
        grdLines = LinesGrid();
        grids->addWidget(grdLines, 1);
        grdTypes = new moxCodeListGrid(form.get());
        grdTypes->SetCodeList(types.get());
        grids->addWidget(grdTypes);
        form->resize(720, 340);

        form->OnKeyDown = [this](const QKeyEvent& key) {
            if (key.key() != Qt::Key_Control) // pressed on its own before Ctrl+Ins
                formKeys.push_back(key.key());
            return false;
        };
        toolBar->SetShownButtons(moxToolBarButtonSet::All());
        // The recorders go in before Loaded and before the form is shown, so they are in place by
        // the first key.
        RecordCommands();
        toolBar->Loaded();
        edtDescription->Loaded();
        cbxRoom->Loaded();
        grdLines->Loaded();
        grdTypes->Loaded();
        ASSERT_TRUE(vtest::ShowActive(*form));
    }

    void TearDown() override
    {
        // The controls were given raw pointers to the lists and tables, so the form that owns them
        // goes first.
        form.reset();
        types.reset();
        otherTypes.reset();
        lines.reset();
        rooms.reset();
        mxtabletest::TableTest::TearDown();
    }

    void AddLines(int first, int count)
    {
        for (int n = first; n < first + count; ++n)
            AddRow(QStringLiteral("Lines.DB"), {{QStringLiteral("Line Number"), n},
                                                {QStringLiteral("Description"), QStringLiteral("Line %1").arg(n)},
                                                {QStringLiteral("Quantity"), 10 * n}});
    }

    // Builds a list whose codes are the positions in descriptions, from 0, and writes it to its
    // file, where StoredDescription can find it. The caller owns the list and has to keep it alive
    // while a grid shows it.
    std::unique_ptr<moxCodeList> CodeList(const QString& fileName, const QStringList& descriptions)
    {
        auto list = std::make_unique<moxCodeList>();
        // The code-list grid has a row for each possible entry, described or not: 12 entries and
        // the heading give the row limit of 13 that the reload test expects.
        list->SetMaxEntries(12);
        list->SetFileName(fileName);
        list->SetDatabase(&Db());
        for (int code = 0; code < descriptions.size(); ++code) {
            CodeListEntry entry;
            // Read first, so that only the description changes and the rest of the entry goes back
            // as the list gave it.
            list->GetEntry(code, entry);
            entry.description = descriptions.at(code);
            list->SetEntry(code, entry);
        }
        list->Save();
        return list;
    }

    // The list as its file holds it now.
    QString StoredDescription(const QString& fileName, int code)
    {
        // A second list object with the same size, file and database: it shares no memory with the
        // list under edit, so text that was never saved does not turn up here.
        moxCodeList stored;
        stored.SetMaxEntries(12);
        stored.SetFileName(fileName);
        stored.SetDatabase(&Db());
        return stored.GetDescription(code);
    }

    // Column 0 selects, column 1 is the description and column 2 the quantity; the tests and the
    // done-edit handler rely on these numbers. Loaded is left to SetUp.
    moxBaseGrid* LinesGrid()
    {
        auto* grid = new moxBaseGrid(form.get());
        auto* headings = new moxColumnHeadings(form.get());
        auto* selector = new moxSelectionColumnCell(form.get());
        selector->setObjectName(QStringLiteral("mgcSelector"));
        mgcDescription = new moxEditCell(form.get());
        mgcDescription->setObjectName(QStringLiteral("mgcDescription"));
        mgcQuantity = new moxIntIdCell(form.get());
        mgcQuantity->setObjectName(QStringLiteral("mgcQuantity"));
        grid->SetColCount(3);
        grid->SetLockedRowsCell(headings);
        grid->SetColDefaultCell(0, selector);
        grid->SetColDefaultCell(1, mgcDescription);
        grid->SetColDefaultCell(2, mgcQuantity);
        grid->SetColWidth(1, 180);
        grid->SetColWidth(2, 80);
        mgcDescription->SetDataTable(lines.get());
        mgcDescription->SetDataField(QStringLiteral("Description"));
        mgcQuantity->SetDataTable(lines.get());
        mgcQuantity->SetDataField(QStringLiteral("Quantity"));
        grid->SetDataTable(lines.get());
        // Typed text reaches the record only through this handler: it writes the editor of the
        // column just left, then posts.
        grid->OnDoneEdit = [this](vui::TableGrid&, int, int col) {
            if (col == 1)
                mgcDescription->Editor()->WriteToField();
            else
                mgcQuantity->Editor()->WriteToField();
            // A write that leaves the table browsing has nothing to post, so Post runs only when
            // an edit or insert is open.
            if (lines->State() != vdb::DataSetState::Browse)
                lines->Post();
        };
        return grid;
    }

    // Hooks just the commands that Ins, Ctrl+Ins and Del can lead to in these tests. The other
    // buttons are shown too, but pressing them would record nothing.
    void RecordCommands()
    {
        const std::map<T, moxToolBar::moxToolBarEvent*> events{{T::tbbInsert, &toolBar->OnInsert},
                                                               {T::tbbInsertBefore, &toolBar->OnInsertBefore},
                                                               {T::tbbInsertAfter, &toolBar->OnInsertAfter},
                                                               {T::tbbVoid, &toolBar->OnVoid}};
        for (const auto& [type, event] : events)
            *event = [this, type](moxToolBar&) { commands.push_back(type); };
    }

    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The target is looked up at each press, so after a key that moves the focus the next one
        // goes to the new control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    // An edit of the lines grid's cell, typed over and left under way.
    moxEditCellEdit* EditLine(int row, const QString& text)
    {
        grdLines->setFocus(Qt::TabFocusReason);
        grdLines->SetActiveCell(row, 1);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(grdLines->StartEditingState());
        moxEditCellEdit* editor = mgcDescription->Editor();
        // With the old value selected the first typed character replaces it; otherwise the new
        // text would mix with the old.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }

    // Works like EditLine, but rows map to codes with an offset: the heading is row 0 and codes
    // start at 0, so row 2 edits code 1, "Lunch".
    moxEditCellEdit* EditType(int row, const QString& text)
    {
        grdTypes->setFocus(Qt::TabFocusReason);
        grdTypes->SetActiveCell(row, 1);
        EXPECT_TRUE(grdTypes->StartEditingState());
        moxEditCellEdit* editor = grdTypes->DescriptionCell()->Editor();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }

    // Opens the table a second time and finds the line by its number, not by its grid row. A value
    // still sitting unposted in lines is not seen.
    QString StoredLine(int lineNumber, const QString& field)
    {
        vdb::Table stored(Db(), QStringLiteral("Lines.DB"));
        stored.Open();
        EXPECT_TRUE(stored.Locate(QStringLiteral("Line Number"), lineNumber));
        return stored.FieldByName(field).AsString();
    }

    // Activating a second window is what deactivates the form. The assertion ends only this
    // helper, and the window stays until the next call or the end of the fixture.
    void LeaveForm()
    {
        other = std::make_unique<vui::Form>();
        ASSERT_TRUE(vtest::ShowActive(*other));
    }

    vui::ScriptedMessageBoxes boxes;
    // Tables and lists are declared ahead of the forms; members are destroyed in reverse, so the
    // forms would go first even without TearDown.
    std::unique_ptr<moxTable> lines;
    std::unique_ptr<moxTable> rooms;
    std::unique_ptr<moxCodeList> types;
    std::unique_ptr<moxCodeList> otherTypes;
    std::unique_ptr<vui::Form> form;
    std::unique_ptr<vui::Form> other;
    moxToolBar* toolBar = nullptr;
    moxEdit* edtDescription = nullptr;
    moxLookUpCombo* cbxRoom = nullptr;
    moxBaseGrid* grdLines = nullptr;
    moxEditCell* mgcDescription = nullptr;
    moxIntIdCell* mgcQuantity = nullptr;
    moxCodeListGrid* grdTypes = nullptr;
    std::vector<T> commands;
    std::vector<int> formKeys;
};

TEST_F(ToolBarGridKeys, TheControlsTellTheToolBarWhatTheyAre)
{
    // The null checks are fatal because the next line dereferences the result. For the plain
    // editor at the end null is the right answer: it offers the toolbar no such interface.
    ASSERT_NE(ToolBarControl(grdLines), nullptr);
    EXPECT_EQ(ToolBarControl(grdLines)->ToolBarControlKind(), moxToolBarControlKind::BaseGrid);
    ASSERT_NE(ToolBarControl(grdTypes), nullptr);
    EXPECT_EQ(ToolBarControl(grdTypes)->ToolBarControlKind(), moxToolBarControlKind::CodeListGrid);
    ASSERT_NE(ToolBarControl(cbxRoom), nullptr);
    EXPECT_EQ(ToolBarControl(cbxRoom)->ToolBarControlKind(), moxToolBarControlKind::LookUpCombo);
    EXPECT_FALSE(ToolBarControl(cbxRoom)->EditingCell());
    EXPECT_EQ(ToolBarControl(edtDescription), nullptr);
}

TEST_F(ToolBarGridKeys, InsCtrlInsAndDelActOnlyWhereTheFocusedControlAllows)
{
    // The control comes from a function so that the cell editor's edit starts only on its own
    // turn, after the other cases are done.
    struct Case {
        const char* focus;
        std::function<QWidget*()> control;
        std::vector<T> commands;    // after Ins, Ctrl+Ins and Del
        std::vector<int> toTheForm; // the keys the toolbar left to the form's own handler
    };
    // Insert stands here twice because only the key code is recorded: Ins and Ctrl+Ins look alike
    // to the form's handler.
    const std::vector<int> allKeys{Qt::Key_Insert, Qt::Key_Insert, Qt::Key_Delete};
    const std::vector<Case> cases{
        {"the lines grid", [this] { return grdLines; }, {T::tbbInsert, T::tbbInsertAfter, T::tbbVoid}, {}},
        {"the room combo", [this] { return cbxRoom; }, {T::tbbInsert, T::tbbInsertAfter}, {Qt::Key_Delete}},
        {"the code-list grid", [this] { return grdTypes; }, {}, allKeys},
        {"a plain editor", [this] { return edtDescription; }, {}, allKeys},
        {"a cell editor", [this] { return EditLine(2, QStringLiteral("Starters")); }, {}, allKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        QWidget* control = c.control();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        // Emptied after the focus has moved, so only the three presses below count for this case.
        commands.clear();
        formKeys.clear();
        // In the combo, for example, the two Ins presses give tbbInsert and tbbInsertAfter, while
        // Del gives no command and turns up in formKeys.
        Press(Qt::Key_Insert);
        Press(Qt::Key_Insert, Qt::ControlModifier);
        Press(Qt::Key_Delete);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(formKeys, c.toTheForm);
    }
    // The last case leaves its edit open; ending it here lets the done-edit handler run while the
    // form and table still exist.
    grdLines->EndCellEdit();
}

TEST_F(ToolBarGridKeys, InsInTheGridFallsBackToInsertBeforeWhenInsertNewIsHidden)
{
    // Only the button is taken away. OnInsert keeps its recorder, so a toolbar that still called
    // it would show up in commands.
    toolBar->SetShownButtons(moxToolBarButtonSet::All() - T::tbbInsert);
    grdLines->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Insert);
    EXPECT_EQ(commands, std::vector<T>{T::tbbInsertBefore});
}

TEST_F(ToolBarGridKeys, DelInTheComboClearsItsChoiceInsteadOfVoiding)
{
    // The room is set through the table, not picked in the combo, so the text checked below also
    // proves that the combo follows its data field.
    lines->SetRecNo(1);
    lines->Edit();
    lines->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("HALL"));
    lines->Post();
    ASSERT_EQ(cbxRoom->Text(), QStringLiteral("Great Hall"));
    int cleared = 0;
    cbxRoom->OnClear = [&](QObject*) { ++cleared; };
    cbxRoom->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Delete);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(cleared, 1);
    // Clearing leaves the field null, which is more than the combo merely showing no text.
    EXPECT_TRUE(lines->FieldByName(QStringLiteral("Room Short Name")).IsNull());
    EXPECT_EQ(cbxRoom->Text(), QString());
}

TEST_F(ToolBarGridKeys, TabInACellEditorEndsTheEditKeepingTheValueAndGivesItsGridTheFocus)
{
    EditLine(3, QStringLiteral("Main course"));
    // EditLine leaves the cell editor with the focus, so this Tab goes there and not to the grid.
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grdLines);
    EXPECT_FALSE(grdLines->InEditingState());
    EXPECT_EQ(grdLines->ActiveCol(), 1) << "the toolbar took the key, the grid did not move on";
    EXPECT_EQ(StoredLine(3, QStringLiteral("Description")), QStringLiteral("Main course"));

    // Tab in the grid itself is the grid's: it moves to the next cell.
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grdLines);
    EXPECT_EQ(grdLines->ActiveCol(), 2);
}

// A keyboard user is never held by a grid: Tab from its last cell, or Shift+Tab from its first,
// goes on to the next or previous control of the window.
TEST_F(ToolBarGridKeys, TabLeavesTheGridFromItsLastCellAndShiftTabFromItsFirst)
{
    grdLines->setFocus(Qt::TabFocusReason);
    // Row and column limits count from 0 and include the heading: with four lines and three
    // columns this is row 4, column 2.
    grdLines->SetActiveCell(grdLines->RowLimit() - 1, grdLines->ColCount() - 1);
    Press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), grdLines);
    // The focus must not have landed on a child of the grid either, such as a cell editor.
    EXPECT_FALSE(grdLines->isAncestorOf(QApplication::focusWidget()));

    grdLines->setFocus(Qt::TabFocusReason);
    // The first cell that can be active lies just past the locked rows and columns.
    grdLines->SetActiveCell(grdLines->LockedRows(), grdLines->LockedCols());
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), grdLines);
    EXPECT_EQ(grdLines->ActiveRow(), grdLines->LockedRows()) << "the grid keeps its place";
}

// Runs the same steps on both grids: start an edit, activate another window, then compare the
// stored value with the typed one. The edits are functions because each must start with the form
// active.
TEST_F(ToolBarGridKeys, LeavingTheFormEndsACellEditUnderWayKeepingItsValue)
{
    struct Case {
        const char* grid;
        moxToolBarControl* control;
        std::function<void()> edit;
        std::function<QString()> stored;
        QString typed;
    };
    const std::vector<Case> cases{
        {"the lines grid", grdLines, [this] { EditLine(2, QStringLiteral("Soup")); },
         [this] { return StoredLine(2, QStringLiteral("Description")); }, QStringLiteral("Soup")},
        {"the code-list grid", grdTypes, [this] { EditType(2, QStringLiteral("Brunch")); },
         [this] { return StoredDescription(QStringLiteral("clTypes.DAT"), 1); }, QStringLiteral("Brunch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        // The case before left the other window active, and an edit needs the form to be active
        // again.
        ASSERT_TRUE(vtest::ShowActive(*form));
        c.edit();
        // Without this check the test would also pass if no edit had ever started.
        ASSERT_TRUE(c.control->EditingCell());
        LeaveForm();
        EXPECT_FALSE(c.control->EditingCell());
        EXPECT_EQ(c.stored(), c.typed);
    }
    // The list in memory must hold the text too, not just its file.
    EXPECT_EQ(types->GetDescription(1), QStringLiteral("Brunch"));
    // The write was posted, so the table is not left in an open edit.
    EXPECT_EQ(lines->State(), vdb::DataSetState::Browse);
}

TEST_F(ToolBarGridKeys, LeavingTheFormDiscardsACellValueThatCannotBeKept)
{
    // Refuses values above 99; 99 itself still passes.
    mgcQuantity->OnValidate = [](QObject*, const Variant& value, moxMessageStates& rslt) {
        if (value.AsInteger() > 99)
            rslt = moxMessageStates::msError;
    };
    grdLines->setFocus(Qt::TabFocusReason);
    grdLines->SetActiveCell(2, 2);
    ASSERT_TRUE(grdLines->StartEditingState());
    mgcQuantity->Editor()->selectAll();
    QTest::keyClicks(mgcQuantity->Editor(), "500");
    LeaveForm();
    EXPECT_FALSE(grdLines->InEditingState());
    EXPECT_EQ(StoredLine(2, QStringLiteral("Quantity")), QStringLiteral("20"));
    // The open table must agree with the file; a 500 left in its record could still be posted
    // later.
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Quantity")).AsInteger(), 20);
}

TEST_F(ToolBarGridKeys, AReloadOfTheFormResyncsTheLinesGrid)
{
    grdLines->SetActiveRow(3);
    {
        // Bulk work: the grid hears nothing of it.
        moxUpdateScope scope(*lines);
        for (int n = 5; n <= 7; ++n) {
            lines->Append();
            lines->FieldByName(QStringLiteral("Line Number")).SetAsInteger(n);
            lines->Post();
        }
        // Puts the table back on the record of the grid's active row before notifications resume,
        // as the appends had moved it to the new lines.
        lines->SetRecNo(3);
    }
    // Lets anything already queued run first. The limit is still 5, the heading and four lines, so
    // the change to 8 below can only come from the reload.
    QCoreApplication::processEvents();
    ASSERT_EQ(grdLines->RowLimit(), 5);
    toolBar->ReloadFormControls(*form);
    // The resync comes through the event loop, so the test waits for it: seven lines and the
    // heading make 8.
    ASSERT_TRUE(vtest::ProcessEventsUntil([this] { return grdLines->RowLimit() == 8; }));
    EXPECT_EQ(grdLines->ActiveRow(), 3);
    EXPECT_EQ(grdTypes->RowLimit(), 13) << "a code-list grid is not resynced";
}

TEST_F(ToolBarGridKeys, ANewCodeListDuringAnEditKeepsTheTextInTheListBeingEdited)
{
    // Row 1 is also where the rebuild for the new list puts the active cell.
    for (const int row : {1, 3}) {
        SCOPED_TRACE(row);
        // The second pass needs this, because the first one ends with the other list in the grid.
        grdTypes->SetCodeList(types.get());
        EditType(row, QStringLiteral("Typed %1").arg(row));
        // The swap itself has to end the edit, and do so while the old list can still take the
        // text.
        grdTypes->SetCodeList(otherTypes.get());
        EXPECT_FALSE(grdTypes->InEditingState());
        // Row 1 is code 0 and row 3 is code 2. Memory and file are both checked, so the text has
        // to be saved and not just set.
        EXPECT_EQ(types->GetDescription(row - 1), QStringLiteral("Typed %1").arg(row));
        EXPECT_EQ(StoredDescription(QStringLiteral("clTypes.DAT"), row - 1), QStringLiteral("Typed %1").arg(row));
        edtDescription->setFocus(Qt::TabFocusReason); // an edit still under way would end now
    }
    // Codes 0 and 2 are the ones typed over in the first list; had the text gone to the new list,
    // it would show here.
    EXPECT_EQ(otherTypes->GetDescription(0), QStringLiteral("Banquet"));
    EXPECT_EQ(otherTypes->GetDescription(2), QStringLiteral("Buffet"));
}

TEST_F(ToolBarGridKeys, ACodeListDestroyedDuringAnEditDropsTheEdit)
{
    EditType(1, QStringLiteral("Gone"));
    // Destroys the list while the grid still edits it. There is nowhere left to keep the text, so
    // the edit must end without a write.
    types.reset();
    EXPECT_FALSE(grdTypes->InEditingState());
    // A new list and a change of focus give a leftover edit its chance to write "Gone" at code 0,
    // which is why that entry is checked next.
    grdTypes->SetCodeList(otherTypes.get());
    edtDescription->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(otherTypes->GetDescription(0), QStringLiteral("Banquet"));
    // The file still holds what CodeList saved in SetUp.
    EXPECT_EQ(StoredDescription(QStringLiteral("clTypes.DAT"), 0), QStringLiteral("Breakfast"));
}

} // namespace
