/*
 * Keeps one session from using a table while another has it to itself. The opens of one session
 * are counted per table and covered by a single storage lock, taken at the first open, converted
 * when the counts call for the other kind, and freed at the last release. Each successful Open
 * gives a Hold, whose release or destruction takes that open off the counts again.
 */
#include "platform/db/TableLocks.h"

#include "platform/db/Errors.h"
#include "platform/db/Schema.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <fcntl.h>

#include <utility>

namespace vdb {
namespace {

// One byte of the lock file per key.
class FileKeyLocks final : public KeyLocks {
public:
    explicit FileKeyLocks(LockFile file) : m_file(std::move(file)) {}
    bool TryLock(LockKind kind, qint64 key) override { return m_file.TryLock(kind, off_t(key), 1); }
    void Unlock(qint64 key) override { m_file.Unlock(off_t(key), 1); }
    std::optional<LockKind> Conflict(LockKind kind, qint64 key) const override
    {
        return m_file.Conflict(kind, off_t(key), 1);
    }

private:
    LockFile m_file;
};

// One exclusive open makes the session's lock exclusive, however many shared ones stand beside it:
// 3 shared and 1 exclusive give Exclusive.
LockKind KindOf(int exclusive)
{
    return exclusive > 0 ? LockKind::Exclusive : LockKind::Shared;
}

} // namespace

TableLocks::TableLocks(const QString& databaseDirectory)
{
    const QString path = databaseDirectory + QStringLiteral("/.tables.lock");
    // The mask leaves just read and write bits, so a directory mode of 0770 asks for 0660 on a new
    // lock file.
    std::optional<LockFile> file = LockFile::Open(path, O_RDWR | O_CREAT, DirectoryMode(databaseDirectory) & 0666);
    if (!file)
        throw DatabaseError(QStringLiteral("Cannot open the table lock file %1").arg(path));
    m_locks = std::make_unique<FileKeyLocks>(std::move(*file));
}

TableLocks::TableLocks(std::unique_ptr<KeyLocks> locks) : m_locks(std::move(locks))
{
}

TableLocks::~TableLocks() = default;

qint64 TableLocks::Offset(const QString& key)
{
    const auto [it, added] = m_offsets.try_emplace(key, 0);
    if (added) {
        // The same key in every process: a stable 63-bit hash, never Qt's per-process seeded one.
        const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
        // The shift clears the sign bit, so the key is never negative: eight leading bytes of 0xFF
        // give 0x7FFFFFFFFFFFFFFF.
        it->second = static_cast<qint64>(qFromBigEndian<quint64>(digest.constData()) >> 1);
    }
    return it->second;
}

const QString& TableLocks::KeyOf(const QString& tableName)
{
    const auto [it, added] = m_keys.try_emplace(tableName);
    if (added)
        it->second = TableStem(tableName).toLower();
    return it->second;
}

TableLocks::Hold TableLocks::Open(const QString& tableName, TableOpenMode mode)
{
    const QString& key = KeyOf(tableName);
    const auto opens = m_opens.try_emplace(key).first;
    const Opens before = opens->second;
    Opens after = before;
    (mode == TableOpenMode::Exclusive ? after.exclusive : after.shared) += 1;
    const LockKind wanted = KindOf(after.exclusive);
    const bool held = before.shared + before.exclusive > 0;
    // The lock is touched at the first open or when the kind changes. With one shared open, a
    // second shared one just counts up, while an exclusive one asks to convert.
    if (!held || KindOf(before.exclusive) != wanted) {
        const qint64 offset = Offset(key);
        while (!m_locks->TryLock(wanted, offset)) {
            const std::optional<LockKind> holder = m_locks->Conflict(wanted, offset);
            if (!holder)
                continue; // released between the two calls
            // An entry made by this call goes again; one that counts earlier opens must remain for
            // their releases.
            if (!held)
                m_opens.erase(opens);
            throw DatabaseError((holder == LockKind::Exclusive
                                     ? QStringLiteral("Table %1 is opened exclusively by another user.")
                                     : QStringLiteral("Table %1 is in use by another user."))
                                    .arg(tableName));
        }
    }
    // Counted only once the lock is held, so a refused open leaves the earlier counts as they
    // were.
    opens->second = after;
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
    const qint64 offset = Offset(key);
    // Unlocking or downgrading our own range cannot be refused; the descriptor's close would
    // drop the lock at the latest.
    try {
        if (opens.shared + opens.exclusive == 0) {
            // Erased before the unlock, so that if it throws no count is left and the next Open
            // takes the lock afresh.
            m_opens.erase(found);
            m_locks->Unlock(offset);
        } else if (wasExclusive && opens.exclusive == 0) {
            // Shared opens outlive the last exclusive one: going from 2 shared and 1 exclusive to
            // 2 and 0 lets other sessions share the table again.
            m_locks->TryLock(LockKind::Shared, offset);
        }
    } catch (const std::exception&) {
    }
}

TableLocks::Hold::Hold(TableLocks* owner, QString key, TableOpenMode mode)
    : m_owner(owner), m_key(std::move(key)), m_mode(mode)
{
}

TableLocks::Hold::Hold(Hold&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_key(std::move(other.m_key)), m_mode(other.m_mode)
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
    // The owner is cleared before the call, so a second Release, or the destructor after one, does
    // nothing.
    if (m_owner)
        std::exchange(m_owner, nullptr)->Release(m_key, m_mode);
}

} // namespace vdb
