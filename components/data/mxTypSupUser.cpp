/*
 * Keeps the current user's two names in one process-wide record; the getters return references
 * into it, so a later set shows through them.
 */
#include "components/data/mxTypSupUser.h"

namespace {

struct Users {
    QString name = QStringLiteral("<<NO ONE>>");
    QString fullName;
};

Users& CurrentUser()
{
    static Users users;
    return users;
}

} // namespace

const QString& CurrentUserName()
{
    return CurrentUser().name;
}
void SetCurrentUserName(const QString& name)
{
    CurrentUser().name = name;
}
const QString& CurrentUserFullName()
{
    return CurrentUser().fullName;
}
void SetCurrentUserFullName(const QString& name)
{
    CurrentUser().fullName = name;
}
