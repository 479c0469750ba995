#pragma once

#include "components/mxBaseGrid.h"
#include "components/mxBaseTableCell.h"
#include "components/mxTable.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/components/mxLabelsEventLoop.h"
#include "tests/components/mxTypSupTestApp.h"

#include <QCoreApplication>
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
    def.fields = {{QStringLiteral("Number"), FieldType::Integer},
                  {QStringLiteral("Name"), FieldType::String, 30},
                  {QStringLiteral("Group"), FieldType::Integer},
                  {QStringLiteral("Amount"), FieldType::Currency},
                  {QStringLiteral("Rate"), FieldType::Float},
                  {QStringLiteral("Day"), FieldType::Date},
                  {QStringLiteral("At"), FieldType::Time},
                  {QStringLiteral("Stamp"), FieldType::DateTime},
                  {QStringLiteral("Code"), FieldType::Integer},
                  {QStringLiteral("Kind"), FieldType::String, 20},
                  {QStringLiteral("Done"), FieldType::Boolean},
                  {QStringLiteral("Remarks"), FieldType::Memo},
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

    std::map<int, QString> drawn;   // row -> the field's text, "<none>" for a row without a record
    std::map<int, int> heightFor;   // the height asked for by the record of that "Number"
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
            table.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Name %1").arg(n, 6, 10, QLatin1Char('0')));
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

    // A grid of a selector column and one recording column over the table, shown in a window.
    moxBaseGrid& ShowGrid(moxTable& table, int height = 300)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, height);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_grid = new moxBaseGrid(m_window.get());
        layout->addWidget(m_grid);
        m_headings = new moxColumnHeadings(m_window.get());
        m_selector = new moxSelectionColumnCell(m_window.get());
        m_selector->setObjectName(QStringLiteral("mgcSelector"));
        m_cell = new RecordingCell(m_window.get());
        m_cell->setObjectName(QStringLiteral("mgcName"));
        m_grid->SetLockedRowsCell(m_headings);
        m_grid->SetColDefaultCell(0, m_selector);
        m_grid->SetColDefaultCell(1, m_cell);
        m_grid->SetColWidth(1, 200);
        m_cell->SetDataTable(&table);
        m_cell->SetDataField(QStringLiteral("Name"));
        m_grid->SetDataTable(&table);
        EXPECT_TRUE(mxlabelstest::ShowExposed(*m_window));
        return *m_grid;
    }

    // Paints the grid now; the drawn rows are recorded afresh.
    void Paint()
    {
        m_cell->drawn.clear();
        m_grid->viewport()->repaint();
    }

    static void DeliverPosted()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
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
