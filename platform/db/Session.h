#pragma once

#include "platform/db/Database.h"
#include "platform/db/LostRecords.h"

#include <QString>
#include <memory>
#include <vector>

namespace vdb {

class SessionDirectory;

// A named set of open databases, so that a table made at run time finds its database by session
// name and database name. Names match without regard to letter case; the default session has the
// empty name and always exists.
//
// A named session has its own private work directory, "<name>-<n>" in the per-user base directory,
// n the first number from firstPrivateNumber on that no running copy of the program holds; it is
// removed with the session. Its databases are connections of their own, so two sessions on one
// directory are independent programs to each other: their cursors, record locks and exclusive
// opens do not mix.
class Session final {
public:
    // Registers the session in the process.
    explicit Session(QString name, int firstPrivateNumber = 1);
    ~Session();

    static Session& Default();
    static Session* Find(const QString& name); // empty name: the default session

    const QString& Name() const { return m_name; }
    QString PrivateDirectory() const;   // empty for the default session
    int PrivateDirectoryNumber() const; // 0 for the default session

    // The user name its databases register, from now on (those open already included); the
    // account name until set.
    void SetUserName(const QString& userName);
    // Every session of the program takes the name (the log-in's), so the program's form and report
    // connections count and show as one user to the others.
    static void SetProgramUserName(const QString& userName);
    // Opens the database under that name; a database of that name already open is returned as
    // it is when its location is the same, else DatabaseError.
    Database& OpenDatabase(const QString& databaseName, const DatabaseLocation& location);
    Database* FindDatabase(const QString& databaseName) const;
    // Closes it; tables still open on it must have been closed first.
    void CloseDatabase(const QString& databaseName);
    // Every database of the session connects again (Database::Reconnect); returns the records of
    // all of them whose locks other programs took meanwhile (TakeLostRecords).
    std::vector<LostRecord> Reconnect();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    QString m_name;
    std::unique_ptr<SessionDirectory> m_privateDirectory; // outlives the databases
    QString m_userName;
    std::vector<std::unique_ptr<Database>> m_databases;
};

} // namespace vdb
