/*
 * Turns the table of panel commands into popup menus and keeps their items in step with rights,
 * settings and registered windows. BuildPanelMenu creates the items of one menu and gives each its
 * command's name as object name. That name is the link for everything later: PreparePanelMenu uses
 * it to find the command again and apply the state PrepareCommand works out, and the form's
 * FindMenuItem searches by it. Renaming an item after the build would cut it off from both.
 */
#include "core/windows/velMainControlPanelMenus.h"

#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QHash>

namespace {

// All the rights listed must be held. Entries with a null Area are skipped, so a command that
// names no area is granted.
bool RightsGranted(const TPanelCommand& command)
{
    for (const TCommandRight& right : command.Rights)
        if (right.Area && !UserHasRight(QString::fromLatin1(right.Area), right.Level))
            return false;
    return true;
}

bool Visible(TVisibleRule rule)
{
    const VelmoraGlobals& settings = VelmoraGlobals::Instance();
    switch (rule) {
    case TVisibleRule::Always: return true;
    case TVisibleRule::EMailEnabled: return settings.EMailEnabled;
    case TVisibleRule::UseSecurity: return settings.UseSecurity;
    case TVisibleRule::PackageFormulasRight: return UserHasRight(QStringLiteral("Package Formulas"), 1);
    case TVisibleRule::SpecialReportsRight: return UserHasRight(QStringLiteral("Special Reports"), 1);
    }
    return true;
}

// The tip depends on availability alone, so an item disabled for want of rights gets no
// explanation. Writing the empty text as well clears a tip left from an earlier pass.
void ApplyCommandState(QAction& item, const TCommandState& state)
{
    item.setVisible(state.Visible);
    item.setEnabled(state.Enabled);
    const QString tip = state.Available ? QString() : QString::fromLatin1(NotAvailableYetText);
    item.setToolTip(tip);
    item.setStatusTip(tip);
}

} // namespace

bool CommandAvailable(const TPanelCommand& command, const TWindowRegistry& registry)
{
    switch (command.How) {
    case TCommandHow::SubMenu:
    case TCommandHow::Separator: return true;
    // A report needs two registrations, the shared report window and its own class; either one
    // missing makes it unavailable.
    case TCommandHow::Report:
        return registry.HasWindowClass(QString::fromLatin1(GeneralReportWindowClass)) &&
               registry.HasReportClass(QString::fromLatin1(command.Target));
    case TCommandHow::Interface: return registry.HasReportInterface(QString::fromLatin1(command.Target));
    default: return registry.HasWindowClass(QString::fromLatin1(command.Target));
    }
}

TCommandState PrepareCommand(const TPanelCommand& command, const TWindowRegistry& registry)
{
    TCommandState state;
    state.Visible = Visible(command.Visible);
    state.Available = CommandAvailable(command, registry);
    // With UseSecurity off, rights count only for commands marked AlwaysAsked; the others are
    // enabled as soon as they are available. Visibility is settled separately, so an unavailable
    // command can still show, disabled and with its tip.
    const bool rightsAsked = command.AlwaysAsked || VelmoraGlobals::Instance().UseSecurity;
    state.Enabled = state.Available && (!rightsAsked || RightsGranted(command));
    return state;
}

void BuildPanelMenu(TPanelMenu panelMenu, vui::PopupMenu& menu, int imageIndex,
                    const std::function<void(const TPanelCommand&)>& choose)
{
    QHash<QString, vui::PopupMenu*> subMenus;
    for (const TPanelCommand& command : PanelCommands()) {
        if (command.Menu != panelMenu)
            continue;
        // An empty Parent means the top level. A sub-menu's row must come before the rows that
        // name it, because the lookup gives null until it has been inserted; the match is
        // case-sensitive, unlike FindMenuItem.
        vui::PopupMenu* into = *command.Parent ? subMenus.value(QString::fromLatin1(command.Parent)) : &menu;
        Q_ASSERT(into);
        const QString caption = QString::fromLatin1(command.Caption);
        QAction* item = nullptr;
        switch (command.How) {
        case TCommandHow::SubMenu: {
            vui::PopupMenu* subMenu = into->AddSubMenu(caption, imageIndex);
            // Qt menus do not show their items' tool tips by default, so each sub-menu has to be
            // told to.
            subMenu->setToolTipsVisible(true);
            subMenus.insert(QString::fromLatin1(command.Name), subMenu);
            item = subMenu->menuAction();
            break;
        }
        case TCommandHow::Separator: item = into->addSeparator(); break;
        default:
            item = into->AddItem(caption, imageIndex);
            // The handler copies choose but holds the command by reference, so the rows of
            // PanelCommands must live as long as the items.
            QObject::connect(item, &QAction::triggered, item, [choose, &command] { choose(command); });
            break;
        }
        item->setObjectName(QString::fromLatin1(command.Name));
    }
}

void PreparePanelMenu(QMenu& menu, const TWindowRegistry& registry)
{
    for (QAction* item : menu.actions()) {
        // Items whose name is not in the table keep their state, yet their sub-menus are still
        // walked.
        if (const TPanelCommand* command = FindPanelCommand(item->objectName()))
            ApplyCommandState(*item, PrepareCommand(*command, registry));
        if (QMenu* subMenu = item->menu())
            PreparePanelMenu(*subMenu, registry);
    }
}

QAction* TMainControlPanelForm::FindMenuItem(const QMenu* menu, const QString& name)
{
    // Also ends the recursion, as an item without a sub-menu passes null here.
    if (!menu)
        return nullptr;
    const QList<QAction*> items = menu->actions();
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        if ((*item)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return *item;
        if (QAction* found = FindMenuItem((*item)->menu(), name))
            return found;
    }
    return nullptr;
}

// For an item from the command table the flag lasts only until PreparePanelMenu next runs over its
// menu, which sets visibility and enabling afresh.
bool TMainControlPanelForm::SetMenuItemVisible(const QMenu* root, const QString& name, bool visible)
{
    QAction* item = FindMenuItem(root, name);
    if (item)
        item->setVisible(visible);
    return item != nullptr;
}

bool TMainControlPanelForm::SetMenuItemEnabled(const QMenu* root, const QString& name, bool enabled)
{
    QAction* item = FindMenuItem(root, name);
    if (item)
        item->setEnabled(enabled);
    return item != nullptr;
}
