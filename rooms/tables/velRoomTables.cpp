/*
 * Builds the schema of the rooms and calendar tables as plain data: one function per table returns
 * its file name, fields, primary key and secondary indexes, and RoomTables gathers the results
 * once into a shared vector. Field lists are joined from literal groups and from shared groups
 * such as the audit fields. The pending bookings and their register take the same field and index
 * lists, so an edit there changes both tables. Field names are matched as text by the code that
 * reads the tables, so a rename has to be made on both sides.
 */
#include "rooms/tables/velRoomTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

// RoomBook and RoomBookWaitList lead their primary keys with other fields, so finding a row by its
// transaction number alone needs this index. Both use this one definition, which keeps the index
// name the same in both.
vdb::IndexDef ByTransactionNumber()
{
    return {.name = "by Transaction Number", .fields = {"Transaction Number"}};
}

// The primary key is the record number, yet the seating, also-books, vector and booking tables
// refer to a room by its short name. Changing a short name here therefore leaves their rows
// pointing at the old one unless they are changed too. The facility index carries the name as its
// second field, so the rooms of one facility come out in name order.
vdb::TableDef RoomList()
{
    return {.fileName = "RoomList.DB",
            .subsystem = "rooms",
            .purpose = "function rooms with their facility, rental price and gratuity",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Room Short Name", String, ShortNameWidth},
                             {"Name", String, NameWidth},
                             {"Facility", Integer}},
                            FormattedText("Features"),
                            {{"Rental Price", Currency},
                             {"Rental Cost", Currency},
                             {"Area", Integer},
                             {"Override Site Gratuity", Boolean},
                             {"Room Gratuity Rate", Currency},
                             {"Include In Room Book", Boolean}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Facility", .fields = {"Facility", "Name"}},
                        {.name = "by Name", .fields = {"Name"}},
                        // Rooms are found by the name in whatever letter case it was typed.
                        {.name = "by Room Short Name", .fields = {"Room Short Name"}, .caseInsensitive = true}}};
}

// The key pairs room and seating style, so a room has at most one row per style and the rows of
// one room lie together. The transaction number is stored but not indexed. Set-up and tear-down
// are integers, durations rather than the clock times that bookings keep in Time fields.
vdb::TableDef RoomSeatingCapacities()
{
    return {.fileName = "RoomSeatingCapacities.DB",
            .subsystem = "rooms",
            .purpose = "seating styles a room allows, with capacity, menu template and set-up times",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Room Short Name", String, ShortNameWidth},
                             {"Seating Style", Integer},
                             {"Seating Capacity", Integer},
                             {"Template Short Name", String, ShortNameWidth},
                             {"Setup Time", Integer},
                             {"Tear Down Time", Integer}},
                            AuditFields()}),
            .primaryKey = {"Room Short Name", "Seating Style"},
            .indexes = {}};
}

// A pair works in one direction. A row with owner A and other room B makes a booking of A occupy
// B, while a booking of B leaves A alone unless a second row says B, A. The primary key answers
// which rooms an owner books out; the index turns the two fields round and answers which owners
// book out a given room.
vdb::TableDef RoomAlsoBooksList()
{
    return {.fileName = "RoomAlsoBooksList.db",
            .subsystem = "rooms",
            .purpose = "pairs of rooms: booking the owner room books out the other",
            .fields =
                Join({{{"Owner Room Short Name", String, ShortNameWidth}, {"Books Out Room", String, ShortNameWidth}},
                      AuditFields()}),
            .primaryKey = {"Owner Room Short Name", "Books Out Room"},
            .indexes = {{.name = "by Books Out Room", .fields = {"Books Out Room", "Owner Room Short Name"}}}};
}

