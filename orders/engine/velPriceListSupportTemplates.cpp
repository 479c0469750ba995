/*
 * Expands a template into the lines of an order or sales credit, and also builds, copies and
 * checks template lines. The entry functions set up the tables and fill settings for AddLines,
 * which walks a template's lines and hands each to AddLine; that inserts a line directly, fills
 * one from the catalog, or goes back into AddLines for a sub-template. All levels of a drop share
 * one Expansion, whose header cursor moves with each sub-template found. The functions after that
 * rewrite merge prefixes, set up template lines and refuse a sub-template that would contain its
 * own parent.
 */
#include "orders/engine/velPriceListSupport.h"
#include "orders/engine/velPriceListSupportFill.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "core/engine/velGeneralSupportTables.h"
#include "orders/engine/FieldValues.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "components/data/FieldNames.h"

#include <exception>
#include <set>

namespace {

using vfields::TemplateShortName;
using vfields::TransactionNumber;
const QString TemplateDetailsFile = QStringLiteral("TemplateDetails.DB");

// The numbers are stored in the Line Type field of template lines, so an existing value must keep
// its meaning. AddLine skips a line of any other type.
enum LineType { DirectLine = 0, SubTemplateLine = 1, CatalogLine = 2 };

// The lines of one template in sequence.
class TemplateLinesOf final {
public:
    // Each template gets a table of its own, so a sub-template cannot move its parent's place in
    // the lines. The template's number at both ends of the range leaves just the lines it owns.
    TemplateLinesOf(vdb::Database& database, const vdb::Table& templateHeader) : m_lines(database, TemplateDetailsFile)
    {
        m_lines.Open();
        const int owner = templateHeader.FieldByName(TransactionNumber).AsInteger();
        m_lines.SetRange({owner}, {owner});
    }
    vdb::Table& Lines() { return m_lines; }

private:
    vdb::Table m_lines;
};

// One drop of a template: the tables every level reads, the templates on the way down and the
// first line it inserted.
struct Expansion {
    Expansion(vdb::Database& database, moxOrderedTable& target, LineFill lineFill)
        : headers(database, QStringLiteral("TemplateHeaders.DB")),
          catalog(database, QStringLiteral("Catalog.DB")),
          lines(target),
          fill(std::move(lineFill))
    {
        headers.Open();
        catalog.Open();
    }

    // One cursor serves every level and each sub-template lookup moves it. A level must take what
    // it needs from its header row before it expands a line.
    vdb::Table headers;
    vdb::Table catalog;
    moxOrderedTable& lines;
    LineFill fill;
    std::set<int> path;
    vdb::Bookmark firstLine;
};

// Only the opening line of a drop may go before the current line; the others go after it, which
// keeps the template's sequence. The bookmark is set once, by the first insert.
void InsertLine(Expansion& expansion, bool first)
{
    if (first)
        expansion.lines.InsertBefore();
    else
        expansion.lines.InsertAfter();
    if (expansion.firstLine.IsNull())
        expansion.firstLine = expansion.lines.GetBookmark();
}

void PostWhenEditing(vdb::Table& line)
{
    if (line.Editing())
        line.Post();
}

void AddLines(Expansion& expansion, const vdb::Table& templateHeader, bool first);

void AddLine(Expansion& expansion, const vdb::Table& templateLine, bool first)
{
    switch (templateLine.FieldByName(QStringLiteral("Line Type")).AsInteger()) {
    case DirectLine:
        InsertLine(expansion, first);
        FillLineFromTemplateLine(templateLine, expansion.lines, expansion.fill);
        PostWhenEditing(expansion.lines);
        break;
    case SubTemplateLine: {
        const QString name = templateLine.FieldByName(QStringLiteral("Sub Template Short Name")).AsString();
        if (expansion.headers.Locate(TemplateShortName, name, {.caseInsensitive = true}))
            AddLines(expansion, expansion.headers, false);
        break;
    }
    case CatalogLine: {
        InsertLine(expansion, first);
        const QString name = templateLine.FieldByName(QStringLiteral("Catalog Short Name")).AsString();
        if (expansion.catalog.Locate(QStringLiteral("Catalog Short Name"), name, {.caseInsensitive = true})) {
            // Works on a copy, since clearing the alias must not reach the override below or later
            // lines.
            LineFill catalogFill = expansion.fill;
            // Catalog texts keep their prefixes in orders; a credit's fill always names itself.
            if (catalogFill.target == LineTarget::Orders)
                catalogFill.alias.clear();
            FillLineFromCatalog(expansion.catalog, expansion.lines, catalogFill);
        } else if (!expansion.lines.Editing()) {
            // Without a catalog item the line is still kept and takes the template's own values,
            // so it has to be in edit state for them.
            expansion.lines.Edit();
        }
        OverrideFromTemplateCatalogLine(templateLine, expansion.lines, expansion.fill);
        PostWhenEditing(expansion.lines);
        break;
    }
    default: break;
    }
}

// Reads the number and opens the lines first, because templateHeader may be the shared header
// table that nested calls move. A template already on the path is skipped, which ends loops: if 5
// holds 7 and 7 holds 5, dropping 5 expands each of them once and the inner 5 adds nothing.
void AddLines(Expansion& expansion, const vdb::Table& templateHeader, bool first)
{
    const int number = templateHeader.FieldByName(TransactionNumber).AsInteger();
    if (!expansion.path.insert(number).second)
        return;
    TemplateLinesOf source(*expansion.lines.GetDatabase(), templateHeader);
    for (source.Lines().First(); !source.Lines().Eof(); source.Lines().Next()) {
        AddLine(expansion, source.Lines(), first);
        first = false;
    }
    // Just the way down is tracked, so a sub-template named twice in one template is expanded both
    // times.
    expansion.path.erase(number);
}

void Insert(moxTable& templateHeader, moxOrderedTable& lines, bool before, const LineFill& fill)
{
    vdb::Database& database = *lines.GetDatabase();
    Expansion expansion(database, lines, fill);
    {
        const moxUpdateScope quietTemplate(templateHeader);
        const moxUpdateScope quietLines(lines);
        vdb::Transaction transaction(database);
        // Declared after the transaction and the update scopes, so on a failure it runs while they
        // still exist. The half-filled line is cancelled before the posted ones are rolled back,
        // and the refresh comes last to show the restored state.
        const vbase::OnFailure undo([&] {
            if (lines.Editing())
                lines.Cancel();
            transaction.Rollback();
            lines.Refresh();
        });
        AddLines(expansion, templateHeader, before);
        transaction.Commit();
    }
    lines.Refresh();
    if (!expansion.firstLine.IsNull() && lines.BookmarkValid(expansion.firstLine))
        lines.GotoBookmark(expansion.firstLine);
}

} // namespace

