/*
 * Two kinds of grid cell, one for word-wrapped text and one for integer ids, each painting its
 * cells directly and lending one in-place editor to the cell being edited. When the caller's
 * variant holds a non-null pointer of the cell's type, that value is painted, loaded and saved to;
 * otherwise painting and loading turn to the bound field. An edit begins in StartEditing, is
 * judged by CanStopEditing through ValidateCell, and is written out by SaveEditedData.
 */
#include "components/grid/mxEditCell.h"

#include "components/grid/mxBaseGrid.h"
#include "platform/ui/TextHeights.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int NoMaxLength = 32767;

bool UpOrDown(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
}

} // namespace

// ---- moxEditCellEdit

moxEditCellEdit::moxEditCellEdit(moxEditCell& cell, QWidget* parent) : moxCellEditor(cell, parent)
{
}

void moxEditCellEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, event->modifiers());
    QKeyEvent& key = enter ? left : *event;
    // The test tells whether the key has run out of text: with "abc", Right qualifies at caret 3
    // but not at 2, Left at 0, and Up and Down anywhere.
    const bool toGrid = m_link.RouteKey(key, [this](const QKeyEvent& k) {
        switch (k.key()) {
        case Qt::Key_Left: return cursorPosition() == 0;
        case Qt::Key_Right: return cursorPosition() >= text().length();
        default: return UpOrDown(k);
        }
    });
    if (toGrid) {
        event->accept();
        return;
    }
    moxEdit::keyPressEvent(&key);
    // For Enter the base class saw the substitute event, so its verdict is copied back; Qt hands
    // an ignored key on to the parent widget.
    event->setAccepted(key.isAccepted());
}

// ---- moxEditCell

moxEditCell::moxEditCell(QObject* owner) : moxBaseTableCell(owner)
{
}

moxEditCell::~moxEditCell()
{
    // The editor is a child of the table's viewport, not of the cell. If the viewport went first,
    // the QPointer is already null and the delete does nothing.
    delete m_editor.data();
}

// Caps at one less than the field's DataSize: with a DataSize of 21, both 21 and 30 become 20,
// while 20 stays. Without an open table, a field name or a string field the length passes
// unchanged.
int moxEditCell::CappedLength(int length) const
{
    moxTable* table = DataTable();
    vdb::Field* field = table && table->Active() && !DataField().isEmpty() ? table->FindField(DataField()) : nullptr;
    if (field && field->DataType() == vdb::FieldType::String && length >= field->DataSize())
        return field->DataSize() - 1;
    return length;
}

void moxEditCell::SetMaxLength(int length)
{
    if (length != m_maxLength)
        length = CappedLength(length);
    m_maxLength = length;
    if (m_editor)
        m_editor->setMaxLength(m_maxLength > 0 ? m_maxLength : NoMaxLength);
}

void moxEditCell::SetCp1252Only(bool only)
{
    m_cp1252Only = only;
    if (m_editor)
        m_editor->SetCp1252Only(only);
}

void moxEditCell::SetDataTable(moxTable* table)
{
    // The base class goes first because the cap is worked out from the new table. The cap can only
    // lower the length: 50 cut to 20 for one table stays 20 when a larger field follows.
    moxBaseTableCell::SetDataTable(table);
    SetMaxLength(CappedLength(m_maxLength));
}

void moxEditCell::SetDataField(const QString& name)
{
    moxBaseTableCell::SetDataField(name);
    SetMaxLength(CappedLength(m_maxLength));
}

QWidget* moxEditCell::EditorControl() const
{
    return m_editor;
}

QString moxEditCell::RecordText() const
{
    try {
        if (vdb::Field* field = RecordField(); field && !field->IsNull())
            return field->AsString();
    } catch (...) {
    }
    return {};
}

