/*
 * Drives the main control panel as a user would, through its buttons, menu items, keyboard and
 * mouse, and checks what it launches. Window and report factories are registered in the fixture's
 * registry, and the panel finds them there by class name. Modal windows are answered by a
 * ModalDriver and message boxes by ScriptedMessageBoxes, both set up before the action that opens
 * them. The later tests cover the program's end: pending edits in open editors raise a question,
 * and the answer decides whether the program closes. The closing flag is shared by the whole
 * process, so it is put back after each test.
 */
#include "core/windows/velFloatingPickers.h"
#include "core/windows/velMainControlPanel.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/tables/velComponentTables.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/windows/velAboutForm.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainStatusBar.h"
#include "core/windows/RecordEditor.h"
#include "core/engine/velProgramClosing.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velLoginTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Remembers the modes in the order they were set, so a test can see which menu item caused which.
class ModeRecorder final : public vui::Form, public TCurrentOnlySwitch {
public:
    void SetCurrentOnly(bool currentOnly) override { modes.push_back(currentOnly); }
    std::vector<bool> modes;
};

// What a report interface object was made with and what it was asked to do.
struct InterfaceRun {
    vui::Form* owner = nullptr;
    int selectorSwitch = 0;
    // -1 stands for no mode set, since the modes the tests expect are 0 and 1.
    int registerMode = -1;
    vui::Form* caller = nullptr;
    bool freed = false;
};

// Writes into a record owned by the test, because the interface object is already freed when the
// test looks at the results.
class RecordingInterface final : public TReportInterface, public TRegisterModeSwitch {
public:
    RecordingInterface(InterfaceRun& run, vui::Form& owner, int selectorSwitch) : m_run(run)
    {
        // Assigns a whole new record, so registerMode goes back to -1 and freed to false. One
        // InterfaceRun can therefore serve several runs without old values passing for new ones.
        m_run = {.owner = &owner, .selectorSwitch = selectorSwitch};
    }
    ~RecordingInterface() override { m_run.freed = true; }
    void SetRegisterMode(int mode) override { m_run.registerMode = mode; }
    void RunReport(vui::Form& caller) override { m_run.caller = &caller; }

private:
    InterfaceRun& m_run;
};

// What a modal window saw of its launch while it was shown.
struct ModalSeen {
    bool shown = false;
    // Starts as true, the opposite of what the tests expect, so a window that never ran cannot
    // pass as one that saw the bar disabled.
    bool barEnabled = true;
    int id = 0;
    vui::Form* caller = nullptr;
    QString reportClass;
};

// Builds a panel over an own registry with security switched off. Ending the program is replaced
// by a counter, so the tests can close the panel and go on.
class ControlPanelTest : public vtest::LoginFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the database used in the next line is its own.
        vtest::LoginFixture::SetUp();
        m_db->EnsureTables(ComponentTables());
        VelmoraGlobals::Instance().UseSecurity = false;
        m_panel = std::make_unique<TMainControlPanelForm>(m_registry);
        m_panel->TerminateProgram = [this] { ++m_terminated; };
    }
    void TearDown() override
    {
        // The panel goes before the base fixture takes down what the panel was set up on. A test
        // that already reset it loses nothing, as resetting an empty pointer does nothing.
        m_panel.reset();
        // The flag outlives the panel, and a test that closed the program leaves it set for the
        // next one.
        SetProgramClosing(false);
        vtest::LoginFixture::TearDown();
    }

    void Register(const char* className)
    {
        m_registry.RegisterWindowClass(className, [this] {
            ++m_made;
            return std::make_unique<vui::Form>();
        });
    }

    QAction* Item(TPanelMenu menu, const char* name) const
    {
        // Searches the menu of the given button only, since similar items exist in several menus
        // under different names.
        QAction* item = TMainControlPanelForm::FindMenuItem(m_panel->Menu(menu), name);
        if (!item)
            throw std::invalid_argument(name);
        // A mistyped item name ends the test with that name in the message, where a null pointer
        // would crash at the trigger.
        return item;
    }

    // One modal window: records its launch, then closes.
    vtest::ModalDriver::Step Record(ModalSeen& seen)
    {
        // The step holds references to the fixture and to seen, so seen must be declared before
        // the driver that plays it.
        return [this, &seen](vui::Form& form) {
            seen.shown = true;
            seen.barEnabled = m_panel->MainControlPanel->isEnabled();
            // A window run without a launcher has no launch info, and seen.id then keeps its 0.
            if (const TFormLaunchInfo* info = FormLaunchInfo(form)) {
                seen.id = info->Id;
                seen.caller = info->Caller;
                // Data is untyped and is read here as TReportParameters, so this step suits
                // windows launched either without data or with report parameters. The class name
                // is copied because the window is gone when the test compares it.
                if (info->Data)
                    seen.reportClass = static_cast<const TReportParameters*>(info->Data)->ReportClass;
            }
            form.SetModalResult(vui::ModalResult::Ok);
        };
    }

    // Declared before m_panel and so destroyed after it, because the panel is built on this
    // registry.
    TWindowRegistry m_registry;
    std::unique_ptr<TMainControlPanelForm> m_panel;
    int m_terminated = 0;
    int m_made = 0;
};

