// The configuration program as a user runs it, for the desktop suite: the same start-up and window,
// with the probe that lets the suite read the screen (VELMORA_E2E_PROBE, as for the main program).
#include "app/velDefaultDatabase.h"
#include "configure/windows/velConfigureProgram.h"
#include "platform/ui/Application.h"
#include "tests/e2e/driven/Probe.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    vui::Application application(argc, argv);
    DesktopProbe probe;
    const QString socket = qEnvironmentVariable("VELMORA_E2E_PROBE");
    if (!socket.isEmpty()) {
        QString why;
        if (!probe.Listen(socket, why)) {
            std::fprintf(stderr, "cannot listen on %s: %s\n", qPrintable(socket), qPrintable(why));
            return 1;
        }
    }
    TConfigureEnvironment environment;
    environment.Parameters = QCoreApplication::arguments().mid(1);
    environment.ExecutablePath = QCoreApplication::applicationFilePath();
    environment.AliasFileName = DefaultAliasFileName();
    return ConfigureMain(environment);
}
