#pragma once

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxBaseTableCell.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ImagePixels.h"
#include "tests/components/mxTypSupTestApp.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace mxgridtest {

using vbase::Variant;
using vdb::FieldType;

// GridRows.DB: a field of every kind the cells show, an index by name and one by group and name.
inline vdb::TableDef GridRowsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("GridRows.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Number"), FieldType::Integer}, {QStringLiteral("Name"), FieldType::String, 30},
                  {QStringLiteral("Group"), FieldType::Integer},  {QStringLiteral("Amount"), FieldType::Currency},
                  {QStringLiteral("Rate"), FieldType::Float},     {QStringLiteral("Day"), FieldType::Date},
                  {QStringLiteral("At"), FieldType::Time},        {QStringLiteral("Stamp"), FieldType::DateTime},
                  {QStringLiteral("Code"), FieldType::Integer},   {QStringLiteral("Kind"), FieldType::String, 20},
                  {QStringLiteral("Done"), FieldType::Boolean},   {QStringLiteral("Remarks"), FieldType::Memo},
                  {QStringLiteral("RemarksFmt"), FieldType::Blob}};
    def.indexes = {{QStringLiteral("by Name"), {QStringLiteral("Name")}, false, false, false},
                   {QStringLiteral("by Group"), {QStringLiteral("Group"), QStringLiteral("Name")}, false, false, false},
                   {QStringLiteral("by Number"), {QStringLiteral("Number")}, false, false, false}};
    return def;
}

// A cell that records the record each row was drawn from, and what measuring asked of it.
class RecordingCell : public moxBaseTableCell {
public:
    using moxBaseTableCell::moxBaseTableCell;

    std::map<int, QString> drawn; // row -> the field's text, "<none>" for a row without a record
    std::map<int, int> heightFor; // the height asked for by the record of that "Number"
    int measured = 0;

    void Paint(QPainter&, const QRect&, int row, int, const moxCellAttributes&, vui::CellData) override
    {
        vdb::Field* field = RecordField();
        drawn[row] = field ? field->AsString() : QStringLiteral("<none>");
    }
    int RowHeightFor(const moxCellAttributes& attributes, int width) override
    {
        ++measured;
        vdb::Table* record = RecordTable();
        if (vdb::Field* number = record && RecordField() ? record->FindField(QStringLiteral("Number")) : nullptr;
            number && heightFor.contains(number->AsInteger()))
            return heightFor[number->AsInteger()];
        return moxBaseTableCell::RowHeightFor(attributes, width);
    }
};

// A database with GridRows.DB and a window holding a grid bound to a moxTable on it.
class GridTest : public ::testing::Test {
protected:
    GridTest() : m_clock(45000.5) {}

    void SetUp() override
    {
        TypSupTestApp();
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
        m_db->EnsureTables({GridRowsTable()});
    }

    void TearDown() override
    {
        for (const vui::MessageRequest& box : m_boxes.Shown())
            ADD_FAILURE() << "message box: " << box.Text.toStdString();
    }

    // Rows numbered 1..count, named "Name 000001" and so on, in groups of ten.
    void AddRows(int count, int first = 1)
    {
        vdb::Transaction transaction(*m_db);
        vdb::Table table(*m_db, QStringLiteral("GridRows.DB"));
        table.Open();
        for (int n = first; n < first + count; ++n) {
            table.Append();
            table.FieldByName(QStringLiteral("Number")).SetAsInteger(n);
            table.FieldByName(QStringLiteral("Name"))
                .SetAsString(QStringLiteral("Name %1").arg(n, 6, 10, QLatin1Char('0')));
            table.FieldByName(QStringLiteral("Group")).SetAsInteger((n - 1) / 10);
            table.Post();
        }
        transaction.Commit();
    }

    std::unique_ptr<moxTable> OpenTable(const QString& index = QStringLiteral("by Name"))
    {
        auto table = std::make_unique<moxTable>(*m_db, QStringLiteral("GridRows.DB"));
        table->SetIndexName(index);
        table->Open();
        return table;
    }

