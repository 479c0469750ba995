/*
 * Shows the records of a bound table as grid rows. The bound table stays on its current record
 * while other rows are read through a second table object, the read cursor, kept in step by index,
 * filter and a record offset. Painting and measuring open a RowBinding, which prepares that cursor
 * once for all the rows in its scope. Changes of the table arrive as callbacks, which renew row
 * count and heights at once or post a resync message. Opening a table sets the row count only
 * after HandleTableCreated has marked the grid ready.
 */
#include "components/grid/mxBaseGrid.h"

#include "components/grid/mxBaseTableCell.h"
#include "platform/ui/HourGlass.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <cmath>

// Rows drawn or measured in a scope read their records through the read cursor.
class moxBaseGrid::RowBinding final {
public:
    // Bindings may nest: m_outer is true when one was already open, and then this one neither
    // prepares the cursor nor clears anything at its end.
    explicit RowBinding(moxBaseGrid& grid) : m_grid(grid), m_outer(grid.m_bindingRows)
    {
        if (m_outer)
            return;
        m_grid.m_bindingRows = true;
        try {
            m_grid.PrepareReadCursor();
        } catch (...) {
            // Rows then show no records; the next binding tries again.
            m_grid.DropReadCursor();
        }
    }
    ~RowBinding()
    {
        if (m_outer)
            return;
        m_grid.m_bindingRows = false;
        // The pointer is borrowed and must not outlive the scope, as the cursor moves on or is
        // dropped.
        m_grid.m_rowRecord = nullptr;
    }
    RowBinding(const RowBinding&) = delete;
    RowBinding& operator=(const RowBinding&) = delete;

private:
    moxBaseGrid& m_grid;
    bool m_outer;
};

moxBaseGrid::moxBaseGrid(QWidget* parent) : vui::TableGrid(parent), m_status(*this)
{
    const QPalette palette = QApplication::palette();
    SetColor(palette.base().color());
    SetColorUnused(palette.button().color());
    vui::TableOptions options = Options();
    options.tabToArrow = true;
    options.enterToArrow = true;
    options.thumbTrack = true;
    SetOptions(options);
    SetColWidth(0, 32);
    for (int col = 1; col < ColCount(); ++col)
        SetColWidth(col, 60);
    // 1.2 times the font's pixel size, but at least 18: a 20 pixel font gives 24, a 13 pixel font
    // 16 and so 18.
    SetDefaultRowHeight(std::max(18, int(std::lround(std::abs(QFontInfo(font()).pixelSize()) * 1.2))));
    Colors().editing = MessageStateStyles(moxMessageStates::msNormal).background;
    Colors().activeUnfocused = palette.base().color();
    Colors().activeUnfocusedText = palette.text().color();
    GridPens().cellWhenFocused.style = Qt::NoPen;
    GridPens().cellWhenUnfocused.style = Qt::NoPen;
    GridPens().normalGrid.style = Qt::SolidLine;
    vui::SetMessageHandler(*this, WM_GRIDRESYNC, [this](const vui::Message& message) { Resync(message.WParam); });
}

moxBaseGrid::~moxBaseGrid()
{
    // The table holds callbacks that capture this grid, so both registrations have to end before
    // the grid does.
    if (m_dataTable) {
        m_dataTable->UnregisterUser(this);
        m_dataTable->RemoveObserver(m_observer);
    }
    QObject::disconnect(m_tableDestroyed);
}

// ---- Binding

