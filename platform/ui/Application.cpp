/*
 * Wraps Qt's application object and the program's start and end. Construction sets the style,
 * routes feedback to the user interface and publishes the object for Current; destruction undoes
 * the last two. Run shows the main form and enters the loop, which Terminate leaves.
 */
#include "platform/ui/Application.h"

#include "platform/base/Feedback.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/FocusMarkStyle.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

namespace vui {

namespace {

Application* g_application = nullptr;

} // namespace

Application::Application(int& argc, char** argv) : m_app(std::make_unique<QApplication>(argc, argv))
{
    // QApplication takes ownership of the style.
    QApplication::setStyle(new FocusMarkStyle);
    // The splash closes before the main form shows; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFeedback();
    g_application = this;
}

Application::~Application()
{
    // Empty handlers replace the ones that open windows before m_app is destroyed.
    vbase::InstallFeedback({});
    g_application = nullptr;
}

Application* Application::Current()
{
    return g_application;
}

QString Application::Title() const
{
    return QGuiApplication::applicationDisplayName();
}

void Application::SetTitle(const QString& title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

QIcon Application::Icon() const
{
    return QApplication::windowIcon();
}

void Application::SetIcon(const QIcon& icon)
{
    QApplication::setWindowIcon(icon);
}

void Application::SetHintHidePause(int milliseconds)
{
    // The filter is installed or removed only when the pause crosses zero; going from 500 to 800
    // just stores the new value.
    if (milliseconds > 0 && m_hintHidePause <= 0)
        m_app->installEventFilter(this);
    else if (milliseconds <= 0 && m_hintHidePause > 0)
        m_app->removeEventFilter(this);
    m_hintHidePause = milliseconds;
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A widget with its own tool tip duration, or without a tip text, is left to Qt.
        if (!widget->toolTip().isEmpty() && widget->toolTipDuration() < 0) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, {},
                               m_hintHidePause);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Application::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::Terminate()
{
    // QCoreApplication::exit does nothing while no loop runs, so the flag is what makes a later
    // Run return at once.
    m_terminated = true;
    QCoreApplication::exit(0);
}

int Application::Run()
{
    if (m_terminated)
        return 0;
    if (m_mainForm && m_showMainForm)
        m_mainForm->Show();
    return QApplication::exec();
}

} // namespace vui

#include "moc_Application.cpp"
