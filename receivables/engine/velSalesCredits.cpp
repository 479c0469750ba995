/*
 * Carries out the changes to open sales credits. The SalesCreditEdits methods ask for the right
 * first and then work inside InOneTransaction, opening the header and, except when voiding, a
 * cursor on its lines. Line amounts are written first and StoreTotals then works the header's
 * totals out from them, so it has to come after the last change to a line. The helpers act on the
 * row the cursor stands on, which makes positioning it part of each change.
 */
#include "receivables/engine/velSalesCredits.h"

#include "components/data/mxOrderBlobs.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/Currency.h"
#include "platform/db/Field.h"
#include "receivables/engine/SalesCreditRows.h"

#include <optional>

namespace {

using credrows::MoneyIn;
using credrows::Tno;
using vbase::Currency;

// Needs the row already in edit and leaves the post to the caller. Price and cost are rounded
// separately, per line: quantity 3 at -1.333 comes to -3.999 and is stored as -4.00.
void SetExtensions(vdb::Table& line)
{
    const Currency quantity = MoneyIn(line, "Quantity");
    line.FieldByName(QStringLiteral("Extended Price"))
        .SetAsCurrency(vbase::RoundToCents(quantity * MoneyIn(line, "Unit Price")));
    line.FieldByName(QStringLiteral("Extended Cost"))
        .SetAsCurrency(vbase::RoundToCents(quantity * MoneyIn(line, "Unit Cost")));
}

// Where a line's price comes from: its template line, else its catalog item.
struct PriceSource {
    // Cost and prices keep the sign of the source; Reprice negates them for the credit.
    Currency cost;
    PriceListArray prices;
};

// The catalog short name decides: a line that has one is looked up in the catalog even if it also
// has a template line number. The template line counts only when the name is empty. No source at
// all and a source no longer on file both give an empty result, which the caller cannot tell
// apart.
std::optional<PriceSource> SourceOf(TMainDatabase& module, const vdb::Table& line)
{
    const QString shortName = line.FieldByName(QStringLiteral("Catalog Short Name")).AsString();
    const int templateLine = line.FieldByName(QStringLiteral("Template Transaction No")).AsInteger();
    std::unique_ptr<moxTable> source;
    if (shortName.isEmpty() && templateLine > 0) {
        source = credrows::Cursor(module, module.TemplateLines);
        if (!source->Locate(Tno, templateLine))
            return std::nullopt;
    } else if (!shortName.isEmpty()) {
        source = credrows::Cursor(module, module.Catalog);
        if (!source->Locate(QStringLiteral("Catalog Short Name"), shortName))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return PriceSource{MoneyIn(*source, "Unit Cost"),
                       PriceListArray::FromBytes(source->FieldByName(QStringLiteral("Prices")).AsBytes())};
}

// Reprice comes here with the header already in edit, the other callers without an Edit of their
// own, so RecalculateCreditTotals has to accept both.
void StoreTotals(TMainDatabase& module, moxTable& header, credrows::Lines& lines)
{
    credrows::Calculator calculator(module);
    RecalculateCreditTotals(header, lines, calculator.Engine());
}

// Answers a cursor standing on the item. Unlike SourceOf it raises when the item is missing,
// because a drop has nothing to put on the line without it.
std::unique_ptr<moxTable> CatalogItem(TMainDatabase& module, const QString& shortName)
{
    std::unique_ptr<moxTable> catalog = credrows::Cursor(module, module.Catalog);
    if (!catalog->Locate(QStringLiteral("Catalog Short Name"), shortName))
        throw velmoraException(QStringLiteral("Catalog item \"%1\" is not on file.").arg(shortName));
    return catalog;
}

} // namespace

// The text completes the sentence, so it must begin with a verb: "void sales credits" gives "You
// do not have the right to void sales credits." The level is narrowed to 8 bits and has to stay
// within 0 to 255.
void RequireCreditRight(int level, const QString& what)
{
    if (!UserHasRight(QStringLiteral("Sales Credits"), quint8(level)))
        throw velmoraException(QStringLiteral("You do not have the right to %1.").arg(what));
}

QString VoidCreditQuestion(int creditNumber)
{
    return QStringLiteral("Void Credit #%1?").arg(creditNumber);
}

QString RemoveCreditLineQuestion(const QString& title)
{
    return QStringLiteral("Remove line ") + title + QStringLiteral("?");
}

SalesCreditEdits::SalesCreditEdits(TMainDatabase& module) : m_module(module)
{
}

void SalesCreditEdits::Recalculate(int credit)
{
    RequireCreditRight(2, QStringLiteral("change sales credits"));
    credrows::InOneTransaction(m_module, [&] {
        const std::unique_ptr<moxTable> header = credrows::OpenCredit(m_module, credit);
        credrows::Lines lines(m_module, *header);
        StoreTotals(m_module, *header, lines);
    });
}

void SalesCreditEdits::Reprice(int credit, int priceList)
{
    RequireCreditRight(2, QStringLiteral("change sales credits"));
    credrows::InOneTransaction(m_module, [&] {
        const std::unique_ptr<moxTable> header = credrows::OpenCredit(m_module, credit);
        credrows::Lines lines(m_module, *header);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const std::optional<PriceSource> source = SourceOf(m_module, lines);
            if (!source)
                continue;
            lines.Edit();
            // A credit line holds cost and price negated and leaves the quantity alone: a source
            // cost of 4.00 is stored as -4.00, and a quantity of 2 extends to -8.00. The list
            // price is worked out from the positive cost and negated afterwards.
            lines.FieldByName(QStringLiteral("Unit Cost")).SetAsCurrency(-source->cost);
            lines.FieldByName(QStringLiteral("Unit Price"))
                .SetAsCurrency(-CalculateListPrice(&source->prices, priceList, source->cost));
            // Has to follow both unit amounts, since it reads them back from the row.
            SetExtensions(lines);
            lines.Post();
        }
        // The new list is set in the same edit that StoreTotals then takes over.
        header->Edit();
        header->FieldByName(QStringLiteral("Price List")).SetAsInteger(priceList);
        StoreTotals(m_module, *header, lines);
    });
}

