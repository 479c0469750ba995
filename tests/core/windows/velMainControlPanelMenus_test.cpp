/*
 * Checks which items of the control panel's menus are shown and enabled. A static command table
 * describes the items, and PrepareCommand turns one entry into a state from three sources: the
 * registry of windows and reports, the global settings and the rights of the logged-in user.
 * BuildPanelMenu makes the menu once, and PreparePanelMenu applies the current states to it as
 * often as needed. Settings and user are global, so a test sets them before it asks for a state;
 * the search for items by name is tested on a plain menu.
 */
#include "core/windows/velMainControlPanelMenus.h"

#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/PopupMenu.h"
#include "tests/core/velLoginTestSupport.h"

#include <QAction>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Stands in for a report so that its class can be registered; these tests ask whether a report
// exists and never run one.
class NoReport final : public TReportInterface {
public:
    void RunReport(vui::Form&) override {}
};

// Every class the command table names, as plain windows and reports that do nothing.
void RegisterEveryClass(TWindowRegistry& registry)
{
    const auto window = [] { return std::make_unique<vui::Form>(); };
    // Registered apart from the loop, because Report commands need this window in addition to
    // their own class and no command has to name it as its target.
    registry.RegisterWindowClass(GeneralReportWindowClass, window);
    for (const TPanelCommand& command : PanelCommands()) {
        if (command.How == TCommandHow::Interface)
            registry.RegisterReportInterface(command.Target,
                                             [](vui::Form&, int) { return std::make_unique<NoReport>(); });
        else if (command.How == TCommandHow::Report)
            registry.RegisterReportClass(command.Target);
        else if (*command.Target)
            registry.RegisterWindowClass(command.Target, window);
    }
}

// Looks up a command and throws if the name is unknown, so a misspelt name in a test fails with
// that name instead of dereferencing null.
const TPanelCommand& Command(const char* name)
{
    const TPanelCommand* command = FindPanelCommand(QString::fromLatin1(name));
    if (!command)
        throw std::invalid_argument(name);
    return *command;
}

// Holds a registry that knows every class, so that a test can look at settings and rights alone.
// Tests of the registration itself fill a registry of their own.
class PanelMenusTest : public vtest::LoginFixture {
protected:
    void SetUp() override
    {
        vtest::LoginFixture::SetUp();
        // The e-mail switch is global and some tests change it, so its value is kept here and put
        // back in TearDown.
        m_eMailEnabled = VelmoraGlobals::Instance().EMailEnabled;
        RegisterEveryClass(m_everyClass);
    }
    void TearDown() override
    {
        VelmoraGlobals::Instance().EMailEnabled = m_eMailEnabled;
        vtest::LoginFixture::TearDown();
    }

    void LogIn(std::initializer_list<std::pair<const char*, int>> levels)
    {
        // Rights are asked for with security on only; with it off the levels passed here would
        // have no effect.
        VelmoraGlobals::Instance().UseSecurity = true;
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = Rights(levels)});
    }

    // Builds the rights from a vector, as the case tables hold them. Each area has one byte at the
    // index AreaCode gives, and the byte is the level: {"Room Book", 2} puts 2 at that area's
    // index and leaves the other bytes 0, which grants nothing. The area must be one AreaCode
    // knows, since its result is used as the index unchecked.
    QByteArray Levels(const std::vector<std::pair<const char*, int>>& levels) const
    {
        QByteArray rights(255, 0);
        for (const auto& [area, level] : levels)
            rights[AreaCode(QString::fromLatin1(area))] = static_cast<char>(level);
        return rights;
    }

    // Uses the full registry, so a disabled result comes from the rights and not from a missing
    // class.
    TCommandState State(const char* name) const { return PrepareCommand(Command(name), m_everyClass); }

    TWindowRegistry m_everyClass;

private:
    bool m_eMailEnabled = false;
};

