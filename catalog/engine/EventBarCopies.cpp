/*
 * Makes a new event bar for a pending order out of one kept in the register. CopyEventBar stores
 * the header first, since the lines carry its number, then copies each line with prices looked up
 * afresh and quantities set for the order's guest count, and finally writes the totals gathered by
 * a moxBarCalculator back to the header. The barcopies helpers split the fields by origin: order,
 * source bar, catalog or template. IsPostedBar and ProposedOrderForCopy only read, so a caller can
 * use them before copying. All writes of a copy share one transaction.
 */
#include "catalog/engine/EventBarCopies.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "catalog/engine/EventBarLineRules.h"
#include "catalog/engine/mxBarCalculator.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <initializer_list>

namespace vcatalog {

namespace barcopies {

using vbase::Currency;
using vfields::CatalogShortName;
using vfields::OwnerTransactionNumber;
using vfields::TransactionNumber;

const QString OrderNumber = QStringLiteral("Order Number");

// Copying as a variant lets one helper serve fields of different types, and two names let the
// source and target columns differ.
void CopyField(const vdb::Table& from, const char* fromName, vdb::Table& to, const char* toName)
{
    to.FieldByName(QString::fromLatin1(toName))
        .SetAsVariant(from.FieldByName(QString::fromLatin1(fromName)).AsVariant());
}

void CopyFields(const vdb::Table& from, vdb::Table& to, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        CopyField(from, name, to, name);
}

// Success leaves the table standing on the found row, which the callers then read.
bool LocateSource(vdb::Table& source, int sourceTransactionNumber)
{
    return source.Locate(TransactionNumber, sourceTransactionNumber);
}

// The order supplies when, where, for whom and on which price list; the source supplies only how
// the bar is run, down to its notes. The source's own date, customer and guest count are not
// carried over.
void FillHeader(vdb::Table& bar, const vdb::Table& order, const vdb::Table& source)
{
    CopyFields(order, bar,
               {"Order Number", "Function Date", "Room Facility", "Room Short Name", "Customer Number", "Price List",
                "Bar Service Time"});
    CopyField(order, "Customer Company Name", bar, "Company Name");
    CopyField(order, "Start Time", bar, "Bar Set-Up Time");
    CopyField(order, "Client Out At", bar, "Bar Close Time");
    CopyField(order, "Expected Guest Total", bar, "Expected Guests");
    // An unnamed function on order 1042 gives "Bar For Order #1042".
    const QString functionName = order.FieldByName(QStringLiteral("Function Name")).AsString();
    bar.FieldByName(QStringLiteral("Description"))
        .SetAsString(functionName.isEmpty()
                         ? QStringLiteral("Bar For Order #") + order.FieldByName(OrderNumber).AsString()
                         : functionName);
    CopyFields(source, bar, {"Bartender", "Charge Corkage", "Bar Type", "Corkage Fee", "Notes", "NotesFmt"});
}

// The prices and categories of a copied line: from its catalog item, else from its template line,
// else as the source had them; a line with neither keeps a new line's defaults.
void PriceLine(const vdb::Table& source, vdb::Table& line, vdb::Table& catalog, vdb::Table& templateLines,
               int priceList)
{
    // Both references are read from the source line, and the name decides first: a line with a
    // catalog name that is no longer found keeps the source's figures even when its template line
    // still exists.
    const QString shortName = source.FieldByName(CatalogShortName).AsString();
    const int templateLine = source.FieldByName(QStringLiteral("Template Transaction No")).AsInteger();
    const auto copyCategories = [&](const vdb::Table& from) {
        CopyFields(from, line,
                   {"Sales Category", "Item Type", "Work Order Category", "Contract Category", "Tax 1 Category",
                    "Tax 2 Category"});
        CopyPrintOnFlags(from, line);
    };
    if (!shortName.isEmpty() && catalog.Locate(CatalogShortName, shortName)) {
        // The new order's price list sets the price, so it can differ from the source line's.
        line.FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(ListPriceOf(catalog, priceList));
        CopyFields(catalog, line, {"Unit Cost", "Synchronize"});
        copyCategories(catalog);
        CopyField(catalog, "Apply Service Charge", line, "Calculate Service Charge");
    } else if (shortName.isEmpty() && templateLine > 0 && templateLines.Locate(TransactionNumber, templateLine)) {
        line.FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(ListPriceOf(templateLines, priceList));
        CopyFields(templateLines, line, {"Unit Cost"});
        copyCategories(templateLines);
        CopyField(templateLines, "Include In Gratuity", line, "Calculate Service Charge");
        line.FieldByName(QStringLiteral("Synchronize")).SetAsBoolean(false);
    } else if (!shortName.isEmpty() || templateLine > 0) {
        CopyFields(source, line, {"Unit Price", "Unit Cost", "Synchronize", "Calculate Service Charge"});
        copyCategories(source);
    }
}

} // namespace barcopies

bool IsPostedBar(int sourceTransactionNumber)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Table source(module.db(), module.EventBarsRegister.TableName());
    source.Open();
    // False also covers a bar that is not in the register, so it does not prove that the bar
    // exists.
    return barcopies::LocateSource(source, sourceTransactionNumber) &&
           source.FieldByName(QStringLiteral("State")).AsInteger() != 0;
}

