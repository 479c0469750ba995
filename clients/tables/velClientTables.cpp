/*
 * Declares the schema of the client, mailing list, group and guest list tables as data: fields,
 * primary key and indexes. One function builds each table's definition, and ClientTables collects
 * them into a list that is built once and then shared. Field lists are put together with Join from
 * literal groups and the common helpers FormattedText and AuditFields. The group tables share
 * theirs in two steps: GroupFields serves the current groups, and GroupRegisterFields extends it
 * for the register and the history. Links between tables are plain number fields; no definition
 * here declares a reference.
 */
#include "clients/tables/velClientTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

// Clients are keyed by "Customer Number", while "Transaction Number" has an index of its own, so a
// client can be found by either. "Parent Customer" is indexed to find the clients below a given
// parent. "External Customer Id" is text because an imported id that is not a whole number is kept
// as it was written. The designated initializers here and below must follow the member order of
// their struct, or the code does not compile.
vdb::TableDef ClientList()
{
    return {
        .fileName = "ClientList.DB",
        .subsystem = "clients",
        .purpose = "clients (customers) with their defaults, account state and parent client",
        .fields = Join({{{"Transaction Number", Integer},
                         {"Customer Number", Integer},
                         {"Company Name", String, NameWidth},
                         {"External Customer Id", String, ReferenceWidth},
                         {"Primary Contact", String, NameWidth},
                         {"Primary Contact Sal", String, NameWidth}},
                        FormattedText("Address"),
                        {{"Purge After", Date},
                         {"Language Preference", SmallInt},
                         {"Customer Category", SmallInt},
                         {"Customer Source", SmallInt},
                         {"Customer Type", SmallInt},
                         {"Salesperson", String, NameWidth},
                         {"Billing Account Number", String, ReferenceWidth},
                         {"Default Purchase Order No", String, ReferenceWidth},
                         {"Default Price List", SmallInt}},
                        FormattedText("General Comments"),
                        {{"Account Type", SmallInt},
                         {"Account Status", SmallInt},
                         {"Account Hold", Boolean},
                         {"Account Balance", Currency},
                         {"Last Invoice Number", Integer},
                         {"Last Invoice Date", Date},
                         {"Last Payment Date", Date},
                         {"Last Statement Date", Date},
                         {"Parent Customer", Integer},
                         {"Invoice Parent", Boolean},
                         {"Tax 1 Exemption", String, ReferenceWidth},
                         {"Tax 2 Exemption", String, ReferenceWidth},
                         {"AR Contact", String, NameWidth}},
                        FormattedText("AR Contact Info"),
                        {{"No Mail", Boolean},
                         {"User Category", SmallInt},
                         {"User Key", String, ReferenceWidth},
                         {"User Date", Date},
                         {"Default Discount", Blob}},
                        AuditFields()}),
        .primaryKey = {"Customer Number"},
        .indexes = {{.name = "by Company Name", .fields = {"Company Name"}},
                    {.name = "by Parent Customer", .fields = {"Parent Customer"}},
                    {.name = "by Transaction Number", .fields = {"Transaction Number"}},
                    // The delimited import finds each line's client by its id, ignoring case.
                    {.name = "by External Customer Id", .fields = {"External Customer Id"}, .caseInsensitive = true}}};
}

// A row names its owner by transaction number alone and has no field for the owner's table.
// Looking up by owner therefore separates a client's numbers from a group's only as long as the
// two owners have different transaction numbers. "Phone Number" takes the e-mail width because
// addresses are stored in the same field.
vdb::TableDef PhoneNumbers()
{
    return {.fileName = "PhoneNumbers.DB",
            .subsystem = "clients",
            .purpose = "phone numbers and e-mail addresses of any owner record",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Owner Transaction Number", Integer},
                             {"Phone Type", SmallInt},
                             {"Phone Number", String, EMailWidth}},
                            FormattedText("Note"),
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Owner", .fields = {"Owner Transaction Number"}}}};
}

// The key begins with the customer, so a client's contacts lie together and the transaction number
// tells them apart. The descending index gives the newest contact of a client first: of contacts
// on 3 and 5 March, the one on 5 March comes first. Several contacts on one day are possible, as
// the date is not part of the key.
vdb::TableDef ClientContacts()
{
    return {
        .fileName = "ClientContacts.DB",
        .subsystem = "clients",
        .purpose = "log of contacts with a client",
        .fields = Join({{{"Transaction Number", Integer},
                         {"Customer Number", Integer},
                         {"Date", Date},
                         {"Subject", String, TitleWidth},
                         {"Contact Type", SmallInt},
                         {"Contact Response", SmallInt}},
                        FormattedText("Note"),
                        AuditFields()}),
        .primaryKey = {"Customer Number", "Transaction Number"},
        .indexes = {{.name = "by Reverse Cust and Date", .fields = {"Customer Number", "Date"}, .descending = true}}};
}

