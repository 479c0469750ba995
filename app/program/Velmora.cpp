/*
 * Fills the startup environment from the command line and the program's paths, prepares the
 * default database when no parameters were given, and returns MainStartup's result as the exit
 * code.
 */
#include "app/velDefaultDatabase.h"
#include "app/velMainStartup.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    vui::Application application(argc, argv);
    TStartupEnvironment environment;
    // The first argument is the program's own name, so a plain start leaves this list empty.
    environment.Parameters = QCoreApplication::arguments().mid(1);
    environment.ExecutablePath = QCoreApplication::applicationFilePath();
    environment.AliasFileName = DefaultAliasFileName();
    environment.MachineAliasFileName = MachineAliasFileName(QCoreApplication::applicationDirPath());
    if (environment.Parameters.isEmpty() &&
        !PrepareDefaultDatabase(environment.AliasFileName, environment.MachineAliasFileName))
        return 1;
    return MainStartup(environment);
}
