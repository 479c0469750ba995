#pragma once

#include <QString>

// The log-in name ("<<NO ONE>>" until the log-in) stamped into audit fields, and the full name.
const QString& CurrentUserName();
void SetCurrentUserName(const QString& name);
const QString& CurrentUserFullName();
void SetCurrentUserFullName(const QString& name);
