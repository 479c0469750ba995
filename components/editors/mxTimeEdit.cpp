#include "components/editors/mxTimeEdit.h"

#include "components/editors/mxTimeEditText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>

moxTimeEdit::moxTimeEdit(QWidget* parent) : QLineEdit(parent), moxDataEditor(*this, {})
{
    const moxDateTimeSettings& settings = DateTimeSettings();
    for (char16_t c = 0; c < 256; ++c) {
        if ((c < 32 && c != 27) || c == u' ' || (c >= u'0' && c <= u'9') || c >= 128)
            m_accepted.insert(QChar(c));
    }
    for (const QString& text : {settings.timeSeparator, settings.amDesignator.toUpper(), settings.amDesignator.toLower(),
                                settings.pmDesignator.toUpper(), settings.pmDesignator.toLower(), QStringLiteral("NMnm")}) {
        for (const QChar c : text)
            m_accepted.insert(c);
    }
    connect(this, &QLineEdit::textEdited, this, [this] { UserChangedValue(); });
}

void moxTimeEdit::NormalizeShownText()
{
    const QString normalized = NormalizeTimeText(text(), DateTimeSettings());
    if (normalized == text())
        return;
    const bool modified = isModified();
    setText(normalized);
    setModified(modified);
}

vbase::TDateTime moxTimeEdit::GetAsTime()
{
    NormalizeShownText();
    return ParseTimeText(text(), DateTimeSettings()).value_or(0.0);
}

QString moxTimeEdit::GetAsString()
{
    NormalizeShownText();
    const std::optional<vbase::TDateTime> time = ParseTimeText(text(), DateTimeSettings());
    return time ? FormatShortTime(*time, DateTimeSettings()) : QString();
}

int moxTimeEdit::GetAsMinutes() { return static_cast<int>(std::nearbyint(GetAsTime() * 1440)); }

void moxTimeEdit::SetAsTime(vbase::TDateTime time)
{
    const QString shown = time == 0 ? QString() : FormatShortTime(vbase::TimeOf(time), DateTimeSettings());
    if (shown.compare(text(), Qt::CaseInsensitive) == 0)
        return;
    setText(shown);
    setModified(true);
}

void moxTimeEdit::SetAsString(const QString& text)
{
    const moxDateTimeSettings& settings = DateTimeSettings();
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
    const std::optional<vbase::TDateTime> time = ParseTimeText(text(), DateTimeSettings());
    if (!time) {
        SetValueFault(true);
        return;
    }
    setText(FormatShortTime(*time, DateTimeSettings()));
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
    setMaxLength(static_cast<int>(DateTimeSettings().amDesignator.size()) + 6);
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
    if (event->key() != Qt::Key_Escape && !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !m_accepted.contains(typed.at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
