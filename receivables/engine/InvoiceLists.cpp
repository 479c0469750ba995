/*
 * Turns rows of the order, group, invoice and sales credit files into the lines of check lists.
 * The Build functions walk a file in the order of an index, pass over rows that are not to be
 * offered, and pair a number with the text that a LineText function makes from the current row.
 * That text is joined from pieces read under separate guards, so a field that fails spoils its own
 * piece and not the rest of the line. The date limits rely on the index: they end the walk at the
 * first later row.
 */
#include "receivables/engine/InvoiceLists.h"

#include "components/data/mxTypSupValues.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <functional>

namespace {

using vbase::Currency;

const QString DateFormat = QStringLiteral("d-MMM-yyyy");

// Under a guard, as in the line texts, a lookup that raises becomes error text.
// BuildOpenCreditList calls this outside any guard, and there an error ends the build.
const vdb::Field& ListField(const vdb::Table& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name));
}

// Null and the empty string both count as missing, so the pieces need one test for a field that
// was never filled and for one that was cleared.
bool Present(const vdb::Field& field)
{
    return !field.IsNull() && !field.AsString().isEmpty();
}

// A null and a stored zero date both give an empty string, and the caller picks the wording: an
// order says *Unknown Date*, while a group leaves out its whole From piece.
QString ListDate(const vdb::Field& field)
{
    return field.IsNull() || field.AsDateTime() == 0 ? QString() : vbase::FormatDateAs(field.AsDateTime(), DateFormat);
}

QString TotalPiece(const vdb::Table& row)
{
    // A missing total is listed as zero rather than left out, so the line still ends in an amount.
    const vdb::Field& total = ListField(row, "Amount Total");
    return QStringLiteral(", Total = ") + ListAmount(total.IsNull() ? Currency{} : total.AsCurrency());
}

// A piece whose reading fails reads as its error text, then the error's message in double quotes:
// one damaged row still lists, and says what is wrong with it.
QString Piece(const char* errorText, const std::function<QString()>& read)
{
    try {
        // With the error text ", Room ERR:" and an exception saying no field, the piece reads ,
        // Room ERR:"no field". Only standard exceptions become text; anything else passes on to
        // the caller.
        return read();
    } catch (const std::exception& error) {
        return QString::fromLatin1(errorText) + QLatin1Char('"') + QString::fromUtf8(error.what()) + QLatin1Char('"');
    }
}

QString ContactPiece(const vdb::Field& contact)
{
    // The separator belongs to the piece and not to the joining code, so an empty contact leaves
    // no stray comma in the line.
    return Present(contact) ? QStringLiteral(", ") + ReverseBackslashParts(contact.AsString()) : QString();
}

QString RoomPiece(const vdb::Field& room)
{
    return Present(room) ? QStringLiteral(", Room ") + room.AsString() : QString();
}

QString PartOfGroupPiece(const vdb::Table& row)
{
    // A group number of 0 or below means the row is in no group and adds nothing to the line.
    const int group = ListField(row, "Group Number").AsInteger();
    return group > 0 ? QStringLiteral(", PART OF GROUP #%1").arg(group) : QString();
}

// The day after which nothing is offered yet: ten days on.
vbase::TDateTime Limit()
{
    // The walks stop only at a date greater than this, so the limit day itself still passes: on
    // the 1st of a month, rows dated the 11th are offered.
    return vbase::Clock::Today() + 10;
}

bool HasEventBar(vdb::Table& bars, int orderNumber)
{
    // The key is looked up in the index EventBars selected, so the cursor has to come from there.
    // The call moves that cursor, and no caller relies on where it stands.
    return bars.FindKey({orderNumber});
}

