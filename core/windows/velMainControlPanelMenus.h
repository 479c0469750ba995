#pragma once

#include "core/engine/velMainControlPanelCommands.h"

#include <functional>

class QAction;
class QMenu;
class TWindowRegistry;
namespace vui {
class PopupMenu;
}

// How a command looks when its menu drops down.
struct TCommandState {
    bool Visible = true;
    bool Enabled = true;
    bool Available = true; // its window, report window or report interface class is registered
};

// Whether what the command opens is registered; sub-menus and separators always are.
bool CommandAvailable(const TPanelCommand& command, const TWindowRegistry& registry);

// The command's state under the program's settings and the logged-in user's rights
// (UserHasRight): a command that is not available is disabled whatever the rights.
TCommandState PrepareCommand(const TPanelCommand& command, const TWindowRegistry& registry);

// Fills the menu with the items of its commands, each named after its command, with the image
// given; choosing an item calls choose with its command.
void BuildPanelMenu(TPanelMenu panelMenu, vui::PopupMenu& menu, int imageIndex,
                    const std::function<void(const TPanelCommand&)>& choose);

// Gives every command item of the menu and of its sub-menus its state; an item that is not
// available says so in its tool tip and status tip.
void PreparePanelMenu(QMenu& menu, const TWindowRegistry& registry);
