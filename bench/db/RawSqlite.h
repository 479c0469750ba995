#pragma once

#include "platform/db/Collation.h"

#include <QString>
#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>

namespace vbench {

// The same SQLite file through the C API alone: statements prepared once, the engine's collations.
class RawSqlite final {
public:
    explicit RawSqlite(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("raw open failed");
        sqlite3_busy_timeout(m_db, 5000);
        sqlite3_create_collation_v2(m_db, "vtext", SQLITE_UTF8, nullptr, &Compare<false>, nullptr);
        sqlite3_create_collation_v2(m_db, "vtext_nocase", SQLITE_UTF8, nullptr, &Compare<true>, nullptr);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
    }
    ~RawSqlite()
    {
        for (auto& [sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // Grows the write-ahead log to at least that many bytes, as a day's work leaves it: SQLite
    // never shrinks it, and a commit that grows the file costs the file system a journal commit
    // that one writing into it does not.
    void GrowLog(qint64 bytes)
    {
        Exec("CREATE TABLE bench_log_room (b BLOB)");
        Exec(("INSERT INTO bench_log_room VALUES (zeroblob(" + std::to_string(bytes) + "))").c_str());
        Exec("DROP TABLE bench_log_room");
    }
    // Checkpoints the whole log and waits for its readers, so that the next commit writes it from
    // its start.
    void RestartLog()
    {
        int frames = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_RESTART, &frames, &copied) != SQLITE_OK ||
            frames != copied)
            throw std::runtime_error(std::string("log restart failed: ") + sqlite3_errmsg(m_db));
    }

    // Prepared once; each use starts with Reset.
    sqlite3_stmt* Statement(const QString& sql)
    {
        sqlite3_stmt*& stmt = m_statements[sql];
        if (!stmt && sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                                        nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return stmt;
    }
    static sqlite3_stmt* Reset(sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        return stmt;
    }
    // Ends the read transactions of statements left on a row, so this connection can write.
    void ResetAll()
    {
        for (auto& [sql, stmt] : m_statements)
            sqlite3_reset(stmt);
    }
    void Done(sqlite3_stmt* stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    // Every column of the row as text, as a cursor's fields would give it.
    static qint64 ReadColumns(sqlite3_stmt* stmt, int from = 0)
    {
        qint64 sum = 0;
        for (int i = from; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            sum += text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)).size() : 0;
        }
        return sum;
    }

private:
    template <bool NoCase>
    static int Compare(void*, int aLength, const void* a, int bLength, const void* b)
    {
        return vdb::CompareText(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength, NoCase);
    }

    sqlite3* m_db = nullptr;
    std::map<QString, sqlite3_stmt*> m_statements;
};

} // namespace vbench
