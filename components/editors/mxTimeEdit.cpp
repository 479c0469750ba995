/*
 * Edits a time of day as text and reads the value back from that text whenever it is asked for.
 * Keys are filtered as they are typed, and leaving the editor or writing the field turns the text
 * into the short regional format or flags it as a value fault. Since setText resets the modified
 * flag of a QLineEdit, the methods here set or restore that flag after changing the text. The one
 * thing the text cannot tell, whether it means 24:00, is kept beside it in m_endOfDayText.
 */
#include "components/editors/mxTimeEdit.h"

#include "components/data/mxTimeEditText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>

moxTimeEdit::moxTimeEdit(QWidget* parent) : QLineEdit(parent), moxDataEditor(*this, {})
{
    const vbase::DateTimeFormats& settings = vbase::Regional().dates;
    // Control characters belong to the set because keys such as Backspace arrive with one as their
    // text and would otherwise be refused.
    for (char16_t c = 0; c < 256; ++c) {
        if ((c < 32 && c != 27) || c == u' ' || (c >= u'0' && c <= u'9') || c >= 128)
            m_accepted.insert(QChar(c));
    }
    for (const QString& text :
         {settings.timeSeparator, settings.amDesignator.toUpper(), settings.amDesignator.toLower(),
          settings.pmDesignator.toUpper(), settings.pmDesignator.toLower(), QStringLiteral("NMnm")}) {
        for (const QChar c : text)
            m_accepted.insert(c);
    }
    // textEdited comes only from the user's edits and not from setText, so the 24:00 mark survives
    // the text changes made by the methods below.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_endOfDayText.clear();
        UserChangedValue();
    });
}

namespace {

QString TimeExample()
{
    return FormatShortTime(vbase::EncodeTime(18, 30), vbase::Regional().dates);
}

// More digits than a time has (a date typed here): the quick forms would keep the first four and
// read 2/31/2027 as 23:12, so such a text stays as typed and is no time.
bool TooManyDigits(const QString& text, const QString& separator)
{
    if (text.contains(separator))
        return false;
    // Counts only the ASCII digits at the start: "2312027" has seven and is refused, "0930p" has
    // four and passes.
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    return digits > 4;
}

} // namespace

void moxTimeEdit::NormalizeShownText()
{
    if (TooManyDigits(text(), vbase::Regional().dates.timeSeparator))
        return;
    const QString normalized = NormalizeTimeText(text(), vbase::Regional().dates);
    // Calling setText with an equal text would still drop the selection and the undo history.
    if (normalized == text())
        return;
    const bool modified = isModified();
    setText(normalized);
    setModified(modified);
}

std::optional<vbase::TDateTime> moxTimeEdit::ShownTime()
{
    if (TooManyDigits(text(), vbase::Regional().dates.timeSeparator))
        return std::nullopt;
    NormalizeShownText();
    // Must come before parsing: where 24:00 is shown as 12:00 AM, the parser would give 0 instead
    // of 1.
    if (!m_endOfDayText.isEmpty() && text().compare(m_endOfDayText, Qt::CaseInsensitive) == 0)
        return EndOfDay;
    return ParseTimeText(text(), vbase::Regional().dates);
}

void moxTimeEdit::ShowFormatted(vbase::TDateTime time)
{
    setText(FormatShortTime(time, vbase::Regional().dates));
    m_endOfDayText = IsEndOfDay(time) ? text() : QString();
}

vbase::TDateTime moxTimeEdit::GetAsTime()
{
    return ShownTime().value_or(0.0);
}

QString moxTimeEdit::GetAsString()
{
    const std::optional<vbase::TDateTime> time = ShownTime();
    return time ? FormatShortTime(*time, vbase::Regional().dates) : QString();
}

int moxTimeEdit::GetAsMinutes()
{
    // Rounded because day fractions are inexact: 9:30 is 570 / 1440, and a product just below 570
    // would lose a minute if cut off.
    return static_cast<int>(std::nearbyint(GetAsTime() * 1440));
}

