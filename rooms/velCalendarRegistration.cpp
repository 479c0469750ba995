/*
 * Registers the calendar windows under their class names, two through the panel window helper and
 * two with factories that build a new window per call and pass its ownership to the caller. The
 * name strings are what a lookup must match.
 */
#include "rooms/velCalendarRegistration.h"

#include "core/velWindowRegistry.h"
#include "rooms/PanelWindowRegistration.h"
#include "rooms/velDayNameProperties.h"
#include "rooms/velEventCalendar.h"
#include "rooms/velSpecialEventProperties.h"
#include "rooms/velSpecialEventsList.h"

#include <memory>

void RegisterCalendarWindows()
{
    vrooms::RegisterPanelWindow<TEventCalendar>("TEventCalendar");
    vrooms::RegisterPanelWindow<TSpecialEventsList>("TSpecialEventsList");
    RegisterWindowClass(QStringLiteral("TDayNameProperties"), [] { return std::make_unique<TDayNameProperties>(); });
    RegisterWindowClass(QStringLiteral("TSpecialEventProperties"),
                        [] { return std::make_unique<TSpecialEventProperties>(); });
}