TEST_F(PanelMenusTest, TheTableNamesEveryItemOnceUnderASubMenuOfItsOwnMenu)
{
    QSet<QString> names;
    for (const TPanelCommand& command : PanelCommands()) {
        // Compared in small letters because FindMenuItem ignores case: two names differing in case
        // alone would hide one of the items from it.
        const QString name = QString::fromLatin1(command.Name).toLower();
        EXPECT_FALSE(names.contains(name)) << command.Name;
        names.insert(name);
        if (*command.Parent) {
            // Parents come first, so menus can be built in one pass.
            ASSERT_TRUE(names.contains(QString::fromLatin1(command.Parent).toLower())) << command.Name;
            const TPanelCommand& parent = Command(command.Parent);
            // An item must hang under a sub-menu and in the same menu as its parent; otherwise
            // building one menu would not come across the parent.
            EXPECT_EQ(parent.How, TCommandHow::SubMenu) << command.Name;
            EXPECT_EQ(parent.Menu, command.Menu) << command.Name;
        }
        // An entry has a target exactly when it opens something. A command without a target, or a
        // separator with one, fails here.
        const bool opens = command.How != TCommandHow::SubMenu && command.How != TCommandHow::Separator;
        EXPECT_EQ(opens, *command.Target != '\0') << command.Name;
        // Two reports carry a register mode, and a negative number marks its absence. The names
        // are compared through string_view, as comparing two char pointers would compare
        // addresses.
        EXPECT_EQ(command.RegisterMode >= 0, command.Name == std::string_view("miRptPostedEventBars") ||
                                                 command.Name == std::string_view("miRptEventBarRegister"));
    }
    // These names say nothing about the items, so caption and menu are pinned down to keep the two
    // from being swapped.
    EXPECT_EQ(Command("MenuItem97121").Caption, std::string_view("Catalog"));
    EXPECT_EQ(Command("MenuItem97121").Menu, TPanelMenu::Configuration);
    EXPECT_EQ(Command("MenuItem97120").Caption, std::string_view("Rooms and Facilities"));
    EXPECT_EQ(Command("MenuItem97120").Menu, TPanelMenu::Configuration);
}

TEST_F(PanelMenusTest, EveryAreaOfTheTableIsASecurityArea)
{
    // A misspelt area would be refused to every user.
    for (const TPanelCommand& command : PanelCommands())
        for (const TCommandRight& right : command.Rights)
            if (right.Area) {
                EXPECT_GE(AreaCode(QString::fromLatin1(right.Area)), 0) << command.Name << ": " << right.Area;
                // An area that is not granted has level 0, so a right that is really asked for
                // starts at 1.
                EXPECT_GE(right.Level, 1) << command.Name;
            }
}

TEST_F(PanelMenusTest, WithSecurityOffEveryRegisteredCommandIsEnabledAndUsersIsHidden)
{
    VelmoraGlobals::Instance().UseSecurity = false;
    // Needed for the check of visibility below: with e-mail off the e-mail log would be hidden as
    // well.
    VelmoraGlobals::Instance().EMailEnabled = true;
    // No user and no rights, which must not matter while security is off.
    SetLoggedInUser({});
    for (const TPanelCommand& command : PanelCommands()) {
        const TCommandState state = PrepareCommand(command, m_everyClass);
        EXPECT_TRUE(state.Enabled) << command.Name;
        EXPECT_TRUE(state.Available) << command.Name;
        // Managing users makes sense under security alone, so the item and its separator are
        // hidden. Hiding is separate from enabling: both still report Enabled.
        const bool users =
            command.Name == std::string_view("miUsers") || command.Name == std::string_view("miUsersSeparator");
        EXPECT_EQ(state.Visible, !users) << command.Name;
    }
}

// A user's levels, given as area and level pairs, and whether they are enough for one command.
struct RightsCase {
    const char* name;
    std::vector<std::pair<const char*, int>> levels;
    const char* command;
    bool enabled;
};

