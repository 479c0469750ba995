/*
 * Fills the window registry with factories under class names; no window is built until a factory
 * is called, and each call gives a new one to the caller. Forms that need no arguments go through
 * the Register template, the others have a lambda that chooses a mode or hands over the control
 * panel. The same routine connects the member-file import to its status window.
 */
#include "clients/windows/velClientRegistration.h"

#include "clients/windows/velClientContactForm.h"
#include "clients/windows/velClientForm.h"
#include "clients/windows/velClientImportStatus.h"
#include "clients/windows/velGroupEditForm.h"
#include "clients/windows/velGroupListForm.h"
#include "clients/windows/velGuestListForm.h"
#include "clients/windows/velGuestListHostForm.h"
#include "clients/windows/velGuestListsList.h"
#include "clients/windows/velGuestRoomRequirements.h"
#include "clients/windows/velClientPicker.h"
#include "clients/windows/velMailingListForm.h"
#include "clients/windows/velPhoneNumberForm.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"

#include <memory>
#include <utility>

namespace {

// Works only for forms that can be constructed without arguments; any setting has to be made in a
// lambda of its own, as below.
template <class FormType>
void Register(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] { return std::make_unique<FormType>(); });
}

} // namespace

void RegisterClientWindows()
{
    Register<TClientForm>("TClientForm");
    Register<TPhoneNumberForm>("TPhoneNumberForm");
    Register<TClientContactForm>("TClientContactForm");
    Register<TCustomerPicker>("TCustomerPicker");
    RegisterWindowClass(QStringLiteral("TMailingListForm"), [] {
        auto form = std::make_unique<TMailingListForm>();
        // The panel is looked up when the window is created, not at registration, so the order in
        // which the two come into being does not matter. Without a panel the form is returned
        // unconnected.
        if (TMainControlPanelForm* panel = MainControlPanel())
            form->SetControlPanel(panel->MainControlPanel);
        return form;
    });
    // One form class serves three names, and the kind tells them apart. It is captured by value
    // because the factory outlives the loop.
    for (const auto& [className, kind] : {std::pair{"TGroupListForm", TGroupListKind::Current},
                                          std::pair{"TGroupListRegisterForm", TGroupListKind::Register},
                                          std::pair{"TGroupListHistoryForm", TGroupListKind::History}})
        RegisterWindowClass(QString::fromLatin1(className), [kind] {
            auto form = std::make_unique<TGroupListForm>(kind);
            if (TMainControlPanelForm* panel = MainControlPanel())
                form->SetControlPanel(panel->MainControlPanel);
            return form;
        });
    RegisterWindowClass(QStringLiteral("TGuestRoomRequirements"),
                        [] { return std::make_unique<TGuestRoomRequirements>(TGuestRoomRequirements::Mode::Edit); });
    RegisterWindowClass(QStringLiteral("TGuestRoomRequirementsNoEdit"), [] {
        return std::make_unique<TGuestRoomRequirements>(TGuestRoomRequirements::Mode::ReadOnly);
    });
    // Both names build the same form. Edit works on the current groups, View on the group register
    // without saving.
    RegisterWindowClass(QStringLiteral("TGroupEditForm"),
                        [] { return std::make_unique<TGroupEditForm>(TGroupEditForm::Mode::Edit); });
    RegisterWindowClass(QStringLiteral("TGroupEditRegisterForm"),
                        [] { return std::make_unique<TGroupEditForm>(TGroupEditForm::Mode::View); });
    InstallClientImportStatus();
    Register<TGuestListForm>("TGuestListForm");
    Register<TGuestListHostForm>("TGuestListHostForm");
    RegisterWindowClass(QStringLiteral("TGuestListsLists"), [] {
        auto form = std::make_unique<TGuestListsLists>();
        if (TMainControlPanelForm* panel = MainControlPanel())
            form->SetControlPanel(panel->MainControlPanel);
        return form;
    });
}
