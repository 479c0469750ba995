#pragma once

#include "components/mxCodeList.h"
#include "components/mxTable.h"
#include "mxEditProtocolFixture.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace listtest {

using editortest::RecordingToolBar;
using vbase::Variant;
using vdb::FieldType;

// Menus.DB: a blob of check-list flags, a family of Boolean flags, a family with two-digit
// numbers, a memo of item states and an integer field.
inline vdb::TableDef MenusTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Menus.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Id"), FieldType::Integer, 0, true},
                  {QStringLiteral("Categories"), FieldType::Blob},
                  {QStringLiteral("Drinks"), FieldType::Memo},
                  {QStringLiteral("Guests"), FieldType::Integer}};
    for (int k = 0; k < 6; ++k)
        def.fields.push_back({QStringLiteral("Print On Flag %1").arg(k), FieldType::Boolean});
    for (const char* name : {"Course 00", "Course 01", "Course 02"})
        def.fields.push_back({QString::fromLatin1(name), FieldType::Boolean});
    def.primaryKey = {QStringLiteral("Id")};
    return def;
}

// Menus 1 to 3 with every field null but the id, in a temporary database opened through a
// moxTable, and a shown, active form holding a toolbar double and a plain edit to move the focus
// to.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path());
        m_db->EnsureTables({MenusTable()});
        {
            vdb::Table rows(*m_db, QStringLiteral("Menus.DB"));
            rows.Open();
            for (int id = 1; id <= 3; ++id) {
                rows.Append();
                rows.FieldByName(QStringLiteral("Id")).SetAsInteger(id);
                rows.Post();
            }
        }
        table = std::make_unique<moxTable>(*m_db, QStringLiteral("Menus.DB"));
        table->Open();

        form = std::make_unique<vui::Form>();
        form->resize(420, 320);
        toolBar = new RecordingToolBar(form.get());
        toolBar->setGeometry(0, 0, 420, 20);
        other = new QLineEdit(form.get());
        other->setGeometry(10, 290, 100, 22);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        codeLists.clear();
        table.reset();
    }

    // Stores the value in the field of the record with that id, through a cursor of its own, and
    // brings the bound table to that record so its controls load it.
    void Store(int id, const char* field, const Variant& value)
    {
        {
            vdb::Table rows(*m_db, QStringLiteral("Menus.DB"));
            rows.Open();
            ASSERT_TRUE(rows.Locate(QStringLiteral("Id"), id));
            rows.Edit();
            rows.FieldByName(QString::fromLatin1(field)).SetAsVariant(value);
            rows.Post();
        }
        table->Refresh();
        ASSERT_TRUE(table->Locate(QStringLiteral("Id"), id));
        table->RefreshControls();
    }
    Variant Stored(int id, const char* field)
    {
        vdb::Table rows(*m_db, QStringLiteral("Menus.DB"));
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Id"), id));
        return rows.FieldByName(QString::fromLatin1(field)).AsVariant();
    }
    Variant Current(const char* field) { return table->FieldByName(QString::fromLatin1(field)).AsVariant(); }

    bool TryPost()
    {
        try {
            table->Post();
            return true;
        } catch (const vdb::Abort&) {
            return false;
        }
    }

    // A code list read from its file in the database directory: entry k of the file for each
    // (code, description), record 0 holding the default code 0.
    moxCodeList* CodeListFile(const QString& name, int maxEntries, const std::vector<std::pair<int, QString>>& entries)
    {
        QByteArray bytes = CodeListEntry{}.ToBytes();
        for (const auto& [code, description] : entries) {
            CodeListEntry entry;
            entry.code = code;
            entry.description = description;
            bytes += entry.ToBytes();
        }
        QFile file(QDir(m_dir.path()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        auto list = std::make_unique<moxCodeList>();
        list->SetMaxEntries(maxEntries);
        list->SetFileName(name);
        list->SetDatabase(m_db.get());
        codeLists.push_back(std::move(list));
        return codeLists.back().get();
    }

    // Places a list on the form and binds it to the field, table first.
    template <class List>
    List* Bind(List* list, const char* field, QRect bounds = QRect(10, 40, 240, 200))
    {
        list->setGeometry(bounds);
        list->show();
        list->SetDataTable(table.get());
        list->SetDataField(QString::fromLatin1(field));
        return list;
    }

    void Enter(QWidget* list)
    {
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->hasFocus());
    }
    void Leave() { other->setFocus(Qt::TabFocusReason); }

    static void Select(QListWidget& list, std::initializer_list<int> rows)
    {
        list.clearSelection();
        for (int row : rows)
            list.item(row)->setSelected(true);
    }
    static QPoint ItemPoint(QListWidget& list, int row, int x)
    {
        const QRect bounds = list.visualItemRect(list.item(row));
        return {x, bounds.center().y()};
    }
    // The item as it is on screen.
    static QImage ItemImage(QListWidget& list, int row)
    {
        const QRect bounds = list.visualItemRect(list.item(row));
        return list.viewport()->grab(bounds).toImage();
    }
    // Whether anything but the background is drawn between the columns, at any height away from
    // the item's frame: a strike-through line crosses the gap between two words.
    static bool DrawnBetween(const QImage& item, int fromX, int toX)
    {
        const QColor background = item.pixelColor(fromX, 1);
        for (int y = 1; y < item.height() - 1; ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (item.pixelColor(x, y) != background)
                    return true;
            }
        }
        return false;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<moxTable> table;
    std::vector<std::unique_ptr<moxCodeList>> codeLists;
    std::unique_ptr<vui::Form> form;
    RecordingToolBar* toolBar = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace listtest