TEST_F(PanelMenusTest, SecurityOnEnablesByTheUsersLevels)
{
    // Several cases come in pairs around a limit: booking space needs "Room Book" 2 and freeing it
    // needs 3. Item requirements need two areas together, so either one alone is refused. A window
    // and the report of the same name can ask for different areas: "Wait List" opens the room book
    // register, while "Room Book" prints it.
    const RightsCase cases[] = {
        {"RoomBookTwoBooksSpace", {{"Room Book", 2}}, "miBlockBookSpace", true},
        {"RoomBookTwoFreesNoSpace", {{"Room Book", 2}}, "miBlockFreeSpace", false},
        {"RoomBookThreeFreesSpace", {{"Room Book", 3}}, "miBlockFreeSpace", true},
        {"RoomBookOneBooksNoSpace", {{"Room Book", 1}}, "miBlockBookSpace", false},
        {"WaitListOpensTheRegisterWindow", {{"Wait List", 1}}, "miRoomBookRegister", true},
        {"WaitListDoesNotPrintTheRegister", {{"Wait List", 1}}, "miRptRoomBookRegister", false},
        {"RoomBookPrintsTheRegister", {{"Room Book", 1}}, "miRptRoomBookRegister", true},
        {"RoomBookDoesNotOpenTheRegisterWindow", {{"Room Book", 1}}, "miRoomBookRegister", false},
        {"ContractsAloneMissItemRequirements", {{"Contracts", 1}}, "miOrderItemRequirements", false},
        {"ItemRequirementsAloneMissThem", {{"Item Requirements", 1}}, "miOrderItemRequirements", false},
        {"BothAreasGiveItemRequirements", {{"Contracts", 1}, {"Item Requirements", 1}}, "miCurrentOrderWeekly", true},
        {"EventBarRegisterNeedsBoth", {{"Event Bars", 3}}, "miEventBarRegister", false},
        {"NoRightNeededForTheCalendar", {}, "miEventCalendar", true},
        {"NoRightNeededForNotes", {}, "miRptNotes", true},
        {"SpecialEventsAskedUnderSecurity", {}, "miSpecialEventsList", false},
        {"SpecialEventsGranted", {{"Special Events", 1}}, "miSpecialEventsList", true},
        {"StatementsAskTheUser", {{"Clients", 3}}, "miRptARStatements", false},
        {"StatementsGranted", {{"Accounts Receivable", 1}}, "miRptARStatements", true},
        {"InvoicingOneDoesNotInvoice", {{"Invoicing", 1}}, "miInvoiceOrders", false},
        {"InvoicingTwoInvoices", {{"Invoicing", 2}}, "miInvoiceOrders", true},
    };
    VelmoraGlobals::Instance().UseSecurity = true;
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = Levels(c.levels)});
        EXPECT_EQ(State(c.command).Enabled, c.enabled);
        // Available tells whether the command's class is registered, so a refusal by rights must
        // leave it true.
        EXPECT_TRUE(State(c.command).Available);
    }
}

// Like RightsCase, but for whether an item is shown, which also depends on the two settings.
struct VisibilityCase {
    const char* name;
    bool useSecurity;
    bool eMailEnabled;
    std::vector<std::pair<const char*, int>> levels;
    const char* command;
    bool visible;
};

TEST_F(PanelMenusTest, ShowsItemsBySettingAndRight)
{
    // The tax report is the odd one: "Tax Definitions" 3 does not show it, but "Special Reports" 1
    // does. The tax window is shown even to a user without rights.
    const VisibilityCase cases[] = {
        {"EMailLogWithEMail", false, true, {}, "miEMailLog", true},
        {"NoEMailLogWithoutEMail", false, false, {}, "miEMailLog", false},
        {"UsersUnderSecurity", true, false, {}, "miUsers", true},
        {"UsersSeparatorUnderSecurity", true, false, {}, "miUsersSeparator", true},
        {"NoUsersSeparatorWithoutSecurity", false, false, {}, "miUsersSeparator", false},
        {"FormulasWithoutSecurity", false, false, {}, "miPackageFormulas", true},
        {"FormulasHiddenWithoutTheRight", true, false, {}, "miPackageFormulas", false},
        {"FormulasWithTheRight", true, false, {{"Package Formulas", 1}}, "miPackageFormulas", true},
        {"TaxReportWithoutSecurity", false, false, {}, "miRptTaxDefinitions", true},
        {"TaxReportNeedsSpecialReports", true, false, {{"Tax Definitions", 3}}, "miRptTaxDefinitions", false},
        {"TaxReportWithSpecialReports", true, false, {{"Special Reports", 1}}, "miRptTaxDefinitions", true},
        {"TaxWindowAlwaysShown", true, false, {}, "miTaxDefinitions", true},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are set anew for each case, because the globals keep the values of the
        // case before.
        VelmoraGlobals::Instance().EMailEnabled = c.eMailEnabled;
        VelmoraGlobals::Instance().UseSecurity = c.useSecurity;
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = Levels(c.levels)});
        EXPECT_EQ(State(c.command).Visible, c.visible);
    }
}

TEST_F(PanelMenusTest, TheTaxReportShownBySpecialReportsIsEnabledByTaxDefinitions)
{
    // Visible and Enabled ask for different areas here. "Special Reports" alone gives an item that
    // can be seen but not chosen; adding "Tax Definitions" enables it.
    LogIn({{"Special Reports", 1}});
    EXPECT_TRUE(State("miRptTaxDefinitions").Visible);
    EXPECT_FALSE(State("miRptTaxDefinitions").Enabled);
    LogIn({{"Special Reports", 1}, {"Tax Definitions", 1}});
    EXPECT_TRUE(State("miRptTaxDefinitions").Enabled);
}

