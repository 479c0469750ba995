/*
 * Fills a report run with one row per order or bar line that passes the request's choices.
 * CollectRequirementEntries takes the table names for the source, walks the headers of the period
 * and the lines of those that count, and hands the qualifying lines to WriteRow. LineQualifies
 * leaves out a line it fails to read, while a failure in writing a row abandons the whole run. The
 * recipe marks and the custom-name counter live for one call and are shared by its rows.
 */
#include "catalog/engine/ItemRequirements.h"

#include "catalog/engine/RecipeCosting.h"
#include "components/data/FieldNames.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <cmath>

namespace vcatalog {

namespace {

using vbase::Currency;

using vfields::CatalogShortName;

// Tells an empty field from a stored 0, which the filters treat differently.
bool HasValue(const vdb::Table& table, const QString& field)
{
    return !table.FieldByName(field).IsNull();
}

// The five values of a line, 0 for an empty field.
struct LineFigures {
    double quantity = 0;
    Currency sales;
    Currency costs;
    Currency unitPrice;
    double costPercent = 0;
};

LineFigures FiguresOf(const vdb::Table& line, const QString& quantityField)
{
    LineFigures figures;
    // Read through Currency as in LineQualifies, so the quantity written is the one that was
    // tested against zero.
    figures.quantity = Amount(line, quantityField).ToDouble();
    figures.sales = Amount(line, QStringLiteral("Extended Price"));
    figures.costs = Amount(line, QStringLiteral("Extended Cost"));
    // The line's own price; WriteFigures stores it under "Average Unit Price" without averaging,
    // because a row covers one line.
    figures.unitPrice = Amount(line, QStringLiteral("Unit Price"));
    // Costs of 30 on sales of 120 give 25 percent. The test on sales also prevents a division by
    // zero; without sales or costs the percentage stays 0.
    if (figures.sales != Currency() && figures.costs != Currency())
        figures.costPercent = figures.costs.ToDouble() / figures.sales.ToDouble() * 100.0;
    return figures;
}

// Ties a line's field to the member of RequirementChoices that filters it. LineQualifies and
// WriteRow both walk this list, so a new entry is filtered on and also copied to a field of the
// same name in the requirement row.
struct CategoryField {
    const char* field;
    const CodeChoice RequirementChoices::*choice;
};
constexpr CategoryField Categories[] = {{"Item Type", &RequirementChoices::itemTypes},
                                        {"Contract Category", &RequirementChoices::contractCategories},
                                        {"Work Order Category", &RequirementChoices::workOrderCategories},
                                        {"Sales Category", &RequirementChoices::salesCategories}};

// Any exception while reading the line or checking its codes counts as not qualifying, so one bad
// line does not stop the run.
bool LineQualifies(const vdb::Table& line, const RequirementSourceTables& tables, const RequirementChoices& choices)
{
    try {
        // An empty flag counts as not set, and the line is left out.
        const QString flag = QStringLiteral("Print On Flag 4");
        if (!HasValue(line, flag) || !line.FieldByName(flag).AsBoolean())
            return false;
        for (const CategoryField& category : Categories) {
            const QString field = QString::fromLatin1(category.field);
            // An empty category passes; a stored value, 0 included, has to be selected.
            if (HasValue(line, field) && !IsCodeSelected(line.FieldByName(field).AsInteger(), choices.*category.choice))
                return false;
        }
        // A bar line with neither a name nor a title is skipped. An order line like that goes on
        // and gets a custom name.
        if (tables.bars && Text(line, CatalogShortName).isEmpty() && Text(line, QStringLiteral("Title")).isEmpty())
            return false;
        return Amount(line, tables.quantity) != Currency();
    } catch (const std::exception&) {
        return false;
    }
}

// A negative onlyState or withoutState switches that test off, and "State" is not read when both
// are negative. A header without a facility counts whatever facilities are chosen.
bool HeaderCounts(const vdb::Table& header, const RequirementSourceTables& tables, const RequirementChoices& choices)
{
    if (tables.onlyState >= 0 || tables.withoutState >= 0) {
        const int state = header.FieldByName(QStringLiteral("State")).AsInteger();
        if (tables.onlyState >= 0 && state != tables.onlyState)
            return false;
        if (tables.withoutState >= 0 && state == tables.withoutState)
            return false;
    }
    const QString facility = QStringLiteral("Room Facility");
    return !HasValue(header, facility) || IsCodeSelected(header.FieldByName(facility).AsInteger(), choices.facilities);
}

// The catalog items' "Has Recipe", each name looked up once a collection, without regard to letter
// case; a failed look-up is not remembered.
class RecipeMarks final {
public:
    // Borrows the catalog table, which must be open on its short-name index and outlive this
    // object; look-ups move its cursor and range.
    explicit RecipeMarks(vdb::Table& catalog) : m_catalog(catalog) {}

