/*
 * Checks the launch data, then turns one stored header and its lines into a new order or quote.
 * OrderCopy's constructor settles the table names and leaves the source cursor on its record; Save
 * chooses the booking and tests the room before any transaction is open, then runs CopyRun inside
 * one. CopyRun::Make writes the header with its phones, client, room and booking, posts it, and
 * only then adds lines and totals, which need the stored header. Failures leave the transaction as
 * exceptions, so that Save shows its messages after the transaction has ended. A copy that belongs
 * to a group has the group's totals worked out last.
 */
#include "orders/engine/OrderCopies.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/GroupTotals.h"
#include "orders/engine/HeaderBooking.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/base/Feedback.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "components/data/FieldNames.h"

namespace vorders {

namespace {

using vbase::Currency;

using vfields::BookingNumber;
using vfields::CustomerNumber;
using vfields::RoomShortName;
using vfields::TransactionNumber;
const QString FunctionDate = QStringLiteral("Function Date");
const QString DetailLinesFile = QStringLiteral("DetailLines.DB");

// The files each side may name; anything else is treated as no name.
const QStringList LiveHeaderFiles{QStringLiteral("OrderHeaders.DB"), QStringLiteral("QuoteHeaders.DB")};
// Wider than the live list because a copy may start from a register or the history, while its
// destination must be one of the two live files.
const QStringList SourceHeaderFiles{
    QStringLiteral("OrderHeaders.DB"), QStringLiteral("QuoteHeaders.DB"), QStringLiteral("OrderHeadersRegister.DB"),
    QStringLiteral("QuoteHeadersRegister.DB"), QStringLiteral("OrderHeadersHistory.DB")};
const QStringList SourceLineFiles{DetailLinesFile, QStringLiteral("DetailLinesRegister.DB")};

// The catalogue's spelling of a file of the list, empty for any other name.
QString Accepted(const QString& name, const QStringList& files, const vdb::Database& database)
{
    // The name must match in any letter case and the file must also be in the catalogue; a listed
    // file the catalogue does not have gives the same empty answer as an unknown name.
    for (const QString& file : files) {
        if (name.compare(file, Qt::CaseInsensitive) == 0 && database.FindTable(file))
            return database.FindTable(file)->fileName;
    }
    return {};
}

// Turns Accepted's empty answer into an exception with the caller's text, so the code after it can
// rely on a name that is both listed and catalogued.
QString Required(const QString& name, const QStringList& files, const vdb::Database& database, const char* missing)
{
    const QString accepted = Accepted(name, files, database);
    if (accepted.isEmpty())
        throw velmoraException(QString::fromLatin1(missing));
    return accepted;
}

// Blanks alone are no value here.
bool IsBlankOrSpaces(const vdb::Field& field)
{
    return field.IsNull() || field.AsString().trimmed().isEmpty();
}

// Goes into the booking request, the room check and the booking step alike, so a conflict carries
// the same wording whichever of them finds it.
const QString BookingConflictText = QStringLiteral(
    "Selected date, room, or client may cause booking conflict. Or, start and/or end time not specified.");

QString RecordWord(bool toOrder)
{
    return toOrder ? QStringLiteral("Order") : QStringLiteral("Quote");
}

// The source's times on the chosen date, in the chosen room (rooms stands on it), for the chosen
// client.
BookingWindow CopyWindow(const vdb::Table& source, const vdb::Table& rooms, const CopyChoice& choice)
{
    // Start, end and the client's in and out times stay those of the source; only room, client and
    // date are replaced. The room name is read from the room's record rather than from the choice,
    // since the room was located without regard to letter case.
    BookingWindow window = BookingWindow::OfHeader(source);
    window.room = rooms.FieldByName(RoomShortName).AsString();
    window.client = choice.customer;
    window.date = choice.functionDate;
    return window;
}

// A refusal found inside the transaction, shown once it is rolled back.
struct CopyRefused {
    // Not derived from std::exception, so the handlers for that type let it pass and Save can show
    // the message as it stands.
    QString message;
};

// Walks the new header's fields and looks up each by name in the source, so the two tables need
// not have the same layout: a quote can feed an order and a register a live file.
void CopyHeaderFields(const vdb::Table& source, vdb::Table& header)
{
    // These fields identify the record or belong to its own history, so the new header keeps what
    // it has in them. "Booking Number" is not in the list: it is copied, and Make must clear it.
    static const QStringList skipped{TransactionNumber,
                                     QStringLiteral("Created On"),
                                     QStringLiteral("Created By"),
                                     QStringLiteral("Quote Number"),
                                     QStringLiteral("Order Number"),
                                     QStringLiteral("Amount Deposit Total")};
    for (int i = 0; i < header.FieldCount(); ++i) {
        vdb::Field& field = header.Fields(i);
        if (skipped.contains(field.FieldName(), Qt::CaseInsensitive))
            continue;
        const vdb::Field* from = source.FindField(field.FieldName());
        if (!from)
            continue;
        // The try encloses a single field: a value that one field does not take costs the copy
        // that field alone, and the loop goes on.
        try {
            if (field.IsBlob())
                CopyFieldContents(*from, field);
            else
                field.SetAsVariant(from->AsVariant());
        } catch (const std::exception&) {
        }
    }
}

// Lives for one Make call inside Save's transaction. It keeps references to the OrderCopy and the
// choice, so both must outlive it.
class CopyRun {
public:
    CopyRun(const OrderCopy& copy, const CopyChoice& choice)
        : m_copy(copy), m_source(copy.Source()), m_choice(choice), m_module(RequireMainDatabase())
    {
    }