// Each of the three flags is stored apart from its blob of limits, so a list can keep its criteria
// while the flag is off. A reader has to look at the flag as well as the blob. Lists are keyed by
// number, so the key does not stop two of them from having the same name.
vdb::TableDef MailingListDefinitions()
{
    return {.fileName = "MailingListDefinitions.db",
            .subsystem = "clients",
            .purpose = "mailing list definitions with their client, quote and order criteria",
            .fields = Join({{{"List Number", Integer}, {"List Name", String, NameWidth}, {"Last Updated", Date}},
                            FormattedText("Notes"),
                            {{"Use Client Limits", Boolean},
                             {"Use Quote Limits", Boolean},
                             {"Use Order Limits", Boolean},
                             {"Client Limits", Blob},
                             {"Quote Limits", Blob},
                             {"Order Limits", Blob}},
                            AuditFields()}),
            .primaryKey = {"List Number"},
            .indexes = {}};
}

// The key is client plus list, which holds a client to one row per list: client 7 can be on lists
// 1 and 2, but a second row for list 1 would repeat the key. "Transaction Number" is not part of
// that key. "Company Name" is stored here as well as in ClientList so that the index can sort one
// list by name; renaming the client there does not by itself change this copy.
vdb::TableDef MailingListEntries()
{
    return {.fileName = "MailingListEntries.DB",
            .subsystem = "clients",
            .purpose = "members of the mailing lists, one row per client and list",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Mailing List", Integer},
                             {"Customer Number", Integer},
                             {"Company Name", String, NameWidth},
                             {"Contact Name", String, NameWidth},
                             {"Active Entry", Boolean}},
                            AuditFields()}),
            .primaryKey = {"Customer Number", "Mailing List"},
            .indexes = {{.name = "by Customer Number", .fields = {"Customer Number"}},
                        {.name = "by Company Name", .fields = {"Mailing List", "Company Name"}}}};
}

// These fields go into the current groups, the register and the history alike, so adding, renaming
// or resizing one changes all three tables. The client's name and contacts are held as the group's
// own text beside "Customer Number", apart from the client row.
std::vector<vdb::FieldDef> GroupFields()
{
    std::vector<vdb::FieldDef> amounts;
    for (const char* name : {"Amount Sub Total", "Amount % Discounts", "Amount Total Gratuity", "Amount Tax 1",
                             "Amount Tax 2", "Amount Flat Discount", "Amount Total", "Amount Total Cost",
                             "Amount Calculated PPP", "Amount Calculated CPP"})
        amounts.push_back({name, Currency});
    // Two taxes with five rates each give ten fields, from "Amount Tax 1 Rate 0" to "Amount Tax 2
    // Rate 4". The loop bounds are thus part of the schema: changing one adds or removes stored
    // fields in each table that uses this list.
    for (int tax = 1; tax <= 2; ++tax)
        for (int rate = 0; rate <= 4; ++rate)
            amounts.push_back({QString("Amount Tax %1 Rate %2").arg(tax).arg(rate), Currency});
    amounts.push_back({"Amount Deposit Total", Currency});
    // The balance is a stored result, not a computed field: a total of 500 with deposits of 200 is
    // kept as 300. UpdateGroupTotals recomputes it, so code that changes the total or the deposits
    // elsewhere has to bring it along.
    amounts.push_back({"Amount Balance", Currency});

    return Join({{{"Transaction Number", Integer},
                  {"Group Number", Integer},
                  {"Group Name", String, NameWidth},
                  {"External Id", String, ReferenceWidth},
                  {"Customer Number", Integer},
                  {"Customer Company Name", String, NameWidth},
                  {"Customer Contact", String, NameWidth},
                  {"Customer Contact Sal", String, NameWidth},
                  {"Purge After", Date},
                  {"Salesperson", String, NameWidth},
                  {"Start Date", Date},
                  {"End Date", Date},
                  {"Group Type", SmallInt},
                  {"Status", SmallInt},
                  {"Purchase Order Number", String, ReferenceWidth},
                  {"Bill To Account", String, ReferenceWidth},
                  {"Tax 1 Exemption", String, ReferenceWidth},
                  {"Tax 2 Exemption", String, ReferenceWidth},
                  {"Price List", SmallInt},
                  {"Total Expected Guests", Integer},
                  {"Exp Sales Per Guest", Currency},
                  {"Total Expected Sales", Currency}},
                 FormattedText("Comment"),
                 {{"Discounts", Blob}},
                 amounts,
                 {{"Sales", Blob}, {"Costs", Blob}},
                 AuditFields()});
}

