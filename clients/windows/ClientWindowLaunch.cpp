/*
 * Opens a registered window by class name, either modally or as an entry in one of the control
 * panel's window lists. The modal way returns the window's result; the other returns 0 at once and
 * delivers the result later through the callback.
 */
#include "clients/windows/ClientWindowLaunch.h"

#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/ui/PopupMenu.h"

namespace vclients {

namespace {

constexpr int ContractImage = 20;
constexpr int QuoteImage = 21;

} // namespace

int OpenRegisteredWindow(vui::Form& caller, const QString& className, int id, bool modal, const QString& caption,
                         std::function<void(int)> closed, void* launchData)
{
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.Id = id;
    options.Data = launchData;
    // The caption, the callback and the menu serve only windows that are not modal, so they are
    // left unused here.
    if (modal)
        return ShowRegisteredModalForm(className, options);
    if (closed)
        options.Callback = [closed = std::move(closed)](vui::Form&, int result) { closed(result); };
    TMainControlPanelForm* panel = MainControlPanel();
    const bool client = className == QLatin1String("TClientForm");
    const bool quote = className == QLatin1String("TQuoteForm");
    // Any class other than the client and quote forms is listed under contracts, with the contract
    // image.
    const TPanelMenu menu = client ? TPanelMenu::Clients : quote ? TPanelMenu::Quotes : TPanelMenu::Contracts;
    options.WindowMenu = panel ? panel->Menu(menu) : nullptr;
    options.Caption = caption;
    options.ImageIndex = client ? CustomerImage : quote ? QuoteImage : ContractImage;
    ShowRegisteredFormInWindowMenu(className, options);
    return 0;
}

} // namespace vclients
