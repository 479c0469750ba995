#pragma once

#include "catalog/engine/CatalogHooks.h"
#include "clients/engine/ClientHooks.h"
#include "clients/engine/velClientSupport.h"
#include "clients/engine/velClientSupportFiles.h"
#include "components/data/mxTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/OrdersHooks.h"
#include "platform/base/DateTime.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookHooks.h"
#include "tests/support/TestStorage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vtest {

// The user holds only the areas given, with site security on.
inline void LogInWithRights(TMainDatabase& module, std::initializer_list<std::pair<const char*, int>> levels)
{
    QByteArray rights(255, 0);
    for (const auto& [area, level] : levels) {
        const int code = module.CodeLists().clSecurityFlags.IndexOfDescription(QString::fromLatin1(area));
        ASSERT_GE(code, 0) << area;
        rights[code] = char(level);
    }
    VelmoraGlobals::Instance().UseSecurity = true;
    SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann Smith", .Rights = rights});
}

// A new site with the client-support tables, as the start-up leaves it.
inline void MakeClientsSite(const vdb::DatabaseLocation& location)
{
    vdb::AliasFile aliases(location.directory + QStringLiteral("/aliases.ini"));
    aliases.SetAlias(QStringLiteral("Velmora"), location);
    TMainDatabase module(aliases, QStringList{});
    TcsFiles files(module);
}

// A new site on SQLite or PostgreSQL: the module opened on it with the subsystems' hooks and the
// client-support tables made as the start-up makes them, the site settings restored afterwards,
// today fixed at 14 May 2024.
class ClientsTest : public ::testing::TestWithParam<Storage> {
public:
    using Values = std::vector<std::pair<const char*, vbase::Variant>>;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A copy of the site made once per run.
        const std::optional<vdb::DatabaseLocation> location =
            NewSiteDatabase(GetParam(), m_dir.path(), QStringLiteral("clients"), MakeClientsSite);
        if (!location)
            GTEST_SKIP() << PgTestServer::UnavailableReason().toStdString();
        QFile ini(AliasFileName());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Velmora]\nPATH=" + m_dir.path().toUtf8() + "/\n");
        if (location->OnServer())
            ini.write("SERVER=" + location->server.toUtf8() + "\n");
        ini.close();
        InstallRoomBookHooks();
        InstallOrdersHooks();
        InstallCatalogHooks();
        InstallClientHooks();
        m_savedSettings = VelmoraGlobals::Instance();
        OpenModule();
    }

    void TearDown() override
    {
        CloseModule();
        VelmoraGlobals::Instance() = m_savedSettings;
    }

    // On PostgreSQL a row posted inside a transaction stays locked to its cursor until the commit,
    // so a second cursor of the same program cannot edit it meanwhile (a counter drawn twice in
    // one import): a fault of the server backend's record locks, reported for mending there.
    QString AliasFileName() const { return m_dir.filePath(QStringLiteral("aliases.ini")); }

    void OpenModule()
    {
        m_aliases = std::make_unique<vdb::AliasFile>(AliasFileName());
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_files = std::make_unique<TcsFiles>(*m_module);
    }

    // The tables go before the module, as they do in the program.
    void CloseModule()
    {
        m_forms.clear();
        m_files.reset();
        m_module.reset();
    }

    TMainDatabase& Module() { return *m_module; }
    vdb::Database& Db() { return m_module->db(); }

    // A form's own table on the file of the central table, which it names as its monitor.
    moxTable& FormTable(moxTable& central)
    {
        auto table = std::make_unique<moxTable>(Db(), central.TableName());
        table->SetMonitor(&central);
        table->Open();
        return *m_forms.emplace_back(std::move(table));
    }

    // A client table of a form.
    moxTable& ClientTable()
    {
        auto table = std::make_unique<moxTable>(Db(), Module().Clients.TableName());
        UseCentralClientRules(*table, Module());
        table->Open();
        return *m_forms.emplace_back(std::move(table));
    }

    // A client posted through the central rules; the table stays on it.
    moxTable& AddClient(moxTable& clients, const QString& companyName)
    {
        clients.Insert();
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(companyName);
        clients.Post();
        return clients;
    }

    // A row written straight to the file, without any rule.
    void StoreRow(const QString& fileName, const Values& values)
    {
        vdb::Table rows(Db(), fileName);
        rows.Open();
        rows.Insert();
        for (const auto& [name, value] : values)
            rows.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        rows.Post();
    }

    int RowCount(const QString& fileName, const char* field = nullptr, const vbase::Variant& value = {})
    {
        vdb::Table rows(Db(), fileName);
        rows.Open();
        if (!field)
            return rows.RecordCount();
        int count = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            count += rows.FieldByName(QString::fromLatin1(field)).AsVariant() == value ? 1 : 0;
        return count;
    }

    QTemporaryDir m_dir;
    vbase::FixedClock m_clock{vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30)};
    VelmoraGlobals m_savedSettings;
    std::unique_ptr<vdb::AliasFile> m_aliases;
    std::unique_ptr<TMainDatabase> m_module;
    std::unique_ptr<TcsFiles> m_files;
    std::vector<std::unique_ptr<moxTable>> m_forms;
};

} // namespace vtest
