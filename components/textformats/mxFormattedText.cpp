/*
 * Shows and edits a text with one format for the whole of it, and moves both between the widget
 * and two database fields. Loading resets the look to defaults, puts in the text and then lays the
 * stored format over it; writing encodes the current look and compares both parts with the stored
 * ones first. The format field is looked up again whenever the table or the data field changes,
 * and an empty name means text alone. The picker reports back through its OK and Cancel callbacks,
 * while m_pickerOpen tells the focus and hide handlers that it is up.
 */
#include "components/textformats/mxFormattedText.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/textformats/mxFormattedTextPicker.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTextOption>
#include <cmath>

namespace {

constexpr int DefaultFormatPointSize = 10;

// Stored texts may carry the line breaks of their first system.
QString StoredText(const vdb::Field& field)
{
    QString text = field.IsNull() ? QString() : field.AsString();
    // WriteToField compares through this function too, so a stored text that differs from the memo
    // only in its line breaks is not rewritten.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Qt::Alignment ToQtAlignment(moxTextAlignment alignment)
{
    switch (alignment) {
    case moxTextAlignment::Right: return Qt::AlignRight;
    case moxTextAlignment::Center: return Qt::AlignHCenter;
    case moxTextAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

int PointSize(const QFont& font, const QWidget& widget)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    // A font sized in pixels reports a point size of -1, so it is converted: 16 pixels at 96 dots
    // per inch give 16 * 72 / 96 = 12 points.
    return static_cast<int>(std::lround(font.pixelSize() * 72.0 / widget.logicalDpiY()));
}

} // namespace

moxFormattedText::moxFormattedText(QWidget* parent)
    : QPlainTextEdit(parent), moxDataEditor(*this, {true, false, moxLabelStyling::StateFont}), m_button(*this)
{
    // Tab moves on to the next widget instead of typing a tab character into the text.
    setTabChangesFocus(true);
    ApplyDefaults(parent ? parent->font() : QApplication::font());
}

moxFormattedText::~moxFormattedText() = default;

// ---- Format

void moxFormattedText::SetFontColor(moxColor color)
{
    // Kept beside the palette because CurrentFormat stores this value itself and does not convert
    // one back from the palette.
    m_fontColor = color;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ColorToQColor(color));
    setPalette(colours);
}

void moxFormattedText::SetColor(moxColor color)
{
    m_color = color;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ColorToQColor(color));
    setPalette(colours);
}

void moxFormattedText::SetAlignment(moxTextAlignment alignment)
{
    m_alignment = alignment;
    // The option belongs to the document, so the alignment holds for all paragraphs; the other
    // settings in it are kept by changing a copy.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(ToQtAlignment(alignment));
    document()->setDefaultTextOption(option);
}

void moxFormattedText::ApplyDefaults(const QFont& font)
{
    setFont(font);
    SetFontColor(moxColors::WindowText);
    SetColor(moxColors::Window);
    SetAlignment(moxTextAlignment::Left);
}

void moxFormattedText::ApplyFormat(const std::optional<TextFormatRecord>& format)
{
    if (!format) {
        QFont font = parentWidget() ? parentWidget()->font() : QApplication::font();
        font.setPointSize(DefaultFormatPointSize);
        ApplyDefaults(font);
        return;
    }
    // Starts from the font in use, so an empty name or a size of zero or less leaves that part as
    // it was. The four styles are set either way, which also clears those the record lacks.
    QFont font = this->font();
    if (!format->FontName.isEmpty())
        font.setFamily(format->FontName);
    if (format->FontSize > 0)
        font.setPointSize(format->FontSize);
    font.setBold(format->FontStyle & moxFontStyles::Bold);
    font.setItalic(format->FontStyle & moxFontStyles::Italic);
    font.setUnderline(format->FontStyle & moxFontStyles::Underline);
    font.setStrikeOut(format->FontStyle & moxFontStyles::StrikeOut);
    setFont(font);
    SetFontColor(format->FontColor);
    SetAlignment(format->Alignment);
    SetColor(format->BackColor);
}

TextFormatRecord moxFormattedText::CurrentFormat() const
{
    // Reads the live font but the remembered colours and alignment. WriteToField encodes the
    // result, and AcceptPicker compares two of them to see whether the user changed anything.
    TextFormatRecord format;
    format.TextLength = TextFormatLength(toPlainText());
    format.FontName = font().family();
    format.FontSize = PointSize(font(), *this);
    format.FontStyle = (font().bold() ? moxFontStyles::Bold : 0) | (font().italic() ? moxFontStyles::Italic : 0) |
                       (font().underline() ? moxFontStyles::Underline : 0) |
                       (font().strikeOut() ? moxFontStyles::StrikeOut : 0);
    format.FontColor = m_fontColor;
    format.Alignment = m_alignment;
    format.BackColor = m_color;
    return format;
}

// ---- Binding

