/*
 * Fills bar lines from catalog items and template lines, and expands a whole template into a bar's
 * lines. A drop opens one BarExpansion; AddTemplate and AddTemplateLine then call each other down
 * the sub-templates, sharing its cursors, its path of open templates and its first-line bookmark.
 * Both fills read the source row into plain values, let the line rules work out quantities and
 * amounts, and copy texts, categories and flags beside them. The line handed to a fill must
 * already be in edit or insert state, which the drop gets by passing the fill to the ordered
 * table's insert.
 */
#include "catalog/engine/EventBarDrops.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "catalog/engine/EventBarLineRules.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <set>

namespace vcatalog {

namespace {

using vbase::Currency;
using vfields::CatalogShortName;
using vfields::TemplateShortName;
using vfields::TransactionNumber;
using vorders::CopyValue;
using vorders::CurrencyOrZero;

// A sub-template line is replaced by the lines of that template and never becomes a bar line
// itself. An empty line type reads as 0 and is handled as a direct line.
enum TemplateLineKind { DirectLine = 0, SubTemplateLine = 1, CatalogLine = 2 };

int IntegerOrZero(const vdb::Table& row, const char* field)
{
    const vdb::Field& value = row.FieldByName(QString::fromLatin1(field));
    return value.IsNull() ? 0 : value.AsInteger();
}

// The list price depends on the bar's price list, so these values hold for bars on that list.
CatalogItemDefaults DefaultsOf(const vdb::Table& item, int priceList)
{
    return {.DefaultQuantity = CurrencyOrZero(item, "Default Quantity"),
            .DefaultGuestMultiplier = CurrencyOrZero(item, "Default Guest Multiplier"),
            .DefaultGuestMultRound = IntegerOrZero(item, "Default Guest Mult Round"),
            .UnitCost = CurrencyOrZero(item, "Unit Cost"),
            .ListPrice = ListPriceOf(item, priceList)};
}

TemplateLineValues ValuesOf(const vdb::Table& templateLine, int priceList)
{
    return {.Quantity = CurrencyOrZero(templateLine, "Quantity"),
            .GuestMultiplier = CurrencyOrZero(templateLine, "Guest Multiplier"),
            .GuestMultiplierRounding = IntegerOrZero(templateLine, "Guest Multiplier Rounding"),
            .UnitCost = CurrencyOrZero(templateLine, "Unit Cost"),
            .ListPrice = ListPriceOf(templateLine, priceList)};
}

void CopyCategories(const vdb::Table& source, vdb::Table& line)
{
    for (const char* name : {"Sales Category", "Item Type", "Work Order Category", "Contract Category",
                             "Tax 1 Category", "Tax 2 Category"})
        CopyValue(source, line, name);
}

void CopyTitle(const vdb::Table& source, vdb::Table& line)
{
    for (const char* name : {"Title", "TitleFmt"})
        CopyValue(source, line, name);
}

// One drop of a template: the tables every level reads and the templates on the way down.
struct BarExpansion {
    BarExpansion(moxOrderedTable& target, const BarLineSource& source)
        : headers(*target.GetDatabase(), QStringLiteral("TemplateHeaders.DB")),
          catalog(*target.GetDatabase(), QStringLiteral("Catalog.DB")),
          lines(target),
          bar(source)
    {
        headers.Open();
        catalog.Open();
    }