// The register and the history carry the same fields: the state, the void and the invoice.
std::vector<vdb::FieldDef> GroupRegisterFields()
{
    // "State" is a different field from the "Status" in GroupFields, and the current groups do not
    // have it. Voiding sets it to 1 in the register and deletes the current row, so the void can
    // be read only from a table with these fields. Copying a current group into such a table
    // leaves just the six fields below to fill.
    return Join({GroupFields(),
                 {{"State", Integer},
                  {"Voided Date", DateTime},
                  {"Void Reason", SmallInt},
                  {"Void Notes", Memo},
                  {"Invoice Number", Integer},
                  {"Invoice Date", Date}}});
}

// The current groups and the register both take their index from here, so a change of its name or
// field reaches both.
vdb::IndexDef ByStartDate()
{
    return {.name = "by Start Date", .fields = {"Start Date"}};
}

// Rows are keyed by "Transaction Number", not by "Group Number", so code that starts from a group
// number has to find the row first. Voiding a group deletes its row here, which means that being
// present in this table is what makes a group current.
vdb::TableDef GroupHeaders()
{
    return {.fileName = "GroupHeaders.DB",
            .subsystem = "clients",
            .purpose = "current groups of functions, bookings and guest rooms with their stored totals",
            .fields = GroupFields(),
            .primaryKey = {"Transaction Number"},
            .indexes = {ByStartDate(),
                        {.name = "by Customer Number", .fields = {"Customer Number"}},
                        {.name = "by Group Name", .fields = {"Group Name"}},
                        {.name = "by Transaction Number", .fields = {"Transaction Number"}}}};
}

// A row here outlives the current group: voiding stamps it, or writes it first when it is missing,
// and then deletes the one in GroupHeaders. The key field is the same in both tables.
vdb::TableDef GroupHeadersRegister()
{
    return {.fileName = "GroupHeadersRegister.DB",
            .subsystem = "clients",
            .purpose = "mirror of every group ever saved, with its state, void and invoice",
            .fields = GroupRegisterFields(),
            .primaryKey = {"Transaction Number"},
            .indexes = {ByStartDate()}};
}

// The field list is the register's, so the two cannot drift apart. Only the key is declared, which
// leaves searches by date, client or name without an index in this table.
vdb::TableDef GroupHeadersHistory()
{
    return {.fileName = "GroupHeadersHistory.DB",
            .subsystem = "clients",
            .purpose = "invoiced groups",
            .fields = GroupRegisterFields(),
            .primaryKey = {"Transaction Number"},
            .indexes = {}};
}

// The key sorts the needs of one owner by date, so the last row under an owner is its latest need,
// the one GuestRoomDefaults copies for the next. The transaction number at the end allows two
// needs on the same day: 1 June, 1 June and 3 June are three rows, with 3 June last. As the date
// belongs to the key, moving a need to another day changes its key.
vdb::TableDef GroupGuestRooms()
{
    return {.fileName = "GroupGuestRooms.db",
            .subsystem = "clients",
            .purpose = "hotel guest-room needs of a group, one row per need",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Owner Transaction Number", Integer},
                             {"Date", Date},
                             {"Room Type", SmallInt},
                             {"Count", Integer},
                             {"Rate", Currency},
                             {"Cost", Currency},
                             {"Reference", String, ReferenceWidth}},
                            AuditFields()}),
            .primaryKey = {"Owner Transaction Number", "Date", "Transaction Number"},
            .indexes = {}};
}

