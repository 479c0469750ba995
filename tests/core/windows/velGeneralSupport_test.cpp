/*
 * Exercises the form launchers and the helpers around them for window placement, form tables, blob
 * fields, cell colours and user counts, using real Qt widgets and a database in a temporary
 * directory. In launch tests a lambda is handed to the editor class, runs inside the editor's show
 * handler, and there reads or changes the launch record. What it sees is kept in locals captured
 * by reference and checked once the launcher returns. A modal launch finishes before it returns,
 * while a modeless form stays open until a test or TearDown closes it. Its deletion is deferred,
 * so deferred deletes must be flushed before checking that it is gone.
 */
#include "core/windows/velGeneralSupport.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/tables/velComponentTables.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TableGrid.h"
#include "platform/ui/WorkArea.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using vdb::FieldType;

// An editor that acts on its launch record when it is shown.
class TTestEditor : public vui::Form {
public:
    using Behaviour = std::function<void(TTestEditor& form, TFormLaunchInfo& info)>;

    // The work is done in OnShow because the launch record is looked up from the form at show
    // time. A form with no launch record, or one built without a behaviour, still counts the show
    // but does nothing else.
    explicit TTestEditor(Behaviour onShow = {})
    {
        OnShow = [this, onShow] {
            ++shows;
            if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && onShow)
                onShow(*this, *info);
        };
    }

    // Counts each run of OnShow, including a second one after the form was hidden, which is how a
    // test tells that an existing form was shown again.
    int shows = 0;
};

// Adds nothing except a distinct type, so that a launch with an id already in use by TTestEditor
// can be seen to open a separate form.
class TOtherEditor final : public TTestEditor {};

// Saves as an editor does: an existing record keeps its number, a new one gets the next number
// (100 plus the owner it was made for).
void SaveAndClose(TTestEditor& form, TFormLaunchInfo& info)
{
    // Ids of zero or below stand for new records. Id 1234 gives 1234, id 0 gives 100, and id -77
    // gives 100 + 77 = 177.
    info.Result = info.Id > 0 ? info.Id : 100 - info.Id;
    form.SetModalResult(vui::ModalResult::Ok);
}

// Records each callback run in order. The form is held by a QPointer because the launcher may free
// it soon afterwards; the pointer then reads as null instead of dangling.
struct Callbacks {
    std::vector<std::pair<QPointer<vui::Form>, int>> calls;
    TFormLaunchCallback Callback()
    {
        // The lambda keeps a pointer to this object, so the object must stay in place and outlive
        // any form that can still report to it.
        return [this](vui::Form& form, int result) { calls.emplace_back(&form, result); };
    }
};

// Objects released through deleteLater are destroyed only when their DeferredDelete event is
// delivered, and a test body runs no event loop of its own to do that. The null receiver delivers
// the event to all waiting objects.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both test tables share this layout, so a field of one can be copied into the same field of the
// other. Name holds at most 20 characters, which limits the texts the tests can store.
vdb::TableDef Table(const QString& fileName)
{
    vdb::TableDef def;
    def.fileName = fileName;
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer},
                  {QStringLiteral("Name"), FieldType::String, 20},
                  {QStringLiteral("Picture"), FieldType::Blob}};
    return def;
}

class GeneralSupportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and keeps the test body from running without a database.
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
        // The components' own tables are created along with the two test tables, in a single call
        // with one combined list.
        std::vector<vdb::TableDef> tables = ComponentTables();
        tables.push_back(Table(QStringLiteral("Lines.DB")));
        tables.push_back(Table(QStringLiteral("Other.DB")));
        m_db->EnsureTables(tables);
    }

    // Writes through a table object of its own, so to a table already open in a form the new row
    // looks like one added elsewhere, which the form sees after a refresh.
    void AddLine(int number, const QString& name)
    {
        vdb::Table table(*m_db, QStringLiteral("Lines.DB"));
        table.Open();
        table.Append();
        table.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(number);
        table.FieldByName(QStringLiteral("Name")).SetAsString(name);
        table.Post();
    }

    // Declared before m_db so that it is destroyed after it: the database is gone before its
    // directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
};