    // The window grids and cells of a test live in (their owner).
    QWidget& Window()
    {
        if (!m_window) {
            m_window = std::make_unique<QWidget>();
            m_window->resize(400, 300);
        }
        return *m_window;
    }

    // A grid of a selector column and the cells, each bound to its field, shown in the window.
    moxBaseGrid& ShowCells(moxTable& table, const std::vector<std::pair<moxBaseTableCell*, QString>>& cells,
                           int height = 300, bool active = false)
    {
        Window().resize(std::max(400, 80 + 120 * int(cells.size())), height);
        auto* layout = new QVBoxLayout(&Window());
        layout->setContentsMargins(0, 0, 0, 0);
        m_grid = new moxBaseGrid(&Window());
        layout->addWidget(m_grid);
        m_headings = new moxColumnHeadings(&Window());
        m_selector = new moxSelectionColumnCell(&Window());
        m_selector->setObjectName(QStringLiteral("mgcSelector"));
        m_grid->SetColCount(int(cells.size()) + 1);
        m_grid->SetLockedRowsCell(m_headings);
        m_grid->SetColDefaultCell(0, m_selector);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int col = int(i) + 1;
            m_grid->SetColDefaultCell(col, cells[i].first);
            m_grid->SetColWidth(col, col == 1 && cells.size() == 1 ? 200 : 120);
            cells[i].first->SetDataTable(&table);
            cells[i].first->SetDataField(cells[i].second);
        }
        m_grid->SetDataTable(&table);
        if (active)
            EXPECT_TRUE(vtest::ShowActive(Window()));
        else
            EXPECT_TRUE(vtest::ShowExposed(Window()));
        return *m_grid;
    }

    // A grid of a selector column and one recording column over the table, shown in the window.
    moxBaseGrid& ShowGrid(moxTable& table, int height = 300)
    {
        m_cell = new RecordingCell(&Window());
        m_cell->setObjectName(QStringLiteral("mgcName"));
        return ShowCells(table, {{m_cell, QStringLiteral("Name")}}, height);
    }

    // Paints the grid now; the drawn rows are recorded afresh.
    void Paint()
    {
        if (m_cell)
            m_cell->drawn.clear();
        if (m_grid)
            m_grid->viewport()->repaint();
    }

    // True when the cell shows anything but its background.
    static bool CellHasInk(vui::TableGrid& grid, int row, int col)
    {
        return vtest::HasInk(grid.viewport()->grab().toImage(), grid.CellRect(row, col).adjusted(1, 1, -2, -2));
    }
    bool CellHasInk(int row, int col) { return CellHasInk(*m_grid, row, col); }

    QColor CellBackground(int row, int col)
    {
        const QImage image = m_grid->viewport()->grab().toImage();
        return image.pixelColor(m_grid->CellRect(row, col).topLeft() + QPoint(1, 1));
    }

    static void DeliverPosted()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // A code list in the database directory holding the descriptions as codes 0, 1, ...
    std::unique_ptr<moxCodeList> MakeCodeList(const QString& fileName, const QStringList& descriptions,
                                              int maxEntries = 20)
    {
        auto list = std::make_unique<moxCodeList>();
        list->SetMaxEntries(maxEntries);
        list->SetFileName(fileName);
        list->SetDatabase(m_db.get());
        for (int code = 0; code < descriptions.size(); ++code) {
            CodeListEntry entry;
            list->GetEntry(code, entry);
            entry.description = descriptions.at(code);
            list->SetEntry(code, entry);
        }
        return list;
    }

    void SetField(moxTable& table, int recNo, const QString& field, const Variant& value)
    {
        table.SetRecNo(recNo);
        table.Edit();
        table.FieldByName(field).SetAsVariant(value);
        table.Post();
    }

    static QString NameOf(int n) { return QStringLiteral("Name %1").arg(n, 6, 10, QLatin1Char('0')); }

    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    vbase::FixedClock m_clock;
    vui::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<QWidget> m_window;
    moxBaseGrid* m_grid = nullptr;
    moxColumnHeadings* m_headings = nullptr;
    moxSelectionColumnCell* m_selector = nullptr;
    RecordingCell* m_cell = nullptr;
};

} // namespace mxgridtest
