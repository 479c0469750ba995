#include "platform/db/LostRecords.h"

#include "platform/db/Database.h"
#include "platform/db/IndexOrder.h"
#include "platform/db/RowLocks.h"
#include "platform/db/Values.h"

namespace vdb {
namespace {

LostRecord Describe(Database& db, const LostRecordLock& lock)
{
    LostRecord record{lock.tableStem, QStringLiteral("row %1").arg(lock.rowId), lock.userName};
    const TableDef* def = db.FindTable(lock.tableStem);
    if (!def)
        return record;
    record.tableName = def->fileName;
    if (def->primaryKey.isEmpty())
        return record;
    Backend& storage = db.Storage();
    QStringList columns;
    for (const QString& field : def->primaryKey)
        columns << storage.Quote(field);
    const std::unique_ptr<Statement> read = storage.Prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(columns.join(QStringLiteral(", ")), storage.Quote(TableStem(def->fileName)), storage.RowIdColumn()));
    read->Bind(1, lock.rowId);
    if (!read->Step())
        return record;
    QStringList parts;
    for (int i = 0; i < def->primaryKey.size(); ++i) {
        const FieldDef& field = def->fields[std::size_t(FieldPosition(*def, def->primaryKey[i]))];
        parts << field.name + QLatin1Char(' ') + FromStored(field.type, read->Column(i)).AsString();
    }
    record.key = parts.join(QStringLiteral(", "));
    return record;
}

} // namespace

std::vector<LostRecord> TakeLostRecords(Database& db)
{
    std::vector<LostRecord> lost;
    for (const LostRecordLock& lock : db.RowLocks().TakeLost())
        lost.push_back(Describe(db, lock));
    return lost;
}

} // namespace vdb
