/*
 * Pushes a wait cursor on Qt's override stack at construction and pops it at destruction, so
 * lifetimes must nest like scopes.
 */
#include "platform/ui/HourGlass.h"

#include <QCursor>
#include <QGuiApplication>

namespace vui {

HourGlass::HourGlass()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourGlass::~HourGlass()
{
    QGuiApplication::restoreOverrideCursor();
}

bool HourGlass::Showing()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace vui