// A caller form with a toolbar attached to a control panel.
struct CallerWithBars {
    // The panel is put on a different form from the toolbar. A launch is given only the caller, so
    // the link made by SetControlPanel is what leads from the caller to the panel.
    CallerWithBars()
    {
        toolBar = new moxToolBar(&caller);
        controlPanel = new moxControlPanel(&panelForm);
        toolBar->SetControlPanel(controlPanel);
    }
    vui::Form caller;
    vui::Form panelForm;
    moxToolBar* toolBar = nullptr;
    moxControlPanel* controlPanel = nullptr;
};

// ---- Modal launches

TEST(ModalLaunchTest, BringsBackWhatTheEditorSavedForEachKindOfId)
{
    struct Case {
        int id;
        int expected;
    };
    // One case for each kind of id: an existing record, a new one without an owner, and a new one
    // for owner 77. The recorder is created inside the loop, so each round must see exactly one
    // call.
    for (const Case& c : {Case{1234, 1234}, Case{0, 100}, Case{-77, 177}}) {
        SCOPED_TRACE(c.id);
        Callbacks callbacks;
        int seenId = 0;
        bool seenModal = false;
        QPointer<vui::Form> launched;
        TFormLaunchOptions options;
        options.Id = c.id;
        options.Callback = callbacks.Callback();
        const int result = ShowModalForm(
            FormClassOf<TTestEditor>(TTestEditor::Behaviour([&](TTestEditor& form, TFormLaunchInfo& info) {
                seenId = info.Id;
                seenModal = info.Modal;
                // Kept in a QPointer so that, after the launcher returns, the test can check for
                // deletion without touching freed memory.
                launched = &form;
                SaveAndClose(form, info);
            })),
            options);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(seenId, c.id);
        EXPECT_TRUE(seenModal);
        // Must be an ASSERT, because the next line reads element 0 and would run off an empty
        // vector.
        ASSERT_EQ(callbacks.calls.size(), 1u);
        EXPECT_EQ(callbacks.calls[0].second, c.expected);
        EXPECT_TRUE(launched.isNull()) << "the launcher frees the form";
    }
}

TEST(ModalLaunchTest, CancelAfterWritingMinusOneReturnsMinusOneToTheCallback)
{
    Callbacks callbacks;
    TFormLaunchOptions options;
    options.Id = 55;
    options.Callback = callbacks.Callback();
    const int result =
        ShowModalForm(FormClassOf<TTestEditor>(TTestEditor::Behaviour([](TTestEditor& form, TFormLaunchInfo& info) {
                          // The editor sets the -1 itself here. A cancelled editor still reports
                          // to the callback, unlike one that fails with an exception, where the
                          // callback is not run.
                          info.Result = -1;
                          form.SetModalResult(vui::ModalResult::Cancel);
                      })),
                      options);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(callbacks.calls.size(), 1u);
    EXPECT_EQ(callbacks.calls[0].second, -1);
}

TEST(ModalLaunchTest, CallerBarsAreDisabledWhileTheEditorRunsAndRestoredAfter)
{
    CallerWithBars bars;
    QAction* panelButton = bars.controlPanel->addAction(QStringLiteral("Orders"));
    // Disabled on its own before the launch. Enabling a parent widget again in Qt leaves an
    // explicitly disabled child disabled, so the final check shows that the launcher switches the
    // panel as a whole.
    panelButton->setEnabled(false);
    // Both flags start as true, so the checks for false pass only if the behaviour really ran and
    // saw disabled bars.
    bool toolBarEnabled = true;
    bool panelEnabled = true;
    TFormLaunchOptions options;
    options.Caller = &bars.caller;
    ShowModalForm(FormClassOf<TTestEditor>(TTestEditor::Behaviour([&](TTestEditor& form, TFormLaunchInfo& info) {
                      toolBarEnabled = bars.toolBar->isEnabled();
                      panelEnabled = bars.controlPanel->isEnabled();
                      SaveAndClose(form, info);
                  })),
                  options);
    EXPECT_FALSE(toolBarEnabled);
    EXPECT_FALSE(panelEnabled);
    EXPECT_TRUE(bars.toolBar->isEnabled());
    EXPECT_TRUE(bars.controlPanel->isEnabled());
    EXPECT_FALSE(panelButton->isEnabled()) << "a button disabled before stays disabled";
}