void moxBaseGrid::SetDataTable(moxTable* table)
{
    // Setting the same table again must not register the grid twice.
    if (table == m_dataTable)
        return;
    if (m_dataTable) {
        m_dataTable->UnregisterUser(this);
        m_dataTable->RemoveObserver(m_observer);
    }
    QObject::disconnect(m_tableDestroyed);
    DropReadCursor();
    m_dataTable = table;
    if (!table)
        return;
    table->RegisterUser(
        this, nullptr, nullptr, [this](moxTable&, bool&) { TablePosted(); }, nullptr,
        [this](moxTable&) { TableOpened(); }, [this](moxTable&) { TableRowDeleted(); });
    // Only marks the cursor; the work waits until PrepareReadCursor next runs.
    m_observer = table->AddObserver([this](vdb::Table&, vdb::DataChange change) {
        if (change == vdb::DataChange::DataSetChanged)
            m_readCursorStale = true;
    });
    m_tableDestroyed = connect(table, &QObject::destroyed, this, [this] { DropReadCursor(); });
    // A table that was open before it was bound does not report its opening again.
    if (table->Active())
        TableOpened();
}

bool moxBaseGrid::TableHasRecords() const
{
    return m_dataTable && m_dataTable->Active() && m_dataTable->RecordCount() > 0;
}

int moxBaseGrid::RecordCount() const
{
    return m_dataTable && m_dataTable->Active() ? m_dataTable->RecordCount() : 0;
}

void moxBaseGrid::HandleTableCreated()
{
    m_ready = true;
    // Taken before a pending layout is applied, so that it records the columns as designed and not
    // as the user left them.
    if (m_designLayout.isEmpty())
        m_designLayout = ColumnsNow();
    if (!m_pendingLayout.isEmpty()) {
        ApplyColumnFormatInfo(m_pendingLayout);
        m_pendingLayout.clear();
    }
    if (m_dataTable && m_dataTable->Active())
        TableOpened();
}

void moxBaseGrid::TableOpened()
{
    if (!m_ready || !m_dataTable || !m_dataTable->Active())
        return;
    DropReadCursor();
    vui::TablePaintPause pause(*this);
    ResetRowHeights();
    const int count = RecordCount();
    // The limit includes the locked rows: 50 records under one heading row give 51. An empty table
    // keeps one blank data row, giving 2.
    SetRowLimit(count > 0 ? count + LockedRows() : LockedRows() + 1);
    // Here the table follows the grid's active row, not the other way round.
    if (m_dataTable->RecNo() > 0 && count > 0)
        m_dataTable->SetRecNo(ActiveRecNo());
    AdjustRowHeights(TopRow());
}

void moxBaseGrid::TableRowDeleted()
{
    if (!m_ready || !m_dataTable || !m_dataTable->Active())
        return;
    vui::TablePaintPause pause(*this);
    ResetRowHeights();
    const int count = RecordCount();
    SetRowLimit(count > 0 ? count + LockedRows() : LockedRows() + 1);
    // After the last record is deleted the active row would lie past the end: with one heading row
    // and 50 records, row 50 becomes 49.
    SetActiveRow(std::min(ActiveRow(), RowLimit() - 1));
    AdjustRowHeights(TopRow());
}

void moxBaseGrid::TablePosted()
{
    // The grid follows the posted record to its row, also when the post moved it in the order.
    const int recNo = m_dataTable ? m_dataTable->RecNo() : -1;
    PostResyncToRecNo(recNo);
}

void moxBaseGrid::PostResync(int row)
{
    vui::PostMessage(this, WM_GRIDRESYNC, row);
}

void moxBaseGrid::Resync(qintptr wParam)
{
    // Zero or less names no row and leaves an earlier request standing: messages with 7 and then 0
    // end on row 7.
    if (wParam > 0)
        m_resyncTarget = int(wParam);
    // Only the last of the resyncs waiting does the work, with the row asked for last.
    if (vui::IsMessagePending(this, WM_GRIDRESYNC))
        return;
    const int target = m_resyncTarget > 0 ? m_resyncTarget : ActiveRow();
    m_resyncTarget = 0;
    RunUserAction([&] {
        vui::HourGlass hourGlass;
        vui::TablePaintPause pause(*this);
        const int top = TopRow();
        if (!InEditingState())
            SyncRowCount();
        // A new row count can scroll the grid; the old top row is put back before the target row
        // is activated.
        if (TopRow() != top)
            SetTopRow(top);
        SetActiveRow(target);
    });
}

