/*
 * Paints and edits formatted texts in grid cells. The content comes from a byte array passed in by
 * the caller, holding a format record of fixed size followed by UTF-8 text, or else from the
 * record's text field and its "Fmt" companion. ShownText reads both kinds for painting and for row
 * heights. Editing uses one memo, created at the first StartEditing and reused for later cells; on
 * stopping, its content is packed into the byte array again if one was given.
 */
#include "components/textformats/mxFormattedTextCell.h"

#include "components/grid/mxBaseGrid.h"
#include "platform/ui/TextHeights.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace {

std::optional<TextFormatRecord> FormatOfData(const QByteArray& bytes)
{
    return DecodeTextFormat(bytes.left(TextFormatRecordSize));
}

QString TextOfData(const QByteArray& bytes)
{
    // The text ends at the first zero byte or at the end of the array; an array no longer than the
    // format record gives an empty text.
    QByteArray text = bytes.mid(TextFormatRecordSize);
    if (const qsizetype end = text.indexOf('\0'); end >= 0)
        text.truncate(end);
    return QString::fromUtf8(text);
}

} // namespace

// ---- moxFormattedTextCellEdit

moxFormattedTextCellEdit::moxFormattedTextCellEdit(moxFormattedTextCell& cell, QWidget* parent)
    : moxCellEditor(cell, parent)
{
}

void moxFormattedTextCellEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter types a new line and Alt+Down opens the format picker, whatever the grid does with them.
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || altDown) {
        moxFormattedText::keyPressEvent(event);
        return;
    }
    // The lambda tells whether the caret already stands at the edge the arrow key points to. With
    // a selection the key stays in the memo, where it first drops or changes the selection.
    const bool toGrid = m_link.RouteKey(*event, [this](const QKeyEvent& key) {
        const QTextCursor cursor = textCursor();
        if (cursor.hasSelection())
            return false;
        const QString text = toPlainText();
        const int caret = cursor.position();
        switch (key.key()) {
        case Qt::Key_Left: return caret == 0;
        case Qt::Key_Right: return caret >= text.length();
        // Lines are counted by line breaks, not by wrapping. In "one", break, "two", 7 characters
        // long, Up may leave from caret 0 to 3 and Down from 7 - 3 = 4 onwards.
        case Qt::Key_Up: return text.isEmpty() || caret <= text.section(QLatin1Char('\n'), 0, 0).length();
        case Qt::Key_Down:
            return text.isEmpty() || caret >= text.length() - text.section(QLatin1Char('\n'), -1).length();
        default: return false;
        }
    });
    if (!toGrid)
        moxFormattedText::keyPressEvent(event);
}

// ---- moxFormattedTextCell

moxFormattedTextCell::moxFormattedTextCell(QObject* owner) : moxBaseTableCell(owner)
{
}

moxFormattedTextCell::~moxFormattedTextCell()
{
    // The editor may be a child of the table's viewport; if that went first, the pointer is null
    // and nothing is deleted twice.
    delete m_editor.data();
}

void moxFormattedTextCell::Remeasure()
{
    // Both the least number of lines and the font limit enter into RowHeightFor, so the grid has
    // to be told after either changes.
    if (moxBaseGrid* grid = Grid())
        grid->SyncRowCount();
}

void moxFormattedTextCell::SetMinLines(int lines)
{
    if (lines <= 0 || lines == m_minLines)
        return;
    m_minLines = lines;
    Remeasure();
}

void moxFormattedTextCell::SetMaxFontSize(int size)
{
    if (size == m_maxFontSize)
        return;
    m_maxFontSize = size;
    Remeasure();
}

QWidget* moxFormattedTextCell::EditorControl() const
{
    return m_editor;
}

moxFormattedTextCell::Shown moxFormattedTextCell::ShownText(const moxCellAttributes& attributes,
                                                            vui::CellData data) const
{
    // The cell's own attributes are the starting point and remain wherever no format is found.
    Shown shown{QString(), attributes.font, attributes.fontColor, attributes.color, Qt::AlignLeft};
    std::optional<TextFormatRecord> format;
    // A byte array that is given wins over the record, even when it is empty.
    if (QByteArray** given = std::get_if<QByteArray*>(&data); given && *given) {
        format = FormatOfData(**given);
        shown.text = TextOfData(**given);
    } else {
        try {
            if (vdb::Field* field = RecordField()) {
                shown.text = field->IsNull() ? QString() : field->AsString();
                if (vdb::Field* formatField = RecordTable()->FindField(DataField() + QStringLiteral("Fmt"));
                    formatField && formatField->BlobSize() > 0)
                    format = DecodeTextFormat(formatField->AsBytes());
            }
        } catch (...) {
            // A failed read shows an empty cell in the cell's own look, so no exception gets out
            // into painting or measuring.
            shown.text.clear();
            format.reset();
        }
    }
    if (format) {
        // A new font made from the name alone: nothing of the cell's font carries over, and
        // without a stored size Qt's default for a new font applies.
        shown.font = QFont(format->FontName);
        if (format->FontSize > 0)
            shown.font.setPointSize(format->FontSize);
        shown.font.setBold(format->FontStyle & moxFontStyles::Bold);
        shown.font.setItalic(format->FontStyle & moxFontStyles::Italic);
        shown.font.setUnderline(format->FontStyle & moxFontStyles::Underline);
        shown.font.setStrikeOut(format->FontStyle & moxFontStyles::StrikeOut);
        shown.fontColor = ColorToQColor(format->FontColor);
        shown.background = ColorToQColor(format->BackColor);
        if (format->Alignment == moxTextAlignment::Right)
            shown.flags = Qt::AlignRight;
        else if (format->Alignment == moxTextAlignment::Center)
            shown.flags = Qt::AlignHCenter;
    }
    // Limits of 5 or less have no effect. With a limit of 12 an 18-point text is shown at 12 and a
    // 10-point one as it is; the stored format is not changed.
    if (m_maxFontSize > 5 && shown.font.pointSize() > m_maxFontSize)
        shown.font.setPointSize(m_maxFontSize);
    return shown;
}

