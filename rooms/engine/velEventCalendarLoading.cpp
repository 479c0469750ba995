/*
 * Fills the calendar model from five tables for a span of days. LoadDays clears the days, then
 * runs each of the four entry sources through the same LoadSource, where a constant SourceFields
 * tells which field names and filter apply, and last sets the day names. SourceRow reads the
 * record under the cursor, so it follows the table as LoadSource steps through it. The order of
 * the sources matters because each new entry goes to the front of its line's chain.
 */
#include "rooms/engine/velEventCalendarLoading.h"

#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/velEventCalendarModel.h"

#include <cmath>

namespace vrooms {

namespace {

// Where one source keeps what an entry shows.
struct SourceFields {
    const char* index;
    const char* date;
    tEventKind kind;
    const char* company;
    const char* time;
    const char* number;
    const char* reference;
    const char* guests;
    const char* contact;
    // The filter also decides which field is looked up: "Voided", "State" or neither, so a table
    // needs just the one its filter reads.
    enum class Filter { None, NotVoided, NotVoidedOrConverted } filter;
    bool roomAndGroup;
};

constexpr SourceFields Bookings{"by Date and Time",
                                "Function Date",
                                tEventKind::RoomBooking,
                                "Company Name",
                                "Time Client In",
                                "Booking Number",
                                "Reference",
                                "Expected Guests",
                                "Contact",
                                SourceFields::Filter::NotVoided,
                                true};
constexpr SourceFields Quotes{"by Date & Time",
                              "Function Date",
                              tEventKind::Quote,
                              "Customer Company Name",
                              "Client In At",
                              "Quote Number",
                              "Function Name",
                              "Expected Guest Total",
                              "Customer Contact",
                              SourceFields::Filter::NotVoidedOrConverted,
                              true};
constexpr SourceFields Orders{"by Date & Time",
                              "Function Date",
                              tEventKind::Contract,
                              "Customer Company Name",
                              "Client In At",
                              "Order Number",
                              "Function Name",
                              "Expected Guest Total",
                              "Customer Contact",
                              SourceFields::Filter::NotVoidedOrConverted,
                              true};
constexpr SourceFields SpecialEvents{
    "by Date", "Date",         tEventKind::SpecialEvent,   "Company Name", "Time In", "Event Number", "Event Name",
    "Guests",  "Contact Name", SourceFields::Filter::None, false};

// The source's fields, looked up once per load.
class SourceRow {
public:
    // The references and pointers are to the table's own fields, so the row must not outlive the
    // table. A null pointer marks a field this source does not use; Shown and Descriptor test for
    // it.
    SourceRow(const vdb::Table& table, const SourceFields& source)
        : m_source(source),
          m_date(Field(table, source.date)),
          m_company(Field(table, source.company)),
          m_time(Field(table, source.time)),
          m_number(Field(table, source.number)),
          m_reference(Field(table, source.reference)),
          m_guests(Field(table, source.guests)),
          m_contact(Field(table, source.contact)),
          m_transaction(Field(table, "Transaction Number")),
          m_customer(Field(table, "Customer Number")),
          m_salesperson(Field(table, "Salesperson")),
          m_state(source.filter == SourceFields::Filter::NotVoidedOrConverted ? &Field(table, "State") : nullptr),
          m_voided(source.filter == SourceFields::Filter::NotVoided ? &Field(table, "Voided") : nullptr),
          m_room(source.roomAndGroup ? &Field(table, "Room Short Name") : nullptr),
          m_group(source.roomAndGroup ? &Field(table, "Group Number") : nullptr)
    {
    }

    bool Shown() const
    {
        // A null flag or state counts as valid, so the entry is shown. Of the states, 1 and 2 are
        // left out, while 0 or 3 passes.
        if (m_voided)
            return m_voided->IsNull() || !m_voided->AsBoolean();
        if (m_state)
            return m_state->IsNull() || (m_state->AsInteger() != 1 && m_state->AsInteger() != 2);
        return true;
    }

    vbase::TDateTime Date() const { return vbase::DateOf(m_date.AsDateTime()); }
    // Entries are put on lines by this key: "Client A" and "CLIENT A" ask for the same line, and
    // records without a company ask for the one with the empty key.
    QString Key() const { return m_company.IsNull() ? QString() : m_company.AsString().toUpper(); }

    tEventDescriptor Descriptor() const
    {
        tEventDescriptor entry;
        entry.state = m_state ? m_state->AsInteger() : 0;
        entry.guests = m_guests.AsInteger();
        entry.clientNumber = m_customer.AsInteger();
        entry.groupNumber = m_group ? std::max(0, m_group->AsInteger()) : 0;
        entry.documentNumber = m_number.AsInteger();
        entry.transactionNumber = m_transaction.AsInteger();
        entry.kind = m_source.kind;
        entry.time = m_time.IsNull() ? 0 : m_time.AsFloat();
        entry.salesperson = ReverseBackslashParts(m_salesperson.AsString());
        entry.company = ReverseBackslashParts(m_company.AsString());
        entry.room = m_room ? m_room->AsString() : QString();
        entry.contact = ReverseBackslashParts(m_contact.AsString());
        entry.reference = m_reference.AsString();
        return entry;
    }

private:
    static vdb::Field& Field(const vdb::Table& table, const char* name)
    {
        return table.FieldByName(QString::fromLatin1(name));
    }