TEST(ModalLaunchTest, ABarDisabledBeforeTheLaunchStaysDisabled)
{
    CallerWithBars bars;
    // Only the panel is disabled beforehand. The two bars must therefore be restored separately,
    // each to the state it had, rather than both simply being enabled.
    bars.controlPanel->setEnabled(false);
    TFormLaunchOptions options;
    options.Caller = &bars.caller;
    ShowModalForm(FormClassOf<TTestEditor>(TTestEditor::Behaviour(SaveAndClose)), options);
    EXPECT_TRUE(bars.toolBar->isEnabled());
    EXPECT_FALSE(bars.controlPanel->isEnabled());
}

TEST(ModalLaunchTest, AnErrorWhileTheEditorIsShownGivesMinusOneAndRestoresTheCaller)
{
    CallerWithBars bars;
    Callbacks callbacks;
    QPointer<vui::Form> launched;
    TFormLaunchOptions options;
    options.Caller = &bars.caller;
    options.Callback = callbacks.Callback();
    const int result =
        ShowModalForm(FormClassOf<TTestEditor>(TTestEditor::Behaviour([&](TTestEditor& form, TFormLaunchInfo& info) {
                          launched = &form;
                          // A result is written before the throw, so the -1 returned shows that a
                          // value left by a failed editor is dropped.
                          info.Result = 42;
                          throw std::runtime_error("Record locked");
                      })),
                      options);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(callbacks.calls.empty());
    EXPECT_TRUE(launched.isNull());
    EXPECT_TRUE(bars.toolBar->isEnabled());
    EXPECT_TRUE(bars.controlPanel->isEnabled());
    // A modal window left behind by the exception would keep blocking input to the other windows,
    // so none may remain active.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ModalLaunchTest, AFailingCallbackGivesMinusOne)
{
    TFormLaunchOptions options;
    // The editor has already closed with Ok when this throws. The exception must not leave
    // ShowModalForm, and the saved number is replaced by -1.
    options.Callback = [](vui::Form&, int) { throw std::runtime_error("callback"); };
    EXPECT_EQ(ShowModalForm(FormClassOf<TTestEditor>(TTestEditor::Behaviour(SaveAndClose)), options), -1);
}

// The editor's tables on the monitored table's database and file get it as their monitor.
class TLinkedEditor final : public TTestEditor {
public:
    // The toolbar and tables are created in the constructor, so they exist before the form is
    // shown and the launcher can link them by then. The behaviour reads those links from OnShow.
    TLinkedEditor(vdb::Database* db, Behaviour onShow) : TTestEditor(std::move(onShow))
    {
        toolBar = new moxToolBar(this);
        lines = new moxTable(*db, QStringLiteral("Lines.DB"), this);
        // Differs from the monitored file name only in letter case, and is expected to stay
        // without a monitor.
        sameNameOtherCase = new moxTable(*db, QStringLiteral("LINES.DB"), this);
        other = new moxTable(*db, QStringLiteral("Other.DB"), this);
    }
    moxToolBar* toolBar = nullptr;
    moxTable* lines = nullptr;
    moxTable* sameNameOtherCase = nullptr;
    moxTable* other = nullptr;
};

TEST_F(GeneralSupportTest, ModalLaunchLinksTablesToTheMonitorAndTheToolbarToTheCaller)
{
    vui::Form caller;
    moxTable monitor(*m_db, QStringLiteral("Lines.DB"));
    // The links are copied out while the editor is open, because the editor and its tables are
    // freed before the launcher returns. The pointers to them must not be followed later.
    struct Seen {
        moxTable* linesMonitor = nullptr;
        moxTable* otherCaseMonitor = nullptr;
        moxTable* otherMonitor = nullptr;
        QWidget* returnForm = nullptr;
        // Starts as true, so the final check for false needs a value actually read from the
        // toolbar.
        bool zoomOutShown = true;
    } seen;
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.MonitorTable = &monitor;
    // The editor's constructor takes a plain pointer; m_db keeps ownership and outlives the
    // launch.
    vdb::Database* db = m_db.get();
    ShowModalForm(FormClassOf<TLinkedEditor>(db, TTestEditor::Behaviour([&](TTestEditor& form, TFormLaunchInfo& info) {
                                                 // The cast is valid because the launch names
                                                 // TLinkedEditor as the class to create.
                                                 auto& editor = static_cast<TLinkedEditor&>(form);
                                                 seen = {editor.lines->Monitor(), editor.sameNameOtherCase->Monitor(),
                                                         editor.other->Monitor(), editor.toolBar->ReturnForm(),
                                                         editor.toolBar->ShownButtons().Contains(
                                                             moxToolBarButtonTypes::tbbZoomOut)};
                                                 SaveAndClose(form, info);
                                             })),
                  options);
    EXPECT_EQ(seen.linesMonitor, &monitor);
    EXPECT_EQ(seen.otherCaseMonitor, nullptr) << "table names compare with letter case";
    EXPECT_EQ(seen.otherMonitor, nullptr);
    EXPECT_EQ(seen.returnForm, &caller);
    EXPECT_FALSE(seen.zoomOutShown);
}

TEST_F(GeneralSupportTest, DetailLaunchCarriesTheLinesAndLinksOnlyTheToolbar)
{
    vui::Form caller;
    moxTable monitor(*m_db, QStringLiteral("Lines.DB"));
    // Starts at a non-null value, so the null expected at the end must come from the editor. A
    // monitor is passed in the options, yet a detail launch leaves the tables unlinked.
    moxTable* linesMonitor = &monitor;
    QWidget* returnForm = nullptr;
    bool insertBefore = false;
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.MonitorTable = &monitor;
    options.Id = -5;
    options.InsertBefore = true;
    vdb::Database* db = m_db.get();
    const int result = ShowModalDetailForm(
        FormClassOf<TLinkedEditor>(db, TTestEditor::Behaviour([&](TTestEditor& form, TFormLaunchInfo& info) {
                                       auto& editor = static_cast<TLinkedEditor&>(form);
                                       linesMonitor = editor.lines->Monitor();
                                       returnForm = editor.toolBar->ReturnForm();
                                       insertBefore = info.InsertBefore;
                                       SaveAndClose(form, info);
                                   })),
        options);
    // The launch id is -5, so SaveAndClose returns 100 + 5 = 105.
    EXPECT_EQ(result, 105);
    EXPECT_EQ(linesMonitor, nullptr);
    EXPECT_EQ(returnForm, &caller);
    EXPECT_TRUE(insertBefore);
}

// ---- Modeless launches

class WindowMenuTest : public ::testing::Test {
protected:
    // Builds a menu with one fixed item and a hidden separator. The separator is meant to show
    // only while entries for open windows follow it.
    void SetUp() override
    {
        m_menu.AddItem(QStringLiteral("Order List"));
        m_separator = m_menu.addSeparator();
        m_separator->setVisible(false);
    }
    // Closes editors a test left open while the menu, the caller and the recorder they refer to
    // still exist. The cast skips other top-level windows such as m_caller.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* editor = dynamic_cast<TTestEditor*>(window)) {
                // A test may have installed a handler that refuses to close; unless it is cleared,
                // the editor would survive into the next test.
                editor->OnCloseQuery = {};
                editor->close();
            }
        FlushDeletes();
    }

    // Launches with the fixture's caller, menu and recorder. The result is null when a form of the
    // same class and id is already open, so tests that expect a new form must check it before use.
    TFormLaunchInfo* Open(const TFormClass& formClass, int id, const QString& caption)
    {
        TFormLaunchOptions options;
        options.Caller = &m_caller;
        options.WindowMenu = &m_menu;
        options.Id = id;
        options.Caption = caption;
        options.ImageIndex = 7;
        options.Callback = m_callbacks.Callback();
        return ShowFormInWindowMenu(formClass, options);
    }

    // Lists entry texts in menu order without separators, so one comparison covers both which
    // entries exist and where they stand.
    QStringList Captions() const
    {
        QStringList captions;
        for (const QAction* entry : m_menu.actions())
            if (!entry->isSeparator())
                captions << entry->text();
        return captions;
    }

    vui::Form m_caller;
    vui::PopupMenu m_menu;
    QAction* m_separator = nullptr;
    Callbacks m_callbacks;
};

