/*
 * Supplies the table tests with a temporary database, two general table definitions and helpers
 * that write and read rows. SetUp creates the component tables together with whatever Fixtures
 * returns, so a derived test class changes the tables by overriding that one method. The clock and
 * the user name are fixed for each test, and TearDown undoes the global settings while the
 * database still exists. AddRow and CountRows use cursors of their own and so leave the position
 * and range of a test's open tables alone.
 */
#pragma once

#include "components/data/mxPostItNotes.h"
#include "components/data/mxSeqNo.h"
#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/tables/velComponentTables.h"
#include "components/tables/velFieldGroups.h"
#include "mxTypSupTestApp.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mxtabletest {

using vbase::Variant;
using vdb::FieldType;

// Items.DB: a business table with a transaction number, audit fields and a field of every kind.
inline vdb::TableDef ItemsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Items.DB");
    def.subsystem = QStringLiteral("tests");
    // The table's own fields come first and the shared audit fields are joined on after them.
    def.fields = velFields::Join({{{QStringLiteral("Transaction Number"), FieldType::Integer},
                                   {QStringLiteral("Name"), FieldType::String, 20},
                                   {QStringLiteral("Count"), FieldType::SmallInt},
                                   {QStringLiteral("Total"), FieldType::Integer},
                                   {QStringLiteral("Width"), FieldType::Word},
                                   {QStringLiteral("Ratio"), FieldType::Float},
                                   {QStringLiteral("Price"), FieldType::Currency},
                                   {QStringLiteral("Rate"), FieldType::BCD},
                                   {QStringLiteral("Day"), FieldType::Date},
                                   {QStringLiteral("At"), FieldType::Time},
                                   {QStringLiteral("Stamp"), FieldType::DateTime},
                                   {QStringLiteral("Flag"), FieldType::Boolean},
                                   {QStringLiteral("Remarks"), FieldType::Memo},
                                   {QStringLiteral("Picture"), FieldType::Graphic},
                                   {QStringLiteral("Data"), FieldType::Blob},
                                   {QStringLiteral("Code"), FieldType::Bytes, 4}},
                                  velFields::AuditFields()});
    def.indexes = {{QStringLiteral("by Name"), {QStringLiteral("Name")}, false, false, false}};
    return def;
}

// Plain.DB: no transaction number and no audit fields.
inline vdb::TableDef PlainTable()
{
    // No primary key and no index is set either, so this is the case of a table without any key.
    vdb::TableDef def;
    def.fileName = QStringLiteral("Plain.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Name"), FieldType::String, 20}, {QStringLiteral("Count"), FieldType::Integer}};
    return def;
}

// A database in a fresh temporary directory with the component tables and the fixtures, the clock
// pinned and a user logged in.
class TableTest : public ::testing::Test {
protected:
    // The whole part counts days and the fraction is the part of the day gone by, so .5 is twelve
    // o'clock.
    static constexpr vbase::TDateTime Noon = 45000.5;

    // The clock is fixed from construction on, before SetUp creates any table.
    TableTest() : m_clock(Noon) {}

    void SetUp() override
    {
        TypSupTestApp();
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
        std::vector<vdb::TableDef> tables = ComponentTables();
        // Called from SetUp and not from the constructor, where a virtual call would not reach the
        // override of a derived class.
        for (vdb::TableDef& def : Fixtures())
            tables.push_back(std::move(def));
        m_db->EnsureTables(tables);
        // Kept so that TearDown can put the name back for the tests that follow.
        m_previousUser = CurrentUserName();
        SetCurrentUserName(QStringLiteral("tester"));
    }

    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the notes table is let go while its
        // database is still there.
        ReleaseNotesTable();
        SetSequenceWait({});
        SetCurrentUserName(m_previousUser);
    }

    // An override replaces this list and does not add to it; Items.DB and Plain.DB are then not
    // created. The component tables are there in either case.
    virtual std::vector<vdb::TableDef> Fixtures() const { return {ItemsTable(), PlainTable()}; }

    vdb::Database& Db() { return *m_db; }

    // T needs a constructor taking the database and the table name. The index is chosen before
    // opening, and an empty name leaves the default order.
    template <typename T = moxTable>
    std::unique_ptr<T> OpenTable(const QString& name, const QString& index = QString())
    {
        auto table = std::make_unique<T>(*m_db, name);
        table->SetIndexName(index);
        table->Open();
        return table;
    }

    // Appends one row through a plain cursor (no stamps, no numbers): field name -> value.
    void AddRow(const QString& tableName, const std::vector<std::pair<QString, Variant>>& values)
    {
        vdb::Table table(*m_db, tableName);
        table.Open();
        table.Append();
        // Fields that are not listed are left untouched in the new row. The names must exist in
        // the table.
        for (const auto& [name, value] : values)
            table.FieldByName(name).SetAsVariant(value);
        table.Post();
    }

    // Counts through a fresh cursor, so a range or link on another open table does not reduce the
    // result.
    int CountRows(const QString& tableName)
    {
        vdb::Table table(*m_db, tableName);
        table.Open();
        return table.RecordCount();
    }

    // The values of one field in the table's current order.
    static QStringList Column(vdb::Table& table, const QString& field)
    {
        QStringList values;
        // Respects the table's index and range, but moves its cursor: afterwards the table stands
        // at its end, not on the row it had before.
        for (table.First(); !table.Eof(); table.Next())
            values << table.FieldByName(field).AsString();
        return values;
    }

    // Declared before the database, so that the directory is removed only after the database is
    // closed.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    vbase::FixedClock m_clock;
    QString m_previousUser;
};

} // namespace mxtabletest