    // Under the keys ChooseBooking took: the header, its phones, booking, lines and totals.
    CopyOutcome Make(const vdb::Table* room, bool roomApplies, const ChosenBooking& booking)
    {
        const velCopyInfoParameters& launch = m_copy.Parameters();
        vdb::Database& database = m_module.db();
        moxTable header(database, launch.DestinationTable);
        header.SetMonitor(launch.MonitorTable);
        header.Open();
        moxSubTable phones(database, m_module.PhoneNumbers.TableName());
        phones.SetMonitor(&m_module.PhoneNumbers);
        phones.SetIndexName(QStringLiteral("by Owner"));
        phones.SetLinkOwner(&header);
        phones.SetLinkOwnerFields(TransactionNumber);
        phones.Open();

        header.Insert();
        // Read while the record is fresh: the number links phones and lines, finds the header
        // again after Post and is returned to the caller.
        const int number = header.FieldByName(TransactionNumber).AsInteger();
        CopyHeaderFields(m_source, header);
        header.FieldByName(TransactionNumber).SetAsInteger(number);
        // The phone cursor was opened before this record existed, so it must be linked again to
        // the new transaction number before TakeClient writes phones through it.
        phones.Relink();
        // This step and the next overwrite copied values with the user's choice, so they have to
        // come after CopyHeaderFields.
        TakeClient(header, phones);
        TakeRoomAndDate(header, room);
        // The copied value is the source's booking. Without this, a copy for a room that is not in
        // the room book would go on pointing at it; for other rooms Book sets the number again.
        header.FieldByName(BookingNumber).SetAsInteger(0);
        if (roomApplies)
            Book(header, *room, booking);
        const QString numberField = m_copy.ToOrder() ? QStringLiteral("Order Number") : QStringLiteral("Quote Number");
        // The field is zeroed before Post and read again for the outcome after the totals, so the
        // caller gets the number as stored and not the one put in here.
        header.FieldByName(numberField).SetAsInteger(0);
        // Looked up with FindField because the field may be absent from the destination table;
        // where it exists, the copy starts with no deposits.
        if (vdb::Field* deposits = header.FindField(QStringLiteral("Amount Deposit Total")))
            deposits->SetAsCurrency(Currency{});
        header.Post();
        // Puts the cursor on the new record again after Post, since the lines, totals and revenue
        // below all read from it.
        header.Locate(TransactionNumber, number);

        // Wraps the error text so the user learns that the lines failed, and still leaves by
        // exception, which takes the posted header back with the rest.
        try {
            CopyLinesAndTotals(header, room);
        } catch (const std::exception& error) {
            throw CopyRefused{QStringLiteral("Error copying details. \"%1\"").arg(QString::fromUtf8(error.what()))};
        }
        // Zero in the choice means that Book made a new booking. One kept or joined already has
        // revenue figures and retains them. The new booking's number is read from the header,
        // where Book has put it.
        if (roomApplies && booking.number <= 0)
            FillExpectedRevenue(header, header.FieldByName(BookingNumber).AsInteger());
        return {number, header.FieldByName(numberField).AsInteger()};
    }

private:
    void TakeClient(moxTable& header, moxSubTable& phones)
    {
        // With the client unchanged, the copied client fields already fit and the phones come from
        // the source header. For another client, both come from the client's record.
        if (m_choice.customer == m_source.FieldByName(CustomerNumber).AsInteger()) {
            CopyPhoneNumbers(header, m_source, &phones);
            return;
        }
        // Set before the lookup, so the header carries the chosen number even when no client
        // record is found to supply defaults.
        header.FieldByName(CustomerNumber).SetAsInteger(m_choice.customer);
        vdb::Table clients(m_module.db(), m_module.Clients.TableName());
        clients.Open();
        if (!clients.Locate(CustomerNumber, m_choice.customer))
            return;
        ApplyClientDefaults(header, clients, &phones);
        // The source's additional company does not go along to a different client. The three
        // fields share one try, so a failure here ends the clearing but not the copy.
        try {
            header.FieldByName(QStringLiteral("Add Company Contact")).SetAsString(QString());
            header.FieldByName(QStringLiteral("Add Company Name")).SetAsString(QString());
            header.FieldByName(QStringLiteral("Add Customer Number")).SetAsInteger(0);
        } catch (const std::exception&) {
        }
    }

