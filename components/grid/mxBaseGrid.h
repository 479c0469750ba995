#pragma once

#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "platform/ui/AttachedLabel.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PostedMessages.h"
#include "platform/ui/TableGrid.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <unordered_set>

class moxBaseGrid;
class moxBaseTableCell;

// Posted to a moxBaseGrid: WParam is the row to make active (0 or less keeps the active row).
inline constexpr int WM_GRIDRESYNC = vui::WM_USER + 305;

// The rows whose height has been measured since the last reset.
class moxRowMonitor {
public:
    bool Measured(int row) const { return m_rows.contains(row); }
    void SetMeasured(int row) { m_rows.insert(row); }
    void Clear() { m_rows.clear(); }

private:
    std::unordered_set<int> m_rows;
};

// The attached label and message state of a grid, handled as for the editors: the label above the
// grid coloured by the state, the state reported to the form's toolbar.
class moxGridStatus {
public:
    explicit moxGridStatus(QWidget& grid) : m_grid(grid) {}
    ~moxGridStatus();

    moxMessageStates MsgState() const { return m_state; }
    void SetMsgState(moxMessageStates state);
    const moxLabelInfo& EsLabelInfo() const { return m_labelInfo; }
    // Switching the label on needs the grid's parent.
    void SetEsLabelVisible(bool visible);
    void SetEsLabelOffsets(int offsetX, int offsetY);
    vui::AttachedLabel* EsLabel() const { return m_label; }
    const QString& EsLabelCaption() const { return m_caption; }
    void SetEsLabelCaption(const QString& caption);
    // Entering: a standing warning or error goes to the message line, else the state becomes
    // msNormal.
    void Enter();
    // Leaving: after validation msNormal drops to msNone.
    void Leave(const std::function<void()>& validate);
    // End of the form's set-up: the label takes its state and the site's prompt, the toolbar hears
    // the state.
    void Loaded(const QString& promptName);
    void ApplyLabelState();

private:
    QWidget& m_grid;
    moxMessageStates m_state = moxMessageStates::msNone;
    moxLabelInfo m_labelInfo;
    QPointer<vui::AttachedLabel> m_label;
    QString m_caption;
};

// The heading row of a moxBaseGrid: each column's heading comes from its cell (ColumnHeading, else
// DataField, else the cell's name), rebuilt when marked stale; drawn centred, word-wrapped and at
// the bottom of the heading cell.
class moxColumnHeadings : public vui::ColumnHeadingCell {
    Q_OBJECT
public:
    explicit moxColumnHeadings(QObject* owner = nullptr);

    bool Stale() const { return m_stale; }
    void SetStale() { m_stale = true; }
    void RebuildHeadings();
    // Any change but an exchange of two columns makes the headings stale.
    void ColumnsChanged(int col1, int col2, vui::TableAction action) override;

protected:
    void PaintCell(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                   vui::CellData data) override;

private:
    void FitHeadingRow(moxBaseGrid& grid);

    bool m_stale = true;
};

// The row selector: marks the active row with a picture of an image list.
class moxSelectionColumnCell : public vui::TableCell {
    Q_OBJECT
public:
    explicit moxSelectionColumnCell(QObject* owner = nullptr);

    // Not owned.
    vui::ImageList* ImageList() const { return m_imageList; }
    void SetImageList(vui::ImageList* images);
    int ImageIndexCurrent() const { return m_imageIndexCurrent; }
    void SetImageIndexCurrent(int index);
    // Kept for the forms; nothing draws it.
    int ImageIndexSelected() const { return m_imageIndexSelected; }
    void SetImageIndexSelected(int index);

protected:
    void PaintCell(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                   vui::CellData data) override;

private:
    QPointer<vui::ImageList> m_imageList;
    int m_imageIndexCurrent = -1;
    int m_imageIndexSelected = -1;
};

// The list grid of every list form and header/detail editor: data row r shows the record whose
// record number is r - LockedRows + 1, in the bound table's index order within its range and
// filter. Rows are drawn and measured through a read cursor of their own on the same table, so
// drawing never moves the bound table nor posts it; entering another row posts a pending edit and
// moves the table to that row's record.
class moxBaseGrid : public vui::TableGrid, public moxToolBarControl {
    Q_OBJECT
    Q_INTERFACES(moxToolBarControl)
    // Kept per user by the form settings.
    Q_PROPERTY(QString ColumnFormatInfo READ ColumnFormatInfo WRITE SetColumnFormatInfo)
public:
    explicit moxBaseGrid(QWidget* parent = nullptr);
    ~moxBaseGrid() override;

    moxTable* DataTable() const { return m_dataTable; }
    void SetDataTable(moxTable* table);
    int VerticalMargin() const { return m_verticalMargin; }
    void SetVerticalMargin(int margin);
    const QString& UserPromptName() const { return m_userPromptName; }
    void SetUserPromptName(const QString& name) { m_userPromptName = name; }

    // The layout of the columns: "%.6d" column count, then per column "cell name,width,hidden|".
    // A grid never shown (a page not looked at) gives the layout it was given to apply, so saving
    // it keeps the user's layout.
    QString ColumnFormatInfo() const;
    // Applied now when the grid is ready, else once it is.
    void SetColumnFormatInfo(const QString& layout);
    // The layout the form was designed with, captured when the grid was first shown.
    const QString& DesignLayout() const { return m_designLayout; }
    // The design layout again, then OnResetColumns.
    void ResetColumns();
    bool Ready() const { return m_ready; }

