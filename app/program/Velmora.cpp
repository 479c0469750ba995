#include "app/velDefaultDatabase.h"
#include "app/velMainStartup.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    vui::Application application(argc, argv);
    TStartupEnvironment environment;
    environment.Parameters = QCoreApplication::arguments().mid(1);
    environment.ExecutablePath = QCoreApplication::applicationFilePath();
    environment.AliasFileName = DefaultAliasFileName();
    if (environment.Parameters.isEmpty()) {
        try {
            vdb::AliasFile aliases(environment.AliasFileName);
            EnsureDefaultDatabase(aliases);
        } catch (const std::exception& error) {
            vui::ShowMessage(QString::fromUtf8(error.what()));
            return 1;
        }
    }
    return MainStartup(environment);
}