    void TakeRoomAndDate(moxTable& header, const vdb::Table* room)
    {
        // A null room means that the chosen name is not on file: the header then takes the name as
        // the user gave it, and "Room Facility" keeps the copied value.
        header.FieldByName(RoomShortName)
            .SetAsString(room ? room->FieldByName(RoomShortName).AsString() : m_choice.room);
        if (room)
            header.FieldByName(QStringLiteral("Room Facility"))
                .SetAsVariant(room->FieldByName(QStringLiteral("Facility")).AsVariant());
        header.FieldByName(FunctionDate).SetAsDateTime(m_choice.functionDate);
        // The same room keeps the service charge copied from the source, including one set by
        // hand. "Ballroom" against "BALLROOM" counts as the same and returns here; "Ballroom"
        // against "Terrace" goes on to the new room's rate.
        const QString sourceRoom = m_source.FieldByName(RoomShortName).AsString();
        if (!sourceRoom.isEmpty() && sourceRoom.compare(m_choice.room, Qt::CaseInsensitive) == 0)
            return;
        vdb::Field& overrides = header.FieldByName(QStringLiteral("Override Service Charge"));
        vdb::Field& rate = header.FieldByName(QStringLiteral("Service Charge"));
        // A room that is not on file is thrown into the same handler as a field that cannot be
        // read, so both end with no override and a zero rate.
        try {
            if (!room)
                throw velmoraException(QStringLiteral("Room not on file"));
            overrides.SetAsBoolean(room->FieldByName(QStringLiteral("Override Site Gratuity")).AsBoolean());
            if (overrides.AsBoolean())
                rate.SetAsCurrency(room->FieldByName(QStringLiteral("Room Gratuity Rate")).AsCurrency());
        } catch (const std::exception&) {
            overrides.SetAsBoolean(false);
            rate.SetAsCurrency(Currency{});
        }
    }

