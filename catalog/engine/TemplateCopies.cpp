/*
 * Copies a catalog template, header and lines, under a new name. CopyTemplate finds the source
 * through its own cursor, settles the name with FirstFreeCopyName and notes the source's line
 * rows, all before it writes anything. Inside one transaction it then posts the header, whose new
 * number the copied lines need as owner, and the lines after it. An exception on the way cancels
 * open edits and rolls back.
 */
#include "catalog/engine/TemplateCopies.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Database.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"

#include <vector>

namespace vcatalog {

namespace {

using vfields::OwnerTransactionNumber;
using vfields::TemplateShortName;
using vfields::TransactionNumber;

bool NameTaken(moxTable& headers, const QString& name)
{
    // The search runs on a second cursor, because headers has to stay on the template being
    // copied.
    moxTable search(*headers.GetDatabase(), headers.TableName());
    search.Open();
    // As the template editor checks a name: "DINNER (1)" is taken by "Dinner (1)".
    return search.Locate(TemplateShortName, name, vdb::LocateOptions{.caseInsensitive = true});
}

} // namespace

QString CopyName(const QString& source, int n, int width)
{
    // The suffix takes the digits of n plus three characters: space and two brackets. "Dinner
    // Buffet" in width 10 is cut to 6 characters for n = 1, giving "Dinner (1)", and to 5 for n =
    // 10, giving "Dinne (10)".
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    const int digits = int(QString::number(n).size());
    return source.left(std::max(0, width - (digits + 3))) + suffix;
}

QString FirstFreeCopyName(const QString& source, int width, const std::function<bool(const QString&)>& taken)
{
    // The loop has no upper bound and ends only when taken returns false.
    for (int n = 1;; ++n) {
        const QString name = CopyName(source, n, width);
        if (!taken(name))
            return name;
    }
}

int CopyTemplate(moxTable& headers)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = *headers.GetDatabase();
    moxTable source(db, headers.TableName());
    source.Open();
    if (!source.Locate(TransactionNumber, headers.FieldByName(TransactionNumber).AsInteger()))
        return 0;
    const int sourceNumber = source.FieldByName(TransactionNumber).AsInteger();
    const QString name = FirstFreeCopyName(source.FieldByName(TemplateShortName).AsString(),
                                           source.FieldByName(TemplateShortName).Size(),
                                           [&](const QString& candidate) { return NameTaken(headers, candidate); });

    moxTable lines(db, module.TemplateLines.TableName());
    UseCentralRules(lines, module.TemplateLines);
    lines.Open();
    // The rows are listed before any copy is appended, so the loop that writes to the same table
    // can't meet its own new lines.
    std::vector<vdb::Bookmark> sourceLines;
    {
        moxTable reader(db, module.TemplateLines.TableName());
        reader.Open();
        reader.SetRange({sourceNumber}, {sourceNumber});
        for (reader.First(); !reader.Eof(); reader.Next())
            sourceLines.push_back(reader.GetBookmark());
    }

    vdb::Transaction transaction(db);
    // Declared after transaction and so destroyed before it: the rollback still has a live
    // transaction to work on.
    const vbase::OnFailure undo([&] {
        if (headers.Editing())
            headers.Cancel();
        if (lines.Editing())
            lines.Cancel();
        transaction.Rollback();
        headers.Refresh();
    });
    headers.Insert();
    TMainDatabase::CopyRecordFields(source, headers);
    // CopyRecordFields brought the source's number along. It is zeroed here, and the copy's own
    // number is read only after Post.
    headers.FieldByName(TransactionNumber).SetAsInteger(0);
    for (const char* stamp : {"Created By", "Created On"})
        if (vdb::Field* field = headers.FindField(QString::fromLatin1(stamp)))
            field->Clear();
    headers.FieldByName(TemplateShortName).SetAsString(name);
    headers.Post();
    const int copy = headers.FieldByName(TransactionNumber).AsInteger();
    moxTable reader(db, module.TemplateLines.TableName());
    reader.Open();
    for (const vdb::Bookmark& row : sourceLines) {
        reader.GotoBookmark(row);
        lines.Append();
        TMainDatabase::CopyRecordFields(reader, lines);
        lines.FieldByName(TransactionNumber).SetAsInteger(0);
        // Ties the line to the new header instead of the source's.
        lines.FieldByName(OwnerTransactionNumber).SetAsInteger(copy);
        for (const char* stamp : {"Created By", "Created On"})
            if (vdb::Field* field = lines.FindField(QString::fromLatin1(stamp)))
                field->Clear();
        lines.Post();
    }
    transaction.Commit();
    headers.Refresh();
    headers.Locate(TransactionNumber, copy);
    return copy;
}

bool LinesMayBeCopiedInto(moxTable& headers, const QString& target)
{
    return SubTemplateAllowed(headers, target);
}

} // namespace vcatalog