void moxBaseGrid::SyncRowCount()
{
    if (InEditingState())
        return;
    vui::HourGlass hourGlass;
    vui::TablePaintPause pause(*this);
    m_readCursorStale = true;
    ResetRowHeights();
    const int count = RecordCount();
    // Locked rows do not count as records. An empty table leaves the limit as it is.
    if (count >= 1 && RowLimit() - LockedRows() != count)
        SetRowLimit(count + LockedRows());
    AdjustRowHeights(TopRow());
}

void moxBaseGrid::CommitEdit()
{
    if (m_dataTable && m_dataTable->Active())
        EndCellEdit();
}

void moxBaseGrid::EndCellEdit()
{
    // If the first attempt is refused, the second one with false follows, so a refused value does
    // not simply end the matter.
    if (InEditingState() && !StopEditingState(true))
        StopEditingState(false);
}

void moxBaseGrid::IndexChanged()
{
    vui::TablePaintPause pause(*this);
    m_readCursorStale = true;
    ResetRowHeights();
    for (int col = 0; col < ColCount(); ++col) {
        // States are asked for by row number, and after a change of order the same number stands
        // for another record.
        if (auto* cell = qobject_cast<moxBaseTableCell*>(ColDefaultCell(col)))
            cell->States().Clear();
    }
    AdjustRowHeights(TopRow());
    SetActiveRow(LockedRows());
}

void moxBaseGrid::Validate()
{
    if (!OnValidate)
        return;
    // Exceptions of the handler end here and do not reach the focus handling that runs the
    // validation.
    try {
        OnValidate(this);
    } catch (...) {
    }
}

// ---- Rows and their heights

void moxBaseGrid::SetVerticalMargin(int margin)
{
    if (margin == m_verticalMargin)
        return;
    m_verticalMargin = margin;
    ResetRowHeights();
    AdjustRowHeights(TopRow());
}

void moxBaseGrid::ResetRowHeights()
{
    vui::TablePaintPause pause(*this);
    m_rowMonitor.Clear();
    // ResetRows takes the heading's height along with the others, so it is saved and put back.
    // Callers follow with AdjustRowHeights, as no row counts as measured any more.
    const int headingHeight = RowHeight(0);
    ResetRows();
    SetRowHeight(0, headingHeight);
}

void moxBaseGrid::AdjustRowHeights(int fromRow)
{
    // Changing heights or hiding rows can move the top row, which would lead back here through
    // DoTopLeftCellChanging.
    if (m_busy)
        return;
    m_busy = true;
    struct Unbusy {
        bool& busy;
        ~Unbusy() { busy = false; }
    } unbusy{m_busy};
    if (!m_ready || !TableHasRecords())
        return;
    vui::HourGlass hourGlass;
    RowBinding binding(*this);
    vui::TablePaintPause pause(*this);
    const int count = RecordCount();
    // Measuring stops once the window is full: with a client height of 300, a 24 pixel heading and
    // rows of 20, fourteen rows are measured. Rows further down wait until they are scrolled to.
    int y = RowOffset(LockedRows());
    for (int row = fromRow; row < RowLimit() && y < ClientHeight(); ++row) {
        if (RowHidden(row))
            continue;
        if (m_rowMonitor.Measured(row)) {
            y += RowHeight(row);
            continue;
        }
        int height = DefaultRowHeight();
        bool hidden = false;
        if (count >= RecNoOfRow(row)) {
            m_rowRecord = RecordOfRow(row);
            hidden = m_rowRecord && !m_rowRecord->CanShowRecord();
            SetRowHidden(row, hidden);
            for (int col = 0; col < ColCount(); ++col) {
                auto* cell = qobject_cast<moxBaseTableCell*>(ColDefaultCell(col));
                if (!cell || ColHidden(col))
                    continue;
                moxCellAttributes attributes;
                cell->ResolveAttributes(row, col, attributes);
                // The tallest cell decides: with a default of 18, a margin of 4 and cells needing
                // 16 and 30, the row becomes 34.
                height = std::max(height, cell->RowHeightFor(attributes, ColWidth(col)) + m_verticalMargin);
            }
        }
        SetRowHeight(row, height > DefaultRowHeight() ? height : DefaultRowHeight());
        m_rowMonitor.SetMeasured(row);
        // A hidden row takes no space, so one more row below it is measured instead.
        if (!hidden)
            y += height > DefaultRowHeight() ? height : DefaultRowHeight();
    }
}

