/*
 * Computes lock keys from the stem and row id alone, so separate programs agree on them, and
 * numbers holders from an atomic counter.
 */
#include "platform/db/RowLocks.h"

#include "platform/db/Errors.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <atomic>

namespace vdb {

RowLockSet::Holder RowLockSet::NewHolder()
{
    static std::atomic<Holder> next{1};
    return next++;
}

qint64 RowLockSet::TableKey(const QString& tableStem)
{
    const QByteArray digest = QCryptographicHash::hash(tableStem.toLower().toUtf8(), QCryptographicHash::Sha256);
    const qint64 key = qint64(qFromBigEndian<quint32>(digest.constData()) & 0x7FFFFFFF);
    // 0 becomes 2 and 1 becomes 3; a zero table key would read as a cleared lock list entry.
    return key < 2 ? key + 2 : key;
}

qint64 RowLockSet::RowKey(qint64 rowId)
{
    // A larger id would spill into the table key's bits of the lock offset.
    if (rowId <= 0 || rowId > 0x7FFFFFFF)
        throw DatabaseError(QStringLiteral("Row %1 cannot be locked.").arg(rowId));
    return rowId;
}

} // namespace vdb