void moxFormattedText::SetDataTable(moxTable* table)
{
    // The old name goes before the table changes, so no load can use a format field found in the
    // previous table. With an open table LoadIfBound then looks it up again.
    m_formatField.clear();
    moxDataEditor::SetDataTable(table);
    if (IsBoundToOpenTable())
        LoadIfBound();
}

void moxFormattedText::SetDataField(const QString& name)
{
    // The companion's name is derived from this one, so it has to be found anew as well.
    m_formatField.clear();
    moxDataEditor::SetDataField(name);
    if (IsBoundToOpenTable())
        LoadIfBound();
}

void moxFormattedText::FindFormatField()
{
    // For the data field "Note" this asks the table for "NoteFmt" and keeps the name as the field
    // itself reports it. A lookup that throws counts as not found. A button is only taken away
    // here; showing one again needs a call of SetVisible(true).
    m_formatField.clear();
    try {
        if (IsBoundToOpenTable()) {
            if (vdb::Field* field = DataTable()->FindField(DataField() + QStringLiteral("Fmt")))
                m_formatField = field->FieldName();
        }
    } catch (const std::exception&) {
        m_formatField.clear();
    }
    if (m_button.Visible() && m_formatField.isEmpty())
        m_button.SetVisible(false);
}

void moxFormattedText::LoadIfBound()
{
    // The name must be known before the record is loaded, because LoadFormat returns at once while
    // it is empty.
    if (DataTable() && DataTable()->Active())
        FindFormatField();
    moxDataEditor::LoadIfBound();
}

// ---- Protocol

bool moxFormattedText::Modified() const
{
    // Typing sets the document's flag by itself; a change of format does not pass through the
    // text, so AcceptPicker sets it by hand. Loading and writing clear it.
    return document()->isModified();
}

void moxFormattedText::LoadFormat()
{
    // Leaves the look alone when the field is missing, null, not a blob or does not decode, so the
    // defaults set by LoadFromField stand. After an exception they are applied again, since the
    // format may have been laid on in part.
    if (m_formatField.isEmpty())
        return;
    try {
        const vdb::Field* field = DataTable()->FindField(m_formatField);
        if (!field || !field->IsBlob() || field->IsNull())
            return;
        if (const std::optional<TextFormatRecord> format = DecodeTextFormat(field->AsBytes()))
            ApplyFormat(*format);
    } catch (const std::exception&) {
        ApplyDefaults(parentWidget() ? parentWidget()->font() : QApplication::font());
    }
}

void moxFormattedText::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    // Defaults come first, or a record without a format would keep the look of the record shown
    // before it.
    ApplyDefaults(parentWidget() ? parentWidget()->font() : QApplication::font());
    QString text;
    try {
        if (const vdb::Field* field = BoundField())
            text = StoredText(*field);
    } catch (const std::exception&) {
        text.clear();
    }
    // Setting the text resets the caret and the undo history, so an equal text is left in place.
    if (text != toPlainText())
        setPlainText(text);
    LoadFormat();
    Validate();
    // Cleared after text and format are in, so that loading a record does not count as an edit.
    document()->setModified(false);
    repaint();
}

void moxFormattedText::WriteToField()
{
    if (!ReadyToWrite())
        return;
    // Text and format are captured before edit mode is entered, so what gets written is the user's
    // state even if re-reading the record refreshes the memo.
    const QString text = toPlainText();
    // Looks the field up at each use instead of holding a pointer across EnsureEditMode. Null
    // means there is no blob for the format; formatDiffers is then false and only the text can be
    // written.
    const auto formatField = [this]() -> vdb::Field* {
        vdb::Field* field = m_formatField.isEmpty() ? nullptr : DataTable()->FindField(m_formatField);
        return field && field->IsBlob() ? field : nullptr;
    };
    const QByteArray format = EncodeTextFormat(CurrentFormat());
    const auto textDiffers = [&] { return StoredText(*BoundField()) != text; };
    const auto formatDiffers = [&] { return formatField() && formatField()->AsBytes() != format; };
    // When nothing differs, the table is not put into edit mode at all and only the modified flag
    // is cleared.
    if (textDiffers() || formatDiffers()) {
        // Entering edit mode re-reads the record: compare again against what it holds now.
        EnsureEditMode();
        if (textDiffers())
            BoundField()->SetAsString(text);
        if (formatDiffers())
            formatField()->SetAsBytes(format);
    }
    document()->setModified(false);
}

// ---- Entering, leaving, keys

void moxFormattedText::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (!Entering(*event))
        return;
    EnterEditor();
    selectAll();
    if (moxAttachedButton* button = m_button.Button())
        button->setEnabled(m_button.Enabled());
}

void moxFormattedText::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Showing the picker takes the focus from the memo, but the user has not left it: nothing is
    // written and the button stays enabled.
    if (m_pickerOpen || !Leaving(*event))
        return;
    // When EndInPlaceEdit returns true the method ends here, without going on to LeaveWrite or
    // touching the button.
    if (EndInPlaceEdit()) {
        if (MsgState() == moxMessageStates::msNormal)
            SetMsgState(moxMessageStates::msNone);
        return;
    }
    if (moxAttachedButton* button = m_button.Button())
        button->setEnabled(false);
    LeaveWrite();
}

