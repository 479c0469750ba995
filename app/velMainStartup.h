#pragma once

#include "platform/os/UserName.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TLockWaiter;

// What the start-up takes from the process, so that tests can start the program in-process.
struct TStartupEnvironment {
    QStringList Parameters;       // the command line after the program's name
    QString ExecutablePath;       // chooses the settings file by its name
    QString AliasFileName;        // the alias file naming the database directories
    QString MachineAliasFileName; // the machine-wide alias file, read after it; none when empty
    QString AccountName = vos::CurrentUserName();
    // Runs the control panel's message loop until it closes; the application's own loop when empty.
    std::function<void()> RunMessageLoop;
    // How the start-up waits for the system held by another program; the wait window when empty.
    std::function<std::unique_ptr<TLockWaiter>()> MakeLockWaiter;
};

// The main program from its start to the end of its shut-down: one copy per database alias, the
// database and the settings, the splash, log-in, the exclusive start-up phase with the optional
// client import, the control panel's loop, and a shut-down that leaves no lock row and no private
// directory behind. Every failure a user can meet is shown as its message; the process ends when
// this returns, with the exit code it gives: 1 after a failure, else 0.
int MainStartup(const TStartupEnvironment& environment);
