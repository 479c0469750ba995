#include "components/editors/mxTimeEdit.h"

#include "components/data/mxTimeEditText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>

moxTimeEdit::moxTimeEdit(QWidget* parent) : QLineEdit(parent), moxDataEditor(*this, {})
{
    const vbase::DateTimeFormats& settings = vbase::Regional().dates;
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
    connect(this, &QLineEdit::textEdited, this, [this] { UserChangedValue(); });
}

void moxTimeEdit::NormalizeShownText()
{
    const QString normalized = NormalizeTimeText(text(), vbase::Regional().dates);
    if (normalized == text())
        return;
    const bool modified = isModified();
    setText(normalized);
    setModified(modified);
}

vbase::TDateTime moxTimeEdit::GetAsTime()
{
    NormalizeShownText();
    return ParseTimeText(text(), vbase::Regional().dates).value_or(0.0);
}

QString moxTimeEdit::GetAsString()
{
    NormalizeShownText();
    const std::optional<vbase::TDateTime> time = ParseTimeText(text(), vbase::Regional().dates);
    return time ? FormatShortTime(*time, vbase::Regional().dates) : QString();
}

int moxTimeEdit::GetAsMinutes()
{
    return static_cast<int>(std::nearbyint(GetAsTime() * 1440));
}

void moxTimeEdit::SetAsTime(vbase::TDateTime time)
{
    const QString shown = time == 0 ? QString() : FormatShortTime(vbase::TimeOf(time), vbase::Regional().dates);
    if (shown.compare(text(), Qt::CaseInsensitive) == 0)
        return;
    setText(shown);
    setModified(true);
}

void moxTimeEdit::SetAsString(const QString& text)
{
    const vbase::DateTimeFormats& settings = vbase::Regional().dates;
    const vbase::TDateTime time = ParseTimeText(NormalizeTimeText(text, settings), settings).value_or(0.0);
    setText(FormatShortTime(time, settings));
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
    if (text().isEmpty())
        return;
    const std::optional<vbase::TDateTime> time = ParseTimeText(text(), vbase::Regional().dates);
    if (!time) {
        SetValueFault(true);
        return;
    }
    setText(FormatShortTime(*time, vbase::Regional().dates));
    setModified(true);
}

void moxTimeEdit::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    SetValueFault(false);
    const QString before = text();
    vdb::Field* field = BoundField();
    if (!field || field->IsNull()) {
        SetAsTime(0);
    } else {
        try {
            SetAsTime(field->AsDateTime());
        } catch (const std::exception&) {
            SetAsTime(0);
            SetValueFault(true);
        }
    }
    if (text() == before)
        emit textChanged(text());
    Validate();
    setModified(false);
    if (hasFocus())
        selectAll();
    repaint();
}

void moxTimeEdit::WriteToField()
{
    ConvertTypedText();
    if (!ReadyToWrite())
        return;
    EnsureEditMode();
    BoundField()->SetAsDateTime(GetAsTime());
    setModified(false);
}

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
    if (event->key() != Qt::Key_Escape && !typed.isEmpty() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !m_accepted.contains(typed.at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

#include "moc_mxTimeEdit.cpp"