    // The chosen booking written from the header: joined, widened or new.
    void Book(moxTable& header, const vdb::Table& room, const ChosenBooking& chosen)
    {
        moxTable bookings(m_module.db(), m_module.Bookings.TableName());
        bookings.SetMonitor(&m_module.Bookings);
        bookings.Open();
        const bool toOrder = m_copy.ToOrder();
        // A copy to a quote does not confirm the room; the revenue follows once the copy's totals exist.
        const auto completeNewBooking = [toOrder](vdb::Table& booking) {
            booking.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(toOrder);
            booking.FieldByName(QStringLiteral("Group Number")).SetAsInteger(0);
            booking.FieldByName(QStringLiteral("Comment")).SetAsString(QString());
            // FillExpectedRevenue later fills the two "Exp" amounts; the two "Act" amounts stay at
            // zero.
            for (const char* amount :
                 {"Act Revenue Per Guest", "Act Revenue Total", "Exp Revenue Per Guest", "Exp Revenue Total"})
                booking.FieldByName(QString::fromLatin1(amount)).SetAsCurrency(Currency{});
        };
        const HeaderBookingStep step{header,
                                     bookings,
                                     room.FieldByName(QStringLiteral("Facility")).AsVariant(),
                                     RecordWord(toOrder),
                                     BookingConflictText,
                                     completeNewBooking};
        QString message;
        // Thrown rather than returned, so that the refusal passes out through the transaction and
        // the header begun in Make is not kept.
        if (!WriteChosenBooking(step, chosen, message))
            throw CopyRefused{QStringLiteral("Unable to copy because of booking problem \"%1\".").arg(message)};
    }

    // The live lines, or a voided or historical source's register copies once its live lines are gone.
    std::unique_ptr<vdb::Table> SourceLines()
    {
        const velCopyInfoParameters& launch = m_copy.Parameters();
        const int owner = m_source.FieldByName(TransactionNumber).AsInteger();
        const auto open = [&](const QString& file) {
            auto lines = std::make_unique<vdb::Table>(m_module.db(), file);
            lines->Open();
            // Equal lower and upper bounds leave just the lines whose key is the source's
            // transaction number.
            lines->SetRange({owner}, {owner});
            return lines;
        };
        std::unique_ptr<vdb::Table> lines = open(launch.SourceDetailTable);
        // The register is tried only when three things hold: no lines were found, the source
        // header is not a live one, and the lines were looked for in the live file. A live order
        // without lines therefore simply gives a copy without lines.
        if (lines->IsEmpty() && !LiveHeaderFiles.contains(launch.SourceTable, Qt::CaseInsensitive) &&
            launch.SourceDetailTable == DetailLinesFile)
            lines = open(m_module.DetailLinesRegister.TableName());
        return lines;
    }

    // The catalog item or template line a line was made from, for its cost and prices.
    bool LocatePricing(const vdb::Table& line, vdb::Table& catalog, vdb::Table& templateLines)
    {
        // On true, the cursor of the catalogue or of the template lines stands on the record
        // found, and Reprice reads from it. A line with a catalogue name is looked up by that name
        // alone; the template number counts only when the name is empty.
        const QString shortName = line.FieldByName(QStringLiteral("Catalog Short Name")).AsString();
        if (!shortName.isEmpty())
            return catalog.Locate(QStringLiteral("Catalog Short Name"), shortName);
        const int templateLine = line.FieldByName(QStringLiteral("Template Transaction No")).AsInteger();
        return templateLine > 0 && templateLines.Locate(TransactionNumber, templateLine);
    }