TEST_F(PanelMenusTest, WhatIsNotRegisteredIsDisabledWhateverTheRights)
{
    // With security off the rights cannot be the reason for a disabled item, so what follows
    // depends on registration alone.
    VelmoraGlobals::Instance().UseSecurity = false;
    const TWindowRegistry none;
    for (const TPanelCommand& command : PanelCommands()) {
        const TCommandState state = PrepareCommand(command, none);
        // Sub-menus and separators have nothing to open and so are available even with an empty
        // registry.
        const bool structure = command.How == TCommandHow::SubMenu || command.How == TCommandHow::Separator;
        EXPECT_EQ(state.Available, structure) << command.Name;
        EXPECT_EQ(state.Enabled, structure) << command.Name;
    }

    // Reports need the report window and their class, interfaces only their own class.
    TWindowRegistry some;
    some.RegisterWindowClass("TClientListForm", [] { return std::make_unique<vui::Form>(); });
    some.RegisterReportInterface("velRSIOOrders", [](vui::Form&, int) { return std::make_unique<NoReport>(); });
    EXPECT_TRUE(PrepareCommand(Command("miCustomerList"), some).Enabled);
    EXPECT_TRUE(PrepareCommand(Command("miRptOrderList"), some).Enabled);
    EXPECT_FALSE(PrepareCommand(Command("miRptVoidedOrders"), some).Enabled);
    // Followed through three states: with neither the report window nor its class registered it is
    // disabled, with the window alone it still is, and with the class "CLIENTS" added it is
    // enabled. The mailing lists stay disabled to the end, as their own class is missing.
    EXPECT_FALSE(PrepareCommand(Command("miRptClientList"), some).Enabled);
    some.RegisterWindowClass(GeneralReportWindowClass, [] { return std::make_unique<vui::Form>(); });
    EXPECT_FALSE(PrepareCommand(Command("miRptClientList"), some).Enabled);
    some.RegisterReportClass("CLIENTS");
    EXPECT_TRUE(PrepareCommand(Command("miRptClientList"), some).Enabled);
    EXPECT_FALSE(PrepareCommand(Command("miRptMailingLists"), some).Enabled);

    // Refused by the rights, a registered item is disabled but available.
    LogIn({});
    const TCommandState refused = PrepareCommand(Command("miCustomerList"), some);
    EXPECT_FALSE(refused.Enabled);
    EXPECT_TRUE(refused.Available);
}

TEST_F(PanelMenusTest, PreparingABuiltMenuSetsEveryItemAndTellsWhatIsNotAvailable)
{
    // Both areas are needed for the item requirements; taking one away at the end of the test
    // disables them.
    LogIn({{"Contracts", 1}, {"Item Requirements", 1}});
    // Just two windows are registered, so the menu holds items of both kinds, available and not.
    TWindowRegistry some;
    some.RegisterWindowClass("TContractListForm", [] { return std::make_unique<vui::Form>(); });
    some.RegisterWindowClass("TItemRequirementsParametersForm", [] { return std::make_unique<vui::Form>(); });
    vui::PopupMenu menu;
    std::vector<QString> chosen;
    // The 2 is the image index given to the items, checked below. The callback receives the
    // command of the chosen item.
    BuildPanelMenu(TPanelMenu::Contracts, menu, 2,
                   [&](const TPanelCommand& command) { chosen.push_back(command.Name); });
    PreparePanelMenu(menu, some);

    QAction* list = TMainControlPanelForm::FindMenuItem(&menu, "miContractList");
    QAction* history = TMainControlPanelForm::FindMenuItem(&menu, "miHistoricalOrderList");
    QAction* weekly = TMainControlPanelForm::FindMenuItem(&menu, "miHistoricalOrderWeekly");
    QAction* anyPeriod = TMainControlPanelForm::FindMenuItem(&menu, "miHistoricalOrderAnyPeriod");
    // Stops here if an item is missing, as the pointers are used without a check from now on.
    ASSERT_TRUE(list && history && weekly && anyPeriod);
    EXPECT_EQ(list->text(), "Current Order (Contract) List");
    EXPECT_EQ(vui::PopupMenu::ImageIndex(list), 2);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(list->statusTip().isEmpty());
    EXPECT_FALSE(history->isEnabled());
    // An item without a registered class says so in its status tip and tool tip; an available one,
    // like the list above, has an empty status tip.
    EXPECT_EQ(history->statusTip(), "Not available yet");
    EXPECT_EQ(history->toolTip(), "Not available yet");
    EXPECT_TRUE(weekly->isEnabled());
    EXPECT_FALSE(anyPeriod->isEnabled());

    // The sub-menus in menu order, each under its own caption.
    QAction* requirements = TMainControlPanelForm::FindMenuItem(&menu, "miOrderItemRequirements");
    ASSERT_TRUE(requirements && requirements->menu());
    ASSERT_EQ(requirements->menu()->actions().size(), 2);
    EXPECT_EQ(requirements->menu()->actions().at(1)->text(), "Historical Order Requirements");
    // The weekly item sits two sub-menus deep, and it is the same action that the search by name
    // returned.
    EXPECT_EQ(requirements->menu()->actions().at(1)->menu()->actions().at(0), weekly);
    EXPECT_EQ(menu.actions().size(), 6);

    // Triggering the action directly goes through the callback passed to BuildPanelMenu, once and
    // with this item's own command.
    weekly->trigger();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front(), "miHistoricalOrderWeekly");

    // Rights lost later disable the item at the next preparation.
    LogIn({{"Contracts", 1}});
    // The same menu is prepared again without being rebuilt, so the actions found above remain
    // valid. The sub-menu itself is disabled, since it asks for both areas, while the contract
    // list needs no more than "Contracts".
    PreparePanelMenu(menu, some);
    EXPECT_FALSE(requirements->isEnabled());
    EXPECT_TRUE(list->isEnabled());
}

