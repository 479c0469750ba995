#pragma once

#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vdbtest {

using vbase::Variant;
using vdb::FieldType;

// A database in a fresh temporary directory.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
    }

    vdb::Database& Db() { return *m_db; }
    QString Dir() const { return m_dir.path(); }

    // A second connection to the same directory, as another program would have.
    std::unique_ptr<vdb::Database> OtherConnection() const
    {
        return std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Other"));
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
    std::unique_ptr<vdb::Database> m_db;
};

// People.DB: a keyed table with text, number and date indexes.
inline vdb::TableDef PeopleTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("People.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {
        {QStringLiteral("Id"), FieldType::Integer, 0, true},
        {QStringLiteral("Name"), FieldType::String, 20, false},
        {QStringLiteral("Age"), FieldType::SmallInt, 0, false},
        {QStringLiteral("Joined"), FieldType::Date, 0, false},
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
