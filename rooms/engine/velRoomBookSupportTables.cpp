/*
 * Opens one set of table cursors for the room-book engine and keeps two running tax calculations,
 * one for orders and one for quotes. The constructor binds each cursor to its central table, links
 * detail cursors to their owners, hooks up the line handlers, opens the tables and then publishes
 * the instance through a file-level pointer. From then on, a line posted through OrderLines or
 * QuoteLines is copied into the matching calculator, and a line about to be deleted is taken out
 * of it. The destructor withdraws the pointer first and then closes the tables.
 */
#include "rooms/engine/velRoomBookSupportTables.h"

#include "components/data/FieldNames.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"

#include <stdexcept>

namespace {

// Set as the last step of the constructor, so it stays null while the tables are being opened and
// also when opening them throws.
TRoomBookSupportTables* g_supportTables = nullptr;

using vfields::TransactionNumber;

// The central table supplies the file name and also becomes the monitor, so it has to outlive the
// bound table. Call this before the table is opened.
void Bind(moxTable& table, TMainDatabase& module, moxTable& central)
{
    table.SetDatabase(&module.db());
    table.SetTableName(central.TableName());
    table.SetMonitor(&central);
}

// Copies the current row by value, so the calculator does not depend on where the cursor moves
// later. The transaction number identifies the line, and the delete handlers use the same number
// to remove it.
TaxCalculatorLine CalculatorLineOf(const vdb::Table& line)
{
    const auto field = [&](const char* name) -> vdb::Field& { return line.FieldByName(QString::fromLatin1(name)); };
    TaxCalculatorLine result;
    result.transactionNumber = field("Transaction Number").AsInteger();
    result.unitPrice = field("Unit Price").AsCurrency();
    result.extendedPrice = field("Extended Price").AsCurrency();
    result.extendedCost = field("Extended Cost").AsCurrency();
    result.tax1Category = field("Tax 1 Category").AsInteger();
    result.tax2Category = field("Tax 2 Category").AsInteger();
    result.calculateServiceCharge = field("Calculate Service Charge").AsBoolean();
    result.addToPricePerPerson = field("Add To Price Per Person").AsBoolean();
    // An empty field counts as false, and the null test comes first so that the value is not read
    // from an empty field.
    result.useFormula = !field("Use Formula").IsNull() && field("Use Formula").AsBoolean();
    // The calculator takes a whole quantity, so a fraction is cut off toward zero: 2.75 becomes 2.
    // The extended price and cost are passed separately and are not worked out again here.
    result.quantity = static_cast<int>(field("Quantity").AsFloat());
    result.salesCategory = field("Sales Category").AsInteger();
    return result;
}

} // namespace

