/*
 * Judges, colours and edits the cells of one column. The cell has a single current state,
 * m_msgState, while m_states keeps the outcome by row: a row is judged when first resolved for
 * drawing and coloured from the stored state afterwards. An edit starts with BeginEdit, which
 * notes the row under which CanStopEditing and StopEditing store their outcome. Changes to the
 * table, field, messages and state are handed on to a bound editor, and SetUpEditor gives a new
 * one the full set. The editor link decides which keys go to the grid and ends the edit through
 * it.
 */
#include "components/grid/mxBaseTableCell.h"

#include "components/grid/mxBaseGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

moxMessageStates moxCellStates::GetState(int row) const
{
    const auto it = m_states.find(row);
    // A row not judged yet reads as msNone, so callers that must tell the two apart use HasState.
    return it == m_states.end() ? moxMessageStates::msNone : it->second;
}

moxBaseTableCell::moxBaseTableCell(QObject* owner) : vui::TableCell(owner)
{
}

moxBaseTableCell::~moxBaseTableCell() = default;

moxBaseGrid* moxBaseTableCell::Grid() const
{
    return qobject_cast<moxBaseGrid*>(Table());
}

void moxBaseTableCell::SetMsgTable(moxCodeList* table)
{
    if (table == m_msgTable)
        return;
    m_msgTable = table;
    if (moxDataEditor* editor = BoundEditor())
        editor->SetMsgTable(table);
}

namespace {

// The program's general texts, so a form that judges a cell without a code still says why.
QString OwnMessage(moxMessageStates state)
{
    if (state == moxMessageStates::msError)
        return QStringLiteral("A valid entry is required");
    if (state == moxMessageStates::msWarn)
        return QStringLiteral("Entry is missing or out of range");
    return {};
}

bool CodeFits(moxCodeList* table, int code)
{
    // Without a table any code is accepted and TableMessage checks it later. With 10 entries, 9 is
    // accepted and 10 is ignored. Negative codes pass and yield no text.
    return !table || code < table->MaxEntries();
}

} // namespace

void moxBaseTableCell::SetMsgNormal(int code)
{
    if (code == m_msgNormal || !CodeFits(m_msgTable, code))
        return;
    m_msgNormal = code;
    if (moxDataEditor* editor = BoundEditor())
        editor->SetMsgNormal(code);
}

void moxBaseTableCell::SetMsgWarn(int code)
{
    if (code == m_msgWarn || !CodeFits(m_msgTable, code))
        return;
    m_msgWarn = code;
    if (moxDataEditor* editor = BoundEditor())
        editor->SetMsgWarn(code);
}

void moxBaseTableCell::SetMsgError(int code)
{
    if (code == m_msgError || !CodeFits(m_msgTable, code))
        return;
    m_msgError = code;
    if (moxDataEditor* editor = BoundEditor())
        editor->SetMsgError(code);
}

void moxBaseTableCell::SetMsgState(moxMessageStates state)
{
    m_msgState = state;
    PassStateTo(BoundEditor());
}

void moxBaseTableCell::PassStateTo(moxDataEditor* editor) const
{
    // While a row is judged for drawing the editor is left alone, as it may stand on another row
    // and would take on that row's state.
    if (editor && !m_judgingDrawnRow)
        editor->SetMsgState(m_msgState);
}

void moxBaseTableCell::SetDataTable(moxTable* table)
{
    if (table != m_dataTable) {
        m_dataTable = table;
        // The field name survives a change of table unless the new table is open and lacks it. A
        // closed table cannot be asked, so the name is kept unchecked.
        if (!table || m_dataField.isEmpty() || (table->Active() && !table->FindField(m_dataField)))
            m_dataField.clear();
    }
    if (moxDataEditor* editor = BoundEditor()) {
        editor->SetDataTable(table);
        editor->SetDataField(m_dataField);
    }
}

void moxBaseTableCell::SetDataField(const QString& name)
{
    const QString field = moxTableFieldName(name);
    // The same name in another case only takes over the new spelling, without a lookup.
    if (field.compare(m_dataField, Qt::CaseInsensitive) == 0) {
        m_dataField = field;
    } else if (!m_dataTable || field.isEmpty()) {
        // Without a table a new name is not kept, so the table has to be set before the field, as
        // AddGridColumn does.
        m_dataField.clear();
    } else if (m_dataTable->Active()) {
        m_dataField = m_dataTable->FindField(field) ? field : QString();
    } else {
        m_dataField = field;
    }
    if (moxDataEditor* editor = BoundEditor())
        editor->SetDataField(m_dataField);
}

