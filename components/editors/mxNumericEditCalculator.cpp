/*
 * Works out chained arithmetic for a pop-up calculator and connects it to buttons and the
 * keyboard. Clicks and keys meet in the popup's Press, which passes one character to the
 * calculator and refreshes the display. The calculator keeps a typed entry, an accumulator and a
 * pending operator; Apply folds the entry into the accumulator when the next operator or "="
 * arrives. Accept finishes the pending step and hands the result to OnAccept.
 */
#include "components/editors/mxNumericEditCalculator.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

void moxCalculator::Press(QChar key)
{
    // Comes before the error test, since clearing all is the key that leaves the error state.
    if (key == u'C') {
        *this = moxCalculator();
        return;
    }
    if (m_error)
        return;
    if (key.isDigit()) {
        // A lone 0 is replaced, so 0 then 7 gives 7 and not 07.
        if (m_entry == u'0')
            m_entry.clear();
        m_entry += key;
    } else if (key == u'.') {
        if (!m_entry.contains(u'.'))
            m_entry += m_entry.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
    } else if (key == u'\b') {
        m_entry.chop(1);
    } else if (key == u'E') {
        m_entry.clear();
    } else if (key == u'~') {
        // With nothing typed the sign change acts on the result shown.
        if (m_entry.isEmpty())
            m_accumulator = -m_accumulator;
        else
            m_entry = m_entry.startsWith(u'-') ? m_entry.mid(1) : QStringLiteral("-") + m_entry;
    } else if (key == u'+' || key == u'-' || key == u'*' || key == u'/') {
        // Apply runs with the former operator before the new one is stored, which gives
        // left-to-right order: 2 + 3 * 4 = makes 5 at the "*" and 20 at the "=". Without an entry
        // Apply does nothing, so a second operator in a row replaces the first.
        Apply();
        m_operator = key;
    } else if (key == u'=') {
        Apply();
        // With no operator pending, the next number typed replaces the result instead of being
        // combined with it.
        m_operator = QChar();
    }
}

void moxCalculator::Apply()
{
    if (m_entry.isEmpty())
        return;
    const double entry = m_entry.toDouble();
    m_entry.clear();
    // The first number, or one typed after "=", is stored as it is; an operator pressed before any
    // number has nothing to act on, so * 5 = gives 5.
    if (!m_hasAccumulator || m_operator.isNull()) {
        m_accumulator = entry;
        m_hasAccumulator = true;
        return;
    }
    switch (m_operator.unicode()) {
    case u'+': m_accumulator += entry; break;
    case u'-': m_accumulator -= entry; break;
    case u'*': m_accumulator *= entry; break;
    case u'/':
        if (entry == 0)
            m_error = true;
        else
            m_accumulator /= entry;
        break;
    }
    // Catches results too large for a double; the division by zero above never reaches the
    // accumulator.
    if (!std::isfinite(m_accumulator))
        m_error = true;
}

double moxCalculator::Value() const
{
    // Accepting in the error state therefore passes 0 on.
    if (m_error)
        return 0;
    return m_entry.isEmpty() ? m_accumulator : m_entry.toDouble();
}

QString moxCalculator::Display() const
{
    if (m_error)
        return QStringLiteral("Error");
    if (!m_entry.isEmpty())
        return m_entry;
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows 0.3, while Value returns
    // the unrounded double.
    return QString::number(m_accumulator, 'g', 15);
}

void moxCalculator::SetValue(double value)
{
    *this = moxCalculator();
    m_accumulator = value;
    // Lets an operator act on the given value at once: with 50 set, + 5 = gives 55. Digits typed
    // first start a new number instead.
    m_hasAccumulator = true;
}

moxCalculatorPopup::moxCalculatorPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    m_display = new QLabel(this);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::StyledPanel);
    m_display->setFrameShadow(QFrame::Sunken);
    m_display->setAutoFillBackground(true);
    m_display->setBackgroundRole(QPalette::Base);
    layout->addWidget(m_display);

    struct Key {
        const char* caption;
        QChar key;
    };
    static const Key keys[4][5] = {
        {{"7", u'7'}, {"8", u'8'}, {"9", u'9'}, {"/", u'/'}, {"C", u'C'}},
        {{"4", u'4'}, {"5", u'5'}, {"6", u'6'}, {"*", u'*'}, {"CE", u'E'}},
        {{"1", u'1'}, {"2", u'2'}, {"3", u'3'}, {"-", u'-'}, {"\u2190", u'\b'}},
        {{"0", u'0'}, {".", u'.'}, {"\u00b1", u'~'}, {"+", u'+'}, {"=", u'='}},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            const Key& key = keys[row][column];
            auto* button = new QToolButton(this);
            button->setText(QString::fromUtf8(key.caption));
            // The buttons take no focus, so key presses keep going to the popup's keyPressEvent
            // after a click.
            button->setFocusPolicy(Qt::NoFocus);
            button->setMinimumSize(28, 24);
            connect(button, &QToolButton::clicked, this, [this, key = key.key] { Press(key); });
            grid->addWidget(button, row, column);
        }
    }
    layout->addLayout(grid);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("AcceptButton"));
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, &moxCalculatorPopup::Accept);
    layout->addWidget(ok);
    m_display->setText(m_calculator.Display());
}

void moxCalculatorPopup::SetValue(double value)
{
    m_calculator.SetValue(value);
    m_display->setText(m_calculator.Display());
}

void moxCalculatorPopup::Press(QChar key)
{
    m_calculator.Press(key);
    m_display->setText(m_calculator.Display());
}

void moxCalculatorPopup::Accept()
{
    // Completes a pending operation first, so 2 + 3 followed by OK hands over 5 and not the 3
    // being typed.
    m_calculator.Press(u'=');
    m_display->setText(m_calculator.Display());
    if (OnAccept)
        OnAccept(m_calculator.Value());
}

void moxCalculatorPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Accept(); return;
    // Closes without calling OnAccept, so the receiver gets no value.
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Backspace: Press(u'\b'); return;
    case Qt::Key_Delete: Press(u'E'); return;
    default: break;
    }
    const QString text = event->text();
    // A typed "=" works out the result and keeps it here, whereas Enter also hands it over. The
    // decimal key is the point, whatever the regional separator.
    if (text.size() == 1 && QStringLiteral("0123456789.+-*/=").contains(text.at(0)))
        Press(text.at(0));
    else if (text.compare(QStringLiteral("c"), Qt::CaseInsensitive) == 0)
        Press(u'C');
    else
        QFrame::keyPressEvent(event);
}

#include "moc_mxNumericEditCalculator.cpp"
