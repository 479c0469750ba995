#pragma once

#include "tests/components/mxEditProtocolFixture.h"

#include <memory>
#include <utility>
#include <vector>

// Shared by the tests of the formatted text, the colour combo and the lookup combo.
namespace fmttexttest {

using vbase::Variant;
using vdb::FieldType;

using editortest::KeyCatcher;

// Catalog items with a formatted title (and an unformatted description), a colour and two keys
// into the clients and the rooms.
inline vdb::TableDef ItemsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Items.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Id"), FieldType::Integer, 0, true},
                  {QStringLiteral("Title"), FieldType::String, 80},
                  {QStringLiteral("TitleFmt"), FieldType::Blob},
                  {QStringLiteral("Description"), FieldType::Memo},
                  {QStringLiteral("Color"), FieldType::Integer},
                  {QStringLiteral("Customer Number"), FieldType::Integer},
                  {QStringLiteral("Room Short Name"), FieldType::String, 12}};
    def.primaryKey = {QStringLiteral("Id")};
    return def;
}

inline vdb::TableDef ClientsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("ClientList.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Customer Number"), FieldType::Integer, 0, true},
                  {QStringLiteral("Company Name"), FieldType::String, 40},
                  {QStringLiteral("Primary Contact"), FieldType::String, 40}};
    def.primaryKey = {QStringLiteral("Customer Number")};
    def.indexes = {{QStringLiteral("by Company Name"), {QStringLiteral("Company Name")}, false, true, false}};
    return def;
}

inline vdb::TableDef RoomsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("RoomList.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Room Short Name"), FieldType::String, 12, true},
                  {QStringLiteral("Name"), FieldType::String, 40}};
    def.primaryKey = {QStringLiteral("Room Short Name")};
    return def;
}

using Row = std::vector<std::pair<const char*, Variant>>;

// A temporary database with those tables, the items open through a moxTable once OpenItems is
// called, and a shown, active form with a toolbar double and a plain edit to move the focus to.
class FormTest : public editortest::TableFormTest {
protected:
    void SetUp() override
    {
        CreateTables({ItemsTable(), ClientsTable(), RoomsTable()});
        if (!HasFatalFailure())
            ShowForm(360, 320, 520);
    }

    void AddRows(const QString& tableName, const std::vector<Row>& rows)
    {
        vdb::Table cursor(*m_db, tableName);
        cursor.Open();
        for (const Row& row : rows) {
            cursor.Append();
            for (const auto& [name, value] : row)
                cursor.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
            cursor.Post();
        }
    }

    moxTable& OpenItems()
    {
        OpenBoundTable(QStringLiteral("Items.DB"));
        return *items;
    }

    // Further tables, not bound to the editors.
    std::unique_ptr<moxTable> OpenTable(const QString& name, const QString& index = {})
    {
        auto opened = std::make_unique<moxTable>(*m_db, name);
        opened->SetIndexName(index);
        opened->Open();
        return opened;
    }

    std::unique_ptr<moxTable>& items = table;
};

} // namespace fmttexttest
