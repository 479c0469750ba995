#pragma once

#include "platform/base/DateTime.h"
#include "platform/os/UserName.h"

#include <QString>

namespace vdb {
class Table;
}

// Shown when a user who must give a password has none: letting the empty password in, or letting
// anyone who types the name choose the first password, would open the account to everyone.
inline constexpr char NoPasswordSetMessage[] =
    "A password is required for this user, but none has been set. Please ask your system "
    "administrator to set one.";

// Consecutive failed password checks of one log-in: each delays the next check, by 1 s after the
// first failure and twice as long after each further one, at most 30 s. Times come from
// vbase::Clock.
class TLoginThrottle final {
public:
    bool Ready() const;
    // Milliseconds until Ready, 0 when ready.
    int RemainingMs() const;
    void Failed();
    void Succeeded();
    int Failures() const { return m_failures; }

private:
    int m_failures = 0;
    vbase::TDateTime m_retryAt = 0;
};

// The rules of a row of "UserList.DB" shared by the log-in and its dialogs.
// Locates the name without regard to letter case; the table stays where it was when there is none.
bool LocateUser(vdb::Table& userList, const QString& name);
// Only an explicit true lets the user in through the dialog.
bool AllowsLogin(const vdb::Table& userList);
// Anything but an explicit false asks for the password.
bool RequiresPassword(const vdb::Table& userList);

// Whether a user who may log in may also add and change users; without the code lists, whether any
// user may log in.
bool HasUserAdministrator(vdb::Table& userList);
// Adds a user who may log in, must give a password, may send e-mail and holds every right at its
// highest level; the password is stored hashed. Raises std::runtime_error with the reason for an
// empty name or password or a name already on file. The table is left on the new row.
void CreateFirstAdministrator(vdb::Table& userList, const QString& username, const QString& password);

// The start-up log-in on the central user table, for the account running the program (an empty
// name: the account could not be named). True when the user is logged in: CurrentUserName,
// CurrentUserFullName and LoggedInUser are then set. The caller shows CurrentUserName on the
// status bar; the database names the user's record locks after it. With security on and no user administrator on file,
// the first administrator is created instead and logged in.
bool StartupLogin(vdb::Table& userList, const QString& accountName = vos::CurrentUserName());

// Shows the "User Login" dialog modally, offering defaultName. True only when it ends accepted;
// LoggedInUser then holds the row it accepted, on which the table stays.
bool RunLoginDialog(vdb::Table& userList, const QString& defaultName);