    // Expects the pricing cursor to stand on the line's record already, and changes the line
    // without posting it.
    void Reprice(vdb::Table& line, const vdb::Table& room, const vdb::Table& pricing, int priceList)
    {
        const auto amount = [&](const char* name) -> vdb::Field& {
            return line.FieldByName(QString::fromLatin1(name));
        };
        if (line.FieldByName(QStringLiteral("Catalog Short Name"))
                .AsString()
                .compare(QStringLiteral("~Room Rental"), Qt::CaseInsensitive) == 0) {
            // A rental is one flat amount: the per-unit fields are zeroed and the extended price
            // and cost come straight from the room. This happens before the updatePrices test, so
            // a rental takes the room's present price even when prices are to be kept.
            for (const char* zero : {"Unit Price", "Unit Cost", "Quantity", "Guest Multiplier"})
                amount(zero).SetAsCurrency(Currency{});
            amount("Extended Price").SetAsCurrency(room.FieldByName(QStringLiteral("Rental Price")).AsCurrency());
            amount("Extended Cost").SetAsCurrency(room.FieldByName(QStringLiteral("Rental Cost")).AsCurrency());
            return;
        }
        // Cost is brought up to date whatever the user chose about prices. With a unit cost of
        // 4.00 and a quantity of 25, the extended cost becomes 100.00.
        const Currency cost = pricing.FieldByName(QStringLiteral("Unit Cost")).AsCurrency();
        const Currency quantity = amount("Quantity").AsCurrency();
        amount("Unit Cost").SetAsCurrency(cost);
        amount("Extended Cost").SetAsCurrency(cost * quantity);
        if (!m_choice.updatePrices)
            return;
        // The price is worked out from the record's stored list, the header's price list number
        // and the current cost. A result of 10.00 at a quantity of 25 gives an extended price of
        // 250.00.
        const PriceListArray prices =
            PriceListArray::FromBytes(pricing.FieldByName(QStringLiteral("Prices")).AsBytes());
        const Currency price = CalculateListPrice(&prices, priceList, cost);
        amount("Unit Price").SetAsCurrency(price);
        amount("Extended Price").SetAsCurrency(price * quantity);
    }

    void CopyLinesAndTotals(moxTable& header, const vdb::Table* room)
    {
        const vbase::BusyScope hourGlass;
        vdb::Database& database = m_module.db();
        // Follows the destination file and not the kind: "OrderHeaders.DB" gives "Orders",
        // "QuoteHeaders.DB" gives "Quotes".
        const QString alias = m_copy.Parameters().DestinationTable.contains(QLatin1String("Order"), Qt::CaseInsensitive)
                                  ? QStringLiteral("Orders")
                                  : QStringLiteral("Quotes");
        moxOrderedTable lines(database, m_copy.Parameters().DestinationDetailTable);
        lines.SetMonitor(&m_module.DetailLines);
        lines.SetLinkOwner(&header);
        lines.SetLinkOwnerFields(TransactionNumber);
        lines.Open();
        lines.Relink();
        vdb::Table catalog(database, m_module.Catalog.TableName());
        catalog.Open();
        vdb::Table templateLines(database, m_module.TemplateLines.TableName());
        templateLines.Open();
        // Owner and price list are read from the new header, not the source, so whatever the
        // change of client did to the price list already counts for the lines.
        const int owner = header.FieldByName(TransactionNumber).AsInteger();
        const int priceList = header.FieldByName(QStringLiteral("Price List")).AsInteger();
        const std::unique_ptr<vdb::Table> source = SourceLines();
        for (source->First(); !source->Eof(); source->Next()) {
            lines.Insert();
            CopyDetailLine(*source, lines, true, alias);
            // Set after CopyDetailLine so that the line belongs to the new header, whatever the
            // copying put there.
            lines.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
            // A line whose name is null keeps its copied amounts. An empty name that is not null
            // can still be priced through its template number.
            const vdb::Field& shortName = source->FieldByName(QStringLiteral("Catalog Short Name"));
            const bool rental = shortName.AsString().compare(QStringLiteral("~Room Rental"), Qt::CaseInsensitive) == 0;
            if (!shortName.IsNull() &&
                ((rental && room) || (!rental && LocatePricing(*source, catalog, templateLines))))
                Reprice(lines, *room,
                        rental                           ? *room
                        : shortName.AsString().isEmpty() ? templateLines
                                                         : catalog,
                        priceList);
            lines.Post();
        }
        // The totals come after the loop because they are worked out from the lines, which must
        // all be posted by then. The calculator only borrows the tax table and is detached from it
        // when done.
        moxTable taxes(database, m_module.TaxDefs.TableName());
        taxes.SetIndexName(QStringLiteral("by Reverse Effective Date"));
        taxes.Open();
        moxTaxCalculator calculator;
        calculator.SetTaxTable(&taxes);
        RecalculateHeaderTotals(header, lines, calculator);
        calculator.SetTaxTable(nullptr);
    }

