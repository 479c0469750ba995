#pragma once

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCheckBoxGlyphs.h"
#include "mxEditProtocolFixture.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace listtest {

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

// Menus 1 to 3 with every field null but the id; lists placed at 10, 40 and 240 by 200.
class ListTest : public editortest::TableFormTest {
protected:
    void SetUp() override
    {
        bindBounds = QRect(10, 40, 240, 200);
        OpenTable(MenusTable(), [](vdb::Table& rows) {
            for (int id = 1; id <= 3; ++id) {
                rows.Append();
                rows.FieldByName(QStringLiteral("Id")).SetAsInteger(id);
                rows.Post();
            }
        });
        if (!HasFatalFailure())
            ShowForm(320, 290);
    }

    void TearDown() override
    {
        form.reset();
        codeLists.clear();
        TableFormTest::TearDown();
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

    // With a change pending in record 1, validation setting msError: the write stops, the change
    // stays pending and the post is vetoed.
    void ExpectAnErrorStopsTheWriteAndVetoesThePost(moxDataEditor& list, const char* field)
    {
        list.OnValidate = [&list](QObject*) { list.SetMsgState(moxMessageStates::msError); };
        list.WriteToField();
        EXPECT_TRUE(list.Modified());
        table->Edit();
        EXPECT_FALSE(TryPost());
        table->Cancel();
        EXPECT_TRUE(Stored(1, field).IsNull());
    }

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
    // Whether the check box glyph of that name is drawn at the glyph's place of the item.
    template <class List>
    static bool ShowsGlyph(List& list, int row, const QString& name)
    {
        const QImage face = ItemImage(list, row);
        const QImage glyph = CheckBoxGlyph(name).toImage();
        const int top = (face.height() - glyph.height()) / 2;
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                const QColor mark = glyph.pixelColor(x, y);
                if (mark.alpha() == 255 && face.pixelColor(list.ImageMargin() + x, top + y) != mark)
                    return false;
            }
        }
        return true;
    }
    // Whether the gap between the two words of an "i        i" item after a 16-pixel glyph is
    // crossed.
    template <class List>
    static bool StruckThrough(List& list, int row)
    {
        const int left = 2 * list.ImageMargin() + 16;
        const QFontMetrics metrics(list.font());
        return DrawnBetween(ItemImage(list, row), left + metrics.horizontalAdvance("i") + 2,
                            left + metrics.horizontalAdvance("i        ") - 2);
    }

    std::vector<std::unique_ptr<moxCodeList>> codeLists;
};

} // namespace listtest
