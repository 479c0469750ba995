/*
 * Ties four window class names to the code that builds each window, so other code can open them by
 * name; two go through the panel registration and two through a plain factory that makes a new
 * window per call.
 */
#include "rooms/windows/velCalendarRegistration.h"

#include "core/windows/velWindowRegistry.h"
#include "rooms/windows/PanelWindowRegistration.h"
#include "rooms/windows/velDayNameProperties.h"
#include "rooms/windows/velEventCalendar.h"
#include "rooms/windows/velSpecialEventProperties.h"
#include "rooms/windows/velSpecialEventsList.h"

#include <memory>

void RegisterCalendarWindows()
{
    vrooms::RegisterPanelWindow<TEventCalendar>("TEventCalendar");
    vrooms::RegisterPanelWindow<TSpecialEventsList>("TSpecialEventsList");
    RegisterWindowClass(QStringLiteral("TDayNameProperties"), [] { return std::make_unique<TDayNameProperties>(); });
    RegisterWindowClass(QStringLiteral("TSpecialEventProperties"),
                        [] { return std::make_unique<TSpecialEventProperties>(); });
}