void moxTimeEdit::SetAsTime(vbase::TDateTime time)
{
    // From 0 to 1 a time of day already (1 is 24:00); else a date and time whose fraction is shown.
    const vbase::TDateTime ofDay = time >= 0 && time <= EndOfDay ? time : vbase::TimeOf(time);
    // Tests the value passed in and not its fraction: 0 shows empty, while a date at midnight such
    // as 46000.0 shows the formatted midnight. 46000.75 shows 18:00 in the regional format.
    const QString shown = time == 0 ? QString() : FormatShortTime(ofDay, vbase::Regional().dates);
    // Updated before the early return, since 0:00 and 24:00 can have the same text and the meaning
    // would change without the text changing.
    m_endOfDayText = IsEndOfDay(ofDay) ? shown : QString();
    if (shown.compare(text(), Qt::CaseInsensitive) == 0)
        return;
    setText(shown);
    setModified(true);
}

void moxTimeEdit::SetAsString(const QString& text)
{
    const vbase::DateTimeFormats& settings = vbase::Regional().dates;
    ShowFormatted(ParseTimeText(NormalizeTimeText(text, settings), settings).value_or(0.0));
    setModified(true);
}

void moxTimeEdit::SetAsMinutes(int minutes)
{
    if (minutes < 0 || minutes > 1439)
        minutes = 0;
    SetAsTime(minutes / 1440.0);
}

void moxTimeEdit::ConvertTypedText()
{
    if (!isModified())
        return;
    NormalizeShownText();
    // Emptiness is tested after normalising and is no fault: an empty editor stands for no time.
    if (text().isEmpty())
        return;
    const std::optional<vbase::TDateTime> time = ShownTime();
    if (!time) {
        SetValueFault(true,
                      QStringLiteral("\"%1\" is no time of day: enter one such as %2.").arg(text(), TimeExample()));
        return;
    }
    ShowFormatted(*time);
    // ShowFormatted has reset the flag through setText; without this line the typed value would no
    // longer count as modified.
    setModified(true);
}

void moxTimeEdit::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    SetValueFault(false);
    // Kept to find out below whether the load changed the text.
    const QString before = text();
    vdb::Field* field = BoundField();
    if (!field || field->IsNull()) {
        SetAsTime(0);
    } else {
        try {
            SetAsTime(field->AsDateTime());
        } catch (const std::exception&) {
            // An unreadable field shows as empty, and the fault set next tells it apart from a
            // null one.
            SetAsTime(0);
            SetValueFault(true);
        }
    }
    // setText signals only a different text, so a load that ends with the same text sends the
    // signal itself and listeners hear of each load.
    if (text() == before)
        emit textChanged(text());
    Validate();
    // SetAsTime marks the editor modified when the text changes, yet a loaded value is no edit.
    setModified(false);
    if (hasFocus())
        selectAll();
    repaint();
}

void moxTimeEdit::WriteToField()
{
    // Converting first means that a value fault is already set when ReadyToWrite decides.
    ConvertTypedText();
    if (!ReadyToWrite())
        return;
    EnsureEditMode();
    BoundField()->SetAsDateTime(GetAsTime());
    setModified(false);
}

// The length allows five characters for the time, a space and the designator: with "AM" 2 + 6 = 8,
// as in "12:30 AM".
void moxTimeEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!Entering(*event))
        return;
    EnterEditor();
    // Before the selection: setting the length drops it.
    setMaxLength(static_cast<int>(vbase::Regional().dates.amDesignator.size()) + 6);
    selectAll();
}

void moxTimeEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!Leaving(*event))
        return;
    ConvertTypedText();
    if (!EndInPlaceEdit())
        LeaveWrite();
}

void moxTimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (HandleEscape(*event))
        return;
    const QString typed = event->text();
    // Escape is let through here because its character is left out of the accepted set. Keys
    // without text, such as the arrows, and Ctrl or Alt combinations pass too, so pasted text is
    // checked only when it is converted.
    if (event->key() != Qt::Key_Escape && !typed.isEmpty() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !m_accepted.contains(typed.at(0))) {
        Refuse(QStringLiteral("\"%1\" is no part of a time of day: enter one such as %2.").arg(typed, TimeExample()));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

#include "moc_mxTimeEdit.cpp"