void SalesCreditEdits::MoveLine(int credit, int movedLine, int targetLine)
{
    RequireCreditRight(2, QStringLiteral("change sales credits"));
    // The swap below needs two different rows; with one row it would only rewrite the same number.
    if (movedLine == targetLine)
        return;
    credrows::InOneTransaction(m_module, [&] {
        const std::unique_ptr<moxTable> header = credrows::OpenCredit(m_module, credit);
        credrows::Lines lines(m_module, *header);
        const QString sequence = QStringLiteral("Sequence Number");
        // Finds the row by its transaction number every time, so a step does not depend on where
        // the one before left the cursor.
        const auto setSequence = [&](int line, int number) {
            lines.Find(line);
            lines.Edit();
            lines.FieldByName(sequence).SetAsInteger(number);
            lines.Post();
        };
        // Both places are read before either is written. With the moved line at 3 and the target
        // at 5, the target goes to -5, the moved line to 5 and the target to 3. The amounts do not
        // change, so no totals are stored.
        lines.Find(movedLine);
        const int moved = lines.FieldByName(sequence).AsInteger();
        lines.Find(targetLine);
        const int target = lines.FieldByName(sequence).AsInteger();
        // Through a free negative number, so the two never share one.
        setSequence(targetLine, -target);
        setSequence(movedLine, target);
        setSequence(targetLine, moved);
    });
}