    // Worked out from the stored totals, which exist only now.
    void FillExpectedRevenue(const moxTable& header, int bookingNumber)
    {
        moxTable bookings(m_module.db(), m_module.Bookings.TableName());
        bookings.SetMonitor(&m_module.Bookings);
        bookings.Open();
        // Moves the cursor to the booking just written; without a match there is nothing to fill.
        if (!bookings.Locate(BookingNumber, bookingNumber))
            return;
        const auto amount = [&](const char* name) {
            return header.FieldByName(QString::fromLatin1(name)).AsCurrency();
        };
        // Revenue is the subtotal less both kinds of discount: 1,000.00 less 100.00 and 50.00
        // gives 850.00, which for 40 guests is 21.25 each.
        const Currency revenue =
            amount("Amount Sub Total") - amount("Amount % Discounts") - amount("Amount Flat Discount");
        const int guests = header.FieldByName(QStringLiteral("Expected Guest Total")).AsInteger();
        bookings.Edit();
        // The guest test prevents a division by zero. With no guests expected the share per guest
        // is zero, while the total is still stored.
        bookings.FieldByName(QStringLiteral("Exp Revenue Per Guest"))
            .SetAsCurrency(revenue != Currency{} && guests > 0 ? revenue / guests : Currency{});
        bookings.FieldByName(QStringLiteral("Exp Revenue Total")).SetAsCurrency(revenue);
        bookings.Post();
    }

