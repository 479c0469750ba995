/*
 * Carries data between a booking and the orders and quotes attached to it. Field maps pair the
 * booking's field names with the header's, and small helpers copy or compare along a map. On these
 * rest the creation of a header with lines and totals from a booking, the passing on of later
 * booking changes, and the duplication of headers onto another booking. Creating and duplicating
 * run in transactions of their own, while updating takes the header locks and relies on the caller
 * for the transaction.
 */
#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/RoomBookOrderSide.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <string_view>
#include <utility>

using namespace vrooms;

namespace {

using FieldMap = std::initializer_list<std::pair<const char*, const char*>>;

// Booking field -> header field.
constexpr FieldMap FullMap = {{"Booking Number", "Booking Number"},
                              {"Room Short Name", "Room Short Name"},
                              {"Function Date", "Function Date"},
                              {"Customer Number", "Customer Number"},
                              {"Company Name", "Customer Company Name"},
                              {"Contact", "Customer Contact"},
                              {"Salutation", "Customer Contact Sal"},
                              {"Time Client In", "Client In At"},
                              {"Time Client Out", "Client Out At"},
                              {"Time Start", "Start Time"},
                              {"Time End", "End Time"},
                              {"Time Setup", "Setup Minutes"},
                              {"Time Tear Down", "Tear Down Minutes"},
                              {"Seating Style", "Seating Style"},
                              {"Facility", "Room Facility"},
                              {"Expected Guests", "Expected Guest Total"},
                              {"Guaranteed Guests", "Guaranteed Guest Count"},
                              {"Bill To Account", "Bill To Account"},
                              {"Purchase Order Number", "Purchase Order Number"},
                              {"Function Type", "Function Type"},
                              {"Function Category", "Function Category"},
                              {"Group Number", "Group Number"},
                              {"Salesperson", "Salesperson"}};

// Together with SharedMap this covers FullMap without overlap, apart from Booking Number. These
// are the fields a header may hold differently from its booking, so they are passed on only to
// headers that still follow it.
constexpr FieldMap TimesMap = {{"Time Start", "Start Time"},
                               {"Time Client In", "Client In At"},
                               {"Time Client Out", "Client Out At"},
                               {"Time End", "End Time"},
                               {"Time Setup", "Setup Minutes"},
                               {"Time Tear Down", "Tear Down Minutes"},
                               {"Function Type", "Function Type"},
                               {"Function Category", "Function Category"},
                               {"Seating Style", "Seating Style"},
                               {"Expected Guests", "Expected Guest Total"},
                               {"Guaranteed Guests", "Guaranteed Guest Count"}};

// These fields are passed on to the attached headers whatever they held before, except to the
// header whose own save caused the change.
constexpr FieldMap SharedMap = {
    {"Bill To Account", "Bill To Account"}, {"Company Name", "Customer Company Name"},
    {"Contact", "Customer Contact"},        {"Customer Number", "Customer Number"},
    {"Facility", "Room Facility"},          {"Function Date", "Function Date"},
    {"Group Number", "Group Number"},       {"Purchase Order Number", "Purchase Order Number"},
    {"Room Short Name", "Room Short Name"}, {"Salesperson", "Salesperson"},
    {"Salutation", "Customer Contact Sal"}};

// The four times by which a header shows it follows its booking's times.
constexpr FieldMap ClockMap = {{"Time Start", "Start Time"},
                               {"Time Client In", "Client In At"},
                               {"Time Client Out", "Client Out At"},
                               {"Time End", "End Time"}};

void Apply(FieldMap map, const vdb::Table& booking, vdb::Table& header)
{
    // A header already in edit or being inserted stays as it is. The copy is not posted here; that
    // is left to the callers.
    if (!header.Editing())
        header.Edit();
    for (const auto& [from, to] : map)
        header.FieldByName(QString::fromLatin1(to))
            .SetAsVariant(booking.FieldByName(QString::fromLatin1(from)).AsVariant());
}

// One differing field is enough for false: a header starting at 17:30 no longer matches a booking
// stored with 18:00, even if the other times agree.
bool Same(FieldMap map, const vdb::Table& booking, const vdb::Table& header)
{
    for (const auto& [from, to] : map) {
        if (!(booking.FieldByName(QString::fromLatin1(from)).AsVariant() ==
              header.FieldByName(QString::fromLatin1(to)).AsVariant()))
            return false;
    }
    return true;
}

bool SharedFieldsDiffer(const vdb::Table& edited, const vdb::Table& stored)
{
    // Both sides are bookings, so only the booking-side name of a pair is used.
    for (const auto& [from, to] : SharedMap) {
        const QString field = QString::fromLatin1(from);
        if (!(edited.FieldByName(field).AsVariant() == stored.FieldByName(field).AsVariant()))
            return true;
    }
    return false;
}

// The headers of one file that carry the booking, on a cursor of their own.
std::unique_ptr<moxTable> HeadersOf(moxTable& headers, int bookingNumber)
{
    // The clone lets callers walk and post headers without moving the shared table's cursor or
    // changing its index and range.
    std::unique_ptr<moxTable> range = CloneTable(headers);
    range->SetIndexName(QStringLiteral("by Booking Number"));
    range->SetRange({bookingNumber}, {bookingNumber});
    return range;
}

} // namespace

