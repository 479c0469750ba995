/*
 * Helps controls deal with the containers around them: brings a control into view, passes its
 * notices to the nearest toolbar and draws a raised frame. The first two walk the chain of parent
 * widgets, ShowControl stopping below the window and the toolbar search including it.
 */
#include "components/forms/mxTypSup.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLCDNumber>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>
#include <vector>

namespace {

// A page's parent is the tab widget's internal stack.
QTabWidget* TabWidgetOfPage(QWidget* widget)
{
    QWidget* stack = widget->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    // Any widget two levels below a tab widget gets this far; only a real page has an index.
    return tabs && tabs->indexOf(widget) >= 0 ? tabs : nullptr;
}

// Group boxes and frames used as plain containers, not Qt's controls that are frames too.
bool IsPanel(const QWidget* widget)
{
    // QGroupBox does not derive from QFrame, so it needs a test of its own.
    if (qobject_cast<const QGroupBox*>(widget))
        return true;
    // These controls all inherit QFrame and are ruled out by name; another QFrame descendant
    // counts as a panel until it is added here.
    return qobject_cast<const QFrame*>(widget) && !qobject_cast<const QLabel*>(widget) &&
           !qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QSplitter*>(widget) &&
           !qobject_cast<const QStackedWidget*>(widget) && !qobject_cast<const QToolBox*>(widget) &&
           !qobject_cast<const QLCDNumber*>(widget);
}

moxToolBarSink* FindToolBar(const QWidget* control)
{
    for (QWidget* container = control->parentWidget(); container; container = container->parentWidget()) {
        const QObjectList& children = container->children();
        // Walked backwards so that the last child wins. A toolbar still loading is passed over,
        // and the search goes on with earlier children, then further out.
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            if (auto* toolBar = qobject_cast<moxToolBarSink*>(*child); toolBar && !toolBar->IsLoading())
                return toolBar;
        }
        // A dialog's parent widget is the window it belongs to, whose toolbar is not the dialog's.
        if (container->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

void ShowControl(QWidget* control)
{
    if (!control)
        return;
    // Collected from the control outwards and walked in reverse: outer tab pages are opened before
    // inner ones, and the control's own turn comes last, so it keeps the focus.
    std::vector<QWidget*> path{control};
    for (QWidget* container = control->parentWidget(); container && !container->isWindow();
         container = container->parentWidget())
        path.push_back(container);

    for (auto widget = path.rbegin(); widget != path.rend(); ++widget) {
        if (QTabWidget* tabs = TabWidgetOfPage(*widget))
            tabs->setCurrentWidget(*widget);
        else if (IsPanel(*widget))
            (*widget)->show();
        // Containers that take no focus (plain widgets, a tab widget's stack) would only lose it.
        else if (*widget == control || (*widget)->focusPolicy() != Qt::NoFocus)
            (*widget)->setFocus();
    }
}

void NotifyToolBar(QWidget* control, const QString& caption, const QString& message, moxMessageStates state,
                   moxToolBarNotice kind)
{
    if (!control)
        return;
    moxToolBarSink* toolBar = FindToolBar(control);
    if (!toolBar)
        return;
    switch (kind) {
    case moxToolBarNotice::ControlStatus: toolBar->SetControlStatus(control, caption, state, message); break;
    case moxToolBarNotice::Message: toolBar->SetMessage(message, state); break;
    case moxToolBarNotice::ResetCounts: toolBar->ResetCounts(); break;
    }
}

void Draw3DFrame(QPainter& canvas, int left, int top, int width, int height)
{
    const QPalette palette = QGuiApplication::palette();
    canvas.fillRect(left, top, width, height, palette.color(QPalette::Button));
    // The frame lies just outside the filled area: with left 10 and width 20 the fill covers 10 to
    // 29 and the lines run at 9 and 30.
    const int outerLeft = left - 1;
    const int outerTop = top - 1;
    const int outerRight = left + width;
    const int outerBottom = top + height;
    canvas.setPen(palette.color(QPalette::Light));
    canvas.drawLine(outerLeft, outerBottom, outerLeft, outerTop);
    canvas.drawLine(outerLeft, outerTop, outerRight, outerTop);
    // Drawn after the light lines, so the dark colour takes the top right and bottom left corners.
    canvas.setPen(palette.color(QPalette::Dark));
    canvas.drawLine(outerRight, outerTop, outerRight, outerBottom);
    canvas.drawLine(outerRight, outerBottom, outerLeft, outerBottom);
    canvas.setPen(Qt::NoPen);
}