    const OrderCopy& m_copy;
    const vdb::Table& m_source;
    const CopyChoice& m_choice;
    TMainDatabase& m_module;
};

} // namespace

// The checks run in a fixed order, so with several faults in the launch data the first one decides
// the message. The accepted names replace the given ones in m_parameters, which the later steps
// use.
OrderCopy::OrderCopy(const velCopyInfoParameters& parameters) : m_parameters(parameters)
{
    vdb::Database& database = RequireMainDatabase().db();
    m_parameters.SourceTable =
        Required(parameters.SourceTable, SourceHeaderFiles, database, "Source table name is missing.");
    m_parameters.DestinationTable =
        Required(parameters.DestinationTable, LiveHeaderFiles, database, "Destination table name is missing");
    if (!parameters.MonitorTable)
        throw velmoraException(QStringLiteral("Monitor table missing."));
    // An empty line table name is allowed and means the live lines; a name that is given has to
    // pass the list.
    m_parameters.SourceDetailTable =
        parameters.SourceDetailTable.isEmpty()
            ? DetailLinesFile
            : Required(parameters.SourceDetailTable, SourceLineFiles, database, "Source table name is missing.");
    m_parameters.DestinationDetailTable = parameters.DestinationDetailTable.isEmpty()
                                              ? DetailLinesFile
                                              : Required(parameters.DestinationDetailTable, {DetailLinesFile}, database,
                                                         "Destination table name is missing");
    // Stays open and on the located record for the life of the object: SourceChoice, Save and
    // CopyRun all read from it without locating again.
    m_source = std::make_unique<vdb::Table>(database, m_parameters.SourceTable);
    m_source->Open();
    // Locate must be the first test, since the others read the record it finds. A date of 0 counts
    // as missing, like a null one.
    if (!m_source->Locate(TransactionNumber, parameters.SourceTransactionNumber) ||
        IsBlankOrSpaces(m_source->FieldByName(CustomerNumber)) ||
        IsBlankOrSpaces(m_source->FieldByName(RoomShortName)) || m_source->FieldByName(FunctionDate).IsNull() ||
        m_source->FieldByName(FunctionDate).AsDateTime() == 0)
        throw velmoraException(QStringLiteral("Invalid field value in source"));
}

// Defined here because the header only declares vdb::Table, and unique_ptr needs the complete type
// to delete it.
OrderCopy::~OrderCopy() = default;

CopyChoice OrderCopy::SourceChoice() const
{
    return {m_source->FieldByName(FunctionDate).AsDateTime(), m_source->FieldByName(RoomShortName).AsString(),
            m_source->FieldByName(CustomerNumber).AsInteger(), true};
}

bool OrderCopy::ToOrder() const
{
    // The kind decides, in any letter case, and a kind without "order" in it means a quote. It
    // must agree with DestinationTable: Make picks the number field by this answer but writes to
    // that table.
    return m_parameters.DestinationKind.toUpper().contains(QLatin1String("ORDER"));
}

CopyOutcome OrderCopy::Save(const CopyChoice& choice)
{
    // Returns the empty outcome, whose transaction number of 0 tells the caller that nothing was
    // made.
    if (!UserHasRight(ToOrder() ? QStringLiteral("Contracts") : QStringLiteral("Quotes"), 2))
        return {};
    TMainDatabase& module = RequireMainDatabase();
    const vbase::BusyScope hourGlass;
    vdb::Table rooms(module.db(), module.Rooms.TableName());
    rooms.Open();
    // Locate leaves rooms on the chosen room, and CopyWindow and Make read it from there, so
    // nothing in between may move this cursor.
    const bool roomOnFile =
        !choice.room.isEmpty() && rooms.Locate(RoomShortName, choice.room, {.caseInsensitive = true});
    // A room can be on file and yet stay out of the room book. The copy then takes its facility
    // and rates but gets no booking, and the choice and check below are skipped.
    const bool roomApplies = roomOnFile && rooms.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    // The keys are taken and the user asked before the transaction: a lock row written inside it
    // could not be seen by the others, and no question waits on an open transaction.
    vrooms::TemporaryLocks locks;
    ChosenBooking booking;
    if (roomApplies) {
        // The two zeros say that the header does not exist yet and holds no booking, so the
        // source's booking is reached only as one the client already has.
        const HeaderRequest request{m_parameters.DestinationTable,
                                    0,
                                    0,
                                    CopyWindow(*m_source, rooms, choice),
                                    RecordWord(ToOrder()),
                                    BookingConflictText};
        QString failure;
        // The keys are collected in locks, which lives until Save returns and so spans the
        // transaction below.
        if (!ChooseBooking(request, locks.Keys(), booking, failure)) {
            if (!failure.isEmpty())
                vbase::Ask(failure, vbase::NoticeKind::Error, vbase::Choices::Ok);
            return {};
        }
        // The booking the copy keeps or joins is its own in the check; booked-out rooms count too.
        const BookingWindow& window = request.window;
        if (!IsRoomAvailable(booking.number, window.room, window.date, window.start, window.end, window.clientIn,
                             window.clientOut)) {
            vbase::Ask(window.Refusal(BookingConflictText, booking.number), vbase::NoticeKind::Error,
                       vbase::Choices::Ok);
            return {};
        }
    }
    // The transaction is over when these are shown.
    CopyOutcome outcome;
    try {
        // The result is always true: a refusal or failure inside Make leaves as an exception
        // instead. The room is passed even when it takes no booking, because the header and the
        // lines still need its record.
        vrooms::InOneTransaction([&] {
            outcome = CopyRun(*this, choice).Make(roomOnFile ? &rooms : nullptr, roomApplies, booking);
            return true;
        });
    } catch (const CopyRefused& refused) {
        vbase::Ask(refused.message, vbase::NoticeKind::Error, vbase::Choices::Ok);
        return {};
    } catch (const std::exception& error) {
        vbase::ShowError(error);
        return {};
    }
    // Reads the stored header through a new cursor, as those of the copy went with CopyRun. The
    // group's totals are worked out only for a positive group number and only when a routine has
    // been set.
    vdb::Table made(module.db(), m_parameters.DestinationTable);
    made.Open();
    if (made.Locate(TransactionNumber, outcome.transactionNumber)) {
        const int group = made.FieldByName(QStringLiteral("Group Number")).AsInteger();
        if (group > 0 && GroupTotalsRoutine())
            GroupTotalsRoutine()(group);
    }
    return outcome;
}

} // namespace vorders
