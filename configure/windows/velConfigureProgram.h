#pragma once

#include "platform/os/UserName.h"

#include <QString>
#include <QStringList>

#include <functional>

class TConfigureForm;
class TMainDatabase;

// What the configuration program takes from the process, so that tests can run it in-process.
struct TConfigureEnvironment {
    QStringList Parameters; // the command line after the program's name: the database alias
    QString ExecutablePath; // its file name gives the product word
    QString AliasFileName;
    QString MachineAliasFileName; // read after AliasFileName; none when empty
    QString AccountName = vos::CurrentUserName();
    // Runs the window until it closes; the application's own loop when empty.
    std::function<void(TConfigureForm& form)> RunWindow;
};

// The configuration program from its start to its end: one copy per database alias, the database,
// the settings file (made with defaults when missing), the log-in of a user administrator while
// site security is on, then the window. A failure is shown as its message and written to standard
// error; the exit code is 1 after a failure or a refused log-in, else 0.
int ConfigureMain(const TConfigureEnvironment& environment);

// With site security on: the log-in of a user who may administer users (the first administrator
// is made when none is on file). False when refused or cancelled; the user has been told why.
bool ConfigureLogin(TMainDatabase& module, const QString& accountName);