TEST_F(WindowMenuTest, OpensTheFormWithAnEntryAndRemovesTheEntryWhenTheFormCloses)
{
    TFormLaunchInfo* info = Open(FormClassOf<TTestEditor>(), 0, QStringLiteral("New Quote"));
    ASSERT_NE(info, nullptr);
    // Copied out of the record because the record is not to be read once the form has closed.
    QPointer<vui::Form> form = info->Form;
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(FormLaunchInfo(*form), info);
    EXPECT_FALSE(info->Modal);
    EXPECT_EQ(info->RefCount, 1);
    EXPECT_EQ(info->Caller, &m_caller);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Order List"), QStringLiteral("New Quote")}));
    EXPECT_TRUE(m_separator->isVisible());
    EXPECT_EQ(vui::PopupMenu::ImageIndex(info->MenuItem), 7);

    // A modeless launch has no return value for the result. Whatever the record holds when the
    // form closes is passed to the callback.
    info->Result = 4321;
    form->close();
    FlushDeletes();
    EXPECT_TRUE(form.isNull()) << "a modeless launched form frees itself";
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("Order List")});
    EXPECT_FALSE(m_separator->isVisible());
    ASSERT_EQ(m_callbacks.calls.size(), 1u);
    EXPECT_EQ(m_callbacks.calls[0].second, 4321);
}