TEST_F(ControlPanelTest, StandsAtTheRightEdgeUnderTheBannerWithTheStatusBarShown)
{
    const QString banner = VelmoraGlobals::Instance().ProgramBanner;
    // The banner is a global, so it is saved above and put back once the panel has taken its text
    // in Show.
    VelmoraGlobals::Instance().ProgramBanner = QStringLiteral("V E L M O R A  E V E N T   M A N A G E R");
    TMainStatusBarForm statusBar;
    m_panel->MainControlPanel->SetStatusBar(statusBar.MainStatusBar);
    EXPECT_EQ(m_panel->windowTitle(), QStringLiteral("CP"));
    m_panel->Show();
    VelmoraGlobals::Instance().ProgramBanner = banner;

    const QRect screen = FullScreenClientArea();
    const QRect frame = m_panel->frameGeometry();
    // QRect::right() is left + width - 1 on both sides, so equal values mean that no pixel is left
    // free at the edge.
    EXPECT_EQ(frame.right(), screen.right());
    EXPECT_EQ(frame.top(), screen.top());
    EXPECT_EQ(frame.height(), screen.height());
    EXPECT_EQ(m_panel->width(), m_panel->MainControlPanel->width());
    EXPECT_GE(m_panel->width(), TMainControlPanelForm::BarWidth);
    EXPECT_TRUE(m_panel->windowTitle().isEmpty());
    // Runs of two or three spaces separate words and become line breaks, while the single spaces
    // between letters stay: "V E L M O R A  E V E N T" gives "V E L M O R A" over "E V E N T".
    EXPECT_EQ(m_panel->Banner->text(), QStringLiteral("V E L M O R A\nE V E N T\nM A N A G E R"));
    EXPECT_TRUE(statusBar.isVisible());
    EXPECT_EQ(HelpContext(m_panel.get()), 1000);
    // The work area is what the panel leaves to its left.
    EXPECT_EQ(WorkArea(), QRect(screen.left(), screen.top(), screen.width() - frame.width(), frame.height()));
}

TEST_F(ControlPanelTest, TheButtonsRunTopToBottomAsWideAsTheBar)
{
    m_panel->Show();
    // Must stand in the order of the TPanelMenu values, because the buttons below are fetched by
    // casting the index and are compared by position.
    const QStringList business{"Calendar",   "Clients",    "Contracts", "Quotes",  "Room Book",   "Groups",
                               "Accounting", "Event Bars", "Recipes",   "Reports", "Maintenance", "Configuration"};
    std::vector<QToolButton*> shown;
    for (int index = 0; index < PanelMenuCount; ++index)
        shown.push_back(m_panel->MenuButton(static_cast<TPanelMenu>(index)));
    shown.insert(shown.end(), {m_panel->btnAbout, m_panel->btnNotes, m_panel->btnCloseExit});
    for (std::size_t index = 0; index < shown.size(); ++index) {
        QToolButton* button = shown[index];
        // The names cover the menu buttons; About, Notes and Close/Exit follow them in shown and
        // have no entry here.
        if (static_cast<qsizetype>(index) < business.size()) {
            EXPECT_EQ(QString(button->text()).remove(u'&'), business.at(static_cast<qsizetype>(index)));
        }
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_EQ(button->height(), TMainControlPanelForm::ButtonHeight);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_EQ(button->width(), m_panel->btnAbout->width());
        EXPECT_GE(button->width(), button->sizeHint().width()) << "the caption shows whole";
        EXPECT_GE(button->x(), 0);
        EXPECT_LT(button->geometry().right(), m_panel->MainControlPanel->width());
        // The first button has none above it to compare with.
        if (index > 0) {
            EXPECT_GT(button->y(), shown[index - 1]->y());
        }
    }
    EXPECT_EQ(QString(m_panel->btnCloseExit->text()).remove(u'&'), QStringLiteral("Close/Exit"));
    EXPECT_FALSE(m_panel->btnLogin->isVisible());
    EXPECT_FALSE(m_panel->btnChangeFont->isVisible());

    // The buttons follow the bar's width.
    const int narrow = m_panel->btnAbout->width();
    // Checked with no event loop in between, so the buttons have to follow the bar at once: 30
    // pixels more for the bar are 30 more for each button tested.
    m_panel->MainControlPanel->setFixedWidth(m_panel->MainControlPanel->width() + 30);
    EXPECT_EQ(m_panel->btnAbout->width(), narrow + 30);
    EXPECT_EQ(m_panel->MenuButton(TPanelMenu::Calendar)->width(), narrow + 30);
}