void InsertTemplate(moxTable& templateHeader, moxOrderedTable& lines, bool before, int priceList, int guests,
                    const QString& alias)
{
    Insert(templateHeader, lines, before, {LineTarget::Orders, alias, priceList, guests});
}

// Adds the lines without a transaction, update scope, refresh or return to the first line; a
// caller that needs these must provide them.
void AddTemplateLines(const vdb::Table& templateHeader, moxOrderedTable& lines, bool first, int priceList, int guests,
                      const QString& alias)
{
    Expansion expansion(*lines.GetDatabase(), lines, {LineTarget::Orders, alias, priceList, guests});
    AddLines(expansion, templateHeader, first);
}

void InsertTemplateIntoSalesCredit(moxTable& templateHeader, moxOrderedTable& lines, bool before, int priceList,
                                   int guests)
{
    Insert(templateHeader, lines, before, LineFill::SalesCredit(priceList, guests));
}

void AddSalesCreditTemplateLines(const vdb::Table& templateHeader, moxOrderedTable& lines, bool first, int priceList,
                                 int guests)
{
    Expansion expansion(*lines.GetDatabase(), lines, LineFill::SalesCredit(priceList, guests));
    AddLines(expansion, templateHeader, first);
}

QString RewriteMergePrefix(const QString& source, const QString& target, const QString& text)
{
    if (source.isEmpty() || target.isEmpty())
        return text;
    QString result = text;
    return result.replace(QLatin1Char('<') + source + QLatin1Char('.'), QLatin1Char('<') + target + QLatin1Char('.'));
}

// Points catalog and template prefixes at the alias, then the Orders and Quotes ones too, unless
// the alias itself contains that word in upper or lower case. For the alias Quotes, an Orders
// prefix becomes Quotes. An empty alias changes nothing.
QString RewriteMergePrefixes(const QString& text, const QString& alias)
{
    QString result = RewriteMergePrefix(QStringLiteral("Catalog"), alias, text);
    result = RewriteMergePrefix(QStringLiteral("Template"), alias, result);
    const QString upper = alias.toUpper();
    if (!upper.contains(QLatin1String("ORDER")))
        result = RewriteMergePrefix(QStringLiteral("Orders"), alias, result);
    if (!upper.contains(QLatin1String("QUOTE")))
        result = RewriteMergePrefix(QStringLiteral("Quotes"), alias, result);
    return result;
}

// Leaves the line in edit state for the caller to post. The short name stored here is what AddLine
// later looks up in the catalog, so the line stays tied to the item besides holding copies of its
// values.
void SetTemplateLineFromCatalog(const vdb::Table& catalog, vdb::Table& templateLines)
{
    if (!templateLines.Editing())
        templateLines.Edit();
    for (const char* name : {"Title", "TitleFmt", "Description", "DescriptionFmt", "Work Order Note", "Prices"})
        CopyFieldContents(catalog.FieldByName(QString::fromLatin1(name)),
                          templateLines.FieldByName(QString::fromLatin1(name)));
    CopyPrintOnFlags(catalog, templateLines);
    const auto copy = [&](const char* from, const char* to) { vorders::CopyValue(catalog, from, templateLines, to); };
    copy("Catalog Short Name", "Catalog Short Name");
    copy("Unit Cost", "Unit Cost");
    copy("Default Quantity", "Quantity");
    copy("Default Guest Multiplier", "Guest Multiplier");
    copy("Default Guest Mult Round", "Guest Multiplier Rounding");
    copy("Apply Service Charge", "Include In Gratuity");
    copy("Add To Price Per Person", "Add To Price Per Person");
    copy("Suppress Price/Quantity", "Suppress Price/Quantity");
    templateLines.FieldByName(QStringLiteral("Line Type")).SetAsInteger(CatalogLine);
    for (const char* name : {"Contract Category", "Work Order Category", "Sales Category"})
        copy(name, name);
}

