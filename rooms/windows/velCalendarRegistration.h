#pragma once

// Registers the windows of the event calendar, the day names and the special events.
void RegisterCalendarWindows();
