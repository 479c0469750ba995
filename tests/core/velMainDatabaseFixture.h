#pragma once

#include "catalog/CatalogHooks.h"
#include "clients/ClientHooks.h"
#include "components/data/mxTable.h"
#include "core/VelmoraGlobals.h"
#include "core/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "rooms/RoomBookHooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vtest {

// The files of one new site, made once per test program: making the tables and code-list files is
// the slow part, so tests copy them.
inline QString NewSiteDirectory()
{
    static QTemporaryDir site;
    static const bool made = [] {
        vdb::AliasFile aliases(site.filePath(QStringLiteral("aliases.ini")));
        aliases.SetAlias(QStringLiteral("Velmora"), site.path());
        TMainDatabase module(aliases, QStringList{});
        return true;
    }();
    return made ? site.path() : QString();
}

// A new site: an alias whose path ends with a separator, the module opened on it with the
// subsystems' hooks installed as the program does, the site settings restored afterwards, today
// fixed.
class MainDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        InstallRoomBookHooks();
        InstallCatalogHooks();
        InstallClientHooks();
        const QDir site(NewSiteDirectory());
        for (const QString& file : site.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(site.filePath(file), m_dir.filePath(file)));
        m_savedSettings = VelmoraGlobals::Instance();
        m_aliases = std::make_unique<vdb::AliasFile>(m_dir.filePath(QStringLiteral("aliases.ini")));
        m_aliases->SetAlias(QStringLiteral("Velmora"), m_dir.path() + QStringLiteral("/"));
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
    }

    void TearDown() override
    {
        m_forms.clear();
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
    vbase::FixedClock m_clock{vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30)};
    VelmoraGlobals m_savedSettings;
    std::unique_ptr<vdb::AliasFile> m_aliases;
    std::unique_ptr<TMainDatabase> m_module;
    std::vector<std::unique_ptr<moxTable>> m_forms;
};

} // namespace vtest