// There is one record per room and day, and the four blobs run in parallel: element 600 of each
// describes 10:00. Booking Types holds the colour of the stretch, not the type number. Booking
// Numbers holds a positive booking number, zero for a free minute, or a negative count of the
// bookings in other rooms that block this one. The key order Date, Room Short Name is also the
// order in which the booking code locates a record.
vdb::TableDef RoomBookVectors()
{
    // Each vector is 1441 little-endian 32-bit values, one per minute 0..1440 of the day.
    return {.fileName = "RoomBookVectors.DB",
            .subsystem = "rooms",
            .purpose = "per-minute occupancy of a room on a day, derived from the bookings",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Date", Date},
                             {"Room Short Name", String, ShortNameWidth},
                             {"Booking Numbers", Blob},
                             {"Customer Numbers", Blob},
                             {"Booking Types", Blob},
                             {"Confirmed", Blob}},
                            AuditFields()}),
            .primaryKey = {"Date", "Room Short Name"},
            .indexes = {{.name = "by Room", .fields = {"Room Short Name", "Date"}}}};
}

// Only Function Date carries a day, and it is the day the client comes in. The four clock times
// have no date of their own, so a time smaller than the one before it means that midnight was
// passed: a start of 23:30 with the client in at 00:30 puts the start on the day before. Time
// Setup and Time Tear Down are integers and play no part in working out the marked minutes. The
// client's names are stored in the booking itself beside the customer number.
std::vector<vdb::FieldDef> BookingFields()
{
    return Join({{{"Transaction Number", Integer},
                  {"Booking Number", Integer},
                  {"Room Short Name", String, ShortNameWidth},
                  {"Function Date", Date},
                  {"Time Start", Time},
                  {"Time Client In", Time},
                  {"Time Client Out", Time},
                  {"Time End", Time},
                  {"Time Setup", Integer},
                  {"Time Tear Down", Integer},
                  {"Booking Type", Integer},
                  {"Confirmed", Boolean},
                  {"Customer Number", Integer},
                  {"Company Name", String, NameWidth},
                  {"Contact", String, NameWidth},
                  {"Salutation", String, NameWidth},
                  {"Bill To Account", String, ReferenceWidth},
                  {"Purchase Order Number", String, ReferenceWidth},
                  {"Salesperson", String, NameWidth},
                  {"Reference", String, NameWidth},
                  {"Group Number", Integer},
                  {"Facility", Integer},
                  {"Seating Style", Integer},
                  {"Function Type", Integer},
                  {"Function Category", Integer},
                  {"Expected Guests", Integer},
                  {"Guaranteed Guests", Integer},
                  {"Exp Revenue Per Guest", Currency},
                  {"Exp Revenue Total", Currency},
                  {"Act Revenue Per Guest", Currency},
                  {"Act Revenue Total", Currency},
                  {"Comment", Memo}},
                 AuditFields()});
}

// These are the indexes shared by the pending bookings and the register. Transaction number is
// left out because it is already the register's primary key. The ascending and descending forms
// over date and time are separate indexes, since the direction belongs to the index definition.
std::vector<vdb::IndexDef> BookingIndexes()
{
    return {{.name = "by Customer Number", .fields = {"Customer Number", "Function Date", "Time Start"}},
            // Ranged on one client, newest first.
            {.name = "by Descending Date & Cust", .fields = {"Customer Number", "Function Date"}, .descending = true},
            {.name = "by Group", .fields = {"Group Number"}},
            {.name = "by Room and Date", .fields = {"Room Short Name", "Function Date"}},
            {.name = "by Descending Date & Time", .fields = {"Function Date", "Time Start"}, .descending = true},
            {.name = "by Date and Time", .fields = {"Function Date", "Time Start"}}};
}

// Booking Number is the primary key, so a booking has one row here, and the marking code relies on
// that when it locates the stored booking by number.
vdb::TableDef RoomBook()
{
    auto indexes = BookingIndexes();
    // Appended to a local copy, so the register's list stays without it.
    indexes.push_back(ByTransactionNumber());
    return {.fileName = "RoomBook.DB",
            .subsystem = "rooms",
            .purpose = "pending room bookings: one room on one day with its times and client",
            .fields = BookingFields(),
            .primaryKey = {"Booking Number"},
            .indexes = indexes};
}

// The key is the transaction number and not the booking number, so one booking number may stand in
// several rows. The pending table's fields are taken whole and the void fields follow them, which
// lets a row be matched field by field with its pending booking.
vdb::TableDef RoomBookRegister()
{
    return {.fileName = "RoomBookRegister.DB",
            .subsystem = "rooms",
            .purpose = "mirror of every booking ever posted, with its void",
            .fields = Join({BookingFields(), {{"Voided", Boolean}, {"Void Reason", SmallInt}, {"Void Notes", Memo}}}),
            .primaryKey = {"Transaction Number"},
            .indexes = BookingIndexes()};
}