TEST_F(WindowMenuTest, TheSameClassAndIdIsBroughtForwardInsteadOfOpenedTwice)
{
    TFormLaunchInfo* first = Open(FormClassOf<TTestEditor>(), 0, QStringLiteral("New Quote"));
    ASSERT_NE(first, nullptr);
    auto* firstForm = static_cast<TTestEditor*>(first->Form.data());
    // Hiding is not closing: the form keeps its entry and its record, so the next launch must find
    // it and show it again.
    firstForm->hide();

    EXPECT_EQ(Open(FormClassOf<TTestEditor>(), 0, QStringLiteral("New Quote")), nullptr);
    EXPECT_TRUE(firstForm->isVisible());
    // One show comes from the launch and one from the repeated request, which proves that the same
    // object was reused.
    EXPECT_EQ(firstForm->shows, 2);
    EXPECT_EQ(Captions().count(QStringLiteral("New Quote")), 1);

    // Changing either the id or the class is enough to open another form, so both belong to the
    // match.
    TFormLaunchInfo* otherId = Open(FormClassOf<TTestEditor>(), 1234, QStringLiteral("Contract"));
    TFormLaunchInfo* otherClass = Open(FormClassOf<TOtherEditor>(), 0, QStringLiteral("New Order"));
    ASSERT_NE(otherId, nullptr);
    ASSERT_NE(otherClass, nullptr);
    EXPECT_NE(otherId->Form, firstForm);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Order List"), QStringLiteral("New Quote"),
                                       QStringLiteral("Contract"), QStringLiteral("New Order")}));
    EXPECT_EQ(Open(FormClassOf<TTestEditor>(), 1234, QStringLiteral("Contract")), nullptr);
}

TEST_F(WindowMenuTest, ClosingAnEarlierFormKeepsTheSeparatorForTheLaterEntries)
{
    TFormLaunchInfo* first = Open(FormClassOf<TTestEditor>(), 1, QStringLiteral("One"));
    Open(FormClassOf<TTestEditor>(), 2, QStringLiteral("Two"));
    first->Form->close();
    // No deletes are flushed before this check, so the entry has to go when the form closes, not
    // when it is destroyed later.
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Order List"), QStringLiteral("Two")}));
    EXPECT_TRUE(m_separator->isVisible());
}

TEST_F(WindowMenuTest, AnEntryClickBringsItsFormBack)
{
    TFormLaunchInfo* info = Open(FormClassOf<TTestEditor>(), 9, QStringLiteral("Booking"));
    info->Form->hide();
    // Triggering the action runs the same path as a user's click on the entry.
    info->MenuItem->trigger();
    EXPECT_TRUE(info->Form->isVisible());
}