// Adds the lines of the template set for the room and seating style, then sees to a room rental
// line. Either part may be left out: a missing seating entry or template skips the first, and an
// unknown room or a rental price of zero skips the second. The header must already be posted with
// its guests and price list, since these are read from it.
void AddBookingLines(const vdb::Table& booking, moxTable& header, moxOrderedTable& lines)
{
    // Merge fields in line texts address the header's own table.
    const QString alias = header.TableName().contains(QLatin1String("Quote"), Qt::CaseInsensitive)
                              ? QStringLiteral("Quotes")
                              : QStringLiteral("Orders");
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    OrderSide& orders = RoomBookOrderSide();
    const int guests = header.FieldByName(QStringLiteral("Expected Guest Total")).AsInteger();
    const int priceList = header.FieldByName(QStringLiteral("Price List")).AsInteger();
    lines.Relink();
    tables.SeatCaps.Refresh();
    tables.Templates.Refresh();
    // The template belongs to the pair of room and seating style, so one room can have a different
    // template for another style.
    if (tables.SeatCaps.Locate(QStringLiteral("Room Short Name;Seating Style"),
                               {booking.FieldByName(RoomShortName).AsString(),
                                booking.FieldByName(QStringLiteral("Seating Style")).AsInteger()},
                               {.caseInsensitive = true})) {
        const QString templateName = tables.SeatCaps.FieldByName(QStringLiteral("Template Short Name")).AsString();
        if (!templateName.isEmpty() && tables.Templates.Locate(QStringLiteral("Template Short Name"), templateName))
            orders.InsertTemplate(tables.Templates, lines, alias, guests, priceList);
    }
    if (!LocateRoom(tables, header.FieldByName(RoomShortName).AsString()))
        return;
    const vbase::Currency price = tables.Rooms.FieldByName(QStringLiteral("Rental Price")).AsCurrency();
    const vbase::Currency cost = tables.Rooms.FieldByName(QStringLiteral("Rental Cost")).AsCurrency();
    // The price alone decides: a room with a cost but no price gets no rental line.
    if (price == vbase::Currency{})
        return;
    const QString rental = QStringLiteral("~Room Rental");
    // The template may just have added lines, so they are read again before the search. A rental
    // line from the template is reused instead of a second one being added.
    lines.Refresh();
    if (!lines.Locate(QStringLiteral("Catalog Short Name"), rental)) {
        tables.Catalog.Refresh();
        // Without a catalog entry for the rental there is nothing to build the line from, so the
        // header stays without one.
        if (!tables.Catalog.Locate(QStringLiteral("Catalog Short Name"), rental))
            return;
        lines.Last();
        lines.InsertAfter();
        lines.Edit();
        orders.FillDetailFromCatalog(tables.Catalog, lines, priceList, alias, guests);
    }
    // A line that was found is not yet in edit, while a new one may still be.
    if (!lines.Editing())
        lines.Edit();
    // The room's own price and cost are written after the catalog fill, so that they replace the
    // catalog's amounts.
    lines.FieldByName(QStringLiteral("Extended Price")).SetAsCurrency(price);
    lines.FieldByName(QStringLiteral("Extended Cost")).SetAsCurrency(cost);
    lines.Post();
}