void moxFormattedTextCell::Paint(QPainter& canvas, const QRect& rect, int row, int col,
                                 const moxCellAttributes& attributes, vui::CellData data)
{
    if (attributes.access == vui::CellAccess::otxInvisible) {
        canvas.fillRect(rect, attributes.color);
        return;
    }
    Shown shown = ShownText(attributes, data);
    QColor background = shown.background;
    // The highlight replaces both colours of the format, while font and alignment stay. It works
    // on a copy, as the attributes are shared with the caller.
    if (IsActiveCellOfFocusedGrid(row, col)) {
        moxCellAttributes highlighted = attributes;
        Highlight(canvas, rect, highlighted);
        background = highlighted.color;
        shown.fontColor = highlighted.fontColor;
    }
    canvas.fillRect(rect, background);
    canvas.save();
    canvas.setFont(shown.font);
    canvas.setPen(shown.fontColor);
    canvas.drawText(rect.adjusted(Margin(), 0, -Margin(), 0), shown.flags | Qt::AlignTop | Qt::TextWordWrap,
                    shown.text);
    canvas.restore();
}

void moxFormattedTextCell::StartEditing(int row, int col, const QRect& rect, const moxCellAttributes& attributes,
                                        vui::CellData data)
{
    if (!m_editor) {
        m_editor = new moxFormattedTextCellEdit(*this, Table() ? Table()->viewport() : nullptr);
        m_editor->hide();
        SetUpEditor(*m_editor);
    }
    BeginEdit(row, col);
    // The cell's attributes go on first and the text's own format after them, so the format has
    // the last word.
    DressEditor(*m_editor, attributes);
    if (QByteArray** given = std::get_if<QByteArray*>(&data); given && *given) {
        m_editor->ApplyFormat(FormatOfData(**given));
        m_editor->setPlainText(TextOfData(**given));
    } else if (DataTable() && !DataField().isEmpty()) {
        // Also finds the companion field, whose name EditMove needs below to decide about the
        // button.
        m_editor->LoadIfBound();
    } else {
        m_editor->setPlainText(QString());
    }
    StoreEditState(m_editor->MsgState());
    EditMove(rect);
}

void moxFormattedTextCell::EditMove(const QRect& rect)
{
    moxBaseTableCell::EditMove(rect);
    // Comes after the base class has placed the editor, because a new button takes its position
    // from the memo's geometry.
    if (m_editor)
        m_editor->Button().SetVisible(!m_editor->FormatField().isEmpty());
}

void moxFormattedTextCell::SaveEditedData(vui::CellData data)
{
    QByteArray** given = std::get_if<QByteArray*>(&data);
    if (!given || !*given || !m_editor)
        return;
    const QByteArray text = m_editor->toPlainText().toUtf8();
    TextFormatRecord format = m_editor->CurrentFormat();
    // Replaces the length set by CurrentFormat with one in bytes that includes the record: "Größe"
    // has 5 characters but 7 bytes in UTF-8, giving 7 + TextFormatRecordSize.
    format.TextLength = std::int32_t(text.size() + TextFormatRecordSize);
    format.FontName = format.FontName.left(TextFormatFontNameLength);
    **given = EncodeTextFormat(format) + text;
}

void moxFormattedTextCell::StopEditing(bool save, vui::CellData data)
{
    // Saving comes first, while the editor still holds the text and format of this cell.
    if (save)
        SaveEditedData(data);
    if (m_editor) {
        StoreEditState(m_editor->MsgState());
        // Frees the button; EditMove makes a new one when the next edit starts.
        m_editor->Button().SetVisible(false);
    }
    EditHide();
}

void moxFormattedTextCell::ValidateCell(QObject* sender)
{
    if (!OnValidate)
        return;
    // The editor as sender has its typed text judged, the cell itself the value stored in the
    // record, or an empty variant when there is no field. Other senders are ignored.
    if (m_editor && sender == m_editor) {
        Judge(vbase::Variant(m_editor->toPlainText()), moxHandlerErrors::MakeError);
    } else if (sender == this && RecordTable() && RecordTable()->Active() && !DataField().isEmpty()) {
        vdb::Field* field = RecordField();
        Judge(field ? field->AsVariant() : vbase::Variant(), moxHandlerErrors::MakeError);
    }
}

int moxFormattedTextCell::RowHeightFor(const moxCellAttributes& attributes, int width)
{
    // With no data passed in, ShownText reads the record's fields.
    const Shown shown = ShownText(attributes, {});
    const QFontMetrics metrics(shown.font);
    // With 2 lines, "Aj" 15 pixels high and a margin of 2, a row is at least 15 * 2 + 2 = 32 high;
    // a text measuring 45 makes it 45 + 2 = 47.
    const int least = metrics.boundingRect(QStringLiteral("Aj")).height() * m_minLines + Margin();
    if (shown.text.isEmpty())
        return least;
    // Width and wrapping must match the drawText call in Paint, or lines would break elsewhere
    // than measured and the text could be cut off.
    const int height = vui::TextHeights::Shared().Height(shown.font, width - 2 * Margin(),
                                                         shown.flags | Qt::TextWordWrap, shown.text) +
                       Margin();
    return std::max(height, least);
}

#include "moc_mxFormattedTextCell.cpp"