// An empty count is below every number and equal to another empty count; counts that cannot be
// compared pass, so the order is offered.
bool ExpectsFewerThanGuaranteed(const vdb::Table& order)
{
    try {
        const vdb::Field& expected = ListField(order, "Expected Guest Total");
        const vdb::Field& guaranteed = ListField(order, "Guaranteed Guest Count");
        // Tested first, so without a guaranteed count the answer is false whatever is expected.
        // With one, an empty expected count is fewer even than a guaranteed 0; 80 against 100
        // gives true, and 100 against 100 gives false.
        if (guaranteed.IsNull())
            return false;
        return expected.IsNull() || expected.AsInteger() < guaranteed.AsInteger();
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<vdb::Table> EventBars(vdb::Database& database)
{
    // Opened once for a whole list and then moved from order to order by HasEventBar. The index is
    // what lets an order number serve as the key there.
    auto bars = std::make_unique<vdb::Table>(database, QStringLiteral("EventBarHeaders.DB"));
    bars->SetIndexName(QStringLiteral("by Order Number"));
    bars->Open();
    return bars;
}

} // namespace

QString ListAmount(Currency amount)
{
    const vbase::NumberFormats& numbers = vbase::Regional().numbers;
    // The sign is taken after rounding, so a negative amount that rounds to zero reads $0.00 and
    // not -$0.00. The digits are made from the positive value and the minus is put before the
    // dollar sign.
    const Currency cents = vbase::RoundToCents(amount);
    QString digits = (cents < Currency{} ? -cents : cents).ToString(2, true);
    // The comma is parked on a control character while the point is replaced. With a comma as
    // decimal and a point as thousand separator, 1,234.50 becomes 1.234,50; replacing one directly
    // after the other would turn both marks into the same one and give 1,234,50.
    digits.replace(QLatin1Char(','), QChar(u'\x1f'));
    digits.replace(QLatin1Char('.'), numbers.decimalSeparator);
    digits.replace(QChar(u'\x1f'), numbers.thousandSeparator);
    return (cents < Currency{} ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString OrderLineText(const vdb::Table& order)
{
    // An order 1200 with a total of 500 and every other field missing or zero reads, with a point
    // as decimal separator: Order #1200, on *Unknown Date*, Client *Name Missing*, Total =
    // $500.00.
    QString text = Piece("Order # ERR", [&] {
        const vdb::Field& number = ListField(order, "Order Number");
        return number.IsNull() ? QStringLiteral("Order #*Unknown*") : QStringLiteral("Order #") + number.AsString();
    });
    text += Piece(", on ERR:", [&] {
        const QString date = ListDate(ListField(order, "Function Date"));
        return date.isEmpty() ? QStringLiteral(", on *Unknown Date*") : QStringLiteral(", on ") + date;
    });
    text += Piece(", Client ERR:", [&] {
        const vdb::Field& company = ListField(order, "Customer Company Name");
        return Present(company) ? QStringLiteral(", Client ") + ReverseBackslashParts(company.AsString())
                                : QStringLiteral(", Client *Name Missing*");
    });
    // From here to the group number a missing value drops its piece, whereas the number, date and
    // client above put a placeholder in the line.
    text += Piece(", Contact ERR:", [&] { return ContactPiece(ListField(order, "Customer Contact")); });
    text += Piece(", Room ERR:", [&] { return RoomPiece(ListField(order, "Room Short Name")); });
    text += Piece(", Booking # ERR:", [&] {
        const int booking = ListField(order, "Booking Number").AsInteger();
        return booking > 0 ? QStringLiteral(", Booking #%1").arg(booking) : QString();
    });
    text += Piece(", Group # ERR:", [&] { return PartOfGroupPiece(order); });
    return text + Piece(", Total ERR:", [&] { return TotalPiece(order); });
}

QString GroupLineText(const vdb::Table& group)
{
    QString text = Piece("Group # ERR:", [&] {
        const vdb::Field& number = ListField(group, "Group Number");
        return number.IsNull() ? QStringLiteral("Group # *Unknown*") : QStringLiteral("Group #") + number.AsString();
    });
    text += Piece(", Name ERR:", [&] {
        const vdb::Field& name = ListField(group, "Group Name");
        return Present(name) ? QStringLiteral(", ") + name.AsString() : QString();
    });
    text += Piece(", From ERR:", [&] {
        const QString start = ListDate(ListField(group, "Start Date"));
        const QString end = ListDate(ListField(group, "End Date"));
        // The period is shown only when both ends are known; a group with a start date but no end
        // date lists without either.
        return start.isEmpty() || end.isEmpty() ? QString()
                                                : QStringLiteral(", From ") + start + QStringLiteral(" - ") + end;
    });
    text += Piece("Client ERR:", [&] {
        const vdb::Field& company = ListField(group, "Customer Company Name");
        return Present(company) ? QStringLiteral(", Client ") + ReverseBackslashParts(company.AsString())
                                : QStringLiteral(", Client *Missing Name*");
    });
    text += Piece(", Contact ERR:", [&] { return ContactPiece(ListField(group, "Customer Contact")); });
    return text + Piece(", Total ERR:", [&] { return TotalPiece(group); });
}

QString InvoiceLineText(const vdb::Table& invoice)
{
    // A kind that cannot be read lists as an order invoice, as the list it is on was chosen by it.
    bool group = false;
    try {
        // Read once before the pieces, because the invoiced wording, the event date and the
        // part-of-group piece all depend on it.
        group = ListField(invoice, "Group Invoice").AsBoolean();
    } catch (const std::exception&) {
        group = false;
    }
    QString text = Piece("Invoice # ERR", [&] {
        const vdb::Field& number = ListField(invoice, "Invoice Number");
        return number.IsNull() ? QStringLiteral("Invoice #unknown") : QStringLiteral("Invoice #") + number.AsString();
    });
    text += Piece(", Invoice On ERR", [&] {
        const QString invoiced = ListDate(ListField(invoice, "Invoice Date"));
        return (group ? QStringLiteral(", GROUP invoiced on ") : QStringLiteral(", invoiced on ")) +
               (invoiced.isEmpty() ? QStringLiteral("unknown") : invoiced);
    });
    text += Piece(", ERR", [&] {
        const vdb::Field& company = ListField(invoice, "Invoice Company Name");
        const bool named = Present(company);
        QString piece;
        // A group invoice shows no event date. Event date and client share one guard, so an error
        // in either replaces both with a single error text. A missing date reads *Unknown* beside
        // a known client, but plain unknown when the client is missing too.
        if (!group) {
            const QString event = ListDate(ListField(invoice, "Function Date"));
            piece = QStringLiteral(", event on ") + (!event.isEmpty() ? event
                                                     : named          ? QStringLiteral("*Unknown*")
                                                                      : QStringLiteral("unknown"));
        }
        return piece + (named ? QStringLiteral(", Client ") + ReverseBackslashParts(company.AsString())
                              : QStringLiteral(", Client unknown"));
    });
    text += Piece(", Contact ERR", [&] { return ContactPiece(ListField(invoice, "Invoice Contact Name")); });
    text += Piece(", Room ERR", [&] { return RoomPiece(ListField(invoice, "Room Short Name")); });
    text += Piece(", Order # ERR", [&] {
        const int order = ListField(invoice, "Order Number").AsInteger();
        return order > 0 ? QStringLiteral(", Order #%1").arg(order) : QString();
    });
    // Only an order invoice can be marked as part of a group; a group invoice already says GROUP
    // in its invoiced piece.
    if (!group)
        text += Piece(", Group # ERR", [&] { return PartOfGroupPiece(invoice); });
    return text + Piece(", Total ERR", [&] { return TotalPiece(invoice); });
}

std::vector<TInvoiceListLine> BuildOrderList(vdb::Database& database)
{
    vdb::Table orders(database, QStringLiteral("OrderHeaders.DB"));
    orders.SetIndexName(QStringLiteral("by Date & Company Name"));
    orders.Open();
    const std::unique_ptr<vdb::Table> bars = EventBars(database);
    const vbase::TDateTime limit = Limit();
    std::vector<TInvoiceListLine> lines;
    for (orders.First(); !orders.Eof(); orders.Next()) {
        // The index runs by date, so every later row is past the limit as well and the walk can
        // end. Under another index this break would lose orders that belong in the list.
        if (orders.FieldByName(QStringLiteral("Function Date")).AsDateTime() > limit)
            break;
        const int number = orders.FieldByName(QStringLiteral("Order Number")).AsInteger();
        // An event bar keeps an order out of this list whatever its guest counts are. In
        // BuildGroupList the same test works the other way and excuses the order from the count
        // check.
        if (HasEventBar(*bars, number) || ExpectsFewerThanGuaranteed(orders))
            continue;
        lines.push_back({number, OrderLineText(orders)});
    }
    return lines;
}

std::vector<TInvoiceListLine> BuildGroupList(vdb::Database& database)
{
    vdb::Table groups(database, QStringLiteral("GroupHeaders.DB"));
    groups.SetIndexName(QStringLiteral("by Start Date"));
    groups.Open();
    vdb::Table orders(database, QStringLiteral("OrderHeaders.DB"));
    orders.SetIndexName(QStringLiteral("by Group"));
    orders.Open();
    const std::unique_ptr<vdb::Table> bars = EventBars(database);
    const vbase::TDateTime limit = Limit();
    std::vector<TInvoiceListLine> lines;
    for (groups.First(); !groups.Eof(); groups.Next()) {
        if (groups.FieldByName(QStringLiteral("Start Date")).AsDateTime() > limit)
            break;
        const int number = groups.FieldByName(QStringLiteral("Group Number")).AsInteger();
        // One orders cursor serves all the groups; the range is moved to the orders of the current
        // group before they are walked.
        orders.SetRange({number}, {number});
        bool offered = true;
        // Stops at the first order that holds the group back. An order with a bar expecting 10 of
        // 20 guests does not, nor does one without a bar at 50 of 50, but one without a bar at 40
        // of 50 does. A group without orders is offered.
        for (orders.First(); offered && !orders.Eof(); orders.Next())
            offered = HasEventBar(*bars, orders.FieldByName(QStringLiteral("Order Number")).AsInteger()) ||
                      !ExpectsFewerThanGuaranteed(orders);
        if (offered)
            lines.push_back({number, GroupLineText(groups)});
    }
    return lines;
}

std::vector<TInvoiceListLine> BuildInvoiceList(vdb::Database& database, bool groupInvoices)
{
    vdb::Table invoices(database, QStringLiteral("InvoiceRegister.db"));
    invoices.SetIndexName(QStringLiteral("by Reverse Date Company"));
    invoices.Open();
    std::vector<TInvoiceListLine> lines;
    // The limit counts lines taken, not rows read, so invoices of the other kind do not use it up.
    // When few of the wanted kind exist, the walk goes on to the end of the register.
    for (invoices.First(); !invoices.Eof() && lines.size() < std::size_t{InvoiceListLimit}; invoices.Next()) {
        if (invoices.FieldByName(QStringLiteral("Group Invoice")).AsBoolean() != groupInvoices)
            continue;
        lines.push_back(
            {invoices.FieldByName(QStringLiteral("Invoice Number")).AsInteger(), InvoiceLineText(invoices)});
    }
    return lines;
}

QString OpenCreditLineText(const vdb::Table& credit)
{
    QString text;
    // The number has its own guard instead of Piece, because a failed read here shows just the
    // quoted message, without an error label before it.
    try {
        const vdb::Field& number = ListField(credit, "Credit Number");
        text = number.IsNull() ? QStringLiteral("Credit #*Unknown*") : QStringLiteral("Credit #") + number.AsString();
    } catch (const std::exception& error) {
        text = QStringLiteral(", \"") + QString::fromUtf8(error.what()) + QLatin1Char('"');
    }
    text += Piece(", Ref ERR", [&] {
        const vdb::Field& reference = ListField(credit, "Reference");
        return Present(reference) ? QStringLiteral(", ") + reference.AsString() : QString();
    });
    text += Piece(", Invoice ERR", [&] {
        const vdb::Field& invoice = ListField(credit, "Invoice Number");
        return invoice.IsNull() ? QString() : QStringLiteral(", for Invoice ") + invoice.AsString();
    });
    text += Piece(", Client ERR", [&] {
        const vdb::Field& company = ListField(credit, "Company Name");
        return company.IsNull() ? QString() : QStringLiteral(", Client ") + ReverseBackslashParts(company.AsString());
    });
    text += Piece(", Contact ERR", [&] { return ContactPiece(ListField(credit, "Contact Name")); });
    text += Piece(", Room ERR", [&] {
        // Unlike an order or an invoice, a credit names its room even when it is missing, so the
        // empty answer of RoomPiece is replaced by a placeholder.
        const QString room = RoomPiece(ListField(credit, "Room Short Name"));
        return room.isEmpty() ? QStringLiteral(", Room *Unknown*") : room;
    });
    text += Piece(", Group ERR", [&] { return PartOfGroupPiece(credit); });
    text += Piece(", Amount ERR", [&] { return TotalPiece(credit); });
    return text;
}

std::vector<TInvoiceListLine> BuildOpenCreditList(vdb::Database& database)
{
    vdb::Table credits(database, QStringLiteral("SalesCreditHeaders.db"));
    credits.SetIndexName(QStringLiteral("by Company Name"));
    credits.Open();
    std::vector<TInvoiceListLine> lines;
    // The number kept is the transaction number, while the text shows the credit number. They are
    // separate fields, and credrows::OpenCredit finds a credit by the first. No row is skipped and
    // no limit applies.
    for (credits.First(); !credits.Eof(); credits.Next())
        lines.push_back({ListField(credits, "Transaction Number").AsInteger(), OpenCreditLineText(credits)});
    return lines;
}
