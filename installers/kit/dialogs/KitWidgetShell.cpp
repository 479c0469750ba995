/*
 * Carries out an install's requests in a windowed program through Qt's message box, event loop and
 * detached processes.
 */
#include "installers/kit/dialogs/KitWidgetShell.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>

namespace vkit {

void WidgetInstallShell::ShowMessage(const QString& message)
{
    QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationName(), message);
}

void WidgetInstallShell::RequestEnd(int exitCode)
{
    // Kept so that ExitCode can still give it after the event loop has ended.
    m_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

void WidgetInstallShell::StartProgram(const QString& path)
{
    QProcess::startDetached(path, {});
}

} // namespace vkit
