#include "rooms/velCalendarRegistration.h"

#include "core/velMainControlPanel.h"
#include "core/velWindowRegistry.h"
#include "rooms/velDayNameProperties.h"
#include "rooms/velEventCalendar.h"
#include "rooms/velSpecialEventProperties.h"
#include "rooms/velSpecialEventsList.h"

#include <memory>

namespace {

// The panel's bar, which the windows' toolbars return to.
template <class FormType>
void RegisterPanelWindow(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        TMainControlPanelForm* panel = MainControlPanel();
        form->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return form;
    });
}

} // namespace

void RegisterCalendarWindows()
{
    RegisterPanelWindow<TEventCalendar>("TEventCalendar");
    RegisterPanelWindow<TSpecialEventsList>("TSpecialEventsList");
    RegisterWindowClass(QStringLiteral("TDayNameProperties"), [] { return std::make_unique<TDayNameProperties>(); });
    RegisterWindowClass(QStringLiteral("TSpecialEventProperties"),
                        [] { return std::make_unique<TSpecialEventProperties>(); });
}