void moxBaseTableCell::SetColumnHeading(const QString& heading)
{
    if (heading == m_columnHeading)
        return;
    m_columnHeading = heading;
    if (moxBaseGrid* grid = Grid()) {
        // The heading row holds copies of the texts, so it must be marked stale before the
        // repaint, or it would draw the old heading.
        if (auto* headings = qobject_cast<moxColumnHeadings*>(grid->LockedRowsCell()))
            headings->SetStale();
        grid->InvalidateTable();
    }
}

void moxBaseTableCell::Loaded()
{
    if (!m_userFieldName.isEmpty())
        SetColumnHeading(GetFieldPrompt(m_userFieldName, m_columnHeading));
}

QString moxBaseTableCell::TableMessage(moxMessageStates state) const
{
    if (!m_msgTable || state == moxMessageStates::msNone)
        return {};
    int code = m_msgNormal;
    if (state == moxMessageStates::msWarn)
        code = m_msgWarn;
    else if (state == moxMessageStates::msError)
        code = m_msgError;
    // Checked again here because a code may have been set before the table, or the table exchanged
    // for a shorter one.
    if (code < 0 || code >= m_msgTable->MaxEntries())
        return {};
    return m_msgTable->GetDescription(code);
}

QString moxBaseTableCell::GetMessageText() const
{
    return TableMessage(m_msgState);
}

moxMessageStates moxBaseTableCell::RowMsgState(int row) const
{
    return m_states.GetState(row);
}

QString moxBaseTableCell::RowMessageText(int row) const
{
    const moxMessageStates state = RowMsgState(row);
    if (state != moxMessageStates::msWarn && state != moxMessageStates::msError)
        return {};
    const QString text = TableMessage(state);
    // An entry marked as not used counts as no text, so the general text for the state is given
    // instead.
    if (!text.isEmpty() && text != moxCodeList::NotUsedText())
        return text;
    return OwnMessage(state);
}

vdb::Table* moxBaseTableCell::RecordTable() const
{
    const moxBaseGrid* grid = Grid();
    // While the grid draws or measures rows, the record comes from the grid's row at hand, not
    // from the bound table's current record. This can be nullptr. A cell bound to a different
    // table than the grid keeps reading its own.
    if (grid && grid->BindingRows() && m_dataTable == grid->DataTable())
        return grid->RowRecord();
    return m_dataTable;
}

vdb::Field* moxBaseTableCell::RecordField() const
{
    vdb::Table* table = RecordTable();
    if (!table || !table->Active() || m_dataField.isEmpty() || table->IsEmpty())
        return nullptr;
    return table->FindField(m_dataField);
}

void moxBaseTableCell::Judge(const vbase::Variant& value, moxHandlerErrors errors)
{
    // The handler starts from msNormal, so a cell it does not object to ends up normal.
    moxMessageStates rslt = moxMessageStates::msNormal;
    if (OnValidate) {
        try {
            OnValidate(this, value, rslt);
        } catch (...) {
            // Rethrowing here leaves m_msgState as it was. If the error is neither passed on nor
            // made msError, the state held in rslt at that moment is used.
            if (errors == moxHandlerErrors::Propagate)
                throw;
            if (errors == moxHandlerErrors::MakeError)
                rslt = moxMessageStates::msError;
        }
    }
    SetMsgState(rslt);
}

void moxBaseTableCell::ValidateCell(QObject* sender)
{
    if (!OnValidate || sender != this)
        return;
    vdb::Field* field = RecordField();
    vdb::Table* table = RecordTable();
    if (!table || !table->Active() || m_dataField.isEmpty())
        return;
    // An empty table or an unknown field gives no field, and the handler is then called with an
    // empty Variant.
    Judge(field ? field->AsVariant() : vbase::Variant(), moxHandlerErrors::MakeError);
}

int moxBaseTableCell::RowHeightFor(const moxCellAttributes& attributes, int)
{
    // The sample has a tall letter and a descender, so the height fits one line of the font
    // whatever the record holds: a sample 16 high gives a row of 21.
    return QFontMetrics(attributes.font).boundingRect(QStringLiteral("Aj")).height() + 5;
}

bool moxBaseTableCell::CanStopEditing(bool)
{
    ValidateCell(this);
    // Stored even when the edit may not end, so the row shows its error. Only msError holds the
    // user in the cell; a warning lets the edit end.
    StoreEditState(m_msgState);
    return m_msgState != moxMessageStates::msError;
}

