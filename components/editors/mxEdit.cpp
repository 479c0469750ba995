/*
 * Edits the text of a bound field: a load puts the field's string into the line edit, a write
 * stores it back, and the user's typing is reported through UserChangedValue. Unless a maximum
 * length was set, the width of a string field becomes the limit. moxIntIdEdit builds on this for
 * whole numbers of zero or more, filtering typed characters and converting between text and int.
 */
#include "components/editors/mxEdit.h"

#include "components/data/mxTable.h"
#include "platform/ui/TypedCharacter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// QLineEdit's maximum length when none was set.
constexpr int NoMaxLength = 32767;

} // namespace

moxEdit::moxEdit(QWidget* parent) : QLineEdit(parent), moxDataEditor(*this, {})
{
    // setText does not emit textEdited, so loading a value does not count as a change by the user.
    connect(this, &QLineEdit::textEdited, this, [this] { UserChangedValue(); });
}

void moxEdit::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    QString text;
    try {
        if (vdb::Field* field = BoundField(); field && !field->IsNull())
            text = field->AsString();
    } catch (...) {
        // A failed read shows as empty, the same as a null field.
        text.clear();
    }
    // Known before the first focus too, so a drop onto the field is judged by it.
    TakeFieldWidth();
    // setText emits nothing when the text stays the same, so the signal is sent by hand and
    // listeners hear of the load either way.
    if (text == this->text())
        emit textChanged(text);
    else
        setText(text);
    Validate();
    // setText clears this flag itself, but the branch for an equal text does not call it.
    setModified(false);
    if (hasFocus())
        selectAll();
    repaint();
}

void moxEdit::WriteToField()
{
    if (!ReadyToWrite())
        return;
    EnsureEditMode();
    BoundField()->SetAsString(text());
    setModified(false);
}

void moxEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!Entering(*event))
        return;
    EnterEditor();
    // Before the selection: setting the length drops it.
    TakeFieldWidth();
    selectAll();
}

void moxEdit::TakeFieldWidth()
{
    // Any other length counts as chosen and is left alone.
    if (maxLength() != NoMaxLength)
        return;
    // Other field types, and strings of size 0, give no usable width and leave the length
    // unlimited.
    if (vdb::Field* field = BoundField(); field && field->DataType() == vdb::FieldType::String && field->Size() > 0)
        setMaxLength(field->Size());
}

void moxEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!Leaving(*event))
        return;
    // Once an in-place edit has ended, nothing is written here and the message state is cleared.
    if (EndInPlaceEdit())
        SetMsgState(moxMessageStates::msNone);
    else
        LeaveWrite();
}

void moxEdit::keyPressEvent(QKeyEvent* event)
{
    if (!HandleEscape(*event))
        QLineEdit::keyPressEvent(event);
}

moxIntIdEdit::moxIntIdEdit(QWidget* parent) : moxEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

int moxIntIdEdit::GetAsInteger() const
{
    bool ok = false;
    const int value = text().toInt(&ok, 10);
    // Empty text, stray characters and numbers too large for an int, such as 99999999999, all read
    // as 0.
    return ok ? value : 0;
}

void moxIntIdEdit::SetAsInteger(int value)
{
    // A negative value is ignored and the text shown stays.
    if (value < 0)
        return;
    const QString digits = QString::number(value);
    if (digits != text())
        setText(digits);
}

void moxIntIdEdit::keyPressEvent(QKeyEvent* event)
{
    // isDigit also accepts the digits of other scripts, so the code is held below 128 to leave
    // just 0 to 9. Keys that are not typed characters go on to moxEdit.
    if (vui::IsTypedCharacter(*event) && !(event->text().at(0).isDigit() && event->text().at(0).unicode() < 128)) {
        QApplication::beep();
        event->accept();
        return;
    }
    moxEdit::keyPressEvent(event);
}

#include "moc_mxEdit.cpp"
