#pragma once

#include "platform/ui/TableCell.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QKeyEvent;

namespace vui {

struct TableOptions {
    bool tabToArrow = false;    // Tab and Shift+Tab move between cells
    bool enterToArrow = false;  // Enter moves to the next cell
    bool thumbTrack = false;    // the rows follow the scroll box while it is dragged
    bool alwaysEditing = false; // entering a cell starts its edit
    bool allowColResize = true; // column borders in the heading rows can be dragged
};

struct TableColors {
    QColor activeFocused, activeFocusedText;
    QColor activeUnfocused, activeUnfocusedText;
    QColor editing, editingText;
    QColor locked, lockedText;
};

struct GridPen {
    Qt::PenStyle style = Qt::SolidLine;
    QColor color;
};

struct GridPenSet {
    GridPen normalGrid;        // between data cells
    GridPen lockedGrid;        // between locked cells
    GridPen cellWhenFocused;   // round the active cell of a focused table
    GridPen cellWhenUnfocused; // round the active cell otherwise
};

// A grid of rows and columns that paints only the rows in view and asks its cells to draw and edit
// them. Rows 0 .. LockedRows - 1 stay at the top, columns 0 .. LockedCols - 1 at the left. The
// vertical scroll bar moves the top row, so a table of any number of rows scrolls in constant time;
// row heights are the default unless set per row.
class TableGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TableGrid(QWidget* parent = nullptr);
    ~TableGrid() override;

    // The grid whose cell editor the widget is (or is inside); nullptr for any other widget.
    static TableGrid* OfEditor(const QWidget* widget);

    int RowLimit() const { return m_rowLimit; }
    void SetRowLimit(int rows);
    int LockedRows() const { return m_lockedRows; }
    void SetLockedRows(int rows);
    int ColCount() const { return int(m_columns.size()); }
    void SetColCount(int cols);
    int LockedCols() const { return m_lockedCols; }
    void SetLockedCols(int cols);

    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    int ActiveRow() const { return m_activeRow; }
    int ActiveCol() const { return m_activeCol; }
    // Moving to another row runs the entering-row hook first; what it raises leaves the active cell
    // where it was and reaches the caller. An edit under way is ended first, keeping its value.
    void SetActiveRow(int row);
    void SetActiveCol(int col);
    void SetActiveCell(int row, int col);

    int DefaultRowHeight() const { return m_defaultRowHeight; }
    // Applies to every row: heights set per row are dropped.
    void SetDefaultRowHeight(int height);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    bool RowHidden(int row) const { return m_hiddenRows.contains(row); }
    void SetRowHidden(int row, bool hidden);
    // Every row back to the default height and shown.
    void ResetRows();

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    TableCell* ColDefaultCell(int col) const;
    void SetColDefaultCell(int col, TableCell* cell);
    TableCell* LockedRowsCell() const { return m_lockedRowsCell; }
    void SetLockedRowsCell(TableCell* cell);
    // The cell that draws (row, col): the heading cell for locked rows when set, else the column's.
    TableCell* CellAt(int row, int col) const;

    CellAccess Access() const { return m_access; }
    void SetAccess(CellAccess access);
    const TableOptions& Options() const { return m_options; }
    void SetOptions(const TableOptions& options);
    TableColors& Colors() { return m_colors; }
    GridPenSet& GridPens() { return m_pens; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);
    QColor ColorUnused() const { return m_colorUnused; }
    void SetColorUnused(const QColor& colour);

    // Painting is held while the count is above 0; the last resume repaints.
    void SuspendPainting();
    void ResumePainting();
    bool PaintingSuspended() const { return m_paintSuspended > 0; }
    void InvalidateTable();
    void InvalidateCell(int row, int col);
    void InvalidateRow(int row);

    // The top of the row in the client area; -1 when the row is not in view.
    int RowOffset(int row) const;
    // The left of the column in the client area; -1 when the column is not in view.
    int ColOffset(int col) const;
    QRect CellRect(int row, int col) const;
    struct CellPosition {
        int row = -1;
        int col = -1;
    };
    // The cell under a point of the client area; -1 parts for points outside the cells.
    CellPosition CellAtPoint(const QPoint& point) const;
    int ClientHeight() const;
    int ClientWidth() const;

    bool InEditingState() const { return m_editCell != nullptr; }
    int EditRow() const { return m_editRow; }
    int EditCol() const { return m_editCol; }
    // Starts editing the active cell when its access is normal and the begin-edit hook allows it.
    bool StartEditingState();
    // Ends the edit; with save the cell may refuse (false), and then the edit goes on.
    bool StopEditingState(bool save);
    // True while the user drags a column border.
    bool Sizing() const { return m_sizingCol >= 0; }

