/*
 * Lets Fusion draw each control first and then lays a dotted rectangle over flat push buttons and
 * auto-raised tool buttons that have the focus. Both drawing overrides end in DrawFocusMark.
 */
#include "platform/ui/FocusMarkStyle.h"

#include <QPainter>
#include <QPen>
#include <QStyleFactory>
#include <QStyleOption>

namespace vui {

FocusMarkStyle::FocusMarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // The cast gives null when the option is not a button option, and then no mark is drawn.
    if (button && button->features.testFlag(QStyleOptionButton::Flat))
        DrawFocusMark(*option, painter, widget);
}

void FocusMarkStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ToolButton && (option->state & State_HasFocus) && (option->state & State_AutoRaise))
        DrawFocusMark(*option, painter, widget);
}

void FocusMarkStyle::DrawFocusMark(const QStyleOption& option, QPainter* painter, const QWidget* widget) const
{
    // Fusion draws its own focus frame only after a keyboard focus change and never on these.
    Q_UNUSED(widget);
    // The painter is shared with the rest of the drawing, so its pen and brush are restored
    // afterwards.
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // The one-pixel outline reaches one pixel past the rectangle's width and height, hence 3
    // against 2: a button 80 wide is marked from pixel 2 to 77, two pixels in on either side.
    painter->drawRect(option.rect.adjusted(2, 2, -3, -3));
    painter->restore();
}

} // namespace vui

#include "moc_FocusMarkStyle.cpp"
