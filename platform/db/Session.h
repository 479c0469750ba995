#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <memory>
#include <vector>

namespace vdb {

// A named set of open databases, so that a table made at run time finds its database by session
// name and database name. Names match without regard to letter case; the default session has the
// empty name and always exists.
class Session final {
public:
    explicit Session(QString name);   // registers the session in the process
    ~Session();

    static Session& Default();
    static Session* Find(const QString& name);   // empty name: the default session

    const QString& Name() const { return m_name; }
    // Opens the database under that name; a database of that name already open is returned as
    // it is when its directory is the same, else DatabaseError.
    Database& OpenDatabase(const QString& databaseName, const QString& directory);
    Database* FindDatabase(const QString& databaseName) const;
    // Closes it; tables still open on it must have been closed first.
    void CloseDatabase(const QString& databaseName);

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    QString m_name;
    std::vector<std::unique_ptr<Database>> m_databases;
};

} // namespace vdb
