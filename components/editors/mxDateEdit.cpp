/*
 * Edits a date whose current value lives in the line edit's text: Date() parses it on demand and
 * SetDate writes it in the edit format. m_loadedDate keeps the date of the last load, and both the
 * modified flag and the decision to write compare with it. Typing updates that flag but leaves the
 * text alone; ConvertTypedText reformats or faults it when focus leaves or a write starts. The
 * calendar is created at its first drop-down and hands its choice back through CalendarChosen.
 */
#include "components/editors/mxDateEdit.h"

#include "components/data/mxDateEditText.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

int moxDateEdit::FittingWidth() const
{
    const vbase::DateTimeFormats& settings = vbase::Regional().dates;
    // QLineEdit keeps 2 pixels on each side of its text; the trailing action takes an icon's room.
    int text = WidestDateWidth(fontMetrics(), EditDateFormat(settings), settings) + 4 + textMargins().left() +
               textMargins().right();
    if (m_showButton)
        text += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 6;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style adds its own frame and padding around the text, so the result is a width for the
    // whole widget.
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, fontMetrics().height()), this).width();
}

QSize moxDateEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    size.setWidth(std::max(size.width(), FittingWidth()));
    return size;
}

moxDateEdit::moxDateEdit(QWidget* parent)
    : QLineEdit(parent), moxDataEditor(*this, {true, true, moxLabelStyling::StateFont})
{
    m_button = addAction(moxDropDownButtonIcon(*this), QLineEdit::TrailingPosition);
    m_button->setVisible(false);
    connect(m_button, &QAction::triggered, this, &moxDateEdit::DropDown);
    // textEdited comes from the user's edits and not from setText, so SetDate does not mark the
    // editor as changed.
    connect(this, &QLineEdit::textEdited, this, [this] {
        UserChangedValue();
        UpdateModified();
    });
}

vbase::TDateTime moxDateEdit::Date() const
{
    // A text that is no date reads as 0, just like an empty one; code that must tell them apart
    // asks TextIsDate.
    return ParseEditDate(text(), vbase::Regional().dates, m_todayString).value_or(0.0);
}

void moxDateEdit::SetDate(vbase::TDateTime date)
{
    const QString shown = FormatEditDate(date, vbase::Regional().dates);
    // Setting an equal text again would move the cursor and drop the selection and undo history.
    if (shown != text())
        setText(shown);
}

bool moxDateEdit::TextIsDate() const
{
    return ParseEditDate(text(), vbase::Regional().dates, m_todayString).has_value();
}

void moxDateEdit::UpdateModified()
{
    // The text is tested first because a bad one reads as 0: "abc" typed where no date was loaded
    // would otherwise equal m_loadedDate and count as unmodified.
    SetModified(!TextIsDate() || Date() != m_loadedDate);
}

void moxDateEdit::ConvertTypedText()
{
    if (!TextIsDate()) {
        // A day the month lacks (31 Feb) is no date either; the example shows the order to type.
        SetValueFault(true, QStringLiteral("\"%1\" is no date: enter one such as %2.")
                                .arg(text(), FormatEditDate(vbase::EncodeDate(2027, 12, 31), vbase::Regional().dates)));
        SetModified(true);
        return;
    }
    // Parsing and formatting again brings any accepted spelling, the today text included, into the
    // edit format.
    SetDate(Date());
    UpdateModified();
}

void moxDateEdit::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    vbase::TDateTime date = 0;
    bool unshown = false;
    if (vdb::Field* field = BoundField(); field && !field->IsNull()) {
        try {
            date = field->AsDateTime();
        } catch (const std::exception&) {
            // The date stays 0, so the editor shows empty, and the flag turns that into a value
            // fault instead of a plain "no date".
            unshown = true;
        }
        // A nonzero value that formats to nothing would look like an empty field, so it is handled
        // like a failed read.
        if (date != 0 && FormatEditDate(date, vbase::Regional().dates).isEmpty()) {
            date = 0;
            unshown = true;
        }
    }
    SetDate(date);
    SetValueFault(unshown);
    Validate();
    SetModified(false);
    m_loadedDate = date;
    if (hasFocus())
        selectAll();
    repaint();
}

void moxDateEdit::WriteToField()
{
    // Conversion comes first so that OnCheckForSave and the comparison below see the final text
    // and fault state.
    ConvertTypedText();
    Validate();
    if (OnCheckForSave)
        OnCheckForSave(this);
    // Returning before EnsureEditMode keeps an unchanged date from putting the record into edit
    // mode.
    if (!CanWrite() || MsgState() == moxMessageStates::msError || Date() == m_loadedDate)
        return;
    EnsureEditMode();
    BoundField()->SetAsDateTime(Date());
    SetModified(false);
}

void moxDateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!Entering(*event))
        return;
    EnterEditor();
    selectAll();
    m_button->setVisible(m_showButton);
}

void moxDateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!Leaving(*event))
        return;
    // In a read-only editor the loaded date is shown again, and the text is not judged.
    if (isReadOnly()) {
        SetDate(m_loadedDate);
        UpdateModified();
    } else {
        ConvertTypedText();
    }
    if (EndInPlaceEdit())
        return;
    m_button->setVisible(false);
    LeaveWrite();
}

void moxDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (HandleEscape(*event))
        return;
    // The modifiers must be Alt alone; Ctrl+Alt+Down goes on to the line edit.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        DropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void moxDateEdit::SetShowButton(bool show)
{
    m_showButton = show;
    m_button->setVisible(show && hasFocus());
}

void moxDateEdit::DropDown()
{
    // Tested here because the button, the key and outside callers all arrive through this method.
    if (isReadOnly())
        return;
    // The popup is a child of the editor, so the captured this outlives it. The QPointer turns
    // null if the popup is destroyed earlier, and the next call builds a new one.
    if (!m_calendar) {
        m_calendar = new moxCalendarPopup(this);
        m_calendar->OnDateChosen = [this](const QDate& date) { CalendarChosen(date); };
    }
    m_calendar->setFont(font());
    const vbase::TDateTime date = Date();
    // The date 0 names no day to select, so the calendar opens on today.
    m_calendar->SetDate(date == 0 ? vbase::ToQDate(vbase::Clock::Today()) : vbase::ToQDate(date));
    m_calendar->adjustSize();
    // A Qt::Popup frame is a window of its own and is placed in screen coordinates, here under the
    // editor's lower left corner.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}

void moxDateEdit::CalendarChosen(const QDate& date)
{
    // SetDate emits no textEdited, so the two calls that typing triggers are made by hand, after
    // the new text is in place.
    SetDate(vbase::FromQDate(date));
    UserChangedValue();
    UpdateModified();
    m_calendar->close();
    setFocus(Qt::PopupFocusReason);
}

#include "moc_mxDateEdit.cpp"