TEST_F(ControlPanelTest, TheButtonsWorkFromTheKeyboard)
{
    Register("TClientListForm");
    m_panel->Show();
    m_panel->activateWindow();
    // Keyboard focus needs an active window, so the test waits for the window system before it
    // uses hasFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_panel.get()));
    QToolButton* calendar = m_panel->MenuButton(TPanelMenu::Calendar);
    QToolButton* clients = m_panel->MenuButton(TPanelMenu::Clients);
    calendar->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(calendar->hasFocus()) << "the buttons take the focus";

    // Each visible caption has a letter of its own.
    QSet<QChar> letters;
    for (int index = 0; index < PanelMenuCount; ++index) {
        const QString caption = m_panel->MenuButton(static_cast<TPanelMenu>(index))->text();
        const qsizetype mark = caption.indexOf(u'&');
        // Without a mark indexOf gives -1, and the first character of the caption would then pass
        // for its letter.
        ASSERT_GE(mark, 0) << caption.toStdString();
        letters.insert(caption.at(mark + 1).toUpper());
    }
    for (const QToolButton* button : {m_panel->btnAbout, m_panel->btnNotes, m_panel->btnCloseExit})
        letters.insert(button->text().at(button->text().indexOf(u'&') + 1).toUpper());
    // A set drops duplicates, so two buttons sharing a letter would leave it one short.
    EXPECT_EQ(letters.size(), PanelMenuCount + 3);

    QTest::keyClick(calendar, Qt::Key_Down);
    EXPECT_TRUE(clients->hasFocus());
    QTest::keyClick(clients, Qt::Key_Up);
    EXPECT_TRUE(calendar->hasFocus());
    QTest::keyClick(calendar, Qt::Key_End);
    EXPECT_TRUE(m_panel->btnCloseExit->hasFocus()) << "hidden buttons are passed over";
    QTest::keyClick(m_panel->btnCloseExit, Qt::Key_Home);
    QTest::keyClick(calendar, Qt::Key_Down);
    QTest::keyClick(clients, Qt::Key_Return);
    vui::PopupMenu* menu = m_panel->Menu(TPanelMenu::Clients);
    EXPECT_TRUE(menu->isVisible()) << "Enter drops the button's menu";
    menu->close();
}

