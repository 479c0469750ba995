#pragma once

#include "platform/db/DatabaseLocation.h"
#include "platform/db/PgConnection.h"
#include "tests/support/PgTestServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>

namespace vtest {

// The storages every case of the dataset engine runs on.
enum class Storage { Sqlite, Postgres };

inline auto Storages()
{
    return ::testing::Values(Storage::Sqlite, Storage::Postgres);
}

inline std::string StorageName(Storage storage)
{
    return storage == Storage::Sqlite ? "Sqlite" : "Postgres";
}

// Names the cases "Sqlite" / "Postgres", or "<case>_Sqlite" with a table of cases.
struct CaseName {
    std::string operator()(const ::testing::TestParamInfo<Storage>& info) const { return StorageName(info.param); }
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Storage, Case>>& info) const
    {
        return std::string(std::get<1>(info.param).name) + '_' + StorageName(std::get<0>(info.param));
    }
};

// A fresh database of that storage for the site directory: on PostgreSQL a new database of the
// test server. None when the server cannot run here (UnavailableReason says why).
inline std::optional<vdb::DatabaseLocation> NewTestDatabase(Storage storage, const QString& directory)
{
    if (storage == Storage::Sqlite)
        return vdb::DatabaseLocation(directory);
    PgTestServer* server = PgTestServer::Instance();
    if (!server)
        return std::nullopt;
    return vdb::DatabaseLocation(directory, server->NewDatabase());
}

// A new site of that storage in the directory, without the cost of making one: what make makes
// at a location (a site's files and tables) is made once per CTest run under the name site, and
// each caller gets a copy of its own: the files copied into the directory, and on PostgreSQL a
// new database of the test server copied from the made one. None when the server cannot run.
std::optional<vdb::DatabaseLocation> NewSiteDatabase(Storage storage, const QString& directory, const QString& site,
                                                     const std::function<void(const vdb::DatabaseLocation&)>& make);

// Ends every other connection to the PostgreSQL database of the location, as a server restart or
// a lost network would.
inline void CutConnections(const vdb::DatabaseLocation& location)
{
    vdb::PgConnection killer(location.server);
    killer.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
}

} // namespace vtest