TRoomBookSupportTables::TRoomBookSupportTables(TMainDatabase& module, QObject* owner)
    : QObject(owner),
      OrderDiscounts(VelmoraGlobals::Instance().DefaultDiscountCategory),
      QuoteDiscounts(VelmoraGlobals::Instance().DefaultDiscountCategory),
      m_module(module)
{
    // Checked before anything is bound, so a second attempt leaves the existing instance
    // untouched.
    if (g_supportTables)
        throw std::logic_error("The room-book support tables are made once.");
    Bind(BookVector, module, module.BookVector);
    Bind(AlsoBooks, module, module.AlsoBooks);
    AlsoBooks.SetLinkOwner(&Rooms);
    AlsoBooks.SetLinkOwnerFields(QStringLiteral("Room Short Name"));
    Bind(Rooms, module, module.Rooms);
    Bind(Bookings, module, module.Bookings);
    Bind(Clients, module, module.Clients);
    Bind(BookingRegister, module, module.RoomBookRegister);
    Bind(Orders, module, module.Orders);
    Bind(OrderRegister, module, module.OrderRegister);
    Bind(Bars, module, module.EventBars);
    Bind(Quotes, module, module.Quotes);
    Bind(Templates, module, module.Templates);
    Bind(SeatCaps, module, module.SeatingCapacities);
    Bind(TemplateLines, module, module.TemplateLines);
    Bind(OrderLines, module, module.DetailLines);
    // OrderLines and QuoteLines are bound to the same detail file. What separates them is the
    // owner link, which ties one to the current order and the other to the current quote by
    // transaction number.
    OrderLines.SetLinkOwner(&Orders);
    OrderLines.SetLinkOwnerFields(TransactionNumber);
    Bind(QuoteLines, module, module.DetailLines);
    QuoteLines.SetLinkOwner(&Quotes);
    QuoteLines.SetLinkOwnerFields(TransactionNumber);
    Bind(PhoneNumbers, module, module.PhoneNumbers);
    PhoneNumbers.SetIndexName(QStringLiteral("by Owner"));
    PhoneNumbers.SetLinkOwner(&Clients);
    PhoneNumbers.SetLinkOwnerFields(TransactionNumber);
    Bind(Catalog, module, module.Catalog);
    // A second cursor on the orders file, like tOLines, tPhones and tQuotes on theirs. These get
    // no owner link and no handlers here, so a line posted through tOLines does not reach
    // OrderTaxes by way of this class.
    Bind(tOrders, module, module.Orders);
    Bind(tOLines, module, module.DetailLines);
    Bind(tPhones, module, module.PhoneNumbers);
    Bind(QuoteRegister, module, module.QuoteRegister);
    Bind(tQuotes, module, module.Quotes);
    Bind(GuestLists, module, module.GuestLists);

    OrderDiscounts.SetDataTable(&Orders);
    QuoteDiscounts.SetDataTable(&Quotes);
    OrderTaxes.SetTaxTable(&module.TaxDefs);
    OrderTaxes.SetDiscounts(OrderDiscounts.Discounts());
    QuoteTaxes.SetTaxTable(&module.TaxDefs);
    QuoteTaxes.SetDiscounts(QuoteDiscounts.Discounts());

    // The handlers are in place before the tables open, so no post can slip past the calculators.
    OrderLines.AfterPost = [this](vdb::Table& line) { OrderLinesAfterPost(line); };
    QuoteLines.AfterPost = [this](vdb::Table& line) { QuoteLinesAfterPost(line); };
    OrderLines.BeforeDelete = [this](vdb::Table& line) { OrderLinesBeforeDelete(line); };
    QuoteLines.BeforeDelete = [this](vdb::Table& line) { QuoteLinesBeforeDelete(line); };

    RoomBookSupportTablesCreate();
    OrderDiscounts.SetDataField(QStringLiteral("Discounts"));
    QuoteDiscounts.SetDataField(QStringLiteral("Discounts"));
    g_supportTables = this;
}

TRoomBookSupportTables::~TRoomBookSupportTables()
{
    if (g_supportTables == this)
        g_supportTables = nullptr;
    // The discount managers let go of Orders and Quotes before those tables are closed below.
    OrderDiscounts.SetDataTable(nullptr);
    QuoteDiscounts.SetDataTable(nullptr);
    // Details before their owners: a closing owner must not relink a detail that is going.
    auto tables = AllTables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        (*it)->Close();
}

std::vector<moxTable*> TRoomBookSupportTables::AllTables()
{
    // The order matters, because opening runs from front to back and closing from back to front.
    // Orders, Quotes and Clients therefore stand ahead of OrderLines, QuoteLines and PhoneNumbers.
    return {&BookVector,    &AlsoBooks,     &Rooms,         &Bookings,     &Clients,   &BookingRegister,
            &Orders,        &OrderRegister, &Bars,          &Quotes,       &Templates, &SeatCaps,
            &TemplateLines, &OrderLines,    &QuoteLines,    &PhoneNumbers, &Catalog,   &tOrders,
            &tOLines,       &tPhones,       &QuoteRegister, &tQuotes,      &GuestLists};
}

void TRoomBookSupportTables::RoomBookSupportTablesCreate()
{
    for (moxTable* table : AllTables())
        table->Open();
}

void TRoomBookSupportTables::OrderLinesAfterPost(vdb::Table& dataSet)
{
    OrderTaxes.SetLine(CalculatorLineOf(dataSet));
}

void TRoomBookSupportTables::QuoteLinesAfterPost(vdb::Table& dataSet)
{
    QuoteTaxes.SetLine(CalculatorLineOf(dataSet));
}

// Runs before the delete because the row must still be current for its transaction number to be
// read.
void TRoomBookSupportTables::OrderLinesBeforeDelete(vdb::Table& dataSet)
{
    OrderTaxes.RemoveLine(dataSet.FieldByName(TransactionNumber).AsInteger());
}

void TRoomBookSupportTables::QuoteLinesBeforeDelete(vdb::Table& dataSet)
{
    QuoteTaxes.RemoveLine(dataSet.FieldByName(TransactionNumber).AsInteger());
}

TRoomBookSupportTables* RoomBookSupportTables()
{
    return g_supportTables;
}

TRoomBookSupportTables& RequireRoomBookSupportTables()
{
    if (!g_supportTables)
        throw std::logic_error("The room-book support tables have not been made.");
    return *g_supportTables;
}

#include "moc_velRoomBookSupportTables.cpp"