    const SourceFields& m_source;
    vdb::Field& m_date;
    vdb::Field& m_company;
    vdb::Field& m_time;
    vdb::Field& m_number;
    vdb::Field& m_reference;
    vdb::Field& m_guests;
    vdb::Field& m_contact;
    vdb::Field& m_transaction;
    vdb::Field& m_customer;
    vdb::Field& m_salesperson;
    vdb::Field* m_state;
    vdb::Field* m_voided;
    vdb::Field* m_room;
    vdb::Field* m_group;
};

void LoadSource(vdb::Table& table, const SourceFields& source, EventCalendarModel& model, vbase::TDateTime from,
                vbase::TDateTime to)
{
    // A range left by the previous load is lifted before the new one is set. LoadDay passes the
    // same day as both ends, so the range has to include its bounds.
    table.CancelRange();
    table.Refresh();
    table.SetRange({vbase::Variant::FromDateTime(from)}, {vbase::Variant::FromDateTime(to)});
    const SourceRow row(table, source);
    for (table.First(); !table.Eof(); table.Next()) {
        if (!row.Shown())
            continue;
        const auto cell = model.DateToCell(row.Date());
        // Filtered rows do not reach this call, so a day with nothing to show gets no header here,
        // a case HitTest allows for as a null day.
        tDayLine& line = model.EnsureDayHeader(cell.week, cell.column).LineFor(row.Key());
        // Going to the front reverses the reading order: bookings 5 and 6, then quote 9 for the
        // same company, give the chain 9, 6, 5. EntryHint takes its client from the first, here
        // quote 9.
        line.chain.insert(line.chain.begin(), row.Descriptor());
    }
}

void LoadDayNames(vdb::Table& table, EventCalendarModel& model, vbase::TDateTime from, vbase::TDateTime to)
{
    // A name whose record was deleted has no row in the loop to overwrite it, so the span is
    // cleared first.
    model.ClearDayNames(from, to);
    table.CancelRange();
    table.Refresh();
    table.SetRange({vbase::Variant::FromDateTime(from)}, {vbase::Variant::FromDateTime(to)});
    const vdb::Field& date = table.FieldByName(QStringLiteral("Date"));
    const vdb::Field& name = table.FieldByName(QStringLiteral("Name"));
    const vdb::Field& notes = table.FieldByName(QStringLiteral("Notes"));
    for (table.First(); !table.Eof(); table.Next())
        model.SetDayName(vbase::DateOf(date.AsDateTime()), {name.AsString(), notes.AsString()});
}

} // namespace

EventCalendarLoader::EventCalendarLoader(const EventCalendarSources& sources) : m_sources(sources)
{
    // The tables are held by reference and must outlive the loader. The specialDays table gets no
    // index here, so its range works on the index already in force, which has to begin with the
    // date.
    m_sources.bookings.SetIndexName(QString::fromLatin1(Bookings.index));
    m_sources.quotes.SetIndexName(QString::fromLatin1(Quotes.index));
    m_sources.orders.SetIndexName(QString::fromLatin1(Orders.index));
    m_sources.specialEvents.SetIndexName(QString::fromLatin1(SpecialEvents.index));
}

void EventCalendarLoader::LoadDay(EventCalendarModel& model, vbase::TDateTime date)
{
    date = vbase::DateOf(date);
    // A day outside the grid has no cell, so it is ignored rather than passed to DateToCell.
    if (model.IsShown(date))
        LoadDays(model, date, date);
}

void EventCalendarLoader::LoadAllDays(EventCalendarModel& model)
{
    LoadDays(model, model.FirstCellDate(), model.LastCellDate());
}

void EventCalendarLoader::LoadDays(EventCalendarModel& model, vbase::TDateTime from, vbase::TDateTime to)
{
    // The days are emptied before the first source, since the four sources add to the same
    // headers; clearing between them would lose entries, and not clearing would double them on a
    // reload.
    for (vbase::TDateTime day = from; day <= to; ++day) {
        const auto cell = model.DateToCell(day);
        model.FreeDayHeader(cell.week, cell.column);
    }
    LoadSource(m_sources.bookings, Bookings, model, from, to);
    LoadSource(m_sources.quotes, Quotes, model, from, to);
    LoadSource(m_sources.orders, Orders, model, from, to);
    LoadSource(m_sources.specialEvents, SpecialEvents, model, from, to);
    LoadDayNames(m_sources.specialDays, model, from, to);
}

} // namespace vrooms
