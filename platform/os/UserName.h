#pragma once

#include <QString>

namespace vos {

// The account name of the effective user from the account database, never from the environment;
// the numeric uid as text when the account has no entry.
QString CurrentUserName();

} // namespace vos
