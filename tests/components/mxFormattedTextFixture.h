#pragma once

#include "components/mxTable.h"
#include "components/mxTypSup.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Shared by the tests of the formatted text, the colour combo and the lookup combo.
namespace fmttexttest {

using vbase::Variant;
using vdb::FieldType;

// Keeps the notices the editors of its form send.
class NoticeToolBar final : public QWidget, public moxToolBarSink {
    Q_OBJECT
    Q_INTERFACES(moxToolBarSink)
public:
    struct Notice {
        QWidget* control;
        QString text;   // the caption for a status, the line for a message
        moxMessageStates state;
    };

    using QWidget::QWidget;
    void SetControlStatus(QWidget* control, const QString& caption, moxMessageStates state, const QString&) override
    {
        statuses.push_back({control, caption, state});
    }
    void SetMessage(const QString& text, moxMessageStates state) override { messages.push_back({nullptr, text, state}); }
    void ResetCounts() override {}
    bool IsLoading() const override { return false; }

    std::vector<Notice> statuses;
    std::vector<Notice> messages;
};

// A container that keeps the keys its children let through.
class KeyCatcher final : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        event->accept();
    }
};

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

// A temporary database with those tables, the items open through a moxTable, and a shown, active
// form with a toolbar double and a plain edit to move the focus to.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path());
        m_db->EnsureTables({ItemsTable(), ClientsTable(), RoomsTable()});
        form = std::make_unique<vui::Form>();
        form->resize(520, 360);
        toolBar = new NoticeToolBar(form.get());
        toolBar->setGeometry(0, 0, 520, 20);
        other = new QLineEdit(form.get());
        other->setGeometry(10, 320, 100, 22);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        items.reset();
    }

    void AddRows(const QString& tableName, const std::vector<Row>& rows)
    {
        vdb::Table table(*m_db, tableName);
        table.Open();
        for (const Row& row : rows) {
            table.Append();
            for (const auto& [name, value] : row)
                table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
            table.Post();
        }
    }

    moxTable& OpenItems()
    {
        items = std::make_unique<moxTable>(*m_db, QStringLiteral("Items.DB"));
        items->Open();
        return *items;
    }

    std::unique_ptr<moxTable> OpenTable(const QString& name, const QString& index = {})
    {
        auto table = std::make_unique<moxTable>(*m_db, name);
        table->SetIndexName(index);
        table->Open();
        return table;
    }

    // The stored value of an item's field, read by a cursor of its own.
    Variant Stored(int id, const char* field)
    {
        vdb::Table table(*m_db, QStringLiteral("Items.DB"));
        table.Open();
        EXPECT_TRUE(table.Locate(QStringLiteral("Id"), id));
        return table.FieldByName(QString::fromLatin1(field)).AsVariant();
    }

    void Enter(QWidget* editor)
    {
        editor->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(editor->hasFocus());
    }
    void Leave() { other->setFocus(Qt::TabFocusReason); }

    bool TryPost()
    {
        try {
            items->Post();
            return true;
        } catch (const vdb::Abort&) {
            return false;
        }
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<moxTable> items;
    std::unique_ptr<vui::Form> form;
    NoticeToolBar* toolBar = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace fmttexttest