    bool HasRecipe(const QString& name)
    {
        const QString key = name.toUpper();
        if (const auto known = m_marks.constFind(key); known != m_marks.constEnd())
            return *known;
        m_catalog.SetRange({name}, {name});
        m_catalog.First();
        // An item missing from the catalog is remembered as having no recipe, just like one with
        // an empty recipe name.
        const bool hasRecipe = !m_catalog.Eof() && !Text(m_catalog, QStringLiteral("Recipe Short Name")).isEmpty();
        m_marks.insert(key, hasRecipe);
        return hasRecipe;
    }

private:
    vdb::Table& m_catalog;
    QHash<QString, bool> m_marks;
};

// The line's name, or a custom one for a blank name or one the catalog look-up fails on.
void NameTheItem(vdb::Table& row, const vdb::Table& line, RecipeMarks& marks, int& customCounter)
{
    // A name the catalog does not hold is still written as it is, with "Has Recipe" false. A
    // custom name replaces it when it is blank or when the look-up throws, and the counter
    // advances in those cases alone.
    const QString name = Text(line, CatalogShortName);
    bool hasRecipe = false;
    QString written = name;
    if (name.trimmed().isEmpty()) {
        written = NextCustomName(customCounter);
    } else {
        try {
            hasRecipe = marks.HasRecipe(name);
        } catch (const std::exception&) {
            written = NextCustomName(customCounter);
        }
    }
    row.FieldByName(CatalogShortName).SetAsString(written);
    row.FieldByName(QStringLiteral("Has Recipe")).SetAsBoolean(hasRecipe);
}

// Copies through a variant, so an empty source field stays empty instead of turning into 0 or a
// blank text.
void CopyAsIs(vdb::Table& row, const vdb::Table& source, const QString& field)
{
    row.FieldByName(field).SetAsVariant(source.FieldByName(field).AsVariant());
}

// The suffix completes the field names: "Day 3" writes "Quantity Day 3", and "Total" writes
// "Quantity Total".
void WriteFigures(vdb::Table& row, const QString& suffix, const LineFigures& figures)
{
    row.FieldByName(QStringLiteral("Quantity ") + suffix).SetAsFloat(figures.quantity);
    row.FieldByName(QStringLiteral("Sales ") + suffix).SetAsCurrency(figures.sales);
    row.FieldByName(QStringLiteral("Costs ") + suffix).SetAsCurrency(figures.costs);
    row.FieldByName(QStringLiteral("Average Unit Price ") + suffix).SetAsCurrency(figures.unitPrice);
    row.FieldByName(QStringLiteral("Product Cost % ") + suffix).SetAsFloat(figures.costPercent);
}

// Inserts and posts one row for the current header and line. An exception in between leaves the
// row in insert state, which the caller has to cancel.
void WriteRow(vdb::Table& row, int runId, const RequirementRequest& request, const RequirementSourceTables& tables,
              const vdb::Table& header, const vdb::Table& line, RecipeMarks& marks, int& customCounter)
{
    const bool week = request.span == RequirementSpan::Week;
    row.Insert();
    row.FieldByName(QStringLiteral("Run Id")).SetAsInteger(runId);
    // Every row of a week carries all seven dates, whichever day its own figures belong to.
    if (week)
        for (int day = 1; day <= 7; ++day)
            row.FieldByName(QStringLiteral("Date Day %1").arg(day)).SetAsDateTime(request.start + day - 1);
    // Bars copy their numbers as they are; orders write 0 for an empty one.
    const auto number = [&](const vdb::Table& source, const QString& field) {
        if (tables.bars)
            CopyAsIs(row, source, field);
        else
            row.FieldByName(field).SetAsInteger(source.FieldByName(field).AsInteger());
    };
    number(header, QStringLiteral("Order Number"));
    for (const CategoryField& category : Categories)
        number(line, QString::fromLatin1(category.field));
    NameTheItem(row, line, marks, customCounter);
    CopyAsIs(row, line, QStringLiteral("Title"));
    CopyAsIs(row, line, QStringLiteral("Description"));
    number(header, QStringLiteral("Room Facility"));
    const QString room = QStringLiteral("Room Short Name");
    // An order without a room gets a visible placeholder; a bar's empty room stays empty.
    if (tables.bars || HasValue(header, room))
        CopyAsIs(row, header, room);
    else
        row.FieldByName(room).SetAsString(QStringLiteral("*Unknown*"));
    const LineFigures figures = FiguresOf(line, tables.quantity);
    if (week) {
        const int day = DayOfPeriod(request.start, header.FieldByName(QStringLiteral("Function Date")).AsDateTime());
        // Guards the field name, since the day columns run from 1 to 7. The figures go into the
        // total as well, so a week row holds them twice.
        if (day >= 1 && day <= 7)
            WriteFigures(row, QStringLiteral("Day %1").arg(day), figures);
    }
    WriteFigures(row, QStringLiteral("Total"), figures);
    row.Post();
}

} // namespace

// The tables are static, so the returned reference stays valid after the call. Their values are
// positional and must follow the member order of RequirementSourceTables. Bars take their quantity
// from "Quantity Start", orders from "Quantity".
const RequirementSourceTables& SourceTables(RequirementSource source)
{
    static const RequirementSourceTables current{QStringLiteral("OrderHeaders.DB"), QStringLiteral("by Date & Time"),
                                                 QStringLiteral("DetailLines.DB"), QStringLiteral("Quantity")};
    static const RequirementSourceTables historical{QStringLiteral("OrderHeadersRegister.DB"),
                                                    QStringLiteral("by Date & Time"),
                                                    QStringLiteral("DetailLinesRegister.DB"),
                                                    QStringLiteral("Quantity"),
                                                    -1,
                                                    1};
    static const RequirementSourceTables open{QStringLiteral("EventBarHeaders.DB"),
                                              QStringLiteral("by Date & Setup time"),
                                              QStringLiteral("EventBarDetailLines.DB"),
                                              QStringLiteral("Quantity Start"),
                                              -1,
                                              -1,
                                              true};
    static const RequirementSourceTables posted{QStringLiteral("EventBarHeadersRegister.DB"),
                                                QStringLiteral("by Date & Setup time"),
                                                QStringLiteral("EventBarDetailLinesRegister.DB"),
                                                QStringLiteral("Quantity Start"),
                                                1,
                                                -1,
                                                true};
    switch (source) {
    case RequirementSource::CurrentOrders: return current;
    case RequirementSource::HistoricalOrders: return historical;
    case RequirementSource::OpenBars: return open;
    case RequirementSource::PostedBars: return posted;
    }
    // Reached for a value outside the enumeration, which is treated as current orders.
    return current;
}

QString RequirementTable(RequirementSpan span)
{
    return span == RequirementSpan::Week ? QStringLiteral("WeeklyItemRequirements.DB")
                                         : QStringLiteral("PeriodItemRequirements.DB");
}

// A code without a description counts as selected, since there is no tick to look for. A described
// code needs an entry in the ticks that is set; a missing entry means not selected, and so does an
// exception.
bool IsCodeSelected(int code, const CodeChoice& choice)
{
    try {
        const QString description = choice.description ? choice.description(code) : QString();
        if (description.isEmpty())
            return true;
        const auto entry = choice.ticks.constFind(description);
        return entry != choice.ticks.constEnd() && entry.value();
    } catch (const std::exception&) {
        return false;
    }
}

// A counter of 1 gives "0001 Custom" and becomes 2. Four digits are the minimum width, so 10000 is
// written in full.
QString NextCustomName(int& counter)
{
    return QStringLiteral("%1 Custom").arg(counter++, 4, 10, QLatin1Char('0'));
}

int DayOfPeriod(vbase::TDateTime start, vbase::TDateTime functionDate)
{
    return static_cast<int>(std::floor(functionDate) - std::floor(start)) + 1;
}

int CollectRequirementEntries(vdb::Database& database, int runId, const RequirementRequest& request)
{
    const RequirementSourceTables& tables = SourceTables(request.source);
    // A week is the start and the six days after it; the request's end is not used then.
    const vbase::TDateTime last = request.span == RequirementSpan::Week ? request.start + 6 : request.end;
    vdb::Table headers(database, tables.headers);
    headers.SetIndexName(tables.headerIndex);
    headers.Open();
    headers.SetRange({request.start}, {last});
    vdb::Table lines(database, tables.lines);
    lines.Open();
    vdb::Table catalog(database, QStringLiteral("Catalog.DB"));
    catalog.SetIndexName(QStringLiteral("by Short Name"));
    catalog.Open();
    vdb::Table rows(database, RequirementTable(request.span));
    rows.Open();

    RecipeMarks marks(catalog);
    // Starts at 1 in each call, so custom numbers do not repeat within a run but do across runs.
    int customCounter = 1;
    int written = 0;
    vdb::Transaction transaction(database);
    try {
        for (headers.First(); !headers.Eof(); headers.Next()) {
            if (!HeaderCounts(headers, tables, request.choices))
                continue;
            const int owner = headers.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            // Narrows the lines to the current header. No index is named for this table, so the
            // range relies on its default order starting with the owner's number.
            lines.SetRange({owner}, {owner});
            for (lines.First(); !lines.Eof(); lines.Next()) {
                if (!LineQualifies(lines, tables, request.choices))
                    continue;
                WriteRow(rows, runId, request, tables, headers, lines, marks, customCounter);
                ++written;
                // Called with the transaction still open; an exception from the callback abandons
                // the run like any other failure.
                if (request.progress)
                    request.progress(written);
            }
        }
        transaction.Commit();
    } catch (...) {
        // Clears a row caught between Insert and Post before the exception is passed on; Commit is
        // skipped, so the earlier rows are not kept.
        if (rows.Editing())
            rows.Cancel();
        throw;
    }
    return written;
}

} // namespace vcatalog
