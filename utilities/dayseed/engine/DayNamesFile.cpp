/*
 * Finds the day-names table a path stands for and refills it. A path's folder gives the site
 * database and its file name the table in it. CreateDayNames checks the structure, asks for
 * consent, then empties and writes the table through DayNameWriter in one transaction. The text
 * functions word the outcomes for the user.
 */
#include "utilities/dayseed/engine/DayNamesFile.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "rooms/tables/velRoomTables.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace vdayseed {

namespace {

const QString DayNamesFileName = QStringLiteral("SpecialDays.db");

// Only the folder of the path is used here; callers pass the file name on as the table name.
std::unique_ptr<vdb::Database> OpenSiteDatabase(const QFileInfo& file)
{
    return std::make_unique<vdb::Database>(vdb::DatabaseLocation(file.absolutePath()), QStringLiteral("Work"),
                                           QStringLiteral("Dayseed"));
}

// Relies on RoomTables having an entry with this file name, in upper or lower case.
const vdb::TableDef& DayNamesDefinition()
{
    const auto& tables = RoomTables();
    const auto found = std::find_if(tables.begin(), tables.end(), [](const vdb::TableDef& def) {
        return def.fileName.compare(DayNamesFileName, Qt::CaseInsensitive) == 0;
    });
    return *found;
}

// The same fields, by name and type, in the same order.
bool HasDayNamesStructure(const vdb::TableDef& table)
{
    const auto& expected = DayNamesDefinition().fields;
    // With both ends given, std::equal also compares the lengths, so a missing or extra field
    // fails as well. Only type and name count, and the case of the name does not.
    return std::equal(table.fields.begin(), table.fields.end(), expected.begin(), expected.end(),
                      [](const vdb::FieldDef& a, const vdb::FieldDef& b) {
                          return a.type == b.type && a.name.compare(b.name, Qt::CaseInsensitive) == 0;
                      });
}

} // namespace

bool DayNamesTableExists(const QString& path)
{
    const QFileInfo file(path);
    // The database file is looked for first, so that no database is opened in a folder without
    // one.
    if (file.fileName().isEmpty() || !QFileInfo::exists(QDir(file.absolutePath()).filePath(vdb::Database::FileName)))
        return false;
    return OpenSiteDatabase(file)->TableExists(file.fileName());
}

QString DayNamesPathOf(const QString& chosen)
{
    // An empty path would otherwise be looked up as a file; returned as it is, it still means that
    // nothing was chosen.
    if (chosen.isEmpty())
        return chosen;
    const QFileInfo file(chosen);
    if (file.isDir())
        return QDir(file.absoluteFilePath()).filePath(DayNamesFileName);
    // Choosing the database file means the table beside it: its name is replaced by SpecialDays.db
    // in the same folder.
    if (file.fileName().compare(QLatin1String(vdb::Database::FileName), Qt::CaseInsensitive) == 0)
        return QDir(file.absolutePath()).filePath(DayNamesFileName);
    return chosen;
}

CreateOutcome CreateDayNames(const CreateRequest& request)
{
    const QFileInfo file(request.path);
    const auto db = OpenSiteDatabase(file);
    // Checked before the question is asked, so nobody is asked to confirm emptying a table that
    // will be refused.
    if (!HasDayNamesStructure(db->Definition(file.fileName())))
        return CreateOutcome::NotDayNames;
    // Without a callback the answer counts as yes. Nothing has been changed up to here, so
    // declining needs no rollback.
    if (request.confirmEmpty && !request.confirmEmpty())
        return CreateOutcome::Declined;
    vdb::Table table(*db, file.fileName());
    table.SetExclusive(true);
    db->BeginTransaction();
    try {
        table.EmptyTable();
        // With no set the table stays empty, and that is committed as a result too.
        if (request.set != HolidaySet::None) {
            table.Open();
            DayNameWriter writer(table, request.startYear, request.endYear);
            writer.OnRuleStarted = request.onRuleStarted;
            writer.OnRuleDone = request.onRuleDone;
            writer.AddHolidays(request.set);
            table.Close();
        }
        db->Commit();
    } catch (...) {
        // Reached from a failure at any step, also before Open or after Close, and when one of the
        // request's callbacks throws while the rules run. The table is closed before the rollback,
        // and the error goes on to the caller.
        table.Close();
        db->Rollback();
        throw;
    }
    return CreateOutcome::Written;
}

QString NotDayNamesText(const QString& path)
{
    return QStringLiteral("%1 is not a day names table (Date, Name, Notes); it was left as it was.").arg(path);
}

QString MissingTableText(const QString& path)
{
    const QFileInfo file(path);
    // The same file test as in DayNamesTableExists, so the text names the condition that failed
    // there.
    if (!QFileInfo::exists(QDir(file.absolutePath()).filePath(QLatin1String(vdb::Database::FileName))))
        return QStringLiteral("%1 has no site database: choose the %2 file of a site's database folder.")
            .arg(file.absolutePath(), QLatin1String(vdb::Database::FileName));
    return QStringLiteral("The site database in %1 has no table %2.").arg(file.absolutePath(), file.fileName());
}

QString ConfirmEmptyText(const QString& path)
{
    return QStringLiteral("Every row of the day names table %1 is deleted before the days are written. "
                          "Is this what you want?")
        .arg(path);
}

} // namespace vdayseed
