/*
 * Shows the first sheet of a workbook in a table view and lets the user edit it. The model keeps
 * no cell values: each request for data goes to the sheet, and an entry goes through setData into
 * the sheet, after which the whole grid is announced as changed. Only the grid's size is cached,
 * so Reload has to follow a change made to the workbook from outside. Sheet cells count from 1 and
 * model indexes from 0. The workbook is held by reference and has to outlive model and view.
 */
#include "orders/windows/FormulaSheetView.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/MessageBoxes.h"

#include <QColor>
#include <QHeaderView>
#include <algorithm>

namespace vorders {

namespace {

// Room beyond the used cells, so the designer can add rows and columns.
constexpr int ShownRows = 300;
constexpr int ShownCols = 12;

// Reads the number as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0. Bits above the
// lowest 24 are ignored.
QColor ColourOf(quint32 rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

} // namespace

FormulaSheetModel::FormulaSheetModel(vsheet::Workbook& book, QObject* parent)
    : QAbstractTableModel(parent), m_book(book)
{
    Reload();
}

vsheet::Sheet& FormulaSheetModel::TheSheet() const
{
    return m_book.SheetAt(0);
}

void FormulaSheetModel::Reload()
{
    // The row and column counts may change only between begin and end of the reset. Attached views
    // drop their selection and current cell with it.
    beginResetModel();
    m_rows = ShownRows;
    m_cols = ShownCols;
    if (const auto used = TheSheet().UsedRange()) {
        // A last used row of 290 gives 310 rows, while 100 leaves the standard 300. A sheet with
        // no used range keeps the standard grid.
        m_rows = std::max(m_rows, used->last.row + 20);
        m_cols = std::max(m_cols, used->last.col + 2);
    }
    // The margin must not lead past the last row or column a sheet can have.
    m_rows = std::min(m_rows, vsheet::limits::MaxRows);
    m_cols = std::min(m_cols, vsheet::limits::MaxCols);
    endResetModel();
}

int FormulaSheetModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children, so a valid parent has to answer 0.
    return parent.isValid() ? 0 : m_rows;
}

int FormulaSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FormulaSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const vsheet::Sheet& sheet = TheSheet();
    const vsheet::CellRef cell = CellOf(index);
    switch (role) {
    // The grid shows the formatted text, while an editor opens on the cell's entry.
    case Qt::DisplayRole: return sheet.DisplayText(cell);
    case Qt::EditRole: return sheet.Entry(cell);
    case Qt::ForegroundRole: return ColourOf(sheet.Format(cell).font.colour);
    case Qt::BackgroundRole: return ColourOf(sheet.Format(cell).background);
    case Qt::FontRole: {
        const vsheet::Font font = sheet.Format(cell).font;
        // An empty answer leaves the view's own font in force.
        if (!font.bold && !font.italic)
            return {};
        QFont shown;
        shown.setBold(font.bold);
        shown.setItalic(font.italic);
        return shown;
    }
    case Qt::TextAlignmentRole: {
        const vsheet::Alignment alignment = sheet.Format(cell).alignment;
        const bool number = sheet.ValueAt(cell).Kind() == vsheet::ValueKind::Number;
        if (alignment == vsheet::Alignment::Center)
            return int(Qt::AlignCenter);
        // General alignment puts numbers to the right and other values to the left.
        if (alignment == vsheet::Alignment::Right || (alignment == vsheet::Alignment::General && number))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default: return {};
    }
}

QVariant FormulaSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Column names count from 1, so section 0 asks for the name of column 1.
    return orientation == Qt::Horizontal ? vsheet::ColumnName(section + 1) : QString::number(section + 1);
}

Qt::ItemFlags FormulaSheetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A cell can be edited only if the model is not read-only and the sheet allows it.
    if (index.isValid() && !m_readOnly && TheSheet().IsEditable(CellOf(index)))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FormulaSheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_readOnly)
        return false;
    // The view calls this from event handling, which an exception must not leave, so a refusal is
    // shown here and answered with false.
    try {
        TheSheet().Enter(CellOf(index), value.toString());
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return false;
    }
    // A recalculation may have changed any cell.
    emit dataChanged(this->index(0, 0), this->index(m_rows - 1, m_cols - 1));
    return true;
}

// The model is both a member and a child of the view. As a member it is destroyed first and leaves
// the child list, so it is not deleted twice.
FormulaSheetView::FormulaSheetView(vsheet::Workbook& book, QWidget* parent) : QTableView(parent), m_model(book, this)
{
    setModel(&m_model);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // The view only signals that a menu is wanted; whoever uses it supplies the menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setDefaultSectionSize(110);
    verticalHeader()->setDefaultSectionSize(22);
    setColumnWidth(0, 200);
}

vsheet::Range FormulaSheetView::SelectedRange() const
{
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    if (indexes.isEmpty()) {
        // Without a current cell the answer is the first cell, row 1 and column 1.
        const QModelIndex current = currentIndex().isValid() ? currentIndex() : m_model.index(0, 0);
        return vsheet::Range(FormulaSheetModel::CellOf(current));
    }
    vsheet::CellRef first = FormulaSheetModel::CellOf(indexes.front());
    vsheet::CellRef last = first;
    // The indexes come in no fixed order, so the corners are gathered over all of them: B2 to C4
    // gives first (2, 2) and last (4, 3).
    for (const QModelIndex& index : indexes) {
        const vsheet::CellRef cell = FormulaSheetModel::CellOf(index);
        first = {std::min(first.row, cell.row), std::min(first.col, cell.col)};
        last = {std::max(last.row, cell.row), std::max(last.col, cell.col)};
    }
    return vsheet::Range(first, last);
}

void FormulaSheetView::SelectCell(vsheet::CellRef cell)
{
    // Undoes the shift of CellOf: cell (1, 1) is index (0, 0).
    const QModelIndex index = m_model.index(cell.row - 1, cell.col - 1);
    setCurrentIndex(index);
    scrollTo(index);
}

void FormulaSheetView::CommitEntry()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The view passes over a widget that is not one of its editors.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The text is written before the editor closes; closing first would lose it. NoHint keeps
        // the view from opening another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace vorders

#include "moc_FormulaSheetView.cpp"
