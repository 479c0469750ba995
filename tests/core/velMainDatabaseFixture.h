#pragma once

#include "catalog/engine/CatalogHooks.h"
#include "clients/engine/ClientHooks.h"
#include "clients/engine/velClientSupportFiles.h"
#include "components/data/mxTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/OrdersHooks.h"
#include "platform/base/DateTime.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookHooks.h"
#include "tests/support/RunShared.h"
#include "tests/support/TestStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace vtest {

// Makes a new site at the location, as the program's first start on it does.
inline void MakeSite(const vdb::DatabaseLocation& location)
{
    vdb::AliasFile aliases(location.directory + QStringLiteral("/aliases.ini"));
    aliases.SetAlias(QStringLiteral("Velmora"), location);
    TMainDatabase module(aliases, QStringList{});
}

// The site every fixture of the central module starts from: making its tables and code-list files
// is the slow part, so it is made once per test run and copied.
inline const QString SiteName = QStringLiteral("main");

// The files of one new SQLite site, made once per test run: tests copy them.
inline QString NewSiteDirectory()
{
    return MadeOnce(RunDirectory(), SiteName + QStringLiteral("-sqlite"),
                    [](const QString& directory) { MakeSite(vdb::DatabaseLocation(directory)); });
}

// A new site of its own (a copy of the made one): an alias whose path ends with a separator, the
// module opened on it with the subsystems' hooks installed as the program does, the site settings
// restored afterwards, today fixed. Its tables are in the directory's file unless a fixture puts them on PostgreSQL;
// without a test server such a test is skipped. The alias file is saved, so a second program finds the site.
class MainDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const vdb::DatabaseLocation location = SiteLocation();
        if (SiteStorage() == vtest::Storage::Postgres && !location.OnServer())
            GTEST_SKIP() << PgTestServer::UnavailableReason().toStdString();
        InstallRoomBookHooks();
        InstallOrdersHooks();
        InstallCatalogHooks();
        InstallClientHooks();
        m_savedSettings = VelmoraGlobals::Instance();
        // A window that saves the site settings writes them into the site, not the working directory.
        VelmoraGlobals::Instance().DatabaseDirectory = m_dir.path();
        m_aliases = std::make_unique<vdb::AliasFile>(m_dir.filePath(QStringLiteral("aliases.ini")));
        m_aliases->SetAlias(QStringLiteral("Velmora"),
                            vdb::DatabaseLocation(m_dir.path() + QStringLiteral("/"), location.server));
        m_aliases->Save(); // a second program finds the same site
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_clientFiles = std::make_unique<TcsFiles>(*m_module);
    }

    // The storage of the site's tables; fixtures on both storages give their parameter.
    virtual vtest::Storage SiteStorage() const { return vtest::Storage::Sqlite; }

    // Where the site's tables are: the directory, or for PostgreSQL a new database of the test
    // server, copied from the made site at the first ask so that program copies forked before the
    // module opens reach it (the directory alone when there is no server).
    const vdb::DatabaseLocation& SiteLocation()
    {
        if (!m_location)
            m_location = vtest::NewSiteDatabase(SiteStorage(), m_dir.path(), SiteName, MakeSite)
                             .value_or(vdb::DatabaseLocation(m_dir.path()));
        return *m_location;
    }

    void TearDown() override
    {
        m_forms.clear();
        m_clientFiles.reset();
        m_module.reset();
        VelmoraGlobals::Instance() = m_savedSettings;
    }

    TMainDatabase& Module() { return *m_module; }
    vdb::Database& Db() { return m_module->db(); }

    // A form's own table on the file of the central table, which it names as its monitor; it goes
    // before the module does.
    moxTable* FormTable(moxTable& central)
    {
        auto table = std::make_unique<moxTable>(Db(), central.TableName());
        table->SetMonitor(&central);
        table->Open();
        return m_forms.emplace_back(std::move(table)).get();
    }

    // The counter's next draw gives value.
    void SetCounter(const QString& name, int value)
    {
        vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
        counters.Open();
        if (counters.Locate(QStringLiteral("Name"), name, {.caseInsensitive = true})) {
            counters.Edit();
        } else {
            counters.Insert();
            counters.FieldByName(QStringLiteral("Name")).SetAsString(name);
        }
        counters.FieldByName(QStringLiteral("Value")).SetAsInteger(value);
        counters.Post();
    }

    int RowCount(const QString& tableFileName)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        return rows.RecordCount();
    }

    QTemporaryDir m_dir;
    std::optional<vdb::DatabaseLocation> m_location;
    vbase::FixedClock m_clock{vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30)};
    VelmoraGlobals m_savedSettings;
    std::unique_ptr<vdb::AliasFile> m_aliases;
    std::unique_ptr<TMainDatabase> m_module;
    std::unique_ptr<TcsFiles> m_clientFiles;
    std::vector<std::unique_ptr<moxTable>> m_forms;
};

} // namespace vtest