namespace {

// Posts the header twice: first to have a transaction number its lines can belong to, then with
// the totals, which are known only once the lines exist. Returns that transaction number.
int CreateHeaderFromBooking(const vdb::Table& booking, moxTable& header, moxOrderedTable& lines,
                            moxTaxCalculator& calculator)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    int number = 0;
    InOneTransaction([&] {
        header.Insert();
        // The phone table is closed while its owner is switched to the new header, then opened and
        // linked again, so that the copy below works on that header's range.
        tables.PhoneNumbers.Close();
        tables.PhoneNumbers.SetLinkOwner(&header);
        tables.PhoneNumbers.Open();
        // The phone copy replaces the rows of the range: it must be the new header's.
        tables.PhoneNumbers.Relink();
        CopyBookingToHeader(booking, header, &tables.PhoneNumbers);
        header.Post();
        number = header.FieldByName(TransactionNumber).AsInteger();
        // The calculator may still hold the figures of another header, so it is cleared and fed
        // from this one before lines are added.
        calculator.Reset();
        RoomBookOrderSide().FeedHeader(calculator, header);
        // Updating is switched on just for the time the lines are added, so that the calculator
        // has their amounts when the totals are stored.
        calculator.SetUpdating(true);
        AddBookingLines(booking, header, lines);
        calculator.SetUpdating(false);
        // The header is found again by its number, so that the totals go to this header wherever
        // the cursor stands after the lines were added.
        header.Locate(TransactionNumber, number);
        header.Edit();
        RoomBookOrderSide().StoreHeaderTotals(calculator, header);
        header.Post();
        return true;
    });
    return number;
}

// Copies every row of the source's range as a new row of the owner; both tables are on one file.
void CopyOwnedRecords(vdb::Table& source, moxTable& target, int owner)
{
    for (source.First(); !source.Eof(); source.Next()) {
        target.Insert();
        // Fields are paired by position, which works because source and target have the same
        // layout.
        for (int i = 0; i < target.FieldCount(); ++i) {
            vdb::Field& field = target.Fields(i);
            const QString name = field.FieldName();
            // The row's own number, its owner and its creation stamps are not taken over, since
            // they belong to the source row.
            if (name.compare(QStringLiteral("Owner Transaction Number"), Qt::CaseInsensitive) == 0 ||
                name.compare(TransactionNumber, Qt::CaseInsensitive) == 0 ||
                name.compare(QStringLiteral("Created By"), Qt::CaseInsensitive) == 0 ||
                name.compare(QStringLiteral("Created On"), Qt::CaseInsensitive) == 0)
                continue;
            field.SetAsVariant(source.Fields(i).AsVariant());
        }
        // The new owner is set before the post, so the copy falls outside the source range being
        // walked and is not met again.
        target.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
        target.Post();
    }
}

