/*
 * Fills an order, quote or sales-credit line from a catalog item or a template line. The public
 * wrappers pack their arguments into a LineFill, and one routine for each kind of source serves
 * both targets, deciding the credit's differences inside. The order of steps matters: texts and
 * prices go into the line first, the quantity may then depend on the line's own Title and Unit
 * Price, and the extended amounts are read back from the finished price, cost and quantity.
 * Failures inside the guarded steps leave a 0 or skip the rest of a group of fields, and the fill
 * goes on.
 */
#include "orders/engine/velPriceListSupport.h"
#include "orders/engine/velPriceListSupportFill.h"

#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <exception>

namespace {

using vbase::Currency;
using vorders::CopyValue;

// The field takes the value, or 0 when that fails; the fill goes on either way.
template <typename Assign>
void SetOrZero(vdb::Table& line, const char* name, Assign assign)
{
    // The field is looked up outside the try, so a line table without it raises to the caller;
    // only a failed assignment turns into 0.
    vdb::Field& field = line.FieldByName(QString::fromLatin1(name));
    try {
        assign(field);
    } catch (const std::exception&) {
        field.SetAsInteger(0);
    }
}

Currency Read(const vdb::Table& table, const char* name)
{
    return table.FieldByName(QString::fromLatin1(name)).AsCurrency();
}

void CopyTexts(const vdb::Table& source, vdb::Table& line, const LineFill& fill, const QString& sourceAlias)
{
    QList<const char*> texts{"Title", "TitleFmt", "Description", "DescriptionFmt"};
    // A credit's fill does not touch the note, so neither of its tables needs that field here.
    if (fill.target == LineTarget::Orders)
        texts.append("Work Order Note");
    for (const char* name : texts)
        CopyFieldContents(source.FieldByName(QString::fromLatin1(name)), line.FieldByName(QString::fromLatin1(name)));
    for (const char* name : {"Title", "Description", "Work Order Note"}) {
        if (!texts.contains(name))
            continue;
        vdb::Field& text = line.FieldByName(QString::fromLatin1(name));
        // Skipping an empty text avoids writing an empty string over what the copy left, a
        // difference the IsNull test on Title in SetQuantityFromSource would notice.
        if (!text.AsString().isEmpty())
            text.SetAsString(RewriteMergePrefix(sourceAlias, fill.alias, text.AsString()));
    }
}

// Only the unit price and cost change sign. The quantity does not, so the extended amounts turn
// negative by themselves: a price of 12.50 and a quantity of 4 give -12.50 and -50.00 on a credit.
Currency Signed(const LineFill& fill, Currency amount)
{
    return fill.target == LineTarget::SalesCredit ? -amount : amount;
}

// The price comes from the unsigned cost and is signed by the caller afterwards, so the list's
// rounding sees the same amount for a credit as for an order.
Currency SourcePrice(const vdb::Table& source, const LineFill& fill)
{
    const PriceListArray prices = PriceListArray::FromBytes(source.FieldByName(QStringLiteral("Prices")).AsBytes());
    return CalculateListPrice(&prices, fill.priceList, Read(source, "Unit Cost"));
}

// Both products are read back from the line, so this must run after the unit price, unit cost and
// quantity are set, and again when one of them changes.
void SetExtensions(vdb::Table& line)
{
    SetOrZero(line, "Extended Price",
              [&](vdb::Field& f) { f.SetAsCurrency(Read(line, "Unit Price") * Read(line, "Quantity")); });
    SetOrZero(line, "Extended Cost",
              [&](vdb::Field& f) { f.SetAsCurrency(Read(line, "Unit Cost") * Read(line, "Quantity")); });
}

void PutInEditState(vdb::Table& line)
{
    if (!line.Editing())
        line.Edit();
}

// A credit's line never follows the guests by itself.
void SetGuestMultiplier(const vdb::Table& source, vdb::Table& line, const LineFill& fill, const char* multiplier,
                        const char* rounding)
{
    // The zeros go only into the line. SetQuantityFromSource still reads the source's own
    // multiplier, so a credit's quantity is worked out from the guests once, at fill time.
    const bool credit = fill.target == LineTarget::SalesCredit;
    SetOrZero(line, "Guest Multiplier",
              [&](vdb::Field& f) { f.SetAsCurrency(credit ? Currency{} : Read(source, multiplier)); });
    SetOrZero(line, "Guest Multiplier Rounding", [&](vdb::Field& f) {
        f.SetAsInteger(credit ? 0 : source.FieldByName(QString::fromLatin1(rounding)).AsInteger());
    });
}

// Edit state, texts, print flags, list price and cost, multiplier: the start of every fill.
void FillFromPricedSource(const vdb::Table& source, vdb::Table& line, const LineFill& fill, const QString& sourceAlias,
                          const char* multiplier, const char* rounding)
{
    // The assignments that follow need the line in edit or insert state.
    PutInEditState(line);
    CopyTexts(source, line, fill, sourceAlias);
    CopyPrintOnFlags(source, line);
    SetOrZero(line, "Unit Price", [&](vdb::Field& f) { f.SetAsCurrency(Signed(fill, SourcePrice(source, fill))); });
    SetOrZero(line, "Unit Cost", [&](vdb::Field& f) { f.SetAsCurrency(Signed(fill, Read(source, "Unit Cost"))); });
    SetGuestMultiplier(source, line, fill, multiplier, rounding);
}

} // namespace

