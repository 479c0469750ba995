/*
 * Draws dates and times of day as grid cells and edits each kind in place with its own editor.
 * Both work on a TDateTime held as a double, where 0 stands for empty. Painting and editing prefer
 * the double handed over by the grid and turn to the record only without one, and the text is
 * formatted with the regional settings current at the time of drawing. Each cell creates its
 * editor on the first edit, reuses it afterwards and writes the result back through
 * SaveEditedData.
 */
#include "components/grid/mxDateCell.h"

#include "components/data/mxDateEditText.h"
#include "components/data/mxTimeEditText.h"
#include "components/grid/mxBaseGrid.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

const QString TimeStampFormat = QStringLiteral("d-MMM-yyyy h:mm:ss ap");

// Left and Right go to the grid with the whole text selected, or from either end of it.
bool AtAnEdge(const QLineEdit& editor, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Left && key.key() != Qt::Key_Right)
        return false;
    // With the caret inside the text and not everything selected, none of these holds, and the
    // arrow key stays with the editor to move the caret.
    return moxCellEditorLink::AllSelected(editor) || moxCellEditorLink::AtStart(editor) ||
           moxCellEditorLink::AtEnd(editor);
}

vbase::TDateTime GivenOrRecordValue(vui::CellData data, vdb::Field* field)
{
    // A null pointer in the data counts as no data. A missing field, a null field and a read that
    // throws all end as 0, so a bad record paints as an empty cell and does not interrupt the
    // drawing.
    if (double** given = std::get_if<double*>(&data); given && *given)
        return **given;
    try {
        return field && !field->IsNull() ? field->AsDateTime() : 0;
    } catch (...) {
        return 0;
    }
}

void DrawLine(QPainter& canvas, const QRect& rect, const moxCellAttributes& attributes, int flags, const QString& text)
{
    // The painter is shared with the caller, so the font and pen set here must not carry over to
    // what is drawn next.
    canvas.save();
    canvas.setFont(attributes.font);
    canvas.setPen(attributes.fontColor);
    canvas.drawText(rect, flags | Qt::AlignVCenter | Qt::TextSingleLine, text);
    canvas.restore();
}

} // namespace

// ---- moxDateCellEdit

moxDateCellEdit::moxDateCellEdit(moxDateCell& cell, QWidget* parent) : moxCellEditor(cell, parent)
{
}

void moxDateCellEdit::keyPressEvent(QKeyEvent* event)
{
    // Up and Down are tested first and so never reach RouteKey: they belong to the date edit. The
    // time editor below offers the same two keys to the grid.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
        !m_link.RouteKey(*event, [this](const QKeyEvent& key) { return AtAnEdge(*this, key); }))
        moxDateEdit::keyPressEvent(event);
}

// ---- moxDateCell

moxDateCell::moxDateCell(QObject* owner) : moxBaseTableCell(owner)
{
}

moxDateCell::~moxDateCell()
{
    delete m_editor.data();
}

void moxDateCell::SetIsTimeStamp(bool timeStamp)
{
    // The editor is updated before the test for an unchanged flag, so it follows the value even
    // when the cell already has it.
    if (m_editor)
        m_editor->SetIsTimeStamp(timeStamp);
    if (timeStamp == m_isTimeStamp)
        return;
    m_isTimeStamp = timeStamp;
    // Switching the flag off again does not restore the earlier access; a caller who wants the
    // cell editable has to set that as well.
    if (timeStamp)
        SetAccess(vui::CellAccess::otxReadOnly);
    Changed();
}

QString moxDateCell::DisplayText(vbase::TDateTime value) const
{
    if (value == 0)
        return {};
    if (m_isTimeStamp)
        return vbase::Regional().dates.names.toString(vbase::ToQDateTime(value), TimeStampFormat);
    return FormatEditDate(value, vbase::Regional().dates);
}

int moxDateCell::FittingWidth(const QFontMetrics& metrics) const
{
    const vbase::DateTimeFormats& settings = vbase::Regional().dates;
    const QString format = m_isTimeStamp ? TimeStampFormat : EditDateFormat(settings);
    // The margin is counted on both sides, with 2 pixels to spare: a widest date of 60 pixels and
    // a margin of 2 give 66.
    return WidestDateWidth(metrics, format, settings) + 2 * Margin() + 2;
}

QWidget* moxDateCell::EditorControl() const
{
    return m_editor;
}

void moxDateCell::Paint(QPainter& canvas, const QRect& rect, int, int, const moxCellAttributes& attributes,
                        vui::CellData data)
{
    canvas.fillRect(rect, attributes.color);
    const vbase::TDateTime value = GivenOrRecordValue(data, RecordField());
    // The background is already filled at this point, so an invisible cell hides its text but
    // still shows its colour.
    if (attributes.access == vui::CellAccess::otxInvisible)
        return;
    DrawLine(canvas, rect.adjusted(Margin(), 0, 0, 0), attributes, Qt::AlignLeft, DisplayText(value));
}

void moxDateCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                               vui::CellData data)
{
    if (!m_editor) {
        m_editor = new moxDateCellEdit(*this, Table() ? Table()->viewport() : nullptr);
        m_editor->hide();
        // The button stays off while the new editor has no place in the grid; EditMove, the last
        // step of StartEditing, turns it on.
        m_editor->SetShowButton(false);
        m_editor->SetIsTimeStamp(m_isTimeStamp);
        SetUpEditor(*m_editor);
    }
    BeginEdit(row, col);
    // The reused editor still holds the value of the last cell edited, so a cell with neither data
    // nor a bound field is set to 0 explicitly.
    if (double** given = std::get_if<double*>(&data); given && *given)
        m_editor->SetDate(**given);
    else if (DataTable() && !DataField().isEmpty())
        m_editor->LoadIfBound();
    else
        m_editor->SetDate(0);
    // The state is taken after the value is loaded; read earlier, it would be the one left from
    // the previous edit.
    StoreEditState(m_editor->MsgState());
    DressEditor(*m_editor, attributes);
    EditMove(rect);
}

void moxDateCell::EditMove(const QRect& rect)
{
    if (m_editor)
        m_editor->SetShowButton(true);
    moxBaseTableCell::EditMove(rect);
}

void moxDateCell::SaveEditedData(vui::CellData data)
{
    // Without a double to write to, the edited date is not stored here.
    if (double** given = std::get_if<double*>(&data); given && *given && m_editor)
        **given = m_editor->Date();
}

void moxDateCell::ValidateCell(QObject* sender)
{
    if (!OnValidate)
        return;
    if (m_editor && sender == m_editor) {
        Judge(vbase::Variant::FromDateTime(m_editor->Date()), moxHandlerErrors::MakeError);
    } else if (sender == this && RecordTable() && RecordTable()->Active() && !DataField().isEmpty()) {
        vdb::Field* field = RecordField();
        // A field that cannot be found is judged as an empty Variant, so the handler is still
        // asked.
        Judge(field ? field->AsVariant() : vbase::Variant(), moxHandlerErrors::MakeError);
    }
}

// ---- moxTimeCellEdit

moxTimeCellEdit::moxTimeCellEdit(moxTimeCell& cell, QWidget* parent) : moxCellEditor(cell, parent)
{
}

void moxTimeCellEdit::keyPressEvent(QKeyEvent* event)
{
    // Up and Down always qualify for the grid, Left and Right only at an edge of the text. Keys
    // that RouteKey does not take fall through to the time edit.
    const bool toGrid = m_link.RouteKey(*event, [this](const QKeyEvent& key) {
        return key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || AtAnEdge(*this, key);
    });
    if (!toGrid)
        moxTimeEdit::keyPressEvent(event);
}

// ---- moxTimeCell

moxTimeCell::moxTimeCell(QObject* owner) : moxBaseTableCell(owner)
{
}

moxTimeCell::~moxTimeCell()
{
    delete m_editor.data();
}

QString moxTimeCell::DisplayText(vbase::TDateTime value) const
{
    return value == 0 ? QString() : FormatShortTime(value, vbase::Regional().dates);
}

QWidget* moxTimeCell::EditorControl() const
{
    return m_editor;
}

void moxTimeCell::Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                        vui::CellData data)
{
    moxCellAttributes shown = attributes;
    canvas.fillRect(rect, shown.color);
    const vbase::TDateTime value = GivenOrRecordValue(data, RecordField());
    if (shown.access == vui::CellAccess::otxInvisible)
        return;
    // The highlight has to follow the background fill, which would cover it, and precede the text,
    // which it would cover.
    if (IsActiveCellOfFocusedGrid(row, col))
        Highlight(canvas, rect, shown);
    // The text is right-aligned, so the margin is taken off the right side only.
    DrawLine(canvas, rect.adjusted(0, 0, -Margin(), 0), shown, Qt::AlignRight, DisplayText(value));
}

void moxTimeCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                               vui::CellData data)
{
    if (!m_editor) {
        m_editor = new moxTimeCellEdit(*this, Table() ? Table()->viewport() : nullptr);
        m_editor->hide();
        SetUpEditor(*m_editor);
    }
    BeginEdit(row, col);
    // The three sources are tried in the same order as for dates, with 0 clearing what the last
    // edit left.
    if (double** given = std::get_if<double*>(&data); given && *given)
        m_editor->SetAsTime(**given);
    else if (DataTable() && !DataField().isEmpty())
        m_editor->LoadIfBound();
    else
        m_editor->SetAsTime(0);
    StoreEditState(m_editor->MsgState());
    DressEditor(*m_editor, attributes);
    EditMove(rect);
}

void moxTimeCell::SaveEditedData(vui::CellData data)
{
    if (double** given = std::get_if<double*>(&data); given && *given && m_editor)
        **given = m_editor->GetAsTime();
}

void moxTimeCell::ValidateCell(QObject* sender)
{
    // Starting from normal means that a cell without a handler, or with nothing to judge, has its
    // state set back to normal at the end.
    moxMessageStates rslt = moxMessageStates::msNormal;
    if (OnValidate) {
        if (m_editor && sender == m_editor) {
            // This call lies outside the try block: an exception from the handler during an edit
            // reaches the caller, and the state is not updated.
            OnValidate(this, vbase::Variant::FromDateTime(m_editor->GetAsTime()), rslt);
        } else if (sender == this && RecordTable() && RecordTable()->Active() && !DataField().isEmpty()) {
            try {
                vdb::Field* field = RecordField();
                OnValidate(this, field ? field->AsVariant() : vbase::Variant(), rslt);
            } catch (...) {
                // Judging a stored time never stops the drawing.
            }
        }
    }
    // After an exception caught above, rslt is applied with whatever it held when the handler
    // stopped.
    SetMsgState(rslt);
}

#include "moc_mxDateCell.cpp"