void moxBaseTableCell::StopEditing(bool save, vui::CellData data)
{
    if (save)
        SaveEditedData(data);
    // The editor's state is read after the save and before the editor is hidden, and it replaces
    // what CanStopEditing stored for the row.
    if (const auto* editor = dynamic_cast<const moxDataEditor*>(EditorControl()))
        StoreEditState(editor->MsgState());
    EditHide();
}

void moxBaseTableCell::BeginEdit(int row, int col)
{
    m_editRow = row;
    m_editCol = col;
}

void moxBaseTableCell::StoreEditState(moxMessageStates state)
{
    // A negative row means that there is no edited row to store under.
    if (m_editRow >= 0)
        m_states.SetState(m_editRow, state);
}

void moxBaseTableCell::SetUpEditor(moxDataEditor& editor)
{
    editor.SetDataTable(m_dataTable);
    editor.SetDataField(m_dataField);
    editor.SetMsgTable(m_msgTable);
    editor.SetMsgNormal(m_msgNormal);
    editor.SetMsgWarn(m_msgWarn);
    editor.SetMsgError(m_msgError);
    editor.SetOwnMessages(OwnMessage(moxMessageStates::msWarn), OwnMessage(moxMessageStates::msError));
    editor.SetMsgState(m_msgState);
    // The editor may outlive the cell, so the handler holds a QPointer and does nothing once the
    // cell is gone.
    editor.OnValidate = [cell = QPointer<moxBaseTableCell>(this)](QObject* sender) {
        if (cell)
            cell->ValidateCell(sender);
    };
}

void moxBaseTableCell::ApplyStateColours(moxMessageStates state, moxCellAttributes& attributes)
{
    if (state != moxMessageStates::msWarn && state != moxMessageStates::msError)
        return;
    const moxMessageStateStyle& style = MessageStateStyles(state);
    attributes.font = style.font;
    attributes.fontColor = style.fontColour;
    attributes.color = style.background;
}

void moxBaseTableCell::ApplyRowState(int row, moxCellAttributes& attributes) const
{
    ApplyStateColours(m_states.GetState(row), attributes);
}

void moxBaseTableCell::RunResolveHandler(int row, int col, moxCellAttributes& attributes)
{
    if (!OnResolveAttributes)
        return;
    try {
        OnResolveAttributes(this, row, col, attributes);
    } catch (...) {
        // The row is drawn with the attributes resolved so far.
    }
}

void moxBaseTableCell::ResolveAttributes(int row, int col, moxCellAttributes& attributes)
{
    // Judging a drawn row overwrites m_msgState, so it is saved here and put back at the end.
    // Otherwise painting would change the state that GetMessageText reports.
    const moxMessageStates saved = m_msgState;
    vui::TableCell::ResolveAttributes(row, col, attributes);
    const vui::TableGrid* grid = Table();
    if (grid && row < grid->LockedRows())
        return;
    vdb::Table* table = RecordTable();
    const bool judged = m_states.HasState(row);
    // The record is needed only to judge the row or to serve the handler. A row already judged, in
    // a column without a handler, takes the short way below and is coloured from its stored state.
    if (table && table->Active() && !table->IsEmpty() && !m_dataField.isEmpty() && (!judged || OnResolveAttributes)) {
        // No record is at hand, so the cell is read-only, and neither judged nor passed to the
        // handler.
        if (table->RecNo() <= 0) {
            attributes.access = vui::CellAccess::otxReadOnly;
        } else {
            // The cell's own access replaces the resolved one only where its enumerator is the
            // higher of the two, so the order of the CellAccess values matters here.
            if (grid && int(Access()) > int(grid->Access()))
                attributes.access = Access();
            if (!judged) {
                // Keeps the judgement away from the editor, see PassStateTo. The exception is
                // caught inside, so the flag is cleared in either case.
                m_judgingDrawnRow = true;
                try {
                    ValidateCell(this);
                } catch (...) {
                    // Judged once: a handler that raises does not raise again at every repaint.
                    m_msgState = moxMessageStates::msError;
                }
                m_judgingDrawnRow = false;
                m_states.SetState(row, m_msgState);
            }
            ApplyRowState(row, attributes);
            // The handler runs after the state colours and can therefore override them.
            RunResolveHandler(row, col, attributes);
        }
    } else {
        ApplyRowState(row, attributes);
        // An open but empty table has no record for the handler to look at, so it is not called.
        // It is called for a cell without a table or with a closed one.
        if (!table || !table->Active() || !table->IsEmpty())
            RunResolveHandler(row, col, attributes);
    }
    m_msgState = saved;
}