// A multiplier decides the quantity whatever quantity is stored beside it; without one the stored
// quantity stands; with neither, the guest count is taken if the line passes the test, and
// otherwise 0. For 40 guests, an unrounded multiplier of 0.1 gives 4, a quantity of 2 alone gives
// 2, and neither gives 40.
void SetQuantityFromSource(const vdb::Table& source, vdb::Table& line, const LineFill& fill,
                           const QuantityFields& names, QuantityGuestsTest test)
{
    Currency quantity;
    Currency multiplier;
    int rounding = 0;
    try {
        quantity = Read(source, names.quantity);
        multiplier = Read(source, names.multiplier);
        rounding = source.FieldByName(QString::fromLatin1(names.rounding)).AsInteger();
    } catch (const std::exception&) {
        // All three values are dropped together, so a half-read source cannot pair a quantity with
        // the wrong rounding. The two zeros then lead into the guest test below.
        quantity = multiplier = Currency{};
        rounding = 0;
    }
    if (quantity.IsZero() && multiplier.IsZero()) {
        const vdb::Field& title = line.FieldByName(QStringLiteral("Title"));
        const vdb::Field& price = line.FieldByName(QStringLiteral("Unit Price"));
        // TitleOnly asks just for a Title that is not null, so a zero price passes. TitleAndPrice
        // wants text and a price other than 0, and a credit's negative price counts. Both look at
        // the line, not the source, so these fields must already be filled.
        const bool takesGuests =
            test == QuantityGuestsTest::TitleOnly
                ? !title.IsNull()
                : !title.IsNull() && !title.AsString().isEmpty() && !price.IsNull() && !price.AsCurrency().IsZero();
        if (takesGuests)
            quantity = Currency::FromInt(fill.guests);
    }
    SetOrZero(line, "Quantity", [&](vdb::Field& f) {
        f.SetAsCurrency(multiplier.IsZero() ? quantity
                                            : QuantityFromGuests(rounding, fill.guests, quantity, multiplier));
    });
}

void FillLineFromCatalog(const vdb::Table& catalog, vdb::Table& line, const LineFill& fill)
{
    const bool credit = fill.target == LineTarget::SalesCredit;
    // This must come before the quantity, whose guest test reads the Title and Unit Price written
    // here.
    FillFromPricedSource(catalog, line, fill, QStringLiteral("Catalog"), "Default Guest Multiplier",
                         "Default Guest Mult Round");
    SetQuantityFromSource(catalog, line, fill,
                          {"Default Quantity", "Default Guest Multiplier", "Default Guest Mult Round"},
                          QuantityGuestsTest::TitleAndPrice);
    // The copies share one try: the first failure skips those after it, while fields already
    // written stay and the extended amounts are still set. The order in this block therefore
    // decides what survives.
    try {
        CopyValue(catalog, line, "Catalog Short Name");
        // Line tables differ in their fields, so the optional ones are tested first; looking up a
        // missing one would raise and end the whole group.
        if (HasField(line, QStringLiteral("Calculate Service Charge")))
            CopyValue(catalog, "Apply Service Charge", line, "Calculate Service Charge");
        if (HasField(line, QStringLiteral("Add To Price Per Person"))) {
            if (credit)
                line.FieldByName(QStringLiteral("Add To Price Per Person")).SetAsBoolean(false);
            else
                CopyValue(catalog, line, "Add To Price Per Person");
        }
        if (HasField(line, QStringLiteral("Suppress Price/Quantity")))
            CopyValue(catalog, line, "Suppress Price/Quantity");
        if (!credit && HasField(line, QStringLiteral("Use Formula")))
            CopyValue(catalog, line, "Use Formula");
        for (const char* name : {"Contract Category", "Work Order Category", "Item Type", "Sales Category",
                                 "Tax 1 Category", "Tax 2 Category", "Synchronize"})
            CopyValue(catalog, line, name);
        // A credit's line is not marked for return, whatever the catalog item says.
        if (credit)
            line.FieldByName(QStringLiteral("Must Be Returned")).SetAsBoolean(false);
        else
            CopyValue(catalog, "Returnable Item", line, "Must Be Returned");
        line.FieldByName(QStringLiteral("Usage Start Time")).SetAsInteger(0);
        line.FieldByName(QStringLiteral("Usage End Time")).SetAsInteger(0);
    } catch (const std::exception&) {
    }
    SetExtensions(line);
}

