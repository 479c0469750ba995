#include "platform/db/TableLocks.h"

#include "platform/db/Errors.h"
#include "platform/db/LiveSessionLockFile.h"
#include "platform/db/Schema.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <fcntl.h>

#include <utility>

namespace vdb {
namespace {

// The same byte in every process: a stable 63-bit hash, never Qt's per-process seeded one.
off_t Offset(const QString& key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return static_cast<off_t>(qFromBigEndian<quint64>(digest.constData()) >> 1);
}

LockKind KindOf(int exclusive)
{
    return exclusive > 0 ? LockKind::Exclusive : LockKind::Shared;
}

} // namespace

TableLocks::TableLocks(const QString& databaseDirectory)
{
    const QString path = databaseDirectory + QStringLiteral("/.tables.lock");
    std::optional<LockFile> file = LockFile::Open(path, O_RDWR | O_CREAT, DirectoryMode(databaseDirectory) & 0666);
    if (!file)
        throw DatabaseError(QStringLiteral("Cannot open the table lock file %1").arg(path));
    m_file = std::make_unique<LockFile>(std::move(*file));
}

TableLocks::~TableLocks() = default;

TableLocks::Hold TableLocks::Open(const QString& tableName, TableOpenMode mode)
{
    const QString key = TableStem(tableName).toLower();
    const off_t offset = Offset(key);
    const Opens before = m_opens[key];
    Opens after = before;
    (mode == TableOpenMode::Exclusive ? after.exclusive : after.shared) += 1;
    const LockKind wanted = KindOf(after.exclusive);
    const bool held = before.shared + before.exclusive > 0;
    if (!held || KindOf(before.exclusive) != wanted) {
        while (!m_file->TryLock(wanted, offset, 1)) {
            const std::optional<LockKind> holder = m_file->Conflict(wanted, offset, 1);
            if (!holder)
                continue;   // released between the two calls
            if (!held)
                m_opens.erase(key);
            throw DatabaseError(
                (holder == LockKind::Exclusive ? QStringLiteral("Table %1 is opened exclusively by another user.")
                                               : QStringLiteral("Table %1 is in use by another user."))
                    .arg(tableName));
        }
    }
    m_opens[key] = after;
    return Hold(this, key, mode);
}

void TableLocks::Release(const QString& key, TableOpenMode mode) noexcept
{
    const auto found = m_opens.find(key);
    if (found == m_opens.end())
        return;
    Opens& opens = found->second;
    const bool wasExclusive = opens.exclusive > 0;
    (mode == TableOpenMode::Exclusive ? opens.exclusive : opens.shared) -= 1;
    const off_t offset = Offset(key);
    // Unlocking or downgrading our own range cannot be refused; the descriptor's close would
    // drop the lock at the latest.
    try {
        if (opens.shared + opens.exclusive == 0) {
            m_opens.erase(found);
            m_file->Unlock(offset, 1);
        } else if (wasExclusive && opens.exclusive == 0) {
            m_file->TryLock(LockKind::Shared, offset, 1);
        }
    } catch (const std::exception&) {
    }
}

TableLocks::Hold::Hold(TableLocks* owner, QString key, TableOpenMode mode)
    : m_owner(owner)
    , m_key(std::move(key))
    , m_mode(mode)
{
}

TableLocks::Hold::Hold(Hold&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr))
    , m_key(std::move(other.m_key))
    , m_mode(other.m_mode)
{
}

TableLocks::Hold& TableLocks::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        Release();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_key = std::move(other.m_key);
        m_mode = other.m_mode;
    }
    return *this;
}

TableLocks::Hold::~Hold()
{
    Release();
}

void TableLocks::Hold::Release() noexcept
{
    if (m_owner)
        std::exchange(m_owner, nullptr)->Release(m_key, m_mode);
}

} // namespace vdb