int SalesCreditEdits::Drop(int credit, TCreditDrop kind, int line, const QString& catalogShortName,
                           int templateTransaction)
{
    RequireCreditRight(2, QStringLiteral("change sales credits"));
    int current = 0;
    credrows::InOneTransaction(m_module, [&] {
        const std::unique_ptr<moxTable> header = credrows::OpenCredit(m_module, credit);
        const int priceList = header->FieldByName(QStringLiteral("Price List")).AsInteger();
        credrows::Lines lines(m_module, *header);
        lines.First();
        const bool hasLines = !lines.Eof();
        // Without a line number the cursor goes to the last line, so a drop "after" lands at the
        // end of the credit.
        if (hasLines && line > 0)
            lines.Find(line);
        else if (hasLines)
            lines.Last();
        TCreditDrop drop = kind;
        // An empty credit has no row to refill, so the item is inserted instead.
        if (!hasLines && drop == TCreditDrop::CatalogOnLine)
            drop = TCreditDrop::CatalogAfter;
        switch (drop) {
        case TCreditDrop::CatalogBefore:
        case TCreditDrop::CatalogAfter: {
            const std::unique_ptr<moxTable> catalog = CatalogItem(m_module, catalogShortName);
            // Holds the catalog cursor by reference, so that cursor must stay open until the
            // insert has run.
            const auto fill = [&](vdb::Table& row) { FillSalesCreditLineFromCatalog(*catalog, row, priceList, 1); };
            if (drop == TCreditDrop::CatalogBefore)
                lines.InsertBefore(fill);
            else
                lines.InsertAfter(fill);
            break;
        }
        case TCreditDrop::CatalogOnLine: {
            const std::unique_ptr<moxTable> catalog = CatalogItem(m_module, catalogShortName);
            lines.Edit();
            // The quantity is set aside before the refill and put back after it, so the user's
            // count survives the change of item. The extensions are then worked out from it:
            // quantity 10 at a new price of -2.50 gives -25.00.
            const vbase::Variant quantity = lines.FieldByName(QStringLiteral("Quantity")).AsVariant();
            FillSalesCreditLineFromCatalog(*catalog, lines, priceList, 1);
            lines.FieldByName(QStringLiteral("Quantity")).SetAsVariant(quantity);
            SetExtensions(lines);
            lines.Post();
            break;
        }
        case TCreditDrop::TemplateBefore:
        case TCreditDrop::TemplateAfter: {
            const std::unique_ptr<moxTable> templates = credrows::Cursor(m_module, m_module.Templates);
            if (!templates->Locate(Tno, templateTransaction))
                throw velmoraException(QStringLiteral("Template TNo #%1 is not on file.").arg(templateTransaction));
            InsertTemplateIntoSalesCredit(*templates, lines, drop == TCreditDrop::TemplateBefore, priceList, 0);
            break;
        }
        }
        // Read before the totals are stored, because that step is handed the same cursor and may
        // move it.
        current = lines.FieldByName(Tno).AsInteger();
        StoreTotals(m_module, *header, lines);
    });
    return current;
}

void SalesCreditEdits::RemoveLine(int credit, int line)
{
    RequireCreditRight(2, QStringLiteral("change sales credits"));
    credrows::InOneTransaction(m_module, [&] {
        const std::unique_ptr<moxTable> header = credrows::OpenCredit(m_module, credit);
        credrows::Lines lines(m_module, *header);
        lines.Find(line);
        lines.Delete();
        StoreTotals(m_module, *header, lines);
    });
}

void SalesCreditEdits::Void(int credit)
{
    RequireCreditRight(3, QStringLiteral("void sales credits"));
    credrows::InOneTransaction(m_module, [&] {
        const std::unique_ptr<moxTable> header = credrows::OpenCredit(m_module, credit);
        const std::unique_ptr<moxTable> registerRow = credrows::Cursor(m_module, m_module.SalesCreditsRegister);
        if (!registerRow->Locate(Tno, credit)) {
            // Posting the header makes its register row.
            header->Edit();
            header->Post();
            // The cursor was opened before the row existed, so it is refreshed before the second
            // search.
            registerRow->Refresh();
            if (!registerRow->Locate(Tno, credit))
                throw velmoraException(QStringLiteral("The register row of the credit could not be made."));
        }
        // The register row is marked before the header goes, and both happen in one transaction,
        // so a failed delete leaves no voided row behind.
        registerRow->Edit();
        registerRow->FieldByName(QStringLiteral("State")).SetAsInteger(1);
        registerRow->Post();
        // The central delete rule takes the live lines; their register copies stay.
        header->Delete();
    });
}
