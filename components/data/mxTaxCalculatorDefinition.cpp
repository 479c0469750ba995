/*
 * Picks one tax definition from the table and copies it into a plain TaxDefinition, so the result
 * no longer depends on the cursor. The same cursor serves the search and the table's other users,
 * so SelectTaxDefinition saves its index and record, lets the helpers move and read, and puts both
 * back whether or not that succeeds.
 */
#include "components/data/mxTaxCalculatorDefinition.h"

#include "components/data/mxTable.h"
#include "platform/db/Field.h"

namespace {

const QString ReverseEffectiveDateIndex = QStringLiteral("by Reverse Effective Date");

bool MoveToDefinition(vdb::Table& table, int fixedNumber, vbase::TDateTime functionDate)
{
    if (fixedNumber > 0)
        return table.Locate(QStringLiteral("Transaction Number"), vbase::Variant(fixedNumber));
    // With definitions effective 1 March and 1 June, a date of 15 April passes over June and stops
    // at March. A date before the oldest definition runs off the end, which the Eof test below
    // turns into false.
    table.SetIndexName(ReverseEffectiveDateIndex);
    // Newest first: the nearest key at or after the date is the newest definition on or before it.
    table.FindNearest({vbase::Variant::FromDateTime(functionDate)});
    return !table.IsEmpty() && !table.Eof();
}

TaxDefinition ReadDefinition(const vdb::Table& table)
{
    const auto field = [&table](const QString& name) -> vdb::Field& { return table.FieldByName(name); };
    TaxDefinition def;
    def.effectiveDate = field(QStringLiteral("Effective Date")).AsDateTime();
    def.tax1Enabled = field(QStringLiteral("Tax 1 Enabled")).AsBoolean();
    def.tax2Enabled = field(QStringLiteral("Tax 2 Enabled")).AsBoolean();
    for (int k = 0; k < TaxDefinition::ClassCount; ++k) {
        // Rate fields of a disabled tax are never read; the rates keep their initial 0.
        if (def.tax1Enabled)
            def.tax1Rates[k] = field(QStringLiteral("Tax 1 Rate %1").arg(k)).AsCurrency();
        if (def.tax2Enabled)
            def.tax2Rates[k] = field(QStringLiteral("Tax 2 Rate %1").arg(k)).AsCurrency();
    }
    if (def.tax2Enabled)
        def.tax2OnTax1 = field(QStringLiteral("Tax 2 Calc Method")).AsBoolean();
    def.siteGratuityRate = field(QStringLiteral("Site Gratuity Rate")).AsCurrency();
    def.gratuityTax1Class = field(QStringLiteral("Gratuity Tax 1 Rate")).AsInteger();
    def.gratuityTax2Class = field(QStringLiteral("Gratuity Tax 2 Rate")).AsInteger();
    return def;
}

} // namespace

TaxDefinition SelectTaxDefinition(moxTable& table, int fixedNumber, vbase::TDateTime functionDate)
{
    const QString indexName = table.IndexName();
    const vdb::Bookmark bookmark = table.GetBookmark();
    table.BeginUpdate();
    // Runs on both exits. The index goes back first because the bookmark was taken under it, and
    // EndUpdate comes last so that these moves stay inside the bracket too.
    const auto restore = [&] {
        if (table.IndexName().compare(indexName, Qt::CaseInsensitive) != 0)
            table.SetIndexName(indexName);
        if (!bookmark.IsNull() && table.BookmarkValid(bookmark))
            table.GotoBookmark(bookmark);
        table.EndUpdate();
    };
    TaxDefinition def;
    try {
        if (!MoveToDefinition(table, fixedNumber, functionDate))
            throw moxTaxCalculatorError(QStringLiteral("Unable to locate valid tax definition."));
        def = ReadDefinition(table);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return def;
}