// One header with its lines and its own phone rows onto the new booking; a copy carries none of
// its source's deposits or balance.
void DuplicateHeader(const vdb::Table& source, moxTable& target, const vdb::Table& newBooking, const char* numberField)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    target.Insert();
    // Skipped fields keep what the insert gave them. The file's own number, named by numberField,
    // is among them, so that the copy does not share its source's order or quote number.
    for (int i = 0; i < target.FieldCount(); ++i) {
        vdb::Field& field = target.Fields(i);
        const QString name = field.FieldName();
        if (name == TransactionNumber || name == QLatin1String("Created By") || name == QLatin1String("Created On") ||
            name == QLatin1String(numberField) || name == QLatin1String("Amount Deposit Total") ||
            name == QLatin1String("Amount Balance"))
            continue;
        field.SetAsVariant(source.Fields(i).AsVariant());
    }
    // This comes after the field loop so that the new booking's values replace those of the
    // source, including the booking number. The null phone table leaves out the client's phones,
    // because the source header's own rows are copied below.
    CopyBookingToHeader(newBooking, target, nullptr);
    target.Post();
    // The new number is read after the post; the phone and line rows need it as their owner.
    const int owner = target.FieldByName(TransactionNumber).AsInteger();
    const int sourceOwner = source.FieldByName(TransactionNumber).AsInteger();

    // Reading goes through a second cursor on the same file, so that inserting with tPhones does
    // not disturb the walk. The new rows have another owner and stay out of its range.
    vdb::Table sourcePhones(*target.GetDatabase(), tables.tPhones.TableName());
    sourcePhones.SetIndexName(QStringLiteral("by Owner"));
    sourcePhones.Open();
    sourcePhones.SetRange({sourceOwner}, {sourceOwner});
    for (sourcePhones.First(); !sourcePhones.Eof(); sourcePhones.Next()) {
        tables.tPhones.Insert();
        for (const char* name : {"Phone Type", "Phone Number", "Note"}) {
            const QString field = QString::fromLatin1(name);
            tables.tPhones.FieldByName(field).SetAsVariant(sourcePhones.FieldByName(field).AsVariant());
        }
        tables.tPhones.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
        tables.tPhones.Post();
    }

    // No index is named here, so the range on the owner number applies to the table's default
    // order.
    vdb::Table sourceLines(*target.GetDatabase(), tables.tOLines.TableName());
    sourceLines.Open();
    sourceLines.SetRange({sourceOwner}, {sourceOwner});
    CopyOwnedRecords(sourceLines, tables.tOLines, owner);
}

} // namespace

// Fills a header with all mapped booking fields and then with the client's defaults. The header is
// put in edit if need be and is left unposted for the caller.
void CopyBookingToHeader(const vdb::Table& booking, vdb::Table& header, vdb::Table* phones)
{
    Apply(FullMap, booking, header);
    moxTable& clients = RequireRoomBookSupportTables().Clients;
    clients.Refresh();
    const int customer = booking.FieldByName(CustomerNumber).AsInteger();
    // Without a client on file the header gets the booking's fields only; its price list,
    // discounts and phones stay as they were.
    if (customer <= 0 || !clients.Locate(CustomerNumber, customer))
        return;
    header.FieldByName(QStringLiteral("Price List"))
        .SetAsVariant(clients.FieldByName(QStringLiteral("Default Price List")).AsVariant());
    header.FieldByName(QStringLiteral("Discounts"))
        .SetAsBytes(clients.FieldByName(QStringLiteral("Default Discount")).AsBytes());
    // The cast gives null both for a null argument and for a table of another type, and either way
    // the phones are left alone.
    if (auto* phoneTable = dynamic_cast<moxSubTable*>(phones))
        RoomBookOrderSide().CopyPhoneNumbers(header, clients, *phoneTable);
}

// Reads FullMap backwards, from header to booking. Unlike Apply it does not open an edit, so the
// caller must have the booking in edit already.
void CopyHeaderToBooking(const vdb::Table& header, vdb::Table& booking)
{
    for (const auto& [to, from] : FullMap) {
        // The booking keeps its own number. The string_view makes this a comparison of text, where
        // two plain char pointers would compare addresses.
        if (std::string_view(to) != "Booking Number")
            booking.FieldByName(QString::fromLatin1(to))
                .SetAsVariant(header.FieldByName(QString::fromLatin1(from)).AsVariant());
    }
}

// With post false the header stays in edit, so the caller can make further changes and store them
// all at once.
void CopyTimesToHeader(const vdb::Table& booking, vdb::Table& header, bool post)
{
    Apply(TimesMap, booking, header);
    if (post)
        header.Post();
}

void CopySharedFieldsToHeader(const vdb::Table& booking, vdb::Table& header)
{
    Apply(SharedMap, booking, header);
    header.Post();
}

