#pragma once

#include "platform/base/DateTime.h"

namespace vdb {
class Table;
}

namespace vrooms {

class EventCalendarModel;

// The calendar's sources, each ranged on its date index: the booking register, the quote and
// order registers and the special events. Voided bookings and voided or converted quotes and
// contracts are left out; invoiced contracts are shown.
struct EventCalendarSources {
    vdb::Table& bookings;      // "RoomBookRegister.DB"
    vdb::Table& quotes;        // "QuoteHeadersRegister.DB"
    vdb::Table& orders;        // "OrderHeadersRegister.DB"
    vdb::Table& specialEvents; // "SpecialEvents.db"
    vdb::Table& specialDays;   // "SpecialDays.db": the days' names
};

class EventCalendarLoader final {
public:
    // Sets the date index of each open source.
    explicit EventCalendarLoader(const EventCalendarSources& sources);

    // Rebuilds the entries and the name of one shown day.
    void LoadDay(EventCalendarModel& model, vbase::TDateTime date);
    // Rebuilds the 42 shown days: one range over them per source, so only their rows are read.
    void LoadAllDays(EventCalendarModel& model);

private:
    void LoadDays(EventCalendarModel& model, vbase::TDateTime from, vbase::TDateTime to);

    EventCalendarSources m_sources;
};

} // namespace vrooms
