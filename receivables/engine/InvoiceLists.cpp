#include "receivables/engine/InvoiceLists.h"

#include "components/data/mxTypSupValues.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace {

using vbase::Currency;

const QString DateFormat = QStringLiteral("d-MMM-yyyy");

const vdb::Field& ListField(const vdb::Table& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name));
}

bool Present(const vdb::Field& field)
{
    return !field.IsNull() && !field.AsString().isEmpty();
}

QString ListDate(const vdb::Field& field)
{
    return field.IsNull() || field.AsDateTime() == 0 ? QString() : vbase::FormatDateAs(field.AsDateTime(), DateFormat);
}

QString TotalPiece(const vdb::Table& row)
{
    const vdb::Field& total = ListField(row, "Amount Total");
    return QStringLiteral(", Total = ") + ListAmount(total.IsNull() ? Currency{} : total.AsCurrency());
}

// The day after which nothing is offered yet: ten days on.
vbase::TDateTime Limit()
{
    return vbase::Clock::Today() + 10;
}

bool HasEventBar(vdb::Table& bars, int orderNumber)
{
    return bars.FindKey({orderNumber});
}

// An empty count is below every number and equal to another empty count.
bool ExpectsFewerThanGuaranteed(const vdb::Table& order)
{
    const vdb::Field& expected = ListField(order, "Expected Guest Total");
    const vdb::Field& guaranteed = ListField(order, "Guaranteed Guest Count");
    if (guaranteed.IsNull())
        return false;
    return expected.IsNull() || expected.AsInteger() < guaranteed.AsInteger();
}

std::unique_ptr<vdb::Table> EventBars(vdb::Database& database)
{
    auto bars = std::make_unique<vdb::Table>(database, QStringLiteral("EventBarHeaders.DB"));
    bars->SetIndexName(QStringLiteral("by Order Number"));
    bars->Open();
    return bars;
}

} // namespace

QString ListAmount(Currency amount)
{
    const vbase::NumberFormats& numbers = vbase::Regional().numbers;
    const Currency cents = vbase::RoundToCents(amount);
    QString digits = (cents < Currency{} ? -cents : cents).ToString(2, true);
    digits.replace(QLatin1Char(','), QChar(u'\x1f'));
    digits.replace(QLatin1Char('.'), numbers.decimalSeparator);
    digits.replace(QChar(u'\x1f'), numbers.thousandSeparator);
    return (cents < Currency{} ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString OrderLineText(const vdb::Table& order)
{
    const vdb::Field& number = ListField(order, "Order Number");
    QString text = number.IsNull() ? QStringLiteral("Order #*Unknown*") : QStringLiteral("Order #") + number.AsString();
    const QString date = ListDate(ListField(order, "Function Date"));
    text += date.isEmpty() ? QStringLiteral(", on *Unknown Date*") : QStringLiteral(", on ") + date;
    const vdb::Field& company = ListField(order, "Customer Company Name");
    text += Present(company) ? QStringLiteral(", Client ") + ReverseBackslashParts(company.AsString())
                             : QStringLiteral(", Client *Name Missing*");
    if (const vdb::Field& contact = ListField(order, "Customer Contact"); Present(contact))
        text += QStringLiteral(", ") + ReverseBackslashParts(contact.AsString());
    if (const vdb::Field& room = ListField(order, "Room Short Name"); Present(room))
        text += QStringLiteral(", Room ") + room.AsString();
    if (const int booking = ListField(order, "Booking Number").AsInteger(); booking > 0)
        text += QStringLiteral(", Booking #%1").arg(booking);
    if (const int group = ListField(order, "Group Number").AsInteger(); group > 0)
        text += QStringLiteral(", PART OF GROUP #%1").arg(group);
    return text + TotalPiece(order);
}

QString GroupLineText(const vdb::Table& group)
{
    const vdb::Field& number = ListField(group, "Group Number");
    QString text =
        number.IsNull() ? QStringLiteral("Group # *Unknown*") : QStringLiteral("Group #") + number.AsString();
    if (const vdb::Field& name = ListField(group, "Group Name"); Present(name))
        text += QStringLiteral(", ") + name.AsString();
    const QString start = ListDate(ListField(group, "Start Date"));
    const QString end = ListDate(ListField(group, "End Date"));
    if (!start.isEmpty() && !end.isEmpty())
        text += QStringLiteral(", From ") + start + QStringLiteral(" - ") + end;
    const vdb::Field& company = ListField(group, "Customer Company Name");
    text += Present(company) ? QStringLiteral(", Client ") + ReverseBackslashParts(company.AsString())
                             : QStringLiteral(", Client *Missing Name*");
    if (const vdb::Field& contact = ListField(group, "Customer Contact"); Present(contact))
        text += QStringLiteral(", ") + ReverseBackslashParts(contact.AsString());
    return text + TotalPiece(group);
}

QString InvoiceLineText(const vdb::Table& invoice)
{
    const bool group = ListField(invoice, "Group Invoice").AsBoolean();
    const vdb::Field& number = ListField(invoice, "Invoice Number");
    QString text =
        number.IsNull() ? QStringLiteral("Invoice #unknown") : QStringLiteral("Invoice #") + number.AsString();
    const QString invoiced = ListDate(ListField(invoice, "Invoice Date"));
    text += (group ? QStringLiteral(", GROUP invoiced on ") : QStringLiteral(", invoiced on ")) +
            (invoiced.isEmpty() ? QStringLiteral("unknown") : invoiced);
    const QString event = ListDate(ListField(invoice, "Function Date"));
    const vdb::Field& company = ListField(invoice, "Invoice Company Name");
    if (!Present(company)) {
        if (!group)
            text += QStringLiteral(", event on ") + (event.isEmpty() ? QStringLiteral("unknown") : event);
        text += QStringLiteral(", Client unknown");
    } else {
        if (!group)
            text += QStringLiteral(", event on ") + (event.isEmpty() ? QStringLiteral("*Unknown*") : event);
        text += QStringLiteral(", Client ") + ReverseBackslashParts(company.AsString());
    }
    if (const vdb::Field& contact = ListField(invoice, "Invoice Contact Name"); Present(contact))
        text += QStringLiteral(", ") + ReverseBackslashParts(contact.AsString());
    if (const vdb::Field& room = ListField(invoice, "Room Short Name"); Present(room))
        text += QStringLiteral(", Room ") + room.AsString();
    if (const int order = ListField(invoice, "Order Number").AsInteger(); order > 0)
        text += QStringLiteral(", Order #%1").arg(order);
    if (const int groupNumber = ListField(invoice, "Group Number").AsInteger(); !group && groupNumber > 0)
        text += QStringLiteral(", PART OF GROUP #%1").arg(groupNumber);
    return text + TotalPiece(invoice);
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
        if (orders.FieldByName(QStringLiteral("Function Date")).AsDateTime() > limit)
            break;
        const int number = orders.FieldByName(QStringLiteral("Order Number")).AsInteger();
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
        orders.SetRange({number}, {number});
        bool offered = true;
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
    for (invoices.First(); !invoices.Eof() && lines.size() < std::size_t{InvoiceListLimit}; invoices.Next()) {
        if (invoices.FieldByName(QStringLiteral("Group Invoice")).AsBoolean() != groupInvoices)
            continue;
        lines.push_back(
            {invoices.FieldByName(QStringLiteral("Invoice Number")).AsInteger(), InvoiceLineText(invoices)});
    }
    return lines;
}
