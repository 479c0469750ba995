/*
 * Creates the whole catalogue as a real database in a temporary directory and checks what the
 * storage then reports. The fixture makes the tables afresh for each test; the tests count them,
 * open the central ones on their index, and close and reopen the database to see that rows
 * survive.
 */
#include "core/tables/velSchema.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "tests/schema/CentralTables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Ignores letter case, as the index name comparison in the opening test does.
bool HasIndex(const vdb::Table& table, const QString& name)
{
    for (const vdb::IndexDef& index : table.Indexes())
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class FreshDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_directory.isValid());
        m_database = std::make_unique<vdb::Database>(m_directory.path());
        m_database->EnsureTables(VelmoraTables());
    }

    // Declared before the database, so it is destroyed after it and the files are closed before
    // their directory is removed.
    QTemporaryDir m_directory;
    std::unique_ptr<vdb::Database> m_database;
};

TEST_F(FreshDatabase, HasEveryTableOfTheCatalogue)
{
    EXPECT_EQ(m_database->TableNames().size(), qsizetype(VelmoraTables().size()));
    for (const vdb::TableDef& def : VelmoraTables())
        EXPECT_TRUE(m_database->TableExists(def.fileName)) << qPrintable(def.fileName);
}

TEST_F(FreshDatabase, OpensTheCentralTablesWithTheirFieldsAndIndexes)
{
    for (const CentralTable& central : CentralTables()) {
        SCOPED_TRACE(central.component);
        const vdb::TableDef& def = m_database->Definition(central.fileName);
        vdb::Table table(*m_database, central.fileName);
        // Set before opening; an empty name stands for the primary index and must read back as
        // empty.
        table.SetIndexName(central.index);
        ASSERT_NO_THROW(table.Open());
        EXPECT_EQ(table.IndexName().compare(central.index, Qt::CaseInsensitive), 0);
        EXPECT_EQ(table.FieldCount(), int(def.fields.size()));
        for (const vdb::FieldDef& field : def.fields)
            EXPECT_NE(table.FindField(field.name), nullptr) << qPrintable(field.name);
        for (const vdb::IndexDef& index : def.indexes)
            EXPECT_TRUE(HasIndex(table, index.name)) << qPrintable(index.name);
        EXPECT_TRUE(table.IsEmpty());
        table.Close();
    }
}

TEST_F(FreshDatabase, ReopeningKeepsTablesAndRows)
{
    {
        // The inner block ends the table's life before the database it refers to is closed.
        vdb::Table counters(*m_database, "Counters.DB");
        counters.Open();
        counters.Append();
        counters.FieldByName("Name").SetAsString("Transaction Number");
        counters.FieldByName("Value").SetAsInteger(42);
        counters.Post();
    }
    m_database.reset();

    vdb::Database reopened(m_directory.path());
    for (const vdb::TableDef& def : VelmoraTables())
        EXPECT_TRUE(reopened.TableExists(def.fileName)) << qPrintable(def.fileName);
    // A second call finds the tables already there and must leave the row with 42 untouched.
    ASSERT_NO_THROW(reopened.EnsureTables(VelmoraTables()));

    // Spelled in another case than at the first opening, to show that file names match regardless
    // of it.
    vdb::Table counters(reopened, "counters.db");
    counters.Open();
    ASSERT_EQ(counters.RecordCount(), 1);
    EXPECT_EQ(counters.FieldByName("Value").AsInteger(), 42);
}

} // namespace
