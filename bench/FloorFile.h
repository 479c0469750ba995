#pragma once

#include <QString>
#include <sqlite3.h>

#include <stdexcept>

namespace vbench {

// The file a benchmark's floor works on through the SQLite C API alone, with the engine's pragmas
// (write-ahead log, a full sync at each commit); any failure raises std::runtime_error.
class FloorFile {
public:
    explicit FloorFile(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error("floor open failed");
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
    }
    ~FloorFile() { sqlite3_close(m_db); }
    FloorFile(const FloorFile&) = delete;
    FloorFile& operator=(const FloorFile&) = delete;

protected:
    void Exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return stmt;
    }
    // Runs a statement that returns no row, and resets it for the next bindings.
    void Done(sqlite3_stmt* stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace vbench