TEST_F(WindowMenuTest, AFormThatRefusesToCloseKeepsItsEntry)
{
    TFormLaunchInfo* info = Open(FormClassOf<TTestEditor>(), 3, QStringLiteral("Group"));
    QPointer<vui::Form> form = info->Form;
    form->OnCloseQuery = [](bool& canClose) { canClose = false; };
    form->close();
    // Without the flush, a deletion wrongly scheduled by the refused close would still be pending
    // and the next check could not notice it.
    FlushDeletes();
    ASSERT_TRUE(form);
    EXPECT_TRUE(Captions().contains(QStringLiteral("Group")));
    EXPECT_TRUE(m_callbacks.calls.empty());
}

TEST_F(WindowMenuTest, APlainMenuAndAMenuPositionWork)
{
    // An ordinary QMenu with no separator, launched without a caller, shows that neither is
    // required.
    QMenu plain;
    plain.addAction(QStringLiteral("Lists"));
    plain.addAction(QStringLiteral("Reports"));
    TFormLaunchOptions options;
    options.WindowMenu = &plain;
    options.Caption = QStringLiteral("Client");
    // Positions count from zero: the entry goes between Lists at 0 and Reports, which moves from 1
    // to 2.
    options.MenuPosition = 1;
    TFormLaunchInfo* info = ShowFormInWindowMenu(FormClassOf<TTestEditor>(), options);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(plain.actions().size(), 3);
    EXPECT_EQ(plain.actions().at(1)->text(), QStringLiteral("Client"));
    info->Form->close();
    EXPECT_EQ(plain.actions().size(), 2);
}

TEST(WindowMenuNoneTest, WithoutAWindowMenuNothingOpens)
{
    // Comparing the number of top-level windows before and after shows that no form was created
    // and left behind, beyond the null result.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    EXPECT_EQ(ShowFormInWindowMenu(FormClassOf<TTestEditor>(), {}), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    // Releasing a null record must simply return.
    ReleaseFormLaunchInfo(nullptr);
}

// ---- Placement

TEST(WorkAreaTest, ThePanelAtTheRightEdgeLeavesTheRestOfTheWidth)
{
    const QRect screen = FullScreenClientArea();
    // The panel takes 120 pixels and the form 600, so a narrower screen could not hold both and
    // the centring sums would not apply.
    ASSERT_GT(screen.width(), 720);
    QWidget panel;
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen covering
    // columns 0 to 1919 the panel starts at 1919 + 1 - 120 = 1800 and ends flush with the edge.
    panel.setGeometry(screen.right() + 1 - 120, screen.top(), 120, 400);
    ComputeWorkArea(&panel);
    EXPECT_TRUE(WorkAreaComputed());
    // The area takes its height from the panel, 400, not from the screen.
    EXPECT_EQ(WorkArea(), QRect(screen.left(), screen.top(), screen.width() - 120, 400));

    QWidget form;
    form.resize(600, 300);
    CenterFormInWorkArea(&form, nullptr);
    // For a screen 1920 wide starting at 0, the area is 1800 wide and the form lands at (1800 -
    // 600) / 2 = 600. Vertically the offset is (400 - 300) / 2 = 50.
    EXPECT_EQ(form.x(), screen.left() + (screen.width() - 120 - 600) / 2);
    EXPECT_EQ(form.y(), screen.top() + 50);
    EXPECT_EQ(form.size(), QSize(600, 300));

    FitFormToWorkArea(&form, nullptr);
    EXPECT_EQ(form.geometry(), WorkArea());
    FitFormToWorkArea(nullptr, nullptr);
}

