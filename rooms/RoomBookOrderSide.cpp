/*
 * Keeps the one order-side object the room book works through and implements its default.
 * SetRoomBookOrderSide swaps the object and RoomBookOrderSide hands out the current one. The
 * placeholder copies template, catalog and phone rows between tables and moves totals from the tax
 * calculator into a header. InsertTemplate and CopyPhoneNumbers post their own rows, while
 * FillDetailFromCatalog and StoreHeaderTotals only set fields and leave editing and posting to the
 * caller.
 */
#include "rooms/RoomBookOrderSide.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <utility>

namespace vrooms {

namespace {

// Built on first use with the placeholder, and returned by reference so that the setter can
// replace the pointer itself.
std::unique_ptr<OrderSide>& CurrentSide()
{
    static std::unique_ptr<OrderSide> side = std::make_unique<PlaceholderOrderSide>();
    return side;
}

const QString TransactionNumber = QStringLiteral("Transaction Number");
const QString OwnerTransactionNumber = QStringLiteral("Owner Transaction Number");

} // namespace

// Fetch the object anew for each use; a reference kept across SetRoomBookOrderSide points to a
// destroyed object.
OrderSide& RoomBookOrderSide()
{
    return *CurrentSide();
}

// A null side brings the placeholder back, so the pointer is not left empty and RoomBookOrderSide
// can dereference it unchecked.
void SetRoomBookOrderSide(std::unique_ptr<OrderSide> side)
{
    CurrentSide() = side ? std::move(side) : std::make_unique<PlaceholderOrderSide>();
}

void PlaceholderOrderSide::InsertTemplate(const vdb::Table& templateHeader, moxOrderedTable& lines, const QString&,
                                          int, int)
{
    vdb::Table templateLines(*templateHeader.GetDatabase(), QStringLiteral("TemplateDetails.DB"));
    templateLines.Open();
    const int owner = templateHeader.FieldByName(TransactionNumber).AsInteger();
    // Equal bounds narrow the table to the lines of this one template.
    templateLines.SetRange({owner}, {owner});
    for (templateLines.First(); !templateLines.Eof(); templateLines.Next()) {
        // Going to the end before each insert appends the lines in the order in which the template
        // yields them.
        lines.Last();
        lines.InsertAfter();
        lines.Edit();
        // The new line's own number and sequence are saved before the bulk copy and put back after
        // it. If the line is number 812 at sequence 5 and the template line is 40 at sequence 1,
        // the posted line must still be 812 at 5.
        const int number = lines.FieldByName(TransactionNumber).AsInteger();
        const vbase::Variant sequence = lines.FieldByName(QStringLiteral("Sequence Number")).AsVariant();
        moxOrderedTable::CopyFieldsTo(templateLines, lines);
        lines.FieldByName(TransactionNumber).SetAsInteger(number);
        lines.FieldByName(QStringLiteral("Sequence Number")).SetAsVariant(sequence);
        lines.Post();
    }
}

// Fills the current line, which the caller must already have in edit. Its number and sequence are
// kept around the copy, as in InsertTemplate, so the line keeps its identity and place.
void PlaceholderOrderSide::FillDetailFromCatalog(const vdb::Table& catalogItem, moxOrderedTable& lines, int,
                                                 const QString&, int)
{
    const int number = lines.FieldByName(TransactionNumber).AsInteger();
    const vbase::Variant sequence = lines.FieldByName(QStringLiteral("Sequence Number")).AsVariant();
    moxOrderedTable::CopyFieldsTo(catalogItem, lines);
    lines.FieldByName(TransactionNumber).SetAsInteger(number);
    lines.FieldByName(QStringLiteral("Sequence Number")).SetAsVariant(sequence);
}

void PlaceholderOrderSide::CopyPhoneNumbers(const vdb::Table& header, const vdb::Table& client, moxTable& phones)
{
    vdb::Database& database = *phones.GetDatabase();
    const int owner = header.FieldByName(TransactionNumber).AsInteger();
    // The header's old numbers go first, so the client's list replaces them instead of being
    // added; a client without numbers leaves the header with none.
    TMainDatabase::DeleteOwnedRows(database, phones.TableName(), owner);
    vdb::Table clientPhones(database, phones.TableName());
    clientPhones.SetIndexName(QStringLiteral("by Owner"));
    clientPhones.Open();
    const int clientNumber = client.FieldByName(TransactionNumber).AsInteger();
    clientPhones.SetRange({clientNumber}, {clientNumber});
    // Reading and writing use separate cursors, so inserting does not disturb the walk through the
    // client's rows, nor does either move the caller's table.
    moxTable target(database, phones.TableName());
    target.SetMonitor(phones.Monitor());
    target.Open();
    for (clientPhones.First(); !clientPhones.Eof(); clientPhones.Next()) {
        target.Insert();
        // Only these fields are copied; the client's row number and owner stay behind, and the
        // owner is set to the header below.
        for (const char* name : {"Phone Type", "Phone Number", "Note"}) {
            const QString field = QString::fromLatin1(name);
            target.FieldByName(field).SetAsVariant(clientPhones.FieldByName(field).AsVariant());
        }
        target.FieldByName(OwnerTransactionNumber).SetAsInteger(owner);
        target.Post();
    }
    // The rows changed through other cursors, so the caller's table has to read them again.
    phones.Refresh();
}

void PlaceholderOrderSide::FeedHeader(moxTaxCalculator& calculator, const vdb::Table& header)
{
    calculator.SetFunctionDate(header.FieldByName(QStringLiteral("Function Date")).AsDateTime());
}

// The header must be in edit when this is called. Sales and costs are gathered per category and
// each stored as one byte value, while the totals go into currency fields.
void PlaceholderOrderSide::StoreHeaderTotals(moxTaxCalculator& calculator, vdb::Table& header)
{
    SalesCategoryAmounts sales;
    SalesCategoryAmounts costs;
    for (int category = 0; category < SalesCategoryAmounts::Count; ++category) {
        sales.values[category] = calculator.GetCategoryAmount(category);
        costs.values[category] = calculator.GetCategoryCost(category);
    }
    header.FieldByName(QStringLiteral("Sales")).SetAsBytes(sales.ToBytes());
    header.FieldByName(QStringLiteral("Costs")).SetAsBytes(costs.ToBytes());
    // Pairs each header field with the calculator's total index; a further total needs its own
    // entry here.
    const std::pair<const char*, int> amounts[] = {
        {"Amount Sub Total", TaxTotal::SubTotal},          {"Amount Total Cost", TaxTotal::TotalCost},
        {"Amount % Discounts", TaxTotal::PercentDiscounts}, {"Amount Total Gratuity", TaxTotal::TotalGratuity},
        {"Amount Tax 1", TaxTotal::Tax1},                  {"Amount Tax 2", TaxTotal::Tax2},
        {"Amount Flat Discount", TaxTotal::FlatDiscount},   {"Amount Total", TaxTotal::Total},
        {"Amount Calculated PPP", TaxTotal::CalculatedPPP}, {"Amount Calculated CPP", TaxTotal::CalculatedCPP}};
    for (const auto& [name, index] : amounts)
        header.FieldByName(QString::fromLatin1(name)).SetAsCurrency(calculator.GetTotal(index));
}

} // namespace vrooms
