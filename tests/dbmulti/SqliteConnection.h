/*
 * Opens or creates an SQLite database file, runs SQL whose result rows are dropped, and turns a
 * failure into an exception. The object owns its handle; callers may borrow it through Handle()
 * but must not close it.
 */
#pragma once

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

// The tests' own connection to a database file, set up as the engine sets up its own.
class SqliteConnection final {
public:
    explicit SqliteConnection(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        // Set before the first statement, so that the switch to WAL can already wait up to 10,000
        // ms for another connection's lock.
        sqlite3_busy_timeout(m_handle, 10000);
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = FULL");
    }
    ~SqliteConnection() { sqlite3_close_v2(m_handle); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Handle() const { return m_handle; }

    void Exec(const std::string& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The text is copied before SQLite's buffer is freed.
            const std::string text = message ? message : "";
            sqlite3_free(message);
            throw std::runtime_error(sql + ": " + text);
        }
    }

private:
    sqlite3* m_handle = nullptr;
};
