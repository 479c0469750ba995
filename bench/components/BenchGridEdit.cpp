#include "bench/db/RawSqlite.h"
#include "platform/db/IndexOrder.h"
#include "tests/components/mxBaseGridFixture.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>

namespace mxgridtest {
namespace {

constexpr int Rows = 100000;
constexpr int Steps = 200;
constexpr int FirstEdited = Rows / 2;

QString EditedName(int number)
{
    // A typing mend that keeps the row in its place in name order, on both sides alike.
    return QStringLiteral("Name %1x").arg(number, 6, 10, QLatin1Char('0'));
}

// The floor under the grid: a plain QTableView over the SQLite C API, its row ids in name order
// read once, every cell shown a point read of its row, an edit one UPDATE committed on its own.
class RawRowsModel final : public QAbstractTableModel {
public:
    RawRowsModel(vbench::RawSqlite& raw, const QString& table, const QString& orderSql, const QString& rowId)
        : m_raw(raw)
    {
        sqlite3_stmt* keyset = raw.Statement(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(rowId, table, orderSql));
        while (sqlite3_step(keyset) == SQLITE_ROW)
            m_rows.push_back(sqlite3_column_int64(keyset, 0));
        vbench::RawSqlite::Reset(keyset);
        m_read = raw.Statement(QStringLiteral("SELECT \"Name\" FROM %1 WHERE %2 = ?").arg(table, rowId));
        m_update = raw.Statement(QStringLiteral("UPDATE %1 SET \"Name\" = ? WHERE %2 = ?").arg(table, rowId));
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        sqlite3_stmt* read = vbench::RawSqlite::Reset(m_read);
        sqlite3_bind_int64(read, 1, m_rows[std::size_t(index.row())]);
        if (sqlite3_step(read) != SQLITE_ROW)
            return {};
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
        return QString::fromUtf8(text, sqlite3_column_bytes(read, 0));
    }

    void Rename(int row, const QString& name)
    {
        const QByteArray text = name.toUtf8();
        sqlite3_stmt* update = vbench::RawSqlite::Reset(m_update);
        sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, m_rows[std::size_t(row)]);
        m_raw.Done(update);
        emit dataChanged(index(row, 0), index(row, 0));
    }

private:
    vbench::RawSqlite& m_raw;
    std::vector<qint64> m_rows;
    sqlite3_stmt* m_read = nullptr;
    sqlite3_stmt* m_update = nullptr;
};

class GridEditBench : public GridTest {};

// A user mending the name of row after row in a grid of 100,000: the active row edited and posted
// (committed on its own), the move to the next row, the grid painted. Beside it a plain QTableView
// over the raw C API doing the same update, move and paint.
TEST_F(GridEditBench, EditMoveRepaintBesideARawWidget)
{
    AddRows(Rows);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    table->SetRecNo(FirstEdited);
    DeliverPosted();
    Paint();
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < Steps; ++step) {
        vdb::Field& name = table->FieldByName(QStringLiteral("Name"));
        table->Edit();
        name.SetAsString(EditedName(table->FieldByName(QStringLiteral("Number")).AsInteger()));
        // As the grid ends a cell's edit before it moves: the post, the grid following the row.
        table->Post();
        DeliverPosted();
        table->Next();
        DeliverPosted();
        Paint();
    }
    const double engineMs = double(timer.nsecsElapsed()) / 1e6;
    ASSERT_EQ(table->RecNo(), FirstEdited + Steps);
    ASSERT_FALSE(m_cell->drawn.empty());

    const vdb::TableDef& def = m_db->Definition(QStringLiteral("GridRows.DB"));
    const vdb::IndexOrder byName(m_db->Storage(), def, &def.indexes.front());
    vbench::RawSqlite raw(QDir(m_dir.path()).filePath(QString::fromLatin1(vdb::Database::FileName)));
    RawRowsModel model(raw, m_db->Storage().Quote(vdb::TableStem(def.fileName)), byName.OrderBy(),
                       m_db->Storage().RowIdColumn());
    QTableView view(&Window());
    view.setModel(&model);
    view.setGeometry(grid.geometry());
    view.show();
    int row = FirstEdited + Steps;
    view.setCurrentIndex(model.index(row, 0));
    view.viewport()->repaint();
    timer.restart();
    for (int step = 0; step < Steps; ++step, ++row) {
        const QString shown = model.data(model.index(row, 0), Qt::DisplayRole).toString();
        model.Rename(row, shown + QLatin1Char('x'));
        view.setCurrentIndex(model.index(row + 1, 0));
        view.viewport()->repaint();
    }
    const double rawMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("grid edit, move to the next row, repaint (%d rows): grid %.1f us a step, raw QTableView %.1f us "
                "(%.2fx)\n",
                Rows, engineMs * 1000 / Steps, rawMs * 1000 / Steps, engineMs / rawMs);
}

} // namespace
} // namespace mxgridtest
