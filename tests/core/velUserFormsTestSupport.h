#pragma once

#include "components/forms/mxTypSup.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "tests/core/velMainDatabaseFixture.h"

#include "platform/ui/ScriptedMessageBoxes.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

namespace vtest {

struct NewUser {
    QString username{};
    QString name{};
    bool allowLogin = true;
    bool requirePassword = true;
    QByteArray password{}; // as stored; empty: none
    QByteArray rights{};   // empty: none
};

// What a row of "UserList.DB" holds, read through a cursor of its own.
struct StoredUser {
    QString username;
    QString name;
    std::optional<bool> allowLogin;
    std::optional<bool> requirePassword;
    std::optional<bool> canEMail;
    QString eMail;
    QByteArray password; // empty: none
    QByteArray rights;
};

// A new site whose user table the forms of the user list work on; the log-in globals are put back
// afterwards and every message box is scripted.
class UserFormsTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        VelmoraGlobals::Instance().UseSecurity = true;
        VelmoraGlobals::Instance().CloseOnSave = false;
    }

    void TearDown() override
    {
        SetLoggedInUser({});
        SetCurrentUserName(QStringLiteral("<<NO ONE>>"));
        SetCurrentUserFullName(QString());
        MainDatabaseTest::TearDown();
    }

    moxCodeList& SecurityFlags() { return Module().CodeLists().clSecurityFlags; }
    int AreaCode(const char* area) { return SecurityFlags().IndexOfDescription(QString::fromLatin1(area)); }

    // 255 bytes of level 0 but the areas given.
    QByteArray Rights(std::initializer_list<std::pair<const char*, int>> levels)
    {
        QByteArray rights(255, 0);
        for (const auto& [area, level] : levels)
            rights[AreaCode(area)] = static_cast<char>(level);
        return rights;
    }

    // The new row's "Transaction Number".
    int AddUser(const NewUser& user)
    {
        moxTable& users = *FormTable(Module().UserList);
        users.Append();
        users.FieldByName("Username").SetAsString(user.username);
        users.FieldByName("Name").SetAsString(user.name);
        users.FieldByName("Allow Login").SetAsBoolean(user.allowLogin);
        users.FieldByName("Require Password").SetAsBoolean(user.requirePassword);
        if (!user.password.isEmpty())
            users.FieldByName("Password").SetAsBytes(user.password);
        if (!user.rights.isEmpty())
            users.FieldByName("Rights").SetAsBytes(user.rights);
        users.Post();
        return users.FieldByName("Transaction Number").AsInteger();
    }

    // The row becomes the logged-in user, as the log-in leaves it.
    void LogInAs(int transactionNumber)
    {
        moxTable& central = Module().UserList;
        central.Refresh();
        ASSERT_TRUE(central.Locate("Transaction Number", transactionNumber));
        SetLoggedInUser(TLoggedInUser::FromRow(central));
        SetCurrentUserName(LoggedInUser().Username);
        SetCurrentUserFullName(LoggedInUser().FullName);
    }

    // A logged-in "admin" with the level in "User List" and every other area at 3.
    int LogInAdmin(int userListLevel)
    {
        QByteArray rights(255, 3);
        rights[AreaCode("User List")] = static_cast<char>(userListLevel);
        const int admin = AddUser({.username = "admin", .name = "Site Admin", .rights = rights});
        LogInAs(admin);
        return admin;
    }

    std::optional<StoredUser> Stored(int transactionNumber)
    {
        vdb::Table users(Db(), QStringLiteral("UserList.DB"));
        users.Open();
        if (!users.Locate(QStringLiteral("Transaction Number"), transactionNumber))
            return std::nullopt;
        const auto flag = [&](const char* field) -> std::optional<bool> {
            const vdb::Field& value = users.FieldByName(field);
            return value.IsNull() ? std::nullopt : std::optional<bool>(value.AsBoolean());
        };
        const auto bytes = [&](const char* field) {
            const vdb::Field& value = users.FieldByName(field);
            return value.IsNull() ? QByteArray() : value.AsBytes();
        };
        return StoredUser{users.FieldByName("Username").AsString(),
                          users.FieldByName("Name").AsString(),
                          flag("Allow Login"),
                          flag("Require Password"),
                          flag("Can EMail"),
                          users.FieldByName("EMail").AsString(),
                          bytes("Password"),
                          bytes("Rights")};
    }

    vui::ScriptedMessageBoxes m_boxes;
};

} // namespace vtest
