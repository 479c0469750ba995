#pragma once

#include <QString>

namespace vdb {

// Where a database lives: its site directory (settings and code lists beside the tables) and,
// for a database on a PostgreSQL server, the libpq connection string or URI of that database.
// Without a server the tables are in the directory's own file.
struct DatabaseLocation {
    DatabaseLocation(QString siteDirectory = {}, QString serverConnection = {})
        : directory(std::move(siteDirectory)), server(std::move(serverConnection))
    {
    }

    bool OnServer() const { return !server.isEmpty(); }
    bool operator==(const DatabaseLocation&) const = default;

    QString directory;
    QString server;
};

} // namespace vdb
