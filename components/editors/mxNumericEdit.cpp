/*
 * Shows and edits a number whose value is kept as the text itself: reads parse it by the regional
 * settings, and ShowValue formats what is set, loaded or calculated. Loading takes the bound
 * field's value and remembers what is shown; leaving judges the typed text, formats it anew and
 * goes on to LeaveWrite. The kind sets the default range, and a value outside the range shows as
 * 0. Setting text from code clears Qt's modified flag, so the order of ShowValue, WriteToField and
 * setModified matters.
 */
#include "components/editors/mxNumericEdit.h"

#include "components/data/mxTable.h"
#include "components/data/mxNumericEditText.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TypedCharacter.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <limits>

using vbase::Currency;

namespace {

// The ranges use it with both signs, so -2147483648 lies outside them although an int can hold it.
constexpr std::int64_t MaxInteger = 2147483647;

// hiMin to hiMax bound what SetRangeHi accepts, loMin to loMax what SetRangeLo accepts; a refused
// end is replaced by its default.
struct KindLimits {
    Currency hiMin, hiMax, loMin, loMax, hiDefault, loDefault;
};

KindLimits Limits(moxNumericTypes kind)
{
    const auto units = [](std::int64_t value) { return Currency::FromInt(value); };
    switch (kind) {
    case moxNumericTypes::ntPercent: return {units(0), units(10000), units(0), units(500), units(100), units(0)};
    case moxNumericTypes::ntCurrency: {
        const Currency max = Currency::FromRaw(99999999999999);
        return {-max, max, -max, max, max, -max};
    }
    case moxNumericTypes::ntQuantity: {
        const Currency max = Currency::FromRaw(9999999999);
        return {-max, max, -max, max, max, -max};
    }
    case moxNumericTypes::ntInteger: break;
    }
    const Currency max = units(MaxInteger);
    return {-max, max, -max, max, max, -max};
}

// The system's number edit takes digits, signs and decimal points; other characters are refused with a warning.
bool IsNumberCharacter(QChar c)
{
    // isDigit also accepts the digits of other scripts, so the code limit keeps to 0-9. The point
    // is taken beside the regional separator: where that is a comma, both can be typed.
    return (c.isDigit() && c.unicode() < 128) || c == u'+' || c == u'-' || c == u'.' ||
           vbase::Regional().numbers.decimalSeparator.contains(c);
}

} // namespace

moxNumericEdit::moxNumericEdit(QWidget* parent)
    : QLineEdit(parent),
      moxDataEditor(*this, {true, false, moxLabelStyling::StateColourOnly}),
      m_rangeLo(DefaultRangeLo(moxNumericTypes::ntInteger)),
      m_rangeHi(DefaultRangeHi(moxNumericTypes::ntInteger))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_button = addAction(moxDropDownButtonIcon(*this), QLineEdit::TrailingPosition);
    m_button->setVisible(false);
    connect(m_button, &QAction::triggered, this, &moxNumericEdit::DropDown);
    // textEdited follows edits by the user and not setText, so a value shown from code is not
    // reported as a user's change; CalculatorAccepted must report its own.
    connect(this, &QLineEdit::textEdited, this, [this] { UserChangedValue(); });
}

Currency moxNumericEdit::DefaultRangeLo(moxNumericTypes kind)
{
    return Limits(kind).loDefault;
}
Currency moxNumericEdit::DefaultRangeHi(moxNumericTypes kind)
{
    return Limits(kind).hiDefault;
}

// ---- Value

int moxNumericEdit::GetAsInteger() const
{
    return NumericTextAsInteger(text(), vbase::Regional().numbers);
}

Currency moxNumericEdit::GetAsCurrency() const
{
    return NumericTextAsCurrency(text(), vbase::Regional().numbers);
}

// A value out of range is replaced by 0, not by the nearest end: with a range of 0 to 100, 150
// shows 0.
void moxNumericEdit::ShowValue(Currency value)
{
    if (value < m_rangeLo || value > m_rangeHi)
        value = Currency();
    // A value that cannot be formatted leaves the former text standing.
    try {
        setText(FormatNumeric(m_kind, value));
    } catch (const std::exception&) {
    }
}

