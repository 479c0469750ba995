#pragma once

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/support/TestStorage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <tuple>
#include <type_traits>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vdbtest {

using vbase::Variant;
using vdb::FieldType;

using vtest::CaseName;
using vtest::Storage;
using vtest::Storages;

// A fresh database: a temporary directory, with its own database on the test server for
// PostgreSQL (skipped, saying why, when there is no server). Param is the storage, or the storage
// and a case of a table of cases.
template <typename Param = Storage>
class DbTestOn : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(Kind(), m_dir.path());
        if (!location)
            GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
        m_location = *location;
        m_db = std::make_unique<vdb::Database>(m_location, QStringLiteral("Work"));
    }

    Storage Kind() const
    {
        if constexpr (std::is_same_v<Param, Storage>)
            return this->GetParam();
        else
            return std::get<0>(this->GetParam());
    }
    const auto& Case() const { return std::get<1>(this->GetParam()); }

    vdb::Database& Db() { return *m_db; }
    QString Dir() const { return m_dir.path(); }
    const vdb::DatabaseLocation& Location() const { return m_location; }

    // A second connection to the same database, as another program would have.
    std::unique_ptr<vdb::Database> OtherConnection() const
    {
        return std::make_unique<vdb::Database>(m_location, QStringLiteral("Other"));
    }

    std::unique_ptr<vdb::Table> OpenTable(const QString& name, const QString& index = QString())
    {
        auto table = std::make_unique<vdb::Table>(*m_db, name);
        table->SetIndexName(index);
        table->Open();
        return table;
    }

    // Appends one row: field name -> value, in order.
    static void AddRow(vdb::Table& table, const std::vector<std::pair<QString, Variant>>& values)
    {
        table.Append();
        for (const auto& [name, value] : values)
            table.FieldByName(name).SetAsVariant(value);
        table.Post();
    }

    // The values of one field in the table's current order, from the first row.
    static QStringList Column(vdb::Table& table, const QString& field)
    {
        QStringList values;
        table.First();
        while (!table.Eof()) {
            values << table.FieldByName(field).AsString();
            table.Next();
        }
        return values;
    }

    QTemporaryDir m_dir;
    vdb::DatabaseLocation m_location;
    std::unique_ptr<vdb::Database> m_db;
};

using DbTest = DbTestOn<>;

// People.DB: a keyed table with text, number and date indexes.
inline vdb::TableDef PeopleTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("People.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {
        {QStringLiteral("Id"), FieldType::Integer, 0, true},     {QStringLiteral("Name"), FieldType::String, 20, false},
        {QStringLiteral("Age"), FieldType::SmallInt, 0, false},  {QStringLiteral("Joined"), FieldType::Date, 0, false},
        {QStringLiteral("State"), FieldType::Integer, 0, false},
    };
    def.primaryKey = {QStringLiteral("Id")};
    def.indexes = {
        {QStringLiteral("by Name"), {QStringLiteral("Name")}, false, false, false},
        {QStringLiteral("by Name NoCase"), {QStringLiteral("Name")}, false, true, false},
        {QStringLiteral("by Name Desc"), {QStringLiteral("Name")}, true, true, false},
        {QStringLiteral("by Reverse Joined"), {QStringLiteral("Joined")}, true, false, false},
        {QStringLiteral("by State & Name"), {QStringLiteral("State"), QStringLiteral("Name")}, false, true, false},
    };
    return def;
}

} // namespace vdbtest