// Takes the same steps as the catalog fill, under the template line's own field names. Synchronize
// is cleared rather than copied.
void FillLineFromTemplateLine(const vdb::Table& templateLine, vdb::Table& line, const LineFill& fill)
{
    const bool credit = fill.target == LineTarget::SalesCredit;
    FillFromPricedSource(templateLine, line, fill, QStringLiteral("Template"), "Guest Multiplier",
                         "Guest Multiplier Rounding");
    // The credit's test is the looser one: a titled line with price, quantity and multiplier all 0
    // gets a quantity of 30 for 30 guests on a credit but stays at 0 on an order.
    SetQuantityFromSource(templateLine, line, fill, {"Quantity", "Guest Multiplier", "Guest Multiplier Rounding"},
                          credit ? QuantityGuestsTest::TitleOnly : QuantityGuestsTest::TitleAndPrice);
    try {
        if (!credit && HasField(line, QStringLiteral("Use Formula")))
            CopyValue(templateLine, line, "Use Formula");
        CopyValue(templateLine, "Include In Gratuity", line, "Calculate Service Charge");
        if (credit)
            line.FieldByName(QStringLiteral("Add To Price Per Person")).SetAsBoolean(false);
        else
            CopyValue(templateLine, line, "Add To Price Per Person");
        for (const char* name : {"Suppress Price/Quantity", "Contract Category", "Work Order Category", "Item Type",
                                 "Sales Category", "Tax 1 Category", "Tax 2 Category"})
            CopyValue(templateLine, line, name);
        line.FieldByName(QStringLiteral("Synchronize")).SetAsBoolean(false);
    } catch (const std::exception&) {
    }
    SetExtensions(line);
    // Keeps the template line's Transaction Number in the new line as a link back to its source; 0
    // when it cannot be read.
    SetOrZero(line, "Template Transaction No", [&](vdb::Field& f) {
        f.SetAsInteger(templateLine.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    });
}

// Expects a line already filled from its catalog item and still in edit state: it does not start
// editing, and it leaves the texts, unit price and unit cost as the catalog gave them.
void OverrideFromTemplateCatalogLine(const vdb::Table& templateLine, vdb::Table& line, const LineFill& fill)
{
    const bool credit = fill.target == LineTarget::SalesCredit;
    CopyPrintOnFlags(templateLine, line);
    try {
        CopyValue(templateLine, line, "Contract Category");
        CopyValue(templateLine, line, "Sales Category");
        if (!credit)
            CopyValue(templateLine, line, "Work Order Category");
    } catch (const std::exception&) {
    }
    // The template's values replace the catalog's even when they are 0. A template line without
    // quantity and multiplier ends with the guest count or 0, not with the catalog's "Default
    // Quantity".
    SetGuestMultiplier(templateLine, line, fill, "Guest Multiplier", "Guest Multiplier Rounding");
    SetQuantityFromSource(templateLine, line, fill, {"Quantity", "Guest Multiplier", "Guest Multiplier Rounding"},
                          credit ? QuantityGuestsTest::TitleOnly : QuantityGuestsTest::TitleAndPrice);
    // This try is separate from the one for the categories, so a failure there does not hold back
    // these fields.
    try {
        CopyValue(templateLine, "Include In Gratuity", line, "Calculate Service Charge");
        if (credit)
            line.FieldByName(QStringLiteral("Add To Price Per Person")).SetAsBoolean(false);
        else
            CopyValue(templateLine, line, "Add To Price Per Person");
        CopyValue(templateLine, line, "Suppress Price/Quantity");
    } catch (const std::exception&) {
    }
    // The quantity may have changed since the catalog fill, which would leave its extended amounts
    // out of date.
    SetExtensions(line);
}

// Serves orders and quotes alike: the target only sets them apart from credits, and alias chooses
// the prefix their merge fields get.
void FillDetailFromCatalog(const vdb::Table& catalog, vdb::Table& line, int priceList, int guests, const QString& alias)
{
    FillLineFromCatalog(catalog, line, {LineTarget::Orders, alias, priceList, guests});
}

void CopyTemplateDirectLine(const vdb::Table& templateLine, vdb::Table& line, int priceList, int guests,
                            const QString& alias)
{
    FillLineFromTemplateLine(templateLine, line, {LineTarget::Orders, alias, priceList, guests});
}

// There is no alias to pass, because LineFill::SalesCredit fixes it together with the target that
// turns the signs.
void FillSalesCreditLineFromCatalog(const vdb::Table& catalog, vdb::Table& line, int priceList, int guests)
{
    FillLineFromCatalog(catalog, line, LineFill::SalesCredit(priceList, guests));
}

void CopyTemplateDirectLineToSalesCredit(const vdb::Table& templateLine, vdb::Table& line, int priceList, int guests)
{
    FillLineFromTemplateLine(templateLine, line, LineFill::SalesCredit(priceList, guests));
}
