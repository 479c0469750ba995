/*
 * Decides at program start who is logged in, and spaces out repeated failed tries. StartupLogin
 * looks the account up, then accepts its row, refuses it or leaves the decision to the log-in
 * dialog. TLoginThrottle only keeps the count and the retry time; its callers must ask Ready and
 * report each outcome.
 */
#include "core/velLogin.h"

#include "components/forms/mxTypSup.h"
#include "core/VelmoraGlobals.h"
#include "core/velLoginForm.h"
#include "core/velUserRights.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int FirstDelayMs = 1000;
constexpr int MaxDelayMs = 30000;
constexpr double MsPerDay = 86400000.0;

QString UnknownFullName()
{
    return QStringLiteral("<unknown>");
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
    // The wait doubles with each failure: 1, 2, 4, 8 and 16 seconds, then 32 cut to 30. Stopping
    // at 5 doublings keeps the shift small however high the count goes.
    const int doublings = std::min(m_failures - 1, 5);
    const int delay = std::min(FirstDelayMs << doublings, MaxDelayMs);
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
    // An empty switch counts as a required password, so a half-filled row never opens the program
    // without one.
    return field.IsNull() || field.AsBoolean();
}

bool StartupLogin(vdb::Table& userList, const QString& accountName)
{
    const bool useSecurity = VelmoraGlobals::Instance().UseSecurity;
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

    // The lookup ignores letter case, so the dialog is offered the spelling stored in the row.
    const QString offeredName = found ? userList.FieldByName(QStringLiteral("Username")).AsString() : accountName;
    // A row with an empty "Allow Login" is handled like an unknown account: the dialog decides.
    if (found && !userList.FieldByName(QStringLiteral("Allow Login")).IsNull()) {
        if (!AllowsLogin(userList))
            return false;
        if (!RequiresPassword(userList))
            SetLoggedInUser(TLoggedInUser::FromRow(userList));
        else if (!RunLoginDialog(userList, offeredName))
            return false;
    } else if (!RunLoginDialog(userList, offeredName)) {
        return false;
    }

    // The dialog path stores no user here, so the dialog must have called SetLoggedInUser before
    // it returns Ok.
    const TLoggedInUser& user = LoggedInUser();
    SetCurrentUserFullName(user.FullName.isEmpty() ? UnknownFullName() : user.FullName);
    SetCurrentUserName(user.Username);
    return true;
}

bool RunLoginDialog(vdb::Table& userList, const QString& defaultName)
{
    try {
        TLoginForm form(userList, defaultName);
        return form.ShowModal() == vui::ModalResult::Ok;
    } catch (const std::exception&) {
        // An error while the dialog is built or shown counts as a refused log-in.
        return false;
    }
}
