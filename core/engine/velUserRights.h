#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vdb {
class Table;
}

// Length of a user's rights, one byte per security area.
inline constexpr int RightsSize = 255;

// What the log-in keeps of the logged-in user's row for the rest of the run. It is a copy, so a
// move of the shared user table's cursor can never change whose rights are asked.
struct TLoggedInUser {
    int TransactionNumber = 0; // 0: no row (site security off and the account not in the table)
    QString Username;
    QString FullName;  // the row's "Name" as stored
    QByteArray Rights; // level per security area, indexed by the area's code

    // The current row of a table on "UserList.DB".
    static TLoggedInUser FromRow(const vdb::Table& userList);
};

const TLoggedInUser& LoggedInUser();
void SetLoggedInUser(TLoggedInUser user);

// Whether the logged-in user may use the area at the level (1 view, 2 add and change, 3 void and
// delete). False for a name that is no used entry of the security flags (letter case ignored) and
// without the code lists module; true for every known area while site security is off; else the
// user's level in the area compared with level. Never raises for a bad name.
bool UserHasRight(const QString& areaName, quint8 level);