// The guest, table and seat totals are stored values. Changing a host, guest or table row does not
// by itself alter them, so the code making such a change has to update this row too. The same
// holds for the cut-off, which is kept both as days and as a date.
vdb::TableDef GuestLists()
{
    return {.fileName = "GuestLists.DB",
            .subsystem = "clients",
            .purpose = "guest lists of orders with their guest, table and seat totals",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Order Number", Integer},
                             {"Function Date", Date},
                             {"Function Name", String, NameWidth},
                             {"Guests Total", Integer},
                             {"Guests Wait Listed", Integer},
                             {"Guests Cancelled", Integer},
                             {"Guests No Shows", Integer},
                             {"Guests Maximum", Integer},
                             {"Total Tables", Integer},
                             {"Total Seats", Integer},
                             {"Total Seats Assigned", Integer},
                             {"Cancellation Cut Off Days", Integer},
                             {"Cancellation Cut Off Date", Date}},
                            FormattedText("Notes"),
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Transaction Number", .fields = {"Transaction Number"}}}};
}

// Both indexes start with the guest list and the status, so the hosts of one list in one status
// can be read as a block, sorted by name or by priority. The priority is an integer, which puts 2
// before 10, as text would not.
vdb::TableDef GuestListHosts()
{
    return {.fileName = "GuestListHosts.DB",
            .subsystem = "clients",
            .purpose = "hosts (parties) of a guest list with their status and party size",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Owner Transaction Number", Integer},
                             {"Status", Integer},
                             {"Customer Number", Integer},
                             {"Host Name", String, NameWidth},
                             {"Party Size", Integer},
                             {"Confirmation Sent", Boolean},
                             {"Order Number", Integer},
                             {"Wait List Priority", Integer}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Status & Host", .fields = {"Owner Transaction Number", "Status", "Host Name"}},
                        {.name = "by Wait List Priority",
                         .fields = {"Owner Transaction Number", "Status", "Wait List Priority"}}}};
}

// A guest carries two links: the owner is the guest list, and "Host Transaction Number" is the
// host's row. "Host Name" is a copy that lets the first index sort by it, so renaming a host means
// updating its guests as well. Two hosts may share a name, and then only the index by host number
// tells their guests apart. The last index can start with the host alone, since that number is the
// whole key of GuestListHosts. No index here is a key, so the definition itself does not reserve a
// seat for one guest.
vdb::TableDef GuestListGuests()
{
    return {
        .fileName = "GuestListGuests.DB",
        .subsystem = "clients",
        .purpose = "guests of a guest list with their host, table and seat",
        .fields = Join({{{"Transaction Number", Integer},
                         {"Owner Transaction Number", Integer},
                         {"Host Transaction Number", Integer},
                         {"Host Name", String, NameWidth},
                         {"Guest Name", String, NameWidth},
                         {"Table Number", Integer},
                         {"Seat Number", Integer},
                         {"Status", Integer}},
                        FormattedText("Note"),
                        AuditFields()}),
        .primaryKey = {"Transaction Number"},
        .indexes = {
            {.name = "by Host Name", .fields = {"Owner Transaction Number", "Host Name", "Guest Name"}},
            {.name = "by Host Number", .fields = {"Owner Transaction Number", "Host Transaction Number"}},
            {.name = "by Table & Seat", .fields = {"Owner Transaction Number", "Table Number", "Seat Number"}},
            {.name = "by Status & Guest Name", .fields = {"Owner Transaction Number", "Status", "Guest Name"}},
            {.name = "by Host Table & Seat", .fields = {"Host Transaction Number", "Table Number", "Seat Number"}}}};
}

// There is no transaction number here: a table is known by its list and its number, so table 5 of
// two lists is two rows. Guests point to it by the same pair, and giving a table a new number
// therefore means changing the guests seated at it.
vdb::TableDef GuestListTables()
{
    return {.fileName = "GuestListTables.db",
            .subsystem = "clients",
            .purpose = "tables of a guest list with their seats",
            .fields = Join({{{"Owner Transaction Number", Integer},
                             {"Table Number", Integer},
                             {"Description", String, NameWidth},
                             {"Total Seats", Integer},
                             {"Assigned Seats", Integer}},
                            AuditFields()}),
            .primaryKey = {"Owner Transaction Number", "Table Number"},
            .indexes = {}};
}

} // namespace

// The list is built on the first call, once even if several threads call at the same time, and
// later calls return the same object. The reference stays valid until the program shuts down. A
// definition added above reaches callers only when its function is also named in this list.
const std::vector<vdb::TableDef>& ClientTables()
{
    static const std::vector<vdb::TableDef> tables{
        ClientList(),     PhoneNumbers(),         ClientContacts(),      MailingListDefinitions(), MailingListEntries(),
        GroupHeaders(),   GroupHeadersRegister(), GroupHeadersHistory(), GroupGuestRooms(),        GuestLists(),
        GuestListHosts(), GuestListGuests(),      GuestListTables()};
    return tables;
}