// ---- The read cursor

void moxBaseGrid::DropReadCursor()
{
    // May point to the cursor released on the next line.
    m_rowRecord = nullptr;
    m_readCursor.reset();
    m_readCursorStale = true;
    m_readOffset = 0;
}

// Creates the cursor if needed, matches index, handlers and filter to the bound table, refreshes
// it and then works out the offset between the two record numbers. False means that no cursor can
// serve.
bool moxBaseGrid::PrepareReadCursor()
{
    moxTable* bound = m_dataTable;
    if (!bound || !bound->Active() || !bound->GetDatabase()) {
        m_readCursor.reset();
        return false;
    }
    if (!m_readCursor) {
        auto cursor = std::make_unique<moxTable>(*bound->GetDatabase(), bound->TableName());
        // Opening the table by name does not bring its calculated fields, so their definitions are
        // copied before Open.
        for (int i = 0; i < bound->FieldCount(); ++i) {
            if (bound->Fields(i).IsCalculated())
                cursor->AddCalculatedField(bound->Fields(i).Definition());
        }
        cursor->SetIndexName(bound->IndexName());
        // Every use refreshes it first, so the rows of a page may come from one read.
        cursor->SetReadAhead(true);
        cursor->Open();
        // Stored only once it is open: if Open throws, no half-made cursor stays behind.
        m_readCursor = std::move(cursor);
        m_readCursorStale = true;
    }
    moxTable& cursor = *m_readCursor;
    // Copied at every preparation, because the bound table's handlers may have been exchanged
    // since.
    cursor.OnShowRecord = bound->OnShowRecord;
    cursor.OnCalcFields = bound->OnCalcFields;
    if (cursor.IndexName().compare(bound->IndexName(), Qt::CaseInsensitive) != 0)
        cursor.SetIndexName(bound->IndexName());
    if (m_readCursorStale || cursor.Filter() != bound->Filter() || cursor.Filtered() != bound->Filtered()) {
        if (cursor.Filter() != bound->Filter())
            cursor.SetFilter(bound->Filter());
        // Also done when the cursor still has a handler, so that it does not keep one the bound
        // table has given up.
        if (bound->Filtered() || cursor.OnFilterRecord())
            cursor.SetOnFilterRecord(bound->OnFilterRecord());
        cursor.SetFiltered(bound->Filtered());
        m_readCursorStale = false;
    }
    cursor.Refresh();
    // A range is one stretch of the index order: the bound table's records are the cursor's from
    // the offset on.
    const vdb::Bookmark mark = bound->GetBookmark();
    const int boundRecNo = bound->RecNo();
    // Without a current record there is nothing to compare, and the last known offset stays in
    // use.
    if (mark.IsNull() || boundRecNo <= 0)
        return true;
    // Most often the stretch has not moved: one read confirms it, without looking the row up.
    if (PlaceReadCursor(boundRecNo) && cursor.GetBookmark() == mark)
        return true;
    if (cursor.BookmarkValid(mark)) {
        cursor.GotoBookmark(mark);
        // If the bound table's record 3 is the cursor's record 43, the offset is 40 and record 5
        // is read at 45.
        m_readOffset = cursor.RecNo() - boundRecNo;
    }
    return true;
}

