/*
 * Decides at program start whether the user may go on, and holds the user-table rules that the
 * dialogs share. StartupLogin has three ways: with security off it goes ahead, with no user
 * administrator on file it has the first one created, and otherwise LoginOnFile accepts the row,
 * refuses it or opens the login dialog. Results travel through the table's current row and the
 * logged-in user, so the table must not move between finding a row and reading it. TLoginThrottle
 * works out the growing wait between password tries.
 */
#include "core/windows/velLogin.h"

#include "components/forms/mxTypSup.h"
#include "core/engine/VelmoraGlobals.h"
#include "components/data/mxSeqNo.h"
#include "components/data/mxPassword.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velFirstAdministratorForm.h"
#include "core/windows/velLoginForm.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

constexpr int FirstDelayMs = 1000;
constexpr int MaxDelayMs = 30000;
constexpr double MsPerDay = 86400000.0;
constexpr char HighestLevel = 3;
const QString UserListArea = QStringLiteral("User List");

QString UnknownFullName()
{
    return QStringLiteral("<unknown>");
}

// A user on file who needs no password is let in without the dialog.
bool LoginOnFile(vdb::Table& userList, const QString& accountName)
{
    // Located again, because HasUserAdministrator has moved the table off the row StartupLogin
    // found.
    const bool found = LocateUser(userList, accountName);
    // Offers the spelling on file: account jdoe finds the row JDoe, and the dialog shows JDoe.
    const QString offeredName = found ? userList.FieldByName(QStringLiteral("Username")).AsString() : accountName;
    // A blank Allow Login is not refused here; the dialog opens, where another name can be typed.
    if (found && !userList.FieldByName(QStringLiteral("Allow Login")).IsNull()) {
        if (!AllowsLogin(userList))
            return false;
        if (!RequiresPassword(userList)) {
            SetLoggedInUser(TLoggedInUser::FromRow(userList));
            return true;
        }
    }
    return RunLoginDialog(userList, offeredName);
}

} // namespace

bool TLoginThrottle::Ready() const
{
    return RemainingMs() == 0;
}

int TLoginThrottle::RemainingMs() const
{
    // Rounded: day fractions carry no exact milliseconds.
    const long remaining = std::lround((m_retryAt - vbase::Clock::Now()) * MsPerDay);
    return remaining > 0 ? static_cast<int>(remaining) : 0;
}

void TLoginThrottle::Failed()
{
    ++m_failures;
    // Failures 1 to 6 shift 1000 ms by 0 to 5 places: 1, 2, 4, 8, 16 and 32 s, the last cut to 30
    // s. The limit of 5 also keeps the shift from overflowing after many failures.
    const int doublings = std::min(m_failures - 1, 5);
    const int delay = std::min(FirstDelayMs << doublings, MaxDelayMs);
    // Clock times count in days, so a delay of 1000 ms is added as 1000 / 86400000.
    m_retryAt = vbase::Clock::Now() + delay / MsPerDay;
}

void TLoginThrottle::Succeeded()
{
    m_failures = 0;
    m_retryAt = 0;
}

bool LocateUser(vdb::Table& userList, const QString& name)
{
    return userList.Locate(QStringLiteral("Username"), name, {.caseInsensitive = true});
}

bool AllowsLogin(const vdb::Table& userList)
{
    return userList.FieldByName(QStringLiteral("Allow Login")).AsBoolean();
}

bool RequiresPassword(const vdb::Table& userList)
{
    const vdb::Field& field = userList.FieldByName(QStringLiteral("Require Password"));
    return field.IsNull() || field.AsBoolean();
}

bool HasUserAdministrator(vdb::Table& userList)
{
    TCodeLists* const lists = TCodeLists::Current();
    const int area = lists ? lists->clSecurityFlags.IndexOfDescription(UserListArea) : -1;
    userList.Refresh();
    for (userList.First(); !userList.Eof(); userList.Next()) {
        if (AllowsLogin(userList) &&
            (!lists || HasRight(vbase::Variant(userList.FieldByName(QStringLiteral("Rights")).AsBytes()), area, 2)))
            return true;
    }
    return false;
}

void CreateFirstAdministrator(vdb::Table& userList, const QString& username, const QString& password)
{
    // Only the name is trimmed; spaces in a password count.
    const QString name = username.trimmed();
    if (name.isEmpty())
        throw std::runtime_error("Please enter a user name.");
    if (password.isEmpty())
        throw std::runtime_error("Please enter a password.");
    userList.Refresh();
    if (LocateUser(userList, name))
        throw std::runtime_error("The user name is already on file.");
    userList.Append();
    // Drawn after the checks, so refused input uses up no number.
    userList.FieldByName(QStringLiteral("Transaction Number"))
        .SetAsInteger(NextSequenceValue(*userList.GetDatabase(), QStringLiteral("Transaction Number")));
    userList.FieldByName(QStringLiteral("Username")).SetAsString(name);
    userList.FieldByName(QStringLiteral("Name")).SetAsString(name);
    userList.FieldByName(QStringLiteral("Allow Login")).SetAsBoolean(true);
    userList.FieldByName(QStringLiteral("Require Password")).SetAsBoolean(true);
    userList.FieldByName(QStringLiteral("Password")).SetAsBytes(EncodePassword(password));
    // One byte for each right, all set to level 3.
    userList.FieldByName(QStringLiteral("Rights")).SetAsBytes(QByteArray(RightsSize, HighestLevel));
    userList.FieldByName(QStringLiteral("Can EMail")).SetAsBoolean(true);
    userList.Post();
}

bool StartupLogin(vdb::Table& userList, const QString& accountName)
{
    const bool useSecurity = VelmoraGlobals::Instance().UseSecurity;
    // Without an account name there is no row to look for: with security on the log-in fails, with
    // it off the program goes on.
    if (accountName.isEmpty())
        return !useSecurity;
    SetCurrentUserName(accountName);
    const bool found = LocateUser(userList, accountName);

    if (!useSecurity) {
        if (found) {
            SetLoggedInUser(TLoggedInUser::FromRow(userList));
            SetCurrentUserFullName(LoggedInUser().FullName);
        }
        return true;
    }

    if (!HasUserAdministrator(userList)) {
        if (!RunFirstAdministratorDialog(userList, accountName))
            return false;
        // Relies on the dialog leaving the table on the new administrator's row.
        SetLoggedInUser(TLoggedInUser::FromRow(userList));
    } else if (!LoginOnFile(userList, accountName)) {
        return false;
    }

    const TLoggedInUser& user = LoggedInUser();
    SetCurrentUserFullName(user.FullName.isEmpty() ? UnknownFullName() : user.FullName);
    // Replaces the account name set above, since the dialog may have logged in another user.
    SetCurrentUserName(user.Username);
    // Other programs name the holder of a record this one locks by the name it logged in with,
    // and count its form and report connections as one user.
    if (vdb::Database* database = userList.GetDatabase())
        database->SetUserName(user.Username);
    vdb::Session::SetProgramUserName(user.Username);
    return true;
}

bool RunLoginDialog(vdb::Table& userList, const QString& defaultName)
{
    try {
        TLoginForm form(userList, defaultName);
        return form.ShowModal() == vui::ModalResult::Ok;
    } catch (const std::exception&) {
        // An error while the dialog is made or shown counts as not logged in.
        return false;
    }
}
