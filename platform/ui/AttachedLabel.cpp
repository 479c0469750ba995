/*
 * Keeps a label in step with another widget by filtering that widget's events. Moves and resizes
 * place it again, showing and hiding are copied, and a change of parent takes the label along.
 */
#include "platform/ui/AttachedLabel.h"

#include <QEvent>

namespace vui {

AttachedLabel::AttachedLabel(QWidget& control, const QString& caption)
    : QLabel(caption, control.parentWidget()), m_control(&control)
{
    control.installEventFilter(this);
    connect(&control, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    Reposition();
    // isHidden tells whether the control itself was hidden, so the label is right even while their
    // parent is not yet shown.
    setVisible(!control.isHidden());
    raise();
}

AttachedLabel::~AttachedLabel()
{
    if (m_control)
        m_control->removeEventFilter(this);
}

void AttachedLabel::SetOffsets(int offsetX, int offsetY)
{
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    Reposition();
}

void AttachedLabel::Reposition()
{
    if (!m_control)
        return;
    const QRect bounds = m_control->geometry();
    const int height = sizeHint().height();
    // With the control's top at 100, an offset of -2 and a height of 16, the label's top is 82 and
    // it ends at 98.
    setGeometry(bounds.left() + m_offsetX, bounds.top() + m_offsetY - height, bounds.width(), height);
}

bool AttachedLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: Reposition(); break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent: setVisible(!m_control->isHidden()); break;
        case QEvent::ParentChange:
            if (!m_control->parentWidget()) {
                hide();
                break;
            }
            // setParent hides a widget, so visibility must be set again afterwards.
            setParent(m_control->parentWidget());
            Reposition();
            setVisible(!m_control->isHidden());
            break;
        default: break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace vui

#include "moc_AttachedLabel.cpp"