void moxEditCell::Paint(QPainter& canvas, const QRect& rect, int, int, const moxCellAttributes& attributes,
                        vui::CellData data)
{
    canvas.fillRect(rect, attributes.color);
    if (attributes.access == vui::CellAccess::otxInvisible)
        return;
    QString** given = std::get_if<QString*>(&data);
    const QString text = given && *given ? **given : RecordText();
    canvas.save();
    canvas.setFont(attributes.font);
    canvas.setPen(attributes.fontColor);
    canvas.drawText(rect.adjusted(Margin(), 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    canvas.restore();
}

void moxEditCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                               vui::CellData data)
{
    // The editor is made on first use and kept for later edits, so limits set before it existed
    // are handed over here; afterwards the setters pass them on directly.
    if (!m_editor) {
        m_editor = new moxEditCellEdit(*this, Table() ? Table()->viewport() : nullptr);
        m_editor->hide();
        m_editor->setMaxLength(m_maxLength > 0 ? m_maxLength : NoMaxLength);
        m_editor->SetCp1252Only(m_cp1252Only);
        SetUpEditor(*m_editor);
    }
    BeginEdit(row, col);
    // The reused editor still holds the last cell's text, so the final branch empties it when
    // there is neither a given string nor a bound field.
    if (QString** given = std::get_if<QString*>(&data); given && *given)
        m_editor->setText(**given);
    else if (DataTable() && !DataField().isEmpty())
        m_editor->LoadIfBound();
    else
        m_editor->setText(QString());
    m_editor->setModified(false);
    StoreEditState(m_editor->MsgState());
    DressEditor(*m_editor, attributes);
    EditMove(rect);
}

void moxEditCell::SaveEditedData(vui::CellData data)
{
    if (QString** given = std::get_if<QString*>(&data); given && *given && m_editor)
        **given = m_editor->text();
}

// A discarded edit is left to the base class. When saving, the editor is passed as sender so that
// the typed text is judged; without a handler the state comes out as msNormal and the edit may
// end.
bool moxEditCell::CanStopEditing(bool save)
{
    if (!save || !m_editor)
        return moxBaseTableCell::CanStopEditing(save);
    ValidateCell(m_editor);
    StoreEditState(MsgState());
    return MsgState() != moxMessageStates::msError;
}

// The sender picks what is judged: the editor stands for its typed text, the cell itself for the
// stored field value. Any other sender, or no handler, resets the state to msNormal.
void moxEditCell::ValidateCell(QObject* sender)
{
    moxMessageStates rslt = moxMessageStates::msNormal;
    if (OnValidate) {
        if (m_editor && sender == m_editor)
            OnValidate(this, vbase::Variant(m_editor->text()), rslt);
        else if (sender == this && RecordTable() && RecordTable()->Active() && !DataField().isEmpty())
            OnValidate(this, RecordField() ? RecordField()->AsVariant() : vbase::Variant(), rslt);
    }
    SetMsgState(rslt);
}

int moxEditCell::RowHeightFor(const moxCellAttributes& attributes, int width)
{
    const QString text = RecordText();
    if (text.isEmpty())
        return Margin();
    const QFontMetrics metrics(attributes.font);
    // Width, margin and flags match those in Paint, or the measured wrapping would differ from the
    // drawn one.
    int height = vui::TextHeights::Shared().Height(attributes.font, width - Margin(),
                                                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text) +
                 Margin();
    // A row no taller than the letters' box gets a second margin: with a margin of 3, text
    // measured at 12 gives 15, and a box of 15 raises that to 18.
    if (height <= metrics.boundingRect(QStringLiteral("Aj")).height())
        height += Margin();
    return height;
}

// ---- moxIntIdCellEdit

moxIntIdCellEdit::moxIntIdCellEdit(moxIntIdCell& cell, QWidget* parent) : moxCellEditor(cell, parent)
{
}

void moxIntIdCellEdit::keyPressEvent(QKeyEvent* event)
{
    // With everything selected, Left and Right qualify at once, wherever the caret is. Enter is
    // not turned into Left here, unlike in the text cell.
    const bool toGrid = m_link.RouteKey(*event, [this](const QKeyEvent& key) {
        switch (key.key()) {
        case Qt::Key_Left: return moxCellEditorLink::AllSelected(*this) || moxCellEditorLink::AtStart(*this);
        case Qt::Key_Right: return moxCellEditorLink::AllSelected(*this) || moxCellEditorLink::AtEnd(*this);
        default: return UpOrDown(key);
        }
    });
    if (!toGrid)
        moxIntIdEdit::keyPressEvent(event);
}

// ---- moxIntIdCell

moxIntIdCell::moxIntIdCell(QObject* owner) : moxBaseTableCell(owner)
{
}

moxIntIdCell::~moxIntIdCell()
{
    delete m_editor.data();
}

QWidget* moxIntIdCell::EditorControl() const
{
    return m_editor;
}

void moxIntIdCell::Paint(QPainter& canvas, const QRect& rect, int, int, const moxCellAttributes& attributes,
                         vui::CellData data)
{
    canvas.fillRect(rect, attributes.color);
    if (attributes.access == vui::CellAccess::otxInvisible)
        return;
    QString text;
    if (int** given = std::get_if<int*>(&data); given && *given) {
        text = QString::number(**given);
    } else {
        try {
            if (vdb::Field* field = RecordField())
                text = QString::number(field->AsInteger());
        } catch (...) {
            text.clear();
        }
    }
    if (text == QStringLiteral("0"))
        text.clear();
    canvas.save();
    canvas.setFont(attributes.font);
    canvas.setPen(attributes.fontColor);
    canvas.drawText(rect.adjusted(0, 0, -Margin(), 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    canvas.restore();
}

void moxIntIdCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                                vui::CellData data)
{
    if (!m_editor) {
        m_editor = new moxIntIdCellEdit(*this, Table() ? Table()->viewport() : nullptr);
        m_editor->hide();
        SetUpEditor(*m_editor);
    }
    BeginEdit(row, col);
    if (int** given = std::get_if<int*>(&data); given && *given)
        m_editor->SetAsInteger(**given);
    else if (DataTable() && !DataField().isEmpty())
        m_editor->LoadIfBound();
    else
        m_editor->SetAsInteger(0);
    StoreEditState(m_editor->MsgState());
    DressEditor(*m_editor, attributes);
    EditMove(rect);
}

void moxIntIdCell::SaveEditedData(vui::CellData data)
{
    if (int** given = std::get_if<int*>(&data); given && *given && m_editor)
        **given = m_editor->GetAsInteger();
}

// The save flag is not looked at: abandoning an edit is refused as well while the typed value is
// in error.
bool moxIntIdCell::CanStopEditing(bool)
{
    ValidateCell(m_editor);
    StoreEditState(MsgState());
    return MsgState() != moxMessageStates::msError;
}

// Unlike in the text cell, a missing handler or an unknown sender leaves the message state as it
// was. The handler receives the editor's text, not its integer.
void moxIntIdCell::ValidateCell(QObject* sender)
{
    if (!OnValidate)
        return;
    moxMessageStates rslt = moxMessageStates::msNormal;
    if (m_editor && sender == m_editor) {
        OnValidate(this, vbase::Variant(m_editor->text()), rslt);
        SetMsgState(rslt);
    } else if (sender == this && RecordTable() && RecordTable()->Active() && !DataField().isEmpty()) {
        OnValidate(this, RecordField() ? RecordField()->AsVariant() : vbase::Variant(), rslt);
        SetMsgState(rslt);
    }
}

int moxIntIdCell::RowHeightFor(const moxCellAttributes& attributes, int)
{
    // One digit's box is enough, since ids are drawn on a single line; the width plays no part.
    return QFontMetrics(attributes.font).boundingRect(QStringLiteral("9")).height();
}

#include "moc_mxEditCell.cpp"