    vdb::Table headers;
    vdb::Table catalog;
    // The caller's own table, which must outlive the expansion; the headers and catalog above are
    // separate cursors.
    moxOrderedTable& lines;
    BarLineSource bar;
    // Templates open from the dropped one down to the current level. A number is taken out again
    // when its template is done.
    std::set<int> path;
    QStringList cycles;
    // Null until a line has been inserted, then left alone, so it keeps marking the first added
    // line.
    vdb::Bookmark firstLine;
};

void AddTemplate(BarExpansion& expansion, int templateNumber, const QString& name, bool before);

void AddTemplateLine(BarExpansion& expansion, const vdb::Table& templateLine, bool before)
{
    if (IntegerOrZero(templateLine, "Line Type") == SubTemplateLine) {
        const QString name = templateLine.FieldByName(QStringLiteral("Sub Template Short Name")).AsString();
        // A sub-template name without a header adds nothing and the drop goes on. The recursion
        // moves this shared cursor, so the number is read from the row before the call.
        if (expansion.headers.Locate(TemplateShortName, name, {.caseInsensitive = true}))
            AddTemplate(expansion, expansion.headers.FieldByName(TransactionNumber).AsInteger(),
                        expansion.headers.FieldByName(TemplateShortName).AsString(), before);
        return;
    }
    // Stays null for a direct line and for a catalog name that is not found; the fill tells the
    // two apart by the line type.
    const vdb::Table* item = nullptr;
    if (IntegerOrZero(templateLine, "Line Type") == CatalogLine &&
        expansion.catalog.Locate(CatalogShortName, templateLine.FieldByName(CatalogShortName).AsString(),
                                 {.caseInsensitive = true}))
        item = &expansion.catalog;
    // The catalog cursor must stay on the item's row until the insert has run the fill, as item
    // points at the cursor and not at a copy.
    const auto fill = [&](vdb::Table& line) { FillBarLineFromTemplateLine(templateLine, item, line, expansion.bar); };
    if (before)
        expansion.lines.InsertBefore(fill);
    else
        expansion.lines.InsertAfter(fill);
    if (expansion.firstLine.IsNull())
        expansion.firstLine = expansion.lines.GetBookmark();
}

void AddTemplate(BarExpansion& expansion, int templateNumber, const QString& name, bool before)
{
    // A number already on the path is an ancestor of itself. With A holding B and B holding A, the
    // second A fails the insert, its name is noted once and the work returns to B. Two B lines
    // side by side in A are both expanded, since the first has left the path by then.
    if (!expansion.path.insert(templateNumber).second) {
        if (!expansion.cycles.contains(name))
            expansion.cycles << name;
        return;
    }
    // Each level has its own cursor, because the recursion would move a shared one and lose this
    // level's place and range.
    vdb::Table source(*expansion.lines.GetDatabase(), QStringLiteral("TemplateDetails.DB"));
    source.Open();
    source.SetRange({templateNumber}, {templateNumber});
    for (source.First(); !source.Eof(); source.Next()) {
        AddTemplateLine(expansion, source, before);
        // Later lines go after the one just added, which keeps the template's order. Dropping L1
        // and L2 before X gives L1, L2, X; inserting L2 before as well would give L2, L1, X.
        before = false;
    }
    expansion.path.erase(templateNumber);
}

} // namespace

void FillBarLineFromCatalog(const vdb::Table& item, vdb::Table& line, const BarLineSource& bar)
{
    CopyValue(item, line, "Catalog Short Name");
    CopyTitle(item, line);
    WriteBarLine(line, BarLineFromCatalogItem(DefaultsOf(item, bar.priceList), bar.expectedGuests, bar.chargeCorkage,
                                              QuantityFromGuests));
    CopyCategories(item, line);
    CopyValue(item, line, "Synchronize");
    CopyValue(item, "Apply Service Charge", line, "Calculate Service Charge");
    CopyPrintOnFlags(item, line);
}

void FillBarLineFromTemplateLine(const vdb::Table& templateLine, const vdb::Table* item, vdb::Table& line,
                                 const BarLineSource& bar)
{
    const TemplateLineValues values = ValuesOf(templateLine, bar.priceList);
    if (IntegerOrZero(templateLine, "Line Type") == CatalogLine) {
        // The item fills the row first and the template line then overrides amounts, print flags
        // and service charge, so the order of these steps decides whose values stay.
        if (item)
            FillBarLineFromCatalog(*item, line, bar);
        // Without an item, unit price and cost are 0 and no corkage is charged; the quantity can
        // still come from the template line.
        const CatalogItemDefaults defaults = item ? DefaultsOf(*item, bar.priceList) : CatalogItemDefaults{};
        WriteBarLine(line, BarLineFromTemplateItem(values, item ? &defaults : nullptr, bar.expectedGuests,
                                                   bar.chargeCorkage, QuantityFromGuests));
    } else {
        line.FieldByName(CatalogShortName).Clear();
        CopyTitle(templateLine, line);
        WriteBarLine(line, BarLineFromTemplateLine(values, bar.expectedGuests, bar.chargeCorkage, QuantityFromGuests));
        CopyCategories(templateLine, line);
        line.FieldByName(QStringLiteral("Synchronize")).SetAsBoolean(false);
    }
    CopyPrintOnFlags(templateLine, line);
    CopyValue(templateLine, "Include In Gratuity", line, "Calculate Service Charge");
    line.FieldByName(QStringLiteral("Template Transaction No"))
        .SetAsInteger(templateLine.FieldByName(TransactionNumber).AsInteger());
}

QStringList DropTemplateIntoBar(const vdb::Table& templateHeader, moxOrderedTable& lines, bool before,
                                const BarLineSource& bar)
{
    BarExpansion expansion(lines, bar);
    {
        vdb::Transaction transaction(*lines.GetDatabase());
        // Declared after the transaction, so it runs before that goes out of scope: the
        // half-filled row is dropped, the rollback takes back the posted lines, and the refresh
        // shows the table without them.
        const vbase::OnFailure undo([&] {
            if (lines.Editing())
                lines.Cancel();
            transaction.Rollback();
            lines.Refresh();
        });
        AddTemplate(expansion, templateHeader.FieldByName(TransactionNumber).AsInteger(),
                    templateHeader.FieldByName(TemplateShortName).AsString(), before);
        transaction.Commit();
    }
    lines.Refresh();
    // The bookmark is null when the template added no line.
    if (!expansion.firstLine.IsNull() && lines.BookmarkValid(expansion.firstLine))
        lines.GotoBookmark(expansion.firstLine);
    return expansion.cycles;
}

} // namespace vcatalog