TEST_F(ControlPanelTest, ABusinessButtonDropsItsMenuPreparedForTheUser)
{
    Register("TClientListForm");
    m_panel->Show();
    QToolButton* button = m_panel->MenuButton(TPanelMenu::Clients);
    vui::PopupMenu* menu = m_panel->Menu(TPanelMenu::Clients);
    EXPECT_EQ(menu->objectName(), QStringLiteral("pmBtnCustomers"));
    EXPECT_EQ(menu->BannerText(), QStringLiteral(" Clients"));
    EXPECT_EQ(HelpContext(menu), 120000);
    EXPECT_EQ(m_panel->Menu(TPanelMenu::Maintenance)->BannerText(), QStringLiteral(" Maint."));

    button->click();
    EXPECT_TRUE(menu->isVisible());
    // The menu's top is level with the button's own top, not below the button, so both are
    // compared in screen coordinates.
    EXPECT_EQ(menu->geometry().top(), button->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_TRUE(Item(TPanelMenu::Clients, "miCustomerList")->isEnabled());
    QAction* mailing = Item(TPanelMenu::Clients, "miMailingLists");
    EXPECT_FALSE(mailing->isEnabled());
    EXPECT_EQ(mailing->statusTip(), QStringLiteral("Not available yet"));
    menu->hide();

    // Prepared again at every drop: a class registered meanwhile becomes available.
    Register("TMailingListForm");
    // Nothing tells the panel of the new registration; dropping the menu is what brings the item
    // up to date.
    button->click();
    EXPECT_TRUE(mailing->isEnabled());
    EXPECT_TRUE(mailing->statusTip().isEmpty());
    menu->hide();
}

TEST_F(ControlPanelTest, ChoosingTheCustomerListAgainBringsTheSameWindowForward)
{
    Register("TClientListForm");
    Register("TEventCalendar");
    QAction* customers = Item(TPanelMenu::Clients, "miCustomerList");
    customers->trigger();
    QPointer<vui::Form> list = m_panel->SingleWindows().Window("TClientListForm");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    list->close();
    // Another window is opened in between, so the list has to be found by its class and not as the
    // last one used.
    Item(TPanelMenu::Calendar, "miEventCalendar")->trigger();

    customers->trigger();
    EXPECT_EQ(m_panel->SingleWindows().Window("TClientListForm"), list.data());
    EXPECT_TRUE(list->isVisible());
    // One list and one calendar: the second choice of the list made nothing.
    EXPECT_EQ(m_made, 2);
}

TEST_F(ControlPanelTest, RequirementItemsSetTheWindowsModeWhicheverMenuTheyAreIn)
{
    m_registry.RegisterWindowClass("TItemRequirementsParametersForm", [] { return std::make_unique<ModeRecorder>(); });
    Item(TPanelMenu::Contracts, "miCurrentOrderWeekly")->trigger();
    Item(TPanelMenu::Contracts, "miHistoricalOrderWeekly")->trigger();
    Item(TPanelMenu::Reports, "miRptCurrentOrderWeekly")->trigger();
    auto* list = dynamic_cast<ModeRecorder*>(m_panel->SingleWindows().Window("TItemRequirementsParametersForm"));
    ASSERT_NE(list, nullptr);
    // All three items reach one window. The two in Contracts set true and then false, and the one
    // in Reports sets true again.
    EXPECT_EQ(list->modes, (std::vector<bool>{true, false, true}));
}

struct ModalCase {
    const char* name;
    TPanelMenu menu;
    const char* item;
    const char* className;
    int id; // the launch id, 0 without a launcher
};

TEST_F(ControlPanelTest, ModalWindowsRunWithTheBarDisabledMeanwhile)
{
    // The block forms run without launch info, so their id stays 0. Both menus lead to TAgedARForm
    // with the id -1.
    const ModalCase cases[] = {
        {"BlockBookSpace", TPanelMenu::RoomBook, "miBlockBookSpace", "TBlockBookForm", 0},
        {"BlockFreeSpace", TPanelMenu::RoomBook, "miBlockFreeSpace", "TBlockUnBookForm", 0},
        {"AgedReceivables", TPanelMenu::Accounting, "miAgedReceivables", "TAgedARForm", -1},
        {"AgedReceivablesReport", TPanelMenu::Reports, "miRptAgedReceivables", "TAgedARForm", -1},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<vui::Form> made;
        // TAgedARForm is registered twice over the cases. The later factory has to replace the
        // earlier one, which refers to a variable of a finished round.
        m_registry.RegisterWindowClass(c.className, [&made] {
            auto form = std::make_unique<vui::Form>();
            made = form.get();
            return form;
        });
        ModalSeen seen;
        // The driver is made before the trigger, because a modal window does not return control
        // until something closes it.
        vtest::ModalDriver driver({Record(seen)});
        Item(c.menu, c.item)->trigger();
        EXPECT_TRUE(seen.shown);
        EXPECT_FALSE(seen.barEnabled);
        EXPECT_EQ(seen.id, c.id);
        EXPECT_TRUE(m_panel->MainControlPanel->isEnabled());
        EXPECT_TRUE(made.isNull()) << "freed after its use";
    }
}

TEST_F(ControlPanelTest, ReportClassesRunInTheRegisteredReportWindow)
{
    vui::ScriptedMessageBoxes boxes;
    // The same refusal shows in two ways: a command chosen by the user ends in a message box,
    // while a direct call to RunGeneralReport throws to its caller.
    m_panel->ChooseCommand(*FindPanelCommand("miRptClientList"));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Not available yet"));
    EXPECT_THROW(m_panel->RunGeneralReport("Report Layouts"), std::runtime_error);

    Register(GeneralReportWindowClass);
    WindowRegistry().RegisterReportClass(QStringLiteral("Clients"));
    ModalSeen clients;
    ModalSeen layouts;
    // The steps are played in the order the windows open, so the first belongs to the menu item
    // and the second to the direct call.
    vtest::ModalDriver driver({Record(clients), Record(layouts)});
    Item(TPanelMenu::Reports, "miRptClientList")->trigger();
    m_panel->RunGeneralReport("Report Layouts");
    EXPECT_EQ(driver.Played(), 2u);
    EXPECT_EQ(clients.reportClass, QStringLiteral("Clients"));
    EXPECT_EQ(clients.id, -1);
    EXPECT_EQ(clients.caller, m_panel.get());
    EXPECT_EQ(layouts.reportClass, QStringLiteral("Report Layouts"));
    // The panel's own parameters keep the class of the last report after its window has gone.
    EXPECT_EQ(m_panel->PrintParameters.ReportClass, QStringLiteral("Report Layouts"));
    // The single box is the one from before the registration; neither the exception nor the two
    // successful runs added another.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(ControlPanelTest, ReportInterfacesAreMadeForThePanelRunAndFreed)
{
    InterfaceRun run;
    m_registry.RegisterReportInterface("velRSIOEventBarsRegister", [&run](vui::Form& owner, int selectorSwitch) {
        return std::make_unique<RecordingInterface>(run, owner, selectorSwitch);
    });
    struct Case {
        const char* item;
        int registerMode;
    };
    // Both items use the same interface class and differ in the mode alone: 1 for posted event
    // bars, 0 for the register. The interface's constructor clears run, so every round checks its
    // own values.
    for (const Case c : {Case{"miRptPostedEventBars", 1}, Case{"miRptEventBarRegister", 0}}) {
        Item(TPanelMenu::Reports, c.item)->trigger();
        EXPECT_EQ(run.owner, m_panel.get()) << c.item;
        EXPECT_EQ(run.selectorSwitch, 1) << c.item;
        EXPECT_EQ(run.registerMode, c.registerMode) << c.item;
        EXPECT_EQ(run.caller, m_panel.get()) << c.item;
        EXPECT_TRUE(run.freed) << c.item;
    }

    // Other subsystems name the class themselves; no mode is set then.
    m_panel->RunReportInterface("velRSIOEventBarsRegister");
    // The last menu run left 0 here, so -1 shows that a new object was made and that its mode was
    // left alone.
    EXPECT_EQ(run.registerMode, -1);
    EXPECT_EQ(run.caller, m_panel.get());
    EXPECT_THROW(m_panel->RunReportInterface("velRSIOQuoteRegister"), std::runtime_error);
}

TEST_F(ControlPanelTest, ACommandThatFailsTellsTheUser)
{
    // The return type is spelled out because a body that does nothing but throw would be deduced
    // as void.
    m_registry.RegisterWindowClass("TClientListForm", []() -> std::unique_ptr<vui::Form> {
        throw std::runtime_error("Unable to open the client table.");
    });
    vui::ScriptedMessageBoxes boxes;
    Item(TPanelMenu::Clients, "miCustomerList")->trigger();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Unable to open the client table."));
}

TEST_F(ControlPanelTest, AboutOpensModallyWithIdZero)
{
    bool about = false;
    // Starts at -5 and falls back to it without launch info, so a missing launch is not mistaken
    // for the expected id 0.
    int id = -5;
    vtest::ModalDriver driver({[&](vui::Form& form) {
        about = qobject_cast<TAboutForm*>(&form) != nullptr;
        id = FormLaunchInfo(form) ? FormLaunchInfo(form)->Id : -5;
        form.close();
    }});
    m_panel->btnAbout->click();
    EXPECT_TRUE(about);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(m_panel->MainControlPanel->isEnabled());
}

TEST_F(ControlPanelTest, NotesWaitForTheirListWindow)
{
    m_panel->Show();
    EXPECT_FALSE(m_panel->btnNotes->isEnabled());
    EXPECT_EQ(m_panel->btnNotes->toolTip(), QStringLiteral("Not available yet"));
    // Hidden and shown again because the panel settles whether the Notes button is available as it
    // shows.
    m_panel->hide();

    Register("TViewNotesList");
    m_panel->Show();
    ASSERT_TRUE(m_panel->btnNotes->isEnabled());
    m_panel->btnNotes->click();
    vui::Form* notes = m_panel->SingleWindows().Window("TViewNotesList");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible());
}

TEST_F(ControlPanelTest, CloseExitEndsTheProgramAndFreesTheLockMonitor)
{
    // Registered as a plain form, which does not free itself on closing. That the monitor is gone
    // below is therefore the panel's doing.
    Register("TLockMonitor");
    Register("TClientListForm");
    Item(TPanelMenu::Maintenance, "miLockMonitor")->trigger();
    Item(TPanelMenu::Clients, "miCustomerList")->trigger();
    QPointer<vui::Form> monitor = m_panel->SingleWindows().Window("TLockMonitor");
    ASSERT_TRUE(monitor);
    m_panel->Show();

    m_panel->btnCloseExit->click();
    EXPECT_TRUE(ProgramClosing());
    EXPECT_EQ(m_terminated, 1);
    EXPECT_FALSE(m_panel->isVisible());
    // Checked without delivering deferred deletes, so the monitor must be freed during the click
    // itself.
    EXPECT_TRUE(monitor.isNull());
    EXPECT_NE(m_panel->SingleWindows().Window("TClientListForm"), nullptr) << "the lists live on to the end";
}

// An editor window as the business subsystems make them: a toolbar and a table of its own.
class EditorWindow final : public vui::Form {
public:
    // The toolbar is optional because the closing question depends on it: an editor without one is
    // passed over even with a record being inserted.
    EditorWindow(vdb::Database& database, bool withToolBar)
    {
        setWindowTitle(QStringLiteral("Client"));
        if (withToolBar)
            toolBar = new moxToolBar(this);
        table = new moxTable(database, QStringLiteral("UserList.DB"), this);
        table->Open();
    }
    // An edit that a refused closing left open is dropped here, while the table still exists; the
    // window's children are destroyed later, in the base destructor.
    ~EditorWindow() override
    {
        if (table->State() == vdb::DataSetState::Edit || table->State() == vdb::DataSetState::Insert)
            table->Cancel();
    }
    moxToolBar* toolBar = nullptr;
    moxTable* table = nullptr;
};

// One editor state with the answer given and the outcome expected. The answer is scripted before
// the click, and None also means that a box appearing at all is a failure.
struct ClosingCase {
    const char* name;
    bool withToolBar;
    bool shown;
    int errors;
    vdb::DataSetState state;
    vui::ModalResult answer; // None: no question expected
    bool closes;
};

TEST_F(ControlPanelTest, ClosingAsksBeforeEditsInOpenEditorsAreLost)
{
    using enum vdb::DataSetState;
    using vui::ModalResult;
    // An error count is enough to ask, even in Browse, and so is an open Insert or Edit. The last
    // three cases ask nothing: nothing is pending, there is no toolbar, or the window is hidden.
    const ClosingCase cases[] = {
        {"ErrorsKeptOnNo", true, true, 1, Browse, ModalResult::No, false},
        {"ErrorsLostOnYes", true, true, 2, Browse, ModalResult::Yes, true},
        {"InsertKeptOnNo", true, true, 0, Insert, ModalResult::No, false},
        {"EditKeptOnNo", true, true, 0, Edit, ModalResult::No, false},
        {"EditLostOnYes", true, true, 0, Edit, ModalResult::Yes, true},
        {"NothingPendingAsksNothing", true, true, 0, Browse, ModalResult::None, true},
        {"NoToolBarAsksNothing", false, true, 0, Insert, ModalResult::None, true},
        {"HiddenEditorAsksNothing", true, false, 1, Browse, ModalResult::None, true},
    };
    vtest::UserRow row;
    row.username = QStringLiteral("ann");
    // Gives the table a record, so that Edit has one to work on.
    AddUser(row);
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that closed leaves the flag and the counter set and its panel hidden, so all
        // three start anew. The replaced TerminateProgram belongs to the panel and has to be set
        // on the new one too.
        SetProgramClosing(false);
        m_terminated = 0;
        m_panel = std::make_unique<TMainControlPanelForm>(m_registry);
        m_panel->TerminateProgram = [this] { ++m_terminated; };
        EditorWindow editor(*m_db, c.withToolBar);
        if (editor.toolBar)
            editor.toolBar->SetErrorCount(c.errors);
        if (c.state == Edit)
            editor.table->Edit();
        else if (c.state == Insert)
            editor.table->Append();
        if (c.shown)
            editor.Show();
        m_panel->Show();

        vui::ScriptedMessageBoxes boxes;
        if (c.answer != ModalResult::None)
            boxes.Answer(c.answer);
        m_panel->btnCloseExit->click();

        // The contents of the box are read when exactly one was shown, since front() on an empty
        // list is undefined.
        if (c.answer == ModalResult::None) {
            EXPECT_TRUE(boxes.Shown().empty());
        } else if (boxes.Shown().size() != 1u) {
            ADD_FAILURE() << boxes.Shown().size() << " questions";
        } else {
            // The name in the question is the editor's window title, "Client".
            EXPECT_EQ(boxes.LastText(), QStringLiteral("Close Velmora and lose the changes in Client?"));
            EXPECT_EQ(boxes.Shown().front().Buttons, vui::MessageButtons::YesNo);
        }
        EXPECT_EQ(ProgramClosing(), c.closes);
        EXPECT_EQ(m_terminated, c.closes ? 1 : 0);
        EXPECT_EQ(m_panel->isVisible(), !c.closes);
    }
}