// Brings the attached orders and quotes in line with a changed booking. storedBooking must still
// hold the old values, because they decide which headers follow the times and whether shared
// fields changed. A null exceptHeader means the booking itself was changed; otherwise it is the
// header whose save caused this. Returns false when a header cannot be locked.
bool UpdateBookingHeaders(const vdb::Table& newBooking, const vdb::Table& storedBooking, vdb::Table* exceptHeader)
{
    const vbase::BusyScope hourGlass;
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    const int number = newBooking.FieldByName(BookingNumber).AsInteger();
    tables.Orders.Refresh();
    tables.Quotes.Refresh();
    const std::unique_ptr<moxTable> orders = HeadersOf(tables.Orders, number);
    const std::unique_ptr<moxTable> quotes = HeadersOf(tables.Quotes, number);
    // All headers are locked in a first pass, so a refusal returns before any of them has been
    // written. The list lives until the end of the method and so spans the second pass.
    TemporaryLocks locks;
    for (moxTable* headers : {orders.get(), quotes.get()}) {
        for (headers->First(); !headers->Eof(); headers->Next()) {
            if (!LockHeaderNumber(headers->FieldByName(TransactionNumber).AsInteger(), locks.Keys()))
                return false;
        }
    }
    const int except = exceptHeader ? exceptHeader->FieldByName(TransactionNumber).AsInteger() : -1;
    // This is settled once, from the two bookings; what a header itself holds plays no part in it.
    const bool shared = SharedFieldsDiffer(newBooking, storedBooking);
    // Posting during the walk is possible because neither map includes the booking number, so a
    // header keeps its place in the range.
    for (moxTable* headers : {orders.get(), quotes.get()}) {
        for (headers->First(); !headers->Eof(); headers->Next()) {
            const int tno = headers->FieldByName(TransactionNumber).AsInteger();
            // The number alone does not identify the header, as orders and quotes are both walked,
            // so the table name must match as well.
            const bool own =
                tno == except && headers->TableName().compare(exceptHeader->TableName(), Qt::CaseInsensitive) == 0;
            // Every header that showed the booking's times follows a change made to the booking
            // itself. A header's own save leaves every header's times alone: the booking took them
            // from that header, or only widened around what the others need.
            if (!exceptHeader && Same(ClockMap, storedBooking, *headers))
                CopyTimesToHeader(newBooking, *headers, true);
            // This is independent of the times above: a header with times of its own still gets a
            // new room, date or client. The header being saved is left out, and its caller remains
            // in charge of it.
            if (shared && !own)
                CopySharedFieldsToHeader(newBooking, *headers);
        }
    }
    return true;
}

// Works on the shared order tables, so afterwards their cursors stand on the new order. The result
// is its transaction number.
int CreateOrderFromBooking(const vdb::Table& booking)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    return CreateHeaderFromBooking(booking, tables.Orders, tables.OrderLines, tables.OrderTaxes);
}

int CreateQuoteFromBooking(const vdb::Table& booking)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    return CreateHeaderFromBooking(booking, tables.Quotes, tables.QuoteLines, tables.QuoteTaxes);
}

// Copies all orders and quotes of the old booking in one transaction, so that a failure does not
// leave the new booking with just a part of them.
void DuplicateBookingHeaders(int oldBookingNumber, const vdb::Table& newBooking)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    InOneTransaction([&] {
        // Each entry pairs the file to read with the table to write through and the number field
        // that must not be copied.
        for (auto [headers, target, numberField] : {std::tuple{&tables.Orders, &tables.tOrders, "Order Number"},
                                                    std::tuple{&tables.Quotes, &tables.tQuotes, "Quote Number"}}) {
            headers->Refresh();
            // The sources are read on a clone ranged on the old booking number. With a new booking
            // of another number, the copies fall outside that range and are not copied again.
            const std::unique_ptr<moxTable> sources = HeadersOf(*headers, oldBookingNumber);
            for (sources->First(); !sources->Eof(); sources->Next())
                DuplicateHeader(*sources, *target, newBooking, numberField);
        }
        return true;
    });
}