    // The key filter behind every cell editor, and the way in for the keys it hands over.
    virtual TableKeyWant FilterKey(const QKeyEvent& key) const;
    void ProcessEditorKey(QKeyEvent& key);
    // The table's part of resolving a cell's attributes: its colours, font and access, the active
    // cell's colours, then OnGetCellAttributes.
    virtual void AdjustAttributes(int row, int col, moxCellAttributes& attributes) const;

    // A user action that raised: a silent abort is dropped, anything else shown.
    void ReportActionError(const std::exception& error) const;
    // Runs the action; what it raises is reported.
    template <typename Action>
    void RunUserAction(Action action);

    std::function<void(TableGrid& grid, int row, int col, bool& allowIt)> OnBeginEdit;
    std::function<void(TableGrid& grid, int row, int col)> OnDoneEdit;
    std::function<void(TableGrid& grid, int row)> OnEnteringRow;
    std::function<void(TableGrid& grid, int row, int col)> OnActiveCellChanged;
    std::function<void(TableGrid& grid, int col1, int col2, TableAction action)> OnColumnsChanged;
    std::function<void(TableGrid& grid, int row, int col)> OnLockedCellClick;
    std::function<void(TableGrid& grid, int& row, int& col)> OnTopLeftCellChanging;
    std::function<void(TableGrid& grid, int row, int col, CellData& data)> OnGetCellData;
    std::function<void(TableGrid& grid, int row, int col, moxCellAttributes& attributes)> OnGetCellAttributes;
    std::function<void(TableGrid& grid, int row, int col)> OnDblClick;

protected:
    // The hooks behind the events; derived grids extend them.
    virtual void DoBeginEdit(int row, int col, bool& allowIt);
    // Fires OnEnteringRow when the row is not the one entered last.
    virtual void DoEnteringRow(int row);
    virtual void DoColumnsChanged(int col1, int col2, TableAction action);
    virtual void DoLockedCellClick(int row, int col);
    virtual void DoTopLeftCellChanging(int& row, int& col);
    virtual void DoActiveCellChanged(int row, int col);
    virtual CellData DoGetCellData(int row, int col);
    // Runs before the cells of a data row are drawn.
    virtual void PaintingRow(int row);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Column {
        int width = 60;
        bool hidden = false;
        QPointer<TableCell> cell;
    };

    void PaintGrid(QPainter& painter);
    void PaintCellAt(QPainter& painter, int row, int col, const QRect& rect);
    void UpdateScrollBars();
    int LockedRowsHeight() const;
    int LockedColsWidth() const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    int NextShownRow(int row, int step) const;
    int NextShownCol(int col, int step) const;
    void ScrollIntoView(int row, int col);
    // Moves the active cell as a navigation key says; false for a key that is no move.
    bool MoveByKey(const QKeyEvent& key);
    void MoveActiveCell(int row, int col);
    int SizingBorderAt(const QPoint& point) const;
    void RepaintWhenAllowed();

    int m_rowLimit = 10;
    int m_lockedRows = 1;
    int m_lockedCols = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_activeRow = 1;
    int m_activeCol = 1;
    int m_lastEnteredRow = -1;
    int m_defaultRowHeight = 18;
    std::unordered_map<int, int> m_rowHeights;
    std::unordered_set<int> m_hiddenRows;
    std::vector<Column> m_columns;
    QPointer<TableCell> m_lockedRowsCell;
    CellAccess m_access = CellAccess::otxNormal;
    TableOptions m_options;
    TableColors m_colors;
    GridPenSet m_pens;
    QColor m_color;
    QColor m_colorUnused;
    int m_paintSuspended = 0;
    bool m_repaintPending = false;
    bool m_syncingScrollBars = false;

    QPointer<TableCell> m_editCell;
    int m_editRow = -1;
    int m_editCol = -1;
    bool m_stoppingEdit = false;

    int m_sizingCol = -1;
    int m_sizingStartX = 0;
    int m_sizingStartWidth = 0;
};

// Holds a table's painting for a scope.
class TablePaintPause final {
public:
    explicit TablePaintPause(TableGrid& table) : m_table(table) { m_table.SuspendPainting(); }
    ~TablePaintPause() { m_table.ResumePainting(); }
    TablePaintPause(const TablePaintPause&) = delete;
    TablePaintPause& operator=(const TablePaintPause&) = delete;

private:
    TableGrid& m_table;
};

template <typename Action>
void TableGrid::RunUserAction(Action action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ReportActionError(error);
    }
}

} // namespace vui
