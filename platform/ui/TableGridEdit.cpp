/*
 * Starts and ends the edit of one cell and decides which keys its editor gives up to the grid. An
 * edit is under way while m_editCell is set; m_editRow and m_editCol go with it and are cleared
 * together with it. Keys handed over by the editor come in through ProcessEditorKey, which tries
 * them as moves first and takes Escape as a cancel.
 */
#include "platform/ui/TableGrid.h"

#include <QApplication>
#include <QKeyEvent>

namespace vui {

// ---- Editing

bool TableGrid::StartEditingState()
{
    if (InEditingState())
        return true;
    const int row = m_activeRow;
    const int col = m_activeCol;
    if (row < m_lockedRows || col < m_lockedCols)
        return false;
    TableCell* cell = CellAt(row, col);
    if (!cell)
        return false;
    moxCellAttributes attributes;
    cell->ResolveAttributes(row, col, attributes);
    if (attributes.access != CellAccess::otxNormal)
        return false;
    bool allowIt = true;
    DoBeginEdit(row, col, allowIt);
    if (!allowIt)
        return false;
    // Scrolling comes before CellRect is read below, because the editor is placed at the rectangle
    // the cell has after the scroll.
    ScrollIntoView(row, col);
    attributes.color = m_colors.editing;
    attributes.fontColor = m_colors.editingText;
    m_editCell = cell;
    m_editRow = row;
    m_editCol = col;
    try {
        cell->StartEditing(row, col, CellRect(row, col).adjusted(0, 0, -1, -1), attributes, DoGetCellData(row, col));
    } catch (...) {
        m_editCell = nullptr;
        m_editRow = m_editCol = -1;
        throw;
    }
    if (QWidget* editor = cell->EditorControl())
        editor->setFocus(Qt::OtherFocusReason);
    InvalidateCell(row, col);
    return true;
}

bool TableGrid::StopEditingState(bool save)
{
    if (!m_editCell || m_stoppingEdit)
        return true;
    TableCell* cell = m_editCell;
    const int row = m_editRow;
    const int col = m_editCol;
    if (save && !cell->CanStopEditing(true))
        return false;
    // A nested call made while the focus moves or the value is stored returns true at once, so the
    // value is not stored twice.
    m_stoppingEdit = true;
    try {
        QWidget* editor = cell->EditorControl();
        if (editor && (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget())))
            setFocus(Qt::OtherFocusReason);
        cell->StopEditing(save, DoGetCellData(row, col));
    } catch (...) {
        m_stoppingEdit = false;
        throw;
    }
    m_stoppingEdit = false;
    // Cleared only after the store has succeeded: if it throws, the edit goes on. OnDoneEdit then
    // runs with no edit under way, so its handler can start another.
    m_editCell = nullptr;
    m_editRow = m_editCol = -1;
    InvalidateCell(row, col);
    if (save && OnDoneEdit)
        OnDoneEdit(*this, row, col);
    return true;
}

TableKeyWant TableGrid::FilterKey(const QKeyEvent& key) const
{
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return m_options.tabToArrow ? TableKeyWant::MustHave : TableKeyWant::No;
    case Qt::Key_Return:
    case Qt::Key_Enter: return m_options.enterToArrow ? TableKeyWant::MustHave : TableKeyWant::No;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return TableKeyWant::MustHave;
    case Qt::Key_Home:
    case Qt::Key_End: return ctrl ? TableKeyWant::MustHave : TableKeyWant::WouldLike;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return TableKeyWant::WouldLike;
    default: return TableKeyWant::No;
    }
}

void TableGrid::ProcessEditorKey(QKeyEvent& key)
{
    key.accept();
    RunUserAction([&] {
        if (!MoveByKey(key) && key.key() == Qt::Key_Escape)
            StopEditingState(false);
    });
}

} // namespace vui