TEST_F(ControlPanelTest, PendingInputOfTheFocusedEditorIsStoredBeforeTheQuestion)
{
    vtest::UserRow row;
    row.username = QStringLiteral("ann");
    row.name = QStringLiteral("Ann");
    AddUser(row);
    EditorWindow editor(*m_db, true);
    auto* name = new moxEdit(&editor);
    name->SetDataTable(editor.table);
    name->SetDataField(QStringLiteral("Name"));
    editor.Show();
    name->setFocus();
    // Asks the editor which child holds its focus, which does not need the window to be active as
    // hasFocus does.
    ASSERT_EQ(editor.focusWidget(), name);
    // Typing then replaces "Ann"; without the selection the new letters would be added to the old
    // text.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Bea"));
    // The typed text is still in the control alone, so the change of state seen below comes from
    // the closing.
    ASSERT_EQ(editor.table->State(), vdb::DataSetState::Browse);

    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::No);
    // Closing first stores "Bea" in the field, which moves the table from Browse to Edit. That
    // open edit then raises the question, and No keeps both the edit and the program.
    m_panel->close();
    EXPECT_EQ(editor.table->FieldByName("Name").AsString(), QStringLiteral("Bea"));
    EXPECT_EQ(editor.table->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(ProgramClosing());
}

