/*
 * Draws a frameless strip below the screen's client area and turns mouse events on it into program
 * actions. The bar fills the whole window, so its double clicks are caught by an event filter,
 * while Enter is handled in the window's own event method. The strip is placed anew at each
 * OnShow.
 */
#include "core/windows/velMainStatusBar.h"

#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/windows/velFloatingPickers.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/WorkArea.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int IconSize = 16;

} // namespace

TMainStatusBarForm::TMainStatusBarForm(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Status Panel"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedHeight(MainStatusBarHeight);

    MainStatusBar = new moxStatusBar(this);
    MainStatusBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    MainStatusBar->OnDrawIconsPanel = [](QPainter& painter, const QRect& panel) {
        const vui::Application* application = vui::Application::Current();
        if (!application)
            return;
        // For a panel 20 pixels wide starting at 0, center() is 9, so the icon starts at 9 - 8 + 1
        // = 2 and ends at 17, with two pixels free on either side.
        const QRect icon(panel.center().x() - IconSize / 2 + 1, panel.center().y() - IconSize / 2 + 1, IconSize,
                         IconSize);
        application->Icon().paint(&painter, icon);
    };
    MainStatusBar->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MainStatusBar);

    OnShow = [this] { FormShow(); };
}

void TMainStatusBarForm::FormShow()
{
    // Top plus height is the first row below this area: top 0 and height 1000 give 1000, where
    // QRect::bottom() would give 999.
    const QRect screen = FullScreenClientArea();
    // Frameless: its frame is its client area, asked of the window manager as it is mapped.
    const QRect strip(screen.left(), screen.top() + screen.height(), screen.width(), MainStatusBarHeight);
    vui::PlaceByFrame(*this, [strip](const QMargins&) { return strip; });
}

bool TMainStatusBarForm::event(QEvent* event)
{
    // Enter reaches the window wherever the mouse comes in, the bar covering all of it.
    if (event->type() == QEvent::Enter)
        HideFloatingPickers();
    return vui::Form::event(event);
}

bool TMainStatusBarForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MainStatusBar && event->type() == QEvent::MouseButtonDblClick) {
        // Closing the main form lets its own close steps run; ending the application directly is
        // left for when there is no main form.
        if (vui::Application* application = vui::Application::Current()) {
            if (vui::Form* mainForm = application->MainForm())
                mainForm->close();
            else
                application->Terminate();
        }
        return true;
    }
    return vui::Form::eventFilter(watched, event);
}

#include "moc_velMainStatusBar.cpp"