TEST(WorkAreaTest, ThePanelAtTheLeftEdgeMovesTheAreaRight)
{
    const QRect screen = FullScreenClientArea();
    QWidget panel;
    panel.setGeometry(screen.left(), screen.top(), 120, 400);
    // The computed area is shared state read back through WorkArea(), so each test computes it
    // again instead of relying on an earlier one.
    ComputeWorkArea(&panel);
    EXPECT_EQ(WorkArea(), QRect(screen.left() + 120, screen.top(), screen.width() - 120, 400));
    // With no panel, the whole client area is available.
    ComputeWorkArea(nullptr);
    EXPECT_EQ(WorkArea(), screen);
    // The client area is the desktop's work area less the height kept for the main status bar.
    EXPECT_EQ(screen.height(), vui::DesktopWorkArea().height() - MainStatusBarHeight);
}

// ---- Form tables and fields

class TTableForm final : public vui::Form {
public:
    explicit TTableForm(vdb::Database& db)
    {
        lines = new moxTable(db, QStringLiteral("Lines.DB"), this);
        // Has no database or file name, so the form-wide calls must skip it instead of trying to
        // open it.
        unbound = new moxTable(this);
        other = new moxTable(db, QStringLiteral("Other.DB"), this);
    }
    moxTable* lines;
    moxTable* unbound;
    moxTable* other;
};

TEST_F(GeneralSupportTest, FormTablesOpenRefreshAndCloseWithTheirPendingEdits)
{
    AddLine(1, QStringLiteral("first"));
    TTableForm form(*m_db);
    OpenFormTables(form);
    EXPECT_TRUE(form.lines->Active());
    EXPECT_TRUE(form.other->Active());
    EXPECT_FALSE(form.unbound->Active());

    // Leaves this table in the middle of an insert, so that both the refresh and the close meet
    // unsaved work.
    form.other->Append();
    form.other->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("pending"));
    AddLine(2, QStringLiteral("second"));
    RefreshFormTables(form);
    EXPECT_EQ(form.lines->RecordCount(), 2);
    EXPECT_EQ(form.other->State(), vdb::DataSetState::Insert) << "a table being edited is left alone";

    CloseFormTables(form);
    EXPECT_FALSE(form.lines->Active());
    EXPECT_FALSE(form.other->Active());
    vdb::Table check(*m_db, QStringLiteral("Other.DB"));
    check.Open();
    EXPECT_EQ(check.RecordCount(), 0) << "the pending insert was cancelled";
    // By now the tables are closed. Closing or refreshing them again must do nothing harmful, and
    // an exception here would fail the test.
    CloseFormTables(form);
    RefreshFormTables(form);
}

TEST_F(GeneralSupportTest, TransactionDescriptionNamesTheRecordOrTheNewOne)
{
    AddLine(812, QStringLiteral("row"));
    moxTable lines(*m_db, QStringLiteral("Lines.DB"));
    lines.Open();
    EXPECT_EQ(GetTransactionDescription(lines, QStringLiteral("New Line")), QStringLiteral("Transaction #812"));
    // Once a handler is set, its text replaces the default one built from the record number.
    lines.OnGetNoteDescription = [](int tNo, QString& text) { text = QStringLiteral("Line %1").arg(tNo); };
    EXPECT_EQ(GetTransactionDescription(lines, QStringLiteral("New Line")), QStringLiteral("Line 812"));
    // In insert state there is no saved number to describe, so the caller's text is used even
    // though the handler is still set.
    lines.Append();
    EXPECT_EQ(GetTransactionDescription(lines, QStringLiteral("New Line")), QStringLiteral("New Line"));
    lines.Cancel();
}