moxTable* moxBaseGrid::PlaceReadCursor(int recNo)
{
    if (!m_readCursor)
        return nullptr;
    const int target = recNo + m_readOffset;
    if (target < 1 || target > m_readCursor->RecordCount())
        return nullptr;
    if (m_readCursor->RecNo() != target)
        m_readCursor->SetRecNo(target);
    // The cursor may not have reached the number asked for; no record is better than another
    // row's.
    return m_readCursor->RecNo() == target ? m_readCursor.get() : nullptr;
}

moxTable* moxBaseGrid::RecordOfRow(int row)
{
    if (!m_dataTable || !m_dataTable->Active() || row < LockedRows())
        return nullptr;
    const int recNo = RecNoOfRow(row);
    if (recNo > m_dataTable->RecordCount())
        return nullptr;
    // The bound table answers for its own current record without moving the cursor. During an
    // insert it does not, and the row is read through the cursor.
    if (m_dataTable->State() != vdb::DataSetState::Insert && m_dataTable->RecNo() == recNo)
        return m_dataTable;
    // Outside a binding every call prepares and refreshes the cursor, so loops over rows should
    // open a RowBinding first.
    if (!m_bindingRows && !PrepareReadCursor())
        return nullptr;
    return PlaceReadCursor(recNo);
}

// ---- Hooks

void moxBaseGrid::PaintingRow(int row)
{
    m_rowRecord = m_bindingRows ? RecordOfRow(row) : nullptr;
}

void moxBaseGrid::paintEvent(QPaintEvent* event)
{
    // Held for the whole paint, so the rows drawn share one preparation.
    RowBinding binding(*this);
    vui::TableGrid::paintEvent(event);
}

void moxBaseGrid::resizeEvent(QResizeEvent* event)
{
    vui::TableGrid::resizeEvent(event);
    // Rows that a taller window brings into view are measured before they are drawn.
    if (m_ready)
        RunUserAction([this] { AdjustRowHeights(TopRow()); });
}

void moxBaseGrid::showEvent(QShowEvent* event)
{
    vui::TableGrid::showEvent(event);
    if (!m_ready) {
        // Comes before HandleTableCreated, so the widened columns are part of the design layout; a
        // pending layout is applied over them.
        FitColumnsToCells();
        RunUserAction([this] { HandleTableCreated(); });
    }
}

void moxBaseGrid::FitColumnsToCells()
{
    for (int col = 0; col < ColCount(); ++col) {
        if (const auto* cell = qobject_cast<const moxBaseTableCell*>(ColDefaultCell(col))) {
            const int fitting = cell->FittingWidth(fontMetrics());
            if (ColWidth(col) < fitting)
                SetColWidth(col, fitting);
        }
    }
}

moxBaseGrid::CellReason moxBaseGrid::ReasonOf(int row, int col)
{
    auto* cell = qobject_cast<moxBaseTableCell*>(CellAt(row, col));
    if (!cell || row < LockedRows() || row >= RowLimit())
        return {};
    // Tool tips and cell changes come outside painting, so the row's record is set up here as it
    // is for drawing.
    RowBinding binding(*this);
    PaintingRow(row);
    const QString text = cell->RowMessageText(row);
    if (text.isEmpty())
        return {};
    // Without a heading the field name stands in, and line breaks become blanks: "Unit Price" on
    // two lines with the text "Required" gives "Unit Price: Required".
    const QString heading = (cell->ColumnHeading().isEmpty() ? cell->DataField() : cell->ColumnHeading()).simplified();
    return {cell->RowMsgState(row), heading.isEmpty() ? text : heading + QStringLiteral(": ") + text};
}

QString moxBaseGrid::CellMessage(int row, int col)
{
    return ReasonOf(row, col).text;
}

