/*
 * Draws the format button beside a memo and ties the two together. moxAttachedButton watches the
 * memo through an event filter and follows its geometry, visibility and parent. moxButtonInfo
 * creates and frees the button, keeps the visible and enabled settings while there is none, and
 * leads a click to the memo's OpenPicker.
 */
#include "components/textformats/mxFormattedTextButton.h"

#include "components/textformats/mxFormattedText.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// A letter over a colour bar: font and colour.
QIcon FormatGlyph()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont letter(QStringLiteral("Serif"));
    letter.setPixelSize(12);
    letter.setBold(true);
    painter.setFont(letter);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 16, 13), Qt::AlignCenter, QStringLiteral("A"));
    painter.fillRect(2, 13, 12, 3, QColor(255, 0, 0));
    return QIcon(picture);
}

} // namespace

moxAttachedButton::moxAttachedButton(moxFormattedText& memo) : QToolButton(memo.parentWidget()), m_memo(&memo)
{
    setAutoRaise(true);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setIcon(FormatGlyph());
    setToolTip(QStringLiteral("Adjust font and other formatting"));
    setEnabled(memo.hasFocus() && memo.Button().Enabled());
    memo.installEventFilter(this);
    Reposition();
    // isHidden() asks only about the memo itself, so the button is also shown when their window is
    // not on screen yet.
    setVisible(!memo.isHidden());
    raise();
}

void moxAttachedButton::Reposition()
{
    if (!m_memo)
        return;
    const QRect bounds = m_memo->geometry();
    // QRect::right() is the last pixel inside: a memo at x 10 and 200 wide gives 209, and the
    // button starts at 210.
    setGeometry(bounds.right() + 1, bounds.top(), Width, bounds.height());
}

bool moxAttachedButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_memo) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: Reposition(); break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent: setVisible(!m_memo->isHidden()); break;
        case QEvent::ParentChange:
            // Qt hides a widget when its parent is set, so the visibility is worked out again
            // afterwards.
            setParent(m_memo->parentWidget());
            Reposition();
            setVisible(m_memo->parentWidget() && !m_memo->isHidden());
            break;
        default: break;
        }
    }
    return QToolButton::eventFilter(watched, event);
}

moxButtonInfo::~moxButtonInfo()
{
    // The memo's parent may have deleted the button already; the pointer is null then, and
    // deleting null does nothing.
    delete m_button.data();
}

void moxButtonInfo::SetVisible(bool visible)
{
    m_visible = visible;
    delete m_button.data();
    // The wish stays in m_visible, but a memo without a parent gets no button until SetVisible is
    // called again.
    if (!visible || !m_memo.parentWidget())
        return;
    m_button = new moxAttachedButton(m_memo);
    QObject::connect(m_button, &QToolButton::clicked, &m_memo, [memo = &m_memo] { memo->OpenPicker(); });
}

void moxButtonInfo::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_button)
        m_button->setEnabled(enabled && m_memo.hasFocus());
}

#include "moc_mxFormattedTextButton.cpp"