TEST(PanelFindMenuItemTest, SearchesFromTheLastItemIntoEachSubMenuIgnoringCase)
{
    QMenu menu;
    const auto add = [](QMenu& into, const char* name) {
        // The search compares object names, not captions. Qt leaves the object name of a new
        // action empty, so it is set here.
        QAction* item = into.addAction(QString::fromLatin1(name));
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    // The menu is Twin, Sub with Inner and TWIN inside, then Last. The search visits it as Last,
    // Sub, TWIN, Inner, Twin.
    QAction* first = add(menu, "Twin");
    QMenu* sub = menu.addMenu(QStringLiteral("Sub"));
    // A sub-menu is found through the action that stands for it in its parent, so that action
    // carries the name.
    sub->menuAction()->setObjectName(QStringLiteral("Sub"));
    add(*sub, "Inner");
    QAction* innerLast = add(*sub, "TWIN");
    QAction* last = add(menu, "Last");

    // The sub-menu after "Twin" is searched before it, its last item first.
    EXPECT_EQ(TMainControlPanelForm::FindMenuItem(&menu, "twin"), innerLast);
    EXPECT_EQ(TMainControlPanelForm::FindMenuItem(&menu, "LAST"), last);
    EXPECT_EQ(TMainControlPanelForm::FindMenuItem(&menu, "sub"), sub->menuAction());
    EXPECT_EQ(TMainControlPanelForm::FindMenuItem(&menu, "missing"), nullptr);
    // A null menu gives null, the same answer as a name that is not there.
    EXPECT_EQ(TMainControlPanelForm::FindMenuItem(nullptr, "Twin"), nullptr);

    // An item is found before the items of its own sub-menu.
    sub->menuAction()->setObjectName(QStringLiteral("inner"));
    EXPECT_EQ(TMainControlPanelForm::FindMenuItem(&menu, "Inner"), sub->menuAction());

    // With the inner "TWIN" renamed, the search runs on to the first item of the menu, which the
    // inner one had hidden.
    innerLast->setObjectName(QStringLiteral("Other"));
    EXPECT_EQ(TMainControlPanelForm::FindMenuItem(&menu, "twin"), first);
    // The setters use the same search and return whether they found an item. A missing name gives
    // false and changes nothing, which the last line checks on an item not named in these calls.
    EXPECT_TRUE(TMainControlPanelForm::SetMenuItemVisible(&menu, "twin", false));
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(TMainControlPanelForm::SetMenuItemEnabled(&menu, "OTHER", false));
    EXPECT_FALSE(innerLast->isEnabled());
    EXPECT_FALSE(TMainControlPanelForm::SetMenuItemEnabled(&menu, "missing", false));
    EXPECT_TRUE(last->isEnabled());
}

} // namespace