// A record editor on the base, the one the program's end settles as every other close does.
class UserNameEditor final : public TRecordEditor {
public:
    // Ties the record and the name control to the table before opening it, so both are in place
    // when the data arrives.
    explicit UserNameEditor(vdb::Database& database) : TRecordEditor({.RightsArea = QStringLiteral("Users")}, nullptr)
    {
        setWindowTitle(QStringLiteral("User ann"));
        table = new moxTable(database, QStringLiteral("UserList.DB"), this);
        SetRecord(*table);
        name = new moxEdit(this);
        name->SetDataTable(table);
        name->SetDataField(QStringLiteral("Name"));
        LoadControls();
        table->Open();
    }
    moxTable* table = nullptr;
    moxEdit* name = nullptr;

private:
    // Grants saving without asking for rights, so the answer Yes can reach the table.
    bool MaySave() const override { return true; }
};

TEST_F(ControlPanelTest, TheProgramsEndAsksAnEditorOnTheBaseToSaveDropOrStay)
{
    vtest::UserRow row;
    row.username = QStringLiteral("ann");
    row.name = QStringLiteral("Ann");
    AddUser(row);
    // Yes stores and ends, No drops the change and ends, Cancel stays. The record must read "Ann"
    // at the start of each round, which the end of the loop takes care of.
    for (const vui::ModalResult answer : {vui::ModalResult::Yes, vui::ModalResult::No, vui::ModalResult::Cancel}) {
        SCOPED_TRACE(int(answer));
        SetProgramClosing(false);
        m_terminated = 0;
        m_panel = std::make_unique<TMainControlPanelForm>(m_registry);
        m_panel->TerminateProgram = [this] { ++m_terminated; };
        UserNameEditor editor(*m_db);
        editor.Show();
        editor.name->setFocus();
        editor.name->setText(QStringLiteral("Bea"));
        // In a Qt line edit setText clears the modified mark, so it is set by hand to make the
        // text count as typed.
        editor.name->setModified(true);
        m_panel->Show();

        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(answer);
        m_panel->btnCloseExit->click();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Save the changes to User ann?"));
        EXPECT_EQ(boxes.Shown().front().Buttons, vui::MessageButtons::YesNoCancel);
        // No also ends the program; it differs from Yes in what is stored.
        const bool ends = answer != vui::ModalResult::Cancel;
        EXPECT_EQ(m_terminated, ends ? 1 : 0);
        // A second table on the same file shows what was really saved, apart from anything still
        // held in the editor's own table.
        vdb::Table stored(*m_db, QStringLiteral("UserList.DB"));
        stored.Open();
        ASSERT_TRUE(stored.Locate(QStringLiteral("Username"), QStringLiteral("ann")));
        EXPECT_EQ(stored.FieldByName(QStringLiteral("Name")).AsString(),
                  answer == vui::ModalResult::Yes ? QStringLiteral("Bea") : QStringLiteral("Ann"));
        if (!ends) {
            EXPECT_EQ(editor.name->text(), QStringLiteral("Bea")) << "the typing is kept";
            EXPECT_TRUE(editor.table->Editing());
        }
        // After Cancel the editor still has its record in edit, and the change is dropped before
        // the window goes.
        if (editor.table->Editing())
            editor.table->Cancel();
        // Puts the name back, as the next round expects "Ann" in the table when its answer is No.
        if (answer == vui::ModalResult::Yes) {
            stored.Edit();
            stored.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Ann"));
            stored.Post();
        }
    }
}

