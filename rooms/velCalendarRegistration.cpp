#include "rooms/velCalendarRegistration.h"

#include "core/velMainControlPanel.h"
#include "core/velWindowRegistry.h"
#include "rooms/velEventCalendar.h"

#include <memory>

void RegisterCalendarWindows()
{
    RegisterWindowClass(QStringLiteral("TEventCalendar"), [] {
        auto form = std::make_unique<TEventCalendar>();
        TMainControlPanelForm* panel = MainControlPanel();
        form->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return form;
    });
}
