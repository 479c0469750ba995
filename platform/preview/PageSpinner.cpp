/*
 * Lays four arrow buttons out as a cross and turns their clicks, and the matching keys, into zoom
 * and page steps on a viewer it does not own. Buttons and keys are wired to the same four methods,
 * which hold the limits, so both ways stop at the same place. The spinner stores no zoom or page
 * but asks the viewer each time, so the viewer must outlive it.
 */
#include "platform/preview/PageSpinner.h"

#include "platform/preview/PageViewer.h"

#include <QAction>
#include <QGridLayout>
#include <QToolButton>

namespace vrep {

PageSpinner::PageSpinner(PageViewer& viewer, QWidget* parent) : QWidget(parent), m_viewer(viewer)
{
    setToolTip(tr("Prior/Next Page, Zoom In/Out"));
    btnUp = AddButton(Qt::UpArrow, tr("Zoom In (Ctrl++)"),
                      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                      &PageSpinner::ZoomIn);
    btnDown = AddButton(Qt::DownArrow, tr("Zoom Out (Ctrl+-)"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                        &PageSpinner::ZoomOut);
    btnLeft =
        AddButton(Qt::LeftArrow, tr("Prior Page (Page Up)"), {QKeySequence(Qt::Key_PageUp)}, &PageSpinner::PriorPage);
    btnRight = AddButton(Qt::RightArrow, tr("Next Page (Page Down)"), {QKeySequence(Qt::Key_PageDown)},
                         &PageSpinner::NextPage);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(btnUp, 0, 1);
    layout->addWidget(btnLeft, 1, 0);
    layout->addWidget(btnRight, 1, 2);
    layout->addWidget(btnDown, 2, 1);
}

QToolButton* PageSpinner::AddButton(Qt::ArrowType arrow, const QString& tip, const QList<QKeySequence>& keys,
                                    void (PageSpinner::*step)())
{
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Holding the button down repeats the click, and each repeat meets the limit test again.
    button->setAutoRepeat(true);
    connect(button, &QToolButton::clicked, this, step);
    // The keys act on the whole window, whichever control has the focus, while the spinner shows.
    auto* action = new QAction(tip, this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, step);
    // The shortcuts work only once the action belongs to a widget.
    addAction(action);
    return button;
}

void PageSpinner::ZoomIn()
{
    // 184 still steps to 204, while 185 stays put. In a fitting mode the step starts from the
    // percent shown and ends the fitting.
    if (m_viewer.ZoomPercent() <= LastZoomInFrom)
        m_viewer.SetZoomPercent(m_viewer.ZoomPercent() + ZoomStep);
}

void PageSpinner::ZoomOut()
{
    // 36 steps down to 16, while 35 stays put.
    if (m_viewer.ZoomPercent() > LastZoomOutAbove)
        m_viewer.SetZoomPercent(m_viewer.ZoomPercent() - ZoomStep);
}

void PageSpinner::PriorPage()
{
    if (m_viewer.CurrentPage() > 1)
        m_viewer.PriorPage();
}

void PageSpinner::NextPage()
{
    // Without pages both numbers are 0, so nothing happens.
    if (m_viewer.CurrentPage() < m_viewer.PageCount())
        m_viewer.NextPage();
}

} // namespace vrep

#include "moc_PageSpinner.cpp"