    // Re-reads the record count and re-measures from the top row (not while a cell is edited).
    void SyncRowCount();
    // With the table open: ends a cell edit keeping the value, or discarding it when the cell refuses.
    void CommitEdit();
    // After the table's index changed: states and heights forgotten, the first data row active.
    void IndexChanged();
    void ResetRowHeights();
    void AdjustRowHeights(int fromRow);
    // Posts WM_GRIDRESYNC; the row to make active, or 0 to keep it.
    void PostResync(int row = 0);
    // The same to the row of a record number; none (0 or less) keeps the active row.
    void PostResyncToRecNo(int recNo) { PostResync(recNo > 0 ? RowOfRecNo(recNo) : 0); }
    // The record number a data row shows, the row of a record number, the active row's record.
    int RecNoOfRow(int row) const { return row - LockedRows() + 1; }
    int RowOfRecNo(int recNo) const { return recNo + LockedRows() - 1; }
    int ActiveRecNo() const { return RecNoOfRow(ActiveRow()); }
    // Fires OnValidate; what the handler raises is dropped.
    virtual void Validate();
    // Why the cell at a data row warns or is in error, after its column's heading ("Item Type: A
    // valid entry is required"); empty for a cell in neither state. Shown as the cell's tool tip
    // and on the message line when the cell becomes the active one.
    QString CellMessage(int row, int col);

    // The record of a data row, for handlers that judge or colour rows (OnResolveAttributes,
    // OnShowRecord): the bound table when the row is its current record, else the read cursor
    // placed on it. nullptr for a row without a record. Never moves the bound table.
    moxTable* RecordOfRow(int row);
    // While rows are drawn or measured: the record of the row at hand.
    bool BindingRows() const { return m_bindingRows; }
    moxTable* RowRecord() const { return m_rowRecord; }
    // The cursor rows are drawn through; nullptr until the first rows are drawn.
    moxTable* ReadCursor() const { return m_readCursor.get(); }

    moxMessageStates MsgState() const { return m_status.MsgState(); }
    void SetMsgState(moxMessageStates state) { m_status.SetMsgState(state); }
    moxGridStatus& Status() { return m_status; }
    void SetEsLabelCaption(const QString& caption) { m_status.SetEsLabelCaption(caption); }
    const QString& EsLabelCaption() const { return m_status.EsLabelCaption(); }
    // End of the form's set-up: label prompt, toolbar report, colours and pens.
    void Loaded();

    // What the form's toolbar asks: Ins, Ctrl+Ins and Del act in the focused grid, and leaving the
    // form ends its cell edit.
    moxToolBarControlKind ToolBarControlKind() const override { return moxToolBarControlKind::BaseGrid; }
    bool EditingCell() const override { return InEditingState(); }
    // Ends a cell edit keeping the value, or discarding it when the cell refuses; with or without a
    // table.
    void EndCellEdit() override;

    std::function<void(QObject* sender)> OnResetColumns;
    std::function<void(QObject* sender)> OnValidate;

protected:
    void DoBeginEdit(int row, int col, bool& allowIt) override;
    void DoEnteringRow(int row) override;
    void DoActiveCellChanged(int row, int col) override;
    bool viewportEvent(QEvent* event) override;
    void DoColumnsChanged(int col1, int col2, vui::TableAction action) override;
    void DoLockedCellClick(int row, int col) override;
    void DoTopLeftCellChanging(int& row, int& col) override;
    void PaintingRow(int row) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class RowBinding;

    // A cell's warning or error and its message, after its column's heading; an empty text for a
    // cell in neither state.
    struct CellReason {
        moxMessageStates state = moxMessageStates::msNone;
        QString text;
    };
    CellReason ReasonOf(int row, int col);
    void HandleTableCreated();
    // Widens the columns whose cells' widest text would not fit.
    void FitColumnsToCells();
    void TableOpened();
    void TableRowDeleted();
    void TablePosted();
    void Resync(qintptr wParam);
    void ApplyColumnFormatInfo(const QString& layout);
    QString ColumnsNow() const;
    bool TableHasRecords() const;
    int RecordCount() const;
    // Brings the read cursor in line with the bound table; false when there is nothing to read.
    bool PrepareReadCursor();
    void DropReadCursor();
    moxTable* PlaceReadCursor(int recNo);

    QPointer<moxTable> m_dataTable;
    int m_observer = 0;
    std::unique_ptr<moxTable> m_readCursor;
    bool m_readCursorStale = true;
    int m_readOffset = 0;
    bool m_bindingRows = false;
    moxTable* m_rowRecord = nullptr;
    QMetaObject::Connection m_tableDestroyed;

    moxRowMonitor m_rowMonitor;
    moxGridStatus m_status;
    int m_verticalMargin = 4;
    bool m_busy = false;
    bool m_ready = false;
    QString m_designLayout;
    QString m_pendingLayout;
    QString m_userPromptName;
    int m_resyncTarget = 0;
    std::set<const vui::TableCell*> m_layoutHidden; // hidden by a layout, not by the form
};

// A column of a list window: a cell of the given class on the field of the table, headed with the
// field's name and named "mgc" + the name without blanks, as the form settings find it.
template <class Cell>
Cell* AddGridColumn(moxBaseGrid& grid, int col, int width, const QString& field, moxTable* table)
{
    auto* cell = new Cell(&grid);
    cell->setObjectName(QStringLiteral("mgc") + QString(field).remove(QLatin1Char(' ')));
    cell->SetDataTable(table);
    cell->SetDataField(field);
    cell->SetColumnHeading(field);
    grid.SetColDefaultCell(col, cell);
    grid.SetColWidth(col, width);
    return cell;
}
