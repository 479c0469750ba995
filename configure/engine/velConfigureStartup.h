#pragma once

#include <QString>
#include <QStringList>

// "VELMORA" when the executable's file name holds it in any letter case, else "KTQ": the word that
// names the settings file and the window's caption.
QString ProductWordForExecutable(const QString& executable);
QString ConfigureSettingsFileName(const QString& productWord);
QString ConfigureCaption(const QString& productWord);

// The alias of both the database connection and the database directory: the first parameter, else
// the main program's default. One alias for both, so that the counters and settings edited are
// those of the database whose clients the program changes.
QString ConfigureAlias(const QStringList& parameters);
// The one copy of the program allowed per database alias.
QString ConfigureInstanceName(const QString& alias);

// Shown when the settings file can be neither made nor read.
QString SettingsLoadFailureMessage(const QString& directory, const QString& productWord);
// Shown when a second copy runs on the same database.
QString AlreadyRunningMessage(const QString& alias);

// Who may use the program while site security is on: a user who may administer users.
inline constexpr char ConfigureRightArea[] = "User List";
inline constexpr int ConfigureRightLevel = 3;