// Date leads the primary key, so reading in key order gives date order, and the transaction number
// keeps apart several wishes for the same day. A wish has only the client's own times, with no
// set-up or tear-down, and no booking number.
vdb::TableDef RoomBookWaitList()
{
    return {
        .fileName = "RoomBookWaitList.DB",
        .subsystem = "rooms",
        .purpose = "wait list of desired room bookings, in date order",
        .fields = Join({{{"Transaction Number", Integer},
                         {"Date", Date},
                         {"Time Client In", Time},
                         {"Time Client Out", Time},
                         {"Room Short Name", String, ShortNameWidth},
                         {"Facility", Integer},
                         {"Customer Number", Integer},
                         {"Company Name", String, NameWidth},
                         {"Contact", String, NameWidth},
                         {"Expected Guests", Integer},
                         {"Exp Revenue Per Guest", Currency},
                         {"Exp Revenue Total", Currency},
                         {"Function Type", Integer},
                         {"Seating Style", Integer},
                         {"Booking Type", Integer}},
                        FormattedText("Note"),
                        AuditFields()}),
        .primaryKey = {"Date", "Transaction Number"},
        .indexes = {ByTransactionNumber(), {.name = "by Desired Room & Date", .fields = {"Room Short Name", "Date"}}}};
}

// The date itself is the key, so a day can carry one name at most. This table has neither a record
// number nor audit fields.
vdb::TableDef SpecialDays()
{
    return {.fileName = "SpecialDays.db",
            .subsystem = "rooms",
            .purpose = "day names and statutory holidays, one row per date",
            .fields = Join({{{"Date", Date}, {"Name", String, NameWidth}}, FormattedText("Notes")}),
            .primaryKey = {"Date"},
            .indexes = {}};
}

// Keyed by record number, so several events may fall on one date. The two date indexes cover the
// same fields in opposite directions, and events of one day are ordered by Time In.
vdb::TableDef SpecialEvents()
{
    return {.fileName = "SpecialEvents.db",
            .subsystem = "rooms",
            .purpose = "dated events of the venue or of a client shown on the event calendar",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Event Number", Integer},
                             {"Date", Date},
                             {"Time In", Time},
                             {"Time Out", Time},
                             {"Guests", Integer},
                             {"Customer Number", Integer},
                             {"Company Name", String, NameWidth},
                             {"Contact Name", String, NameWidth},
                             {"Contact Salutation", String, NameWidth},
                             {"Salesperson", String, NameWidth},
                             {"Event Name", String, NameWidth},
                             {"Event Type", Integer}},
                            FormattedText("Event Notes"),
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Date", .fields = {"Date", "Time In"}},
                        {.name = "by Descending Date", .fields = {"Date", "Time In"}, .descending = true}}};
}

vdb::TableDef FacilityList()
{
    // Placeholder: shipped with the sample database, but nothing reads or writes it (facilities are
    // the code list of facilities), so it carries only a record number until a use appears.
    return {.fileName = "FacilityList.DB",
            .subsystem = "rooms",
            .purpose = "unused table kept for the sample database; facilities live in their code list",
            .fields = Join({{{"Transaction Number", Integer}}, AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {}};
}

} // namespace

// The vector is built on the first call and the same one is returned afterwards, so the reference
// stays valid while the program runs. C++ guards the initialisation of a local static, so
// simultaneous first calls build it once.
const std::vector<vdb::TableDef>& RoomTables()
{
    // A table is visible to callers only through this list, so a new definition function has to be
    // added here as well.
    static const std::vector<vdb::TableDef> tables{
        RoomList(),         RoomSeatingCapacities(), RoomAlsoBooksList(), RoomBookVectors(), RoomBook(),
        RoomBookRegister(), RoomBookWaitList(),      SpecialDays(),       SpecialEvents(),   FacilityList()};
    return tables;
}