void moxNumericEdit::SetAsInteger(int value)
{
    ShowValue(Currency::FromInt(value));
}
void moxNumericEdit::SetAsPercent(Currency value)
{
    ShowValue(value);
}
void moxNumericEdit::SetAsCurrency(Currency value)
{
    ShowValue(value);
}
void moxNumericEdit::SetAsQuantity(Currency value)
{
    ShowValue(value);
}

Currency moxNumericEdit::KindValue() const
{
    return m_kind == moxNumericTypes::ntInteger ? Currency::FromInt(GetAsInteger()) : GetAsCurrency();
}

// ---- Kind and range

void moxNumericEdit::SetNumericType(moxNumericTypes kind)
{
    // The value must be read while m_kind is still the old kind, since KindValue parses by it.
    // With the same kind or an empty text the range is reset and the text left alone.
    const bool carry = kind != m_kind && !text().trimmed().isEmpty();
    const Currency value = carry ? KindValue() : Currency();
    m_kind = kind;
    m_rangeLo = DefaultRangeLo(kind);
    m_rangeHi = DefaultRangeHi(kind);
    if (!carry)
        return;
    // Dividing the raw value drops the decimals toward zero, and the clamp keeps the cast within
    // int. Other kinds meet their new range: an integer 250 turned into a percentage exceeds 100
    // and shows 0.
    if (kind == moxNumericTypes::ntInteger)
        SetAsInteger(
            static_cast<int>(std::clamp<std::int64_t>(value.Raw() / Currency::Scale, -MaxInteger, MaxInteger)));
    else
        ShowValue(value);
}

void moxNumericEdit::SetRangeHi(Currency value)
{
    const KindLimits limits = Limits(m_kind);
    // For a percentage, 20000 is above the 10000 allowed, so the high end becomes 100.
    if (value < limits.hiMin || value > limits.hiMax || value < m_rangeLo)
        value = limits.hiDefault;
    m_rangeHi = value;
    ShowValue(KindValue());
}

void moxNumericEdit::SetRangeLo(Currency value)
{
    const KindLimits limits = Limits(m_kind);
    // The other end counts as it stands now, so order matters when both move. To turn a percentage
    // range of 0 to 100 into 200 to 300, set the high end first: a low end of 200 would exceed 100
    // and fall back to 0.
    if (value < limits.loMin || value > limits.loMax || value > m_rangeHi)
        value = limits.loDefault;
    m_rangeLo = value;
    ShowValue(KindValue());
}

// ---- Protocol

bool moxNumericEdit::Modified() const
{
    // Qt's flag alone is not enough, because focusOutEvent formats the text anew before LeaveWrite
    // and setText clears the flag. If 5 was shown on entry and 12 typed, the flag is then off but
    // 12 still differs from m_valueAtEntry.
    return isModified() || GetAsCurrency() != m_valueAtEntry;
}

void moxNumericEdit::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    bool unshown = false;
    vdb::Field* field = BoundField();
    if (!field || field->IsNull()) {
        SetAsCurrency(Currency());
    } else {
        // Stays true when the field cannot be read as Currency, so an unreadable value that ends
        // up shown as 0 is reported too. With a range of 0 to 100, a stored 250 also shows 0 and
        // is reported.
        bool storedNonZero = true;
        try {
            storedNonZero = !field->AsCurrency().IsZero();
        } catch (const std::exception&) {
        }
        try {
            if (m_kind == moxNumericTypes::ntInteger)
                SetAsInteger(field->AsInteger());
            else
                ShowValue(field->AsCurrency());
        } catch (const std::exception&) {
            ShowValue(Currency());
        }
        // Shown as 0, the stored value would be overwritten by the next write: say so instead.
        unshown = storedNonZero && GetAsCurrency().IsZero();
    }
    // Taken from the text and not from the field, so a value changed by formatting or replaced by
    // 0 does not count as an edit.
    m_valueAtEntry = GetAsCurrency();
    SetValueFault(unshown);
    Validate();
    setModified(false);
    if (hasFocus())
        selectAll();
    repaint();
}

