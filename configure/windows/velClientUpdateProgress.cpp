/*
 * Shows a box with one bar that a long loop on the window's own thread can move and repaint.
 */
#include "configure/windows/velClientUpdateProgress.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

TClientUpdateProgress::TClientUpdateProgress(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Updating Client Records"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar);
    resize(360, 60);
}

void TClientUpdateProgress::Progress(int done, int total)
{
    // At least 1, because QProgressBar with a range of 0 to 0 shows a busy indicator instead of a
    // share.
    ProgressBar->setMaximum(std::max(total, 1));
    ProgressBar->setValue(done);
    if (!isVisible())
        show();
    // The calling loop does not return to the event loop, so paints are handled here; clicks and
    // keys wait until it is over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