TEST_F(GeneralSupportTest, BlobsAreWrittenReadAndCopied)
{
    moxTable lines(*m_db, QStringLiteral("Lines.DB"));
    lines.Open();
    lines.Append();
    vdb::Field& picture = lines.FieldByName(QStringLiteral("Picture"));
    const char bytes[] = {'a', 'b', '\0', 'c'};
    // The length is given explicitly because the data holds a zero byte, at which a string-based
    // length would stop after two bytes.
    WriteBlobField(picture, bytes, 4);

    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // The buffer is larger than the blob: four bytes are overwritten and the last two keep their
    // x.
    ReadBlobField(picture, buffer, 6);
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("ab\0cxx", 6)) << "the rest of the buffer is left as it was";
    char small[2] = {};
    // Here the buffer is smaller than the blob, so the read must stop at two bytes and not write
    // past the end.
    ReadBlobField(picture, small, 2);
    EXPECT_EQ(QByteArray(small, 2), QByteArray("ab"));

    vdb::Field& name = lines.FieldByName(QStringLiteral("Name"));
    CopyFieldContents(picture, name);
    EXPECT_EQ(name.AsString(), QStringLiteral("ab")) << "text ends at the first zero byte";
    name.SetAsString(QStringLiteral("Ünïcode & more"));
    CopyFieldContents(name, picture);
    // Text goes into a blob as UTF-8. Ü and ï take two bytes each, so these 14 characters become
    // 16 bytes.
    EXPECT_EQ(picture.AsBytes(), QStringLiteral("Ünïcode & more").toUtf8());
    lines.Post();

    moxTable other(*m_db, QStringLiteral("Other.DB"));
    other.Open();
    other.Append();
    CopyFieldContents(picture, other.FieldByName(QStringLiteral("Picture")));
    EXPECT_EQ(other.FieldByName(QStringLiteral("Picture")).AsBytes(), picture.AsBytes());
    // Returns the table to browse state, which makes the same copy that worked above fail below.
    other.Cancel();
    try {
        CopyFieldContents(picture, other.FieldByName(QStringLiteral("Picture")));
        FAIL() << "a table in browse state takes no value";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Blob Move Failure.");
    }
}

// Existing pairs get no special treatment: each sign is doubled, so two become four. In Qt menu
// and button texts a doubled ampersand shows as one, while a single one marks a shortcut key.
TEST(DoubleAmpersandsTest, DoublesEveryAmpersandAndNothingElse)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"Smith & Sons Catering", "Smith && Sons Catering"}, Case{"", ""}, Case{"&&", "&&&&"},
                          Case{"no sign", "no sign"}})
        EXPECT_EQ(DoubleAmpersands(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

TEST(SetCellStateColorsTest, WarningsAndErrorsTakeTheStateBackgroundAndEveryStateItsFont)
{
    const QColor given(10, 20, 30);
    for (const moxMessageStates state :
         {moxMessageStates::msNone, moxMessageStates::msNormal, moxMessageStates::msWarn, moxMessageStates::msError}) {
        const moxMessageStateStyle& style = MessageStateStyles(state);
        // The font and font colour start with unusual values, so a state that failed to replace
        // them would show up in the checks.
        moxCellAttributes attributes;
        attributes.font = QFont(QStringLiteral("Courier"), 20);
        attributes.fontColor = Qt::magenta;
        SetCellStateColors(state, attributes, given);
        const bool flagged = state == moxMessageStates::msWarn || state == moxMessageStates::msError;
        EXPECT_EQ(attributes.color, flagged ? style.background : given) << int(state);
        EXPECT_EQ(attributes.font, style.font) << int(state);
        EXPECT_EQ(attributes.fontColor, style.fontColour) << int(state);
    }
    // If the error background equalled the given colour, the loop could not tell whether it had
    // been applied.
    EXPECT_NE(MessageStateStyles(moxMessageStates::msError).background, given);
}

TEST_F(GeneralSupportTest, ConnectedUsersCountEachUserOnce)
{
    m_db->SetUserName(QStringLiteral("ALICE"));
    EXPECT_EQ(CountDatabaseUsers(*m_db), 1);
    {
        // Opens the same directory and name again, which acts as a second running copy of the
        // program.
        vdb::Database secondCopy(m_dir.path(), QStringLiteral("Work"));
        secondCopy.SetUserName(QStringLiteral("ALICE"));
        EXPECT_EQ(CountDatabaseUsers(*m_db), 1) << "two copies run by one user count once";
        vdb::Database otherUser(m_dir.path(), QStringLiteral("Work"));
        otherUser.SetUserName(QStringLiteral("BOB"));
        EXPECT_EQ(CountDatabaseUsers(*m_db), 2);
        EXPECT_EQ(CountDatabaseUsers(otherUser), 2);
    }
    // Both extra databases were destroyed at the end of the block, so their users must no longer
    // be counted.
    EXPECT_EQ(CountDatabaseUsers(*m_db), 1);
}

} // namespace
