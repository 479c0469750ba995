#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

// The business buttons of the control panel, top to bottom, each with its popup menu.
enum class TPanelMenu {
    Calendar,
    Clients,
    Contracts,
    Quotes,
    RoomBook,
    Groups,
    Accounting,
    EventBars,
    Recipes,
    Reports,
    Maintenance,
    Configuration
};
inline constexpr int PanelMenuCount = 12;

// How a command opens what it names.
enum class TCommandHow {
    SubMenu,
    Separator,
    Single,             // the class's single window, made on first use, brought forward on every use
    SingleCurrent,      // the single window with CurrentOnly set to true just before it shows
    SingleHistory,      // ... set to false
    SingleWithoutFocus, // the single window, shown without taking the focus
    Modal,              // made for this use, shown modally with the control-panel bar disabled, freed
    ModalInSlot,        // made for this use, shown modally, kept in the class's single-window slot meanwhile
    Launcher,           // ShowModalForm with id -1, the control-panel bar disabled meanwhile
    Report,             // RunGeneralReport with the report class
    Interface           // RunReportInterface with the report interface class
};

// When a command is shown.
enum class TVisibleRule { Always, EMailEnabled, UseSecurity, PackageFormulasRight, SpecialReportsRight };

struct TCommandRight {
    const char* Area = nullptr; // nullptr: no right needed
    quint8 Level = 0;
};

// One item of a control-panel menu. Rows of a menu are in menu order and a sub-menu comes before
// its items.
struct TPanelCommand {
    TPanelMenu Menu;
    const char* Parent; // component name of the sub-menu holding the item; "" at the top
    const char* Caption;
    const char* Name; // component name, unique over every menu
    TCommandHow How;
    const char* Target;                    // window class, report class or report interface class; "" for none
    std::array<TCommandRight, 2> Rights{}; // every one named is needed
    // The rights are asked through UserHasRight even while site security is off.
    bool AlwaysAsked = false;
    TVisibleRule Visible = TVisibleRule::Always;
    int RegisterMode = -1; // interface commands: the register mode set before the run; -1 none
};

std::span<const TPanelCommand> PanelCommands();
// nullptr when no command has the component name (letter case ignored).
const TPanelCommand* FindPanelCommand(const QString& name);

// The banner text and help context of each menu, and its button's caption.
struct TPanelMenuInfo {
    const char* ButtonCaption;
    const char* MenuName;
    const char* BannerText;
    int HelpContext;
};
const TPanelMenuInfo& PanelMenuInfo(TPanelMenu menu);