void moxFormattedText::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_wantReturns) {
        // Accepted although nothing is typed, so the key does not travel on to the parent, where a
        // dialog could press its default button.
        event->accept();
        return;
    }
    if (HandleEscape(*event))
        return;
    // Alt has to be the only modifier; with Shift or Ctrl added the key goes to the text widget.
    if (key == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        OpenPicker();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- The picker

moxFormatInfo* moxFormattedText::Picker() const
{
    return m_picker;
}

void moxFormattedText::OpenPicker()
{
    if (m_pickerOpen || !m_button.Enabled())
        return;
    // Raised before the pop-up is shown, because focusOutEvent must already find it set when the
    // focus moves over.
    m_pickerOpen = true;
    if (moxAttachedButton* button = m_button.Button())
        button->setChecked(true);
    if (!m_picker) {
        m_picker = new moxFormatInfo(this, Qt::Popup);
        m_picker->setFont(parentWidget() ? parentWidget()->font() : QApplication::font());
        m_picker->OnBtnOkClick = [this](QObject*) { AcceptPicker(); };
        m_picker->OnBtnCancelClick = [this](QObject*) { CancelPicker(); };
        m_picker->installEventFilter(this);
    }
    PlacePicker();
    // The picker is kept between openings, so it is filled with the memo's current look each time;
    // otherwise a choice cancelled earlier would still be in it.
    try {
        m_picker->SetFontName(font().family());
        m_picker->SetFontSize(PointSize(font(), *this));
        m_picker->SetFontStyle(CurrentFormat().FontStyle);
        m_picker->SetAlignment(m_alignment);
        m_picker->SetFontColor(m_fontColor);
        m_picker->SetBackColor(m_color);
    } catch (const std::exception&) {
        // The picker shows what it could take.
    }
    m_picker->show();
    m_picker->FontList()->setFocus(Qt::PopupFocusReason);
}

void moxFormattedText::PlacePicker()
{
    const QPoint at = mapToGlobal(QPoint(-2, height() - 2));
    const QRect screenArea = screen()->geometry();
    int left = at.x();
    int top = at.y();
    // Without room below, the picker goes above the memo. With the memo's top at 700, a height of
    // 100, a picker 300 high and a screen ending at 1079, at.y() is 798; 798 + 300 passes 1079, so
    // top becomes 798 - 300 - 100 - 2 = 396 and the picker ends just above the memo.
    if (top + m_picker->height() > screenArea.bottom())
        top = at.y() - m_picker->height() - height() - 2;
    if (left + m_picker->width() > screenArea.right())
        left = screenArea.width() - m_picker->width() - 1;
    // The client geometry: a pop-up has no frame, and a window not yet shown would be moved by a
    // guessed one.
    m_picker->setGeometry(left, top, m_picker->width(), m_picker->height());
}

void moxFormattedText::AcceptPicker()
{
    try {
        // Taken before anything is applied, so that OK without a change leaves the document
        // unmodified.
        const TextFormatRecord before = CurrentFormat();
        QFont chosen = font();
        chosen.setFamily(m_picker->FontName());
        if (m_picker->FontSize() > 0)
            chosen.setPointSize(m_picker->FontSize());
        const std::uint8_t style = m_picker->FontStyle();
        chosen.setBold(style & moxFontStyles::Bold);
        chosen.setItalic(style & moxFontStyles::Italic);
        chosen.setUnderline(style & moxFontStyles::Underline);
        chosen.setStrikeOut(style & moxFontStyles::StrikeOut);
        setFont(chosen);
        SetFontColor(m_picker->FontColor());
        SetAlignment(m_picker->Alignment());
        SetColor(m_picker->BackColor());
        ClosePicker();
        if (CurrentFormat() != before)
            document()->setModified(true);
    } catch (const std::exception&) {
        ClosePicker();
    }
    if (isEnabled() && isVisible())
        setFocus(Qt::PopupFocusReason);
}

void moxFormattedText::CancelPicker()
{
    // Serves both the Cancel button and a click outside. The picker's choices reach the memo only
    // in AcceptPicker, so there is nothing to undo.
    ClosePicker();
    setFocus(Qt::PopupFocusReason);
}

void moxFormattedText::ClosePicker()
{
    if (!m_pickerOpen)
        return;
    // Lowered before hide(), because hiding sends the event that eventFilter takes for a cancel
    // while the flag is still set.
    m_pickerOpen = false;
    m_picker->hide();
    if (moxAttachedButton* button = m_button.Button())
        button->setChecked(false);
}

bool moxFormattedText::eventFilter(QObject* watched, QEvent* event)
{
    // A pop-up closes itself when the user clicks outside it: that cancels.
    if (watched == m_picker && event->type() == QEvent::Hide && m_pickerOpen)
        CancelPicker();
    return QPlainTextEdit::eventFilter(watched, event);
}

#include "moc_mxFormattedText.cpp"
