/*
 * Holds the rules for storing report layouts: the rights that guard them, names within a class,
 * the fields stamped on a row and the carrying of a rename into the report defaults. The functions
 * keep no state and work on the caller's cursor or database. A form checks NameTaken first and
 * calls StampRow once the row has its final name, before posting.
 */
#include "reporting/engine/velRepLayoutRules.h"

#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace vlayouts {

namespace {

const QString ClassField = QStringLiteral("Report Class");
const QString NameField = QStringLiteral("Report Name");
const QString NumberField = QStringLiteral("Transaction Number");

} // namespace

QString RightsArea(const QString& reportClass)
{
    return reportClass.compare(QLatin1String(LetterheadsClass), Qt::CaseInsensitive) == 0
               ? QStringLiteral("Report Letterheads")
               : QStringLiteral("Blank Reports");
}

bool HasRight(const QString& reportClass, int level)
{
    return UserHasRight(RightsArea(reportClass), quint8(level));
}

QString UniqueName(const QString& reportClass, const QString& reportName)
{
    // Class "Blank" and name "Invoice" give "Blank:Invoice". PrintStickOnNote builds the same form
    // itself to load a layout, so the separator must change in both places.
    return reportClass + QLatin1Char(':') + reportName;
}

bool NameTaken(vdb::Table& lookups, const QString& reportClass, const QString& reportName, int ownNumber)
{
    // Refreshing first lets the search see rows posted through other cursors.
    lookups.Refresh();
    if (!lookups.Locate(ClassField + QLatin1Char(';') + NameField, {reportClass, reportName.trimmed()},
                        {.caseInsensitive = true}))
        return false;
    const int found = lookups.FieldByName(NumberField).AsInteger();
    // Finding the row being edited is no clash, and a row numbered below 1 does not count as
    // taken.
    return found >= 1 && found != ownNumber;
}

void StampRow(vdb::Table& row, const QString& reportClass, const QString& defaultIndex)
{
    row.FieldByName(ClassField).SetAsString(reportClass);
    if (defaultIndex.isEmpty())
        row.FieldByName(QStringLiteral("Default Index")).Clear();
    else
        row.FieldByName(QStringLiteral("Default Index")).SetAsString(defaultIndex);
    // The name is read back from the row, so "Report Name" must be set before this call.
    row.FieldByName(QStringLiteral("Unique Name"))
        .SetAsString(UniqueName(reportClass, row.FieldByName(NameField).AsString()));
}

void KeepCopiesInRange(vdb::Table& row)
{
    vdb::Field& copies = row.FieldByName(QStringLiteral("Copies"));
    // Null is tested before the number is read. Values are reset, not clamped: 100 becomes 1, not
    // 99.
    if (copies.IsNull() || copies.AsInteger() < 1 || copies.AsInteger() > 99)
        copies.SetAsInteger(1);
}

bool IsReadOnly(const vdb::Table& row)
{
    return row.FieldByName(QStringLiteral("Read Only")).AsBoolean();
}

bool FindTemplateRow(vdb::Table& lookups)
{
    lookups.Refresh();
    return lookups.Locate(ClassField + QLatin1Char(';') + NameField,
                          {QString::fromLatin1(TemplateClass), QString::fromLatin1(TemplateName)},
                          {.caseInsensitive = true});
}

int CarryRename(vdb::Database& database, const QString& reportClass, const QString& oldName, const QString& newName)
{
    // The comparison is exact, so a change of case alone, "invoice" to "Invoice", still runs the
    // update.
    if (oldName == newName)
        return 0;
    vdb::Query query(database);
    query.SetSql(QStringLiteral("UPDATE ReportDefaults SET \"Report Name\" = :New "
                                "WHERE \"Report Class\" = :Class AND \"Report Name\" = :Old"));
    query.SetParam(QStringLiteral("New"), newName);
    query.SetParam(QStringLiteral("Class"), reportClass);
    query.SetParam(QStringLiteral("Old"), oldName);
    query.ExecSql();
    return query.RowsAffected();
}

} // namespace vlayouts
