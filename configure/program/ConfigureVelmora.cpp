#include "app/velDefaultDatabase.h"
#include "configure/windows/velConfigureProgram.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>

// ConfigureVelmora [alias]: the alias of the database to configure, the main program's default
// without one.
int main(int argc, char** argv)
{
    vui::Application application(argc, argv);
    TConfigureEnvironment environment;
    environment.Parameters = QCoreApplication::arguments().mid(1);
    environment.ExecutablePath = QCoreApplication::applicationFilePath();
    environment.AliasFileName = DefaultAliasFileName();
    environment.MachineAliasFileName = MachineAliasFileName(QCoreApplication::applicationDirPath());
    return ConfigureMain(environment);
}