// Returns 0 for no proposal: the source is missing, its state is not 0, or its order number is not
// positive or no longer found among the orders.
int ProposedOrderForCopy(int sourceTransactionNumber)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Table source(module.db(), module.EventBarsRegister.TableName());
    source.Open();
    if (!barcopies::LocateSource(source, sourceTransactionNumber) ||
        source.FieldByName(QStringLiteral("State")).AsInteger() != 0)
        return 0;
    const int orderNumber = source.FieldByName(barcopies::OrderNumber).AsInteger();
    vdb::Table orders(module.db(), module.Orders.TableName());
    orders.Open();
    return orderNumber > 0 && orders.Locate(barcopies::OrderNumber, orderNumber) ? orderNumber : 0;
}

int CopyEventBar(int sourceTransactionNumber, int orderNumber)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = module.db();
    vdb::Table source(db, module.EventBarsRegister.TableName());
    source.Open();
    // Both lookups come before the transaction, so a missing bar or order raises with nothing
    // written.
    if (!barcopies::LocateSource(source, sourceTransactionNumber))
        throw velmoraException(QStringLiteral("The event bar to copy is not in the register."));
    vdb::Table order(db, module.Orders.TableName());
    order.Open();
    if (orderNumber <= 0 || !order.Locate(barcopies::OrderNumber, orderNumber))
        throw velmoraException(QStringLiteral("Order #%1 is not among the pending orders.").arg(orderNumber));
    vdb::Table sourceLines(db, module.EventBarLinesRegister.TableName());
    sourceLines.Open();
    sourceLines.SetRange({sourceTransactionNumber}, {sourceTransactionNumber});
    vdb::Table catalog(db, module.Catalog.TableName());
    catalog.Open();
    vdb::Table templateLines(db, module.TemplateLines.TableName());
    templateLines.Open();

    moxTable bar(db, module.EventBars.TableName());
    // Monitoring the central tables puts the inserts below under their rules, as UseCentralRules
    // does for a window's table.
    bar.SetMonitor(&module.EventBars);
    bar.Open();
    moxTable lines(db, module.EventBarLines.TableName());
    lines.SetMonitor(&module.EventBarLines);
    lines.Open();

    vdb::Transaction transaction(db);
    // An insert or edit still open is cancelled before the rollback, so that neither table is left
    // editing a row.
    const vbase::OnFailure undo([&] {
        for (vdb::Table* table : {static_cast<vdb::Table*>(&bar), static_cast<vdb::Table*>(&lines)})
            if (table->Editing())
                table->Cancel();
        transaction.Rollback();
    });
    bar.Insert();
    barcopies::FillHeader(bar, order, source);
    bar.Post();
    // Read only after Post, so that the lines get the number of the stored header.
    const int copy = bar.FieldByName(vfields::TransactionNumber).AsInteger();
    const int guests = bar.FieldByName(QStringLiteral("Expected Guests")).AsInteger();
    const int priceList = bar.FieldByName(QStringLiteral("Price List")).AsInteger();

    moxBarCalculator calculator;
    calculator.Clear();
    calculator.SetChargeCorkage(bar.FieldByName(QStringLiteral("Charge Corkage")).AsBoolean());
    calculator.SetCorkageFee(bar.FieldByName(QStringLiteral("Corkage Fee")).AsCurrency());
    calculator.SetUpdating(true);
    for (sourceLines.First(); !sourceLines.Eof(); sourceLines.Next()) {
        lines.Insert();
        lines.FieldByName(vfields::OwnerTransactionNumber).SetAsInteger(copy);
        barcopies::CopyFields(sourceLines, lines,
                              {"Sequence Number", "Catalog Short Name", "Title", "TitleFmt", "Guest Multiplier",
                               "Guest Multiplier Rounding", "Charge Corkage", "Template Transaction No"});
        barcopies::PriceLine(sourceLines, lines, catalog, templateLines, priceList);
        // Starts from the source line's amounts, then puts in the price and cost PriceLine has
        // just chosen, so that writing the amounts to the new line does not bring back the old
        // ones.
        BarLineAmounts amounts = ReadBarLine(sourceLines);
        amounts.UnitPrice = lines.FieldByName(QStringLiteral("Unit Price")).AsCurrency();
        amounts.UnitCost = lines.FieldByName(QStringLiteral("Unit Cost")).AsCurrency();
        CopyBarLineQuantities(amounts, guests, QuantityFromGuests);
        WriteBarLine(lines, amounts);
        lines.Post();
        calculator.SetLine(lines.FieldByName(vfields::TransactionNumber).AsInteger(),
                           lines.FieldByName(QStringLiteral("Sales Category")).AsInteger(), amounts.ChargeCorkage,
                           amounts.QuantityConsumed, amounts.UnitPrice, amounts.UnitCost);
    }
    // Ends the update begun before the loop, ahead of BarTotals reading the calculator.
    calculator.SetUpdating(false);
    // The header is edited a second time because the totals exist only once every line has been
    // handed over.
    bar.Edit();
    WriteBarTotals(bar, BarTotals(calculator, module.CodeLists().clSalesCategory.MaxEntries()));
    bar.Post();
    transaction.Commit();
    return copy;
}

} // namespace vcatalog
