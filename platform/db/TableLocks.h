#pragma once

#include <QString>

#include <map>
#include <memory>

namespace vdb {

class LockFile;

enum class TableOpenMode { Shared, Exclusive };

// Open modes of tables across processes, one object per session: every open cursor holds its table
// shared, an exclusive open (a whole-database utility) holds it alone. Opens of one session never
// refuse each other; another session's, in this process or another, are refused while they
// conflict. The locks are byte ranges of a lock file in the database directory, so the OS frees
// them when a process dies. Table names are matched by stem, letter case ignored.
class TableLocks final {
public:
    class Hold;

    explicit TableLocks(const QString& databaseDirectory);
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

    std::unique_ptr<LockFile> m_file;
    std::map<QString, Opens> m_opens;   // by lower-case stem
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