void moxBaseGrid::DoActiveCellChanged(int row, int col)
{
    vui::TableGrid::DoActiveCellChanged(row, col);
    if (!m_ready)
        return;
    const CellReason reason = ReasonOf(row, col);
    if (!reason.text.isEmpty())
        NotifyToolBar(this, EsLabelCaption(), reason.text, reason.state, moxToolBarNotice::Message);
}

bool moxBaseGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const CellPosition at = CellAtPoint(help->pos());
        const QString text = at.row >= 0 && at.col >= 0 ? CellMessage(at.row, at.col) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        // Handled even without a text, so the base class does not see tool tip events.
        return true;
    }
    return vui::TableGrid::viewportEvent(event);
}

void moxBaseGrid::DoEnteringRow(int row)
{
    moxTable* table = m_dataTable;
    if (table && table->Active() && table->RecordCount() > 0 && row >= LockedRows() &&
        table->RecNo() != RecNoOfRow(row)) {
        // Posting comes before the move. If Post throws, neither the move nor the base class's row
        // change is reached.
        if (table->Editing()) {
            const int before = table->RecNo();
            table->Post();
            // A changed key can move the record in the index order; the grid is then sent after
            // it.
            if (table->RecNo() != before)
                PostResync(RowOfRecNo(table->RecNo()));
        }
        table->SetRecNo(RecNoOfRow(row));
    }
    vui::TableGrid::DoEnteringRow(row);
}

void moxBaseGrid::DoBeginEdit(int row, int col, bool& allowIt)
{
    // A bound grid needs a current record and a data row for editing; without a table the base
    // class alone decides.
    if (m_dataTable &&
        !(m_dataTable->Active() && m_dataTable->RecNo() > 0 && m_dataTable->RecordCount() > 0 && row >= LockedRows())) {
        allowIt = false;
        return;
    }
    vui::TableGrid::DoBeginEdit(row, col, allowIt);
}

void moxBaseGrid::DoColumnsChanged(int col1, int col2, vui::TableAction action)
{
    vui::TableGrid::DoColumnsChanged(col1, col2, action);
    if (action == vui::TableAction::taSingle && Sizing()) {
        // Column widths affect the heights cells need. The top row is read first because the reset
        // may scroll.
        const int top = TopRow();
        ResetRowHeights();
        AdjustRowHeights(top);
    }
}

void moxBaseGrid::DoLockedCellClick(int row, int col)
{
    vui::TableGrid::DoLockedCellClick(row, col);
    if (row == 0 && col == 0)
        ResetColumns();
}

void moxBaseGrid::DoTopLeftCellChanging(int& row, int& col)
{
    if (m_busy)
        return;
    vui::TableGrid::DoTopLeftCellChanging(row, col);
    // Measures from the coming top row, so heights are known before the scrolled rows are drawn.
    AdjustRowHeights(row);
}

void moxBaseGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const CellPosition cell = CellAtPoint(event->position().toPoint());
        if (cell.row >= 0) {
            RunUserAction([&] {
                // A click on a locked row or column keeps the active one in that direction: from
                // row 7, a right click on the heading of column 3 goes to row 7, column 3.
                SetActiveCell(cell.row >= LockedRows() ? cell.row : ActiveRow(),
                              cell.col >= LockedCols() ? cell.col : ActiveCol());
            });
        }
    }
    vui::TableGrid::mousePressEvent(event);
}

void moxBaseGrid::focusInEvent(QFocusEvent* event)
{
    vui::TableGrid::focusInEvent(event);
    // Returning to the window or closing a popup gives the focus back without the user having
    // entered the grid anew.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_status.Enter();
}

void moxBaseGrid::focusOutEvent(QFocusEvent* event)
{
    vui::TableGrid::focusOutEvent(event);
    // While a cell is being edited the focus may pass to its editor, which does not count as
    // leaving the grid.
    if (InEditingState() || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_status.Leave([this] { Validate(); });
}

void moxBaseGrid::Loaded()
{
    m_status.Loaded(m_userPromptName);
}

#include "moc_mxBaseGrid.cpp"
