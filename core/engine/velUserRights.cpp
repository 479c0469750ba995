/*
 * Keeps one copy of the logged-in user for the process and answers rights questions from it.
 * UserHasRight turns the area name into a code through the code lists, then hands that code and
 * the stored bytes to HasRight.
 */
#include "core/engine/velUserRights.h"

#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "platform/db/Table.h"

#include <utility>

namespace {

TLoggedInUser& LoggedInUserStore()
{
    // Built on first use; until SetLoggedInUser runs it holds number 0 and empty rights.
    static TLoggedInUser user;
    return user;
}

} // namespace

TLoggedInUser TLoggedInUser::FromRow(const vdb::Table& userList)
{
    return {.TransactionNumber = userList.FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
            .Username = userList.FieldByName(QStringLiteral("Username")).AsString(),
            .FullName = userList.FieldByName(QStringLiteral("Name")).AsString(),
            .Rights = userList.FieldByName(QStringLiteral("Rights")).AsBytes()};
}

const TLoggedInUser& LoggedInUser()
{
    return LoggedInUserStore();
}

void SetLoggedInUser(TLoggedInUser user)
{
    LoggedInUserStore() = std::move(user);
}

bool UserHasRight(const QString& areaName, quint8 level)
{
    TCodeLists* const lists = TCodeLists::Current();
    if (lists == nullptr)
        return false;
    moxCodeList& flags = lists->clSecurityFlags;
    const int code = flags.IndexOfDescription(areaName);
    // Tested before the UseSecurity switch, so a misspelt area is refused even with security off.
    if (code < 0 || code >= flags.UsedEntries())
        return false;
    if (!VelmoraGlobals::Instance().UseSecurity)
        return true;
    return HasRight(vbase::Variant(LoggedInUser().Rights), code, level);
}