void moxBaseTableCell::DressEditor(QWidget& editor, const moxCellAttributes& attributes)
{
    QPalette palette = editor.palette();
    // Entry widgets paint their background from Base and their text from Text, others use Window
    // and WindowText, so both pairs are set.
    palette.setColor(QPalette::Base, attributes.color);
    palette.setColor(QPalette::Window, attributes.color);
    palette.setColor(QPalette::Text, attributes.fontColor);
    palette.setColor(QPalette::WindowText, attributes.fontColor);
    editor.setPalette(palette);
    editor.setFont(attributes.font);
}

bool moxBaseTableCell::IsActiveCellOfFocusedGrid(int row, int col) const
{
    const vui::TableGrid* grid = Table();
    return grid && grid->hasFocus() && row == grid->ActiveRow() && col == grid->ActiveCol();
}

void moxBaseTableCell::Highlight(QPainter& canvas, const QRect& rect, moxCellAttributes& attributes)
{
    const QPalette palette = QApplication::palette();
    // The colours are also written back, so that text drawn later with these attributes is
    // readable on the highlight.
    attributes.color = palette.highlight().color();
    attributes.fontColor = palette.highlightedText().color();
    canvas.fillRect(rect, attributes.color);
}

int moxBaseTableCell::AlignmentFlags(vui::CellAdjust adjust)
{
    using vui::CellAdjust;
    switch (adjust) {
    case CellAdjust::otaTopLeft: return Qt::AlignTop | Qt::AlignLeft;
    case CellAdjust::otaTopCenter: return Qt::AlignTop | Qt::AlignHCenter;
    case CellAdjust::otaTopRight: return Qt::AlignTop | Qt::AlignRight;
    case CellAdjust::otaCenter: return Qt::AlignCenter;
    case CellAdjust::otaCenterRight: return Qt::AlignVCenter | Qt::AlignRight;
    case CellAdjust::otaBottomLeft: return Qt::AlignBottom | Qt::AlignLeft;
    case CellAdjust::otaBottomCenter: return Qt::AlignBottom | Qt::AlignHCenter;
    case CellAdjust::otaBottomRight: return Qt::AlignBottom | Qt::AlignRight;
    // Adjustments not listed above are drawn at the left, centred in the height.
    default: return Qt::AlignVCenter | Qt::AlignLeft;
    }
}

// ---- moxCellEditorLink

bool moxCellEditorLink::RouteKey(QKeyEvent& key, const CaretRule& wouldLikeRule) const
{
    moxBaseTableCell* cell = m_cell;
    vui::TableGrid* grid = cell ? cell->Table() : nullptr;
    if (!grid)
        return false;
    // The result tells the editor whether the grid has taken the key. A key the grid must have
    // goes there at once. One it would like goes there only if the caret rule agrees: with a rule
    // based on AtStart, Left leaves the cell at position 0 and moves the caret elsewhere. Without
    // a rule the editor keeps it.
    switch (cell->FilterTableKey(key)) {
    case vui::TableKeyWant::MustHave: grid->ProcessEditorKey(key); return true;
    case vui::TableKeyWant::WouldLike:
        if (wouldLikeRule && wouldLikeRule(key)) {
            grid->ProcessEditorKey(key);
            return true;
        }
        return false;
    case vui::TableKeyWant::No: break;
    }
    return false;
}

bool moxCellEditorLink::KeepsTab() const
{
    return m_cell && m_cell->Table() && m_cell->Table()->Options().tabToArrow;
}

bool moxCellEditorLink::EndEdit() const
{
    vui::TableGrid* grid = m_cell ? m_cell->Table() : nullptr;
    // No widget has the focus when the user has switched to another program, and the edit then
    // stays open. The result is true in either case and does not tell whether the edit ended.
    if (grid && grid->InEditingState() && QApplication::focusWidget())
        grid->RunUserAction([grid] { grid->StopEditingState(true); });
    return true;
}

bool moxCellEditorLink::AtStart(const QLineEdit& editor)
{
    // A selection does not count as a caret position, so a key pressed then still acts on the
    // selection. In an empty editor both AtStart and AtEnd hold.
    return !editor.hasSelectedText() && editor.cursorPosition() == 0;
}

bool moxCellEditorLink::AtEnd(const QLineEdit& editor)
{
    return !editor.hasSelectedText() && editor.cursorPosition() >= editor.text().length();
}

bool moxCellEditorLink::AllSelected(const QLineEdit& editor)
{
    // False for an empty text, which has nothing selected.
    return editor.hasSelectedText() && editor.selectedText().length() == editor.text().length();
}

#include "moc_mxBaseTableCell.cpp"