TEST_F(ControlPanelTest, TheStatusBarsDoubleClickClosesThroughThePanelsClosing)
{
    vui::Application& application = *vui::Application::Current();
    TMainStatusBarForm statusBar;
    m_panel->MainControlPanel->SetStatusBar(statusBar.MainStatusBar);
    EditorWindow editor(*m_db, true);
    // One error is enough to raise the question, and its appearance shows that the double click
    // took the panel's way of closing.
    editor.toolBar->SetErrorCount(1);
    editor.Show();
    m_panel->Show();
    // Makes the panel the application's main form for the double click. It is taken back right
    // after, because the application outlives the panel.
    application.SetMainForm(m_panel.get());

    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::No);
    QTest::mouseDClick(statusBar.MainStatusBar, Qt::LeftButton);
    application.SetMainForm(nullptr);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(ProgramClosing());
    // The application's own state is checked too, since an end that bypassed the panel would not
    // show in m_terminated.
    EXPECT_FALSE(application.Terminated());
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(ControlPanelTest, MovingOntoThePanelHidesThePickersButOverCalendarAndNotes)
{
    int hidden = 0;
    m_panel->AddPickerHider([&hidden] { ++hidden; });
    QWidget picker;
    // The mark alone makes this bare widget a picker for the panel; it is hidden without a hider
    // of its own, while the hider added above is counted separately.
    MarkFloatingPicker(picker);
    picker.show();
    m_panel->Show();
    const auto enter = [](QWidget* widget) {
        // The event is built and sent by hand, so the test does not depend on where the real
        // pointer stands.
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &event);
    };
    enter(m_panel.get());
    enter(m_panel->MainControlPanel);
    enter(m_panel->MenuButton(TPanelMenu::Clients));
    enter(m_panel->btnCloseExit);
    // One call for every widget entered, although the picker was already hidden by the first.
    EXPECT_EQ(hidden, 4);
    EXPECT_FALSE(picker.isVisible());
    picker.show();
    enter(m_panel->MenuButton(TPanelMenu::Calendar));
    enter(m_panel->btnNotes);
    // Still 4: entering Calendar and Notes called no hider, and the picker shown again stays.
    EXPECT_EQ(hidden, 4);
    EXPECT_TRUE(picker.isVisible());
    enter(m_panel->MenuButton(TPanelMenu::Clients));
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(ControlPanelTest, IsThePanelOfTheRunWhileItLives)
{
    // The free function gives the panel itself, unlike the panel's member of the same name, which
    // is its bar.
    EXPECT_EQ(MainControlPanel(), m_panel.get());
    m_panel.reset();
    // The panel withdraws itself when destroyed, so callers get null and not a pointer to a dead
    // window.
    EXPECT_EQ(MainControlPanel(), nullptr);
}

} // namespace