// Stores just the name and title. AddLine looks the sub-template up by this name at each drop, so
// later changes to its lines show up in later drops. The caller posts.
void SetTemplateLineFromSubTemplate(const vdb::Table& templateHeader, vdb::Table& templateLines)
{
    if (!templateLines.Editing())
        templateLines.Edit();
    templateLines.FieldByName(QStringLiteral("Sub Template Short Name"))
        .SetAsString(templateHeader.FieldByName(TemplateShortName).AsString());
    templateLines.FieldByName(QStringLiteral("Title"))
        .SetAsString(templateHeader.FieldByName(QStringLiteral("Title")).AsString());
    templateLines.FieldByName(QStringLiteral("Line Type")).SetAsInteger(SubTemplateLine);
}

void CopyTemplateLines(const vdb::Table& sourceTemplateHeader, moxOrderedTable& templateLines, bool before)
{
    vdb::Bookmark firstCopy;
    {
        const moxUpdateScope quietLines(templateLines);
        // A second table on the same file keeps the range and the reading position apart from the
        // cursor that inserts the copies.
        vdb::Table source(*templateLines.GetDatabase(), templateLines.TableName());
        source.Open();
        const int owner = sourceTemplateHeader.FieldByName(TransactionNumber).AsInteger();
        source.SetRange({owner}, {owner});
        bool first = true;
        for (source.First(); !source.Eof(); source.Next()) {
            if (first && before)
                templateLines.InsertBefore();
            else
                templateLines.InsertAfter();
            templateLines.Edit();
            for (int i = 0; i < source.FieldCount(); ++i) {
                const vdb::Field& from = source.Fields(i);
                // These fields give the new line its identity, owner and place, so they are left
                // as the insert set them.
                if (from.FieldName() == TransactionNumber ||
                    from.FieldName() == QLatin1String("Owner Transaction Number") ||
                    from.FieldName() == QLatin1String("Sequence Number"))
                    continue;
                vdb::Field& to = templateLines.Fields(i);
                if (to.IsBlob())
                    to.CopyBlobFrom(from);
                else
                    to.SetAsVariant(from.AsVariant());
            }
            templateLines.Post();
            if (first)
                firstCopy = templateLines.GetBookmark();
            first = false;
        }
    }
    templateLines.Refresh();
    if (!firstCopy.IsNull() && templateLines.BookmarkValid(firstCopy))
        templateLines.GotoBookmark(firstCopy);
}

namespace {

// Searches depth first from the header under the cursor. Unlike the path in Expansion, visited is
// never trimmed: a template searched once without a hit needs no second search, and loops end
// there too.
bool ContainsTemplate(moxTable& templateHeaders, const QString& name, std::set<int>& visited)
{
    if (templateHeaders.FieldByName(TemplateShortName).AsString().compare(name, Qt::CaseInsensitive) == 0)
        return true;
    if (!visited.insert(templateHeaders.FieldByName(TransactionNumber).AsInteger()).second)
        return false;
    std::vector<QString> subTemplates;
    {
        TemplateLinesOf lines(*templateHeaders.GetDatabase(), templateHeaders);
        for (lines.Lines().First(); !lines.Lines().Eof(); lines.Lines().Next()) {
            if (lines.Lines().FieldByName(QStringLiteral("Line Type")).AsInteger() == SubTemplateLine)
                subTemplates.push_back(lines.Lines().FieldByName(QStringLiteral("Sub Template Short Name")).AsString());
        }
    }
    for (const QString& sub : subTemplates) {
        if (sub.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        // The lookup and the recursion move the shared cursor, so it is put back after each
        // sub-template, also when the name was found.
        const vdb::Bookmark position = templateHeaders.GetBookmark();
        bool found = false;
        if (templateHeaders.Locate(TemplateShortName, sub, {.caseInsensitive = true}))
            found = ContainsTemplate(templateHeaders, name, visited);
        if (templateHeaders.BookmarkValid(position))
            templateHeaders.GotoBookmark(position);
        if (found)
            return true;
    }
    return false;
}

} // namespace

// Expects the cursor on the candidate sub-template; name is the template that is to hold it. If
// Lunch holds Drinks and Drinks holds Banquet, Lunch is refused for Banquet, and also for Lunch
// itself, in upper or lower case.
bool SubTemplateAllowed(moxTable& templateHeaders, const QString& name)
{
    std::set<int> visited;
    return !ContainsTemplate(templateHeaders, name, visited);
}
