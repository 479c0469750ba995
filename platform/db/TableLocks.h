#pragma once

#include "platform/db/LiveSessionLockFile.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace vdb {

enum class TableOpenMode { Shared, Exclusive };

// One lock per 63-bit key, shared or exclusive, that every other session on the storage sees and
// that goes with its holder's process (or connection). A held lock converts to the other kind.
class KeyLocks {
public:
    virtual ~KeyLocks() = default;
    virtual bool TryLock(LockKind kind, qint64 key) = 0;
    virtual void Unlock(qint64 key) = 0;
    // The kind of another session's lock that refuses kind, if any.
    virtual std::optional<LockKind> Conflict(LockKind kind, qint64 key) const = 0;
};

// Open modes of tables across processes, one object per session: every open cursor holds its table
// shared, an exclusive open (a whole-database utility) holds it alone. Opens of one session never
// refuse each other; another session's, in this process or another, are refused while they
// conflict. The locks are the storage's key locks (byte ranges of a lock file in the database
// directory, so the OS frees them when a process dies). Table names are matched by stem, letter
// case ignored.
class TableLocks final {
public:
    class Hold;

    explicit TableLocks(const QString& databaseDirectory);
    explicit TableLocks(std::unique_ptr<KeyLocks> locks);
    ~TableLocks();
    TableLocks(const TableLocks&) = delete;
    TableLocks& operator=(const TableLocks&) = delete;

    // Raises DatabaseError with "Table <name> is in use by another user." or
    // "Table <name> is opened exclusively by another user.". The hold must not outlive this object.
    [[nodiscard]] Hold Open(const QString& tableName, TableOpenMode mode);

private:
    struct Opens {
        int shared = 0;
        int exclusive = 0;
    };

    void Release(const QString& key, TableOpenMode mode) noexcept;
    const QString& KeyOf(const QString& tableName); // the lower-case stem, worked out once a name
    qint64 Offset(const QString& key);

    std::unique_ptr<KeyLocks> m_locks;
    std::map<QString, Opens> m_opens;    // by lower-case stem
    std::map<QString, qint64> m_offsets; // lock keys, hashed once per table
    std::map<QString, QString> m_keys;   // lower-case stems by the table names as given
};

// One open of a table; released on destruction.
class TableLocks::Hold final {
public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

    void Release() noexcept;
    bool Held() const { return m_owner != nullptr; }

private:
    friend class TableLocks;
    Hold(TableLocks* owner, QString key, TableOpenMode mode);

    TableLocks* m_owner = nullptr;
    QString m_key;
    TableOpenMode m_mode = TableOpenMode::Shared;
};

} // namespace vdb