bool moxNumericEdit::RefuseTypedFault()
{
    // Text set by ShowValue has the flag cleared and is not judged; typed or pasted text is.
    if (!isModified() || !JudgesTypedText())
        return false;
    const QString why = TypedNumericFault(text(), m_kind, m_rangeLo, m_rangeHi, vbase::Regional().numbers);
    if (why.isEmpty())
        return false;
    SetValueFault(true, why);
    return true;
}

void moxNumericEdit::WriteToField()
{
    // The result is not used: a refusal records the fault, and ReadyToWrite decides whether to go
    // on.
    RefuseTypedFault();
    if (!ReadyToWrite())
        return;
    EnsureEditMode();
    if (m_kind == moxNumericTypes::ntInteger)
        BoundField()->SetAsInteger(GetAsInteger());
    else
        BoundField()->SetAsCurrency(GetAsCurrency());
    // An exception from the field skips this line, so the text stays marked as modified.
    setModified(false);
}

void moxNumericEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!Entering(*event))
        return;
    EnterEditor();
    selectAll();
    m_button->setVisible(m_showButton);
    m_valueAtEntry = GetAsCurrency();
}

void moxNumericEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!Leaving(*event) || EndInPlaceEdit())
        return;
    // What was typed stays as typed when it is no value here; the error says what to enter.
    if (!RefuseTypedFault())
        ShowValue(KindValue());
    m_button->setVisible(false);
    LeaveWrite();
}

void moxNumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (HandleEscape(*event))
        return;
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        DropDown();
        return;
    }
    // This stops single typed characters. Pasted text does not pass here character by character,
    // and "1-2" consists of permitted ones, so RefuseTypedFault still judges the whole text.
    if (vui::IsTypedCharacter(*event) && !IsNumberCharacter(event->text().at(0))) {
        Refuse(QStringLiteral("\"%1\" is no part of a number: enter one such as %2.")
                   .arg(event->text(), NumericExample(m_kind)));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void moxNumericEdit::SetShowButton(bool show)
{
    m_showButton = show;
    m_button->setVisible(show && hasFocus());
}

// ---- Calculator

void moxNumericEdit::DropDown()
{
    if (isReadOnly())
        return;
    // Created on first use and kept for the next; as a child of the editor it is destroyed with
    // it.
    if (!m_calculator) {
        m_calculator = new moxCalculatorPopup(this);
        m_calculator->OnAccept = [this](double value) { CalculatorAccepted(value); };
    }
    m_calculator->setFont(font());
    m_calculator->SetValue(GetAsCurrency().ToDouble());
    m_calculator->adjustSize();
    m_calculator->move(mapToGlobal(QPoint(0, height())));
    m_calculator->show();
}

void moxNumericEdit::CalculatorAccepted(double value)
{
    try {
        if (m_kind == moxNumericTypes::ntInteger) {
            // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
            // gives 4.
            const double rounded = std::nearbyint(value);
            // Written as a negation so that NaN, which fails every comparison, is refused as well;
            // the handler below then shows 0.
            if (!(std::fabs(rounded) <= double(MaxInteger)))
                throw std::overflow_error("integer out of range");
            SetAsInteger(static_cast<int>(rounded));
        } else {
            ShowValue(Currency::FromDouble(value));
        }
    } catch (const std::exception&) {
        ShowValue(Currency());
    }
    // Must precede the write, as it does for typed text, and is called by hand because setText
    // emits no textEdited.
    UserChangedValue();
    try {
        WriteToField();
    } catch (const std::exception& error) {
        // A failed write is shown here, and the calculator still closes.
        vui::ShowError(error);
    }
    m_calculator->close();
    // ShowValue and a completed WriteToField clear the flag, so it is set last; the text then
    // counts as modified and is judged again on leaving.
    setModified(true);
    setFocus(Qt::PopupFocusReason);
}

#include "moc_mxNumericEdit.cpp"
