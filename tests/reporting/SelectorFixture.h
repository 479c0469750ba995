/*
 * Gives each test a fresh database holding one table of many field types, and hands out report
 * selectors over it. SetUp creates the tables before it opens them, then registers Category as a
 * coded field and Rate as a percent field. NewSelector joins the three open tables, and LineOf and
 * DescriptorOf find a field's line in the result. The fixture owns the tables and code lists;
 * selectors get plain pointers to the tables, so none may be used once the fixture is gone.
 */
#pragma once

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "platform/db/Database.h"
#include "reporting/windows/moxReportSelector.h"
#include "reporting/tables/velReportTables.h"
#include "tests/support/CodeListFiles.h"
#include "tests/support/TestStorage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace vtest {

// A table with a field of every listed type and the coded and percent field tables, in a database
// of its own.
inline vdb::TableDef LimitsTable()
{
    using enum vdb::FieldType;
    return {.fileName = "Limits.DB",
            .subsystem = "tests",
            .purpose = "a field of every type the selection limits know",
            .fields = {{"Name", String, 10},
                       {"Small", SmallInt},
                       {"Number", Integer},
                       {"Category", Integer},
                       {"Unsigned", Word},
                       {"Ratio", Float},
                       {"Amount", Currency},
                       {"Rate", Currency},
                       {"Exact", BCD},
                       {"Day", Date},
                       {"Clock", Time},
                       {"Stamp", DateTime},
                       {"Flag", Boolean},
                       {"Counter", AutoInc},
                       {"Notes", Memo},
                       {"Picture", Graphic},
                       {"Raw", Bytes, 4}},
            .primaryKey = {"Counter"},
            .indexes = {{.name = "by Name", .fields = {"Name"}, .caseInsensitive = true},
                        {.name = "by Small", .fields = {"Small"}},
                        {.name = "by Small Desc", .fields = {"Small"}, .descending = true},
                        {.name = "by Category and Number", .fields = {"Category", "Number"}},
                        {.name = "by Day", .fields = {"Day"}},
                        {.name = "by Stamp", .fields = {"Stamp"}}}};
}

// Runs on each storage: the ranges and filters are the backend's queries.
class SelectorTest : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // An empty location means this storage is not available here. The skip leaves SetUp at
        // once, so the test body does not run and the table pointers stay null.
        const std::optional<vdb::DatabaseLocation> location = NewTestDatabase(GetParam(), m_dir.path());
        if (!location)
            GTEST_SKIP() << PgTestServer::UnavailableReason().toStdString();
        m_db = std::make_unique<vdb::Database>(*location, QStringLiteral("Work"));
        m_db->EnsureTables({LimitsTable()});
        m_db->EnsureTables(ReportTables());
        m_coded = std::make_unique<moxTable>(*m_db, QStringLiteral("CodeListFields.db"));
        m_coded->Open();
        AddFieldRow(*m_coded, "Category", "clTestCategories");
        m_percent = std::make_unique<moxTable>(*m_db, QStringLiteral("PercentFields.db"));
        m_percent->Open();
        AddFieldRow(*m_percent, "Rate", {});
        m_table = std::make_unique<moxTable>(*m_db, QStringLiteral("Limits.DB"));
        m_table->Open();
    }

    // With an empty codeList the Code List Name column is not touched, so the percent row for Rate
    // names no list.
    static void AddFieldRow(moxTable& table, const char* field, const QString& codeList)
    {
        table.Append();
        table.FieldByName("Table Name").SetAsString("Limits.DB");
        table.FieldByName("Field Name").SetAsString(field);
        if (!codeList.isEmpty())
            table.FieldByName("Code List Name").SetAsString(codeList);
        table.Post();
    }

    // The selector over the test table with both field tables.
    std::unique_ptr<velReportSelector> NewSelector()
    {
        auto selector = std::make_unique<velReportSelector>();
        selector->SetCodedFieldTable(m_coded.get());
        selector->SetPercentFieldTable(m_percent.get());
        selector->SetDataSet(m_table.get());
        return selector;
    }

    // Returns the first line whose descriptor is on that field, or -1. Lines without a descriptor
    // or field are passed over.
    static int LineOf(const velReportSelector& selector, const QString& fieldName)
    {
        for (int line = 0; line < selector.LineCount(); ++line) {
            const velRangeDescriptor* descriptor = selector.Descriptor(line);
            if (descriptor && descriptor->Field && descriptor->Field->FieldName() == fieldName)
                return line;
        }
        return -1;
    }

    // Needs a field that has a line, because the result of LineOf goes straight into Descriptor.
    static velRangeDescriptor& DescriptorOf(const velReportSelector& selector, const QString& fieldName)
    {
        return *selector.Descriptor(LineOf(selector, fieldName));
    }

    // A code list in the database directory with the descriptions as codes 0, 1, ...
    moxCodeList* CodeList(const QString& name, const QStringList& descriptions)
    {
        std::vector<std::pair<int, QString>> entries;
        for (int code = 0; code < descriptions.size(); ++code)
            entries.emplace_back(code, descriptions[code]);
        // The vector holds unique_ptrs, so a pointer returned earlier stays valid when a later
        // list makes the vector grow.
        m_codeLists.push_back(CodeListFromFile(*m_db, m_dir.path(), name, 20, entries));
        return m_codeLists.back().get();
    }

    // Members are destroyed in reverse order: the tables go before the database they were opened
    // on, then the code lists, and the directory with the files goes last. Keep this order when
    // adding a member.
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<moxCodeList>> m_codeLists;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<moxTable> m_coded;
    std::unique_ptr<moxTable> m_percent;
    std::unique_ptr<moxTable> m_table;
};

} // namespace vtest
