#pragma once

#include "components/forms/mxTypSup.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/tables/velCoreTables.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velCodeListsDefaults.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vtest {

// "Secret" stored with salt bytes 0..15 and two iterations (made independently with Python's
// hashlib.pbkdf2_hmac), so that checks against it are quick.
inline const QByteArray SecretStored = QByteArray::fromHex(
    "0100000002000102030405060708090a0b0c0d0e0f8f7f69946075123489c12e89c1b07be715d79113b2203b7884a0a0");

struct UserRow {
    QString username{};
    QString name{};
    std::optional<bool> allowLogin = true;
    std::optional<bool> requirePassword = true;
    QByteArray password{}; // as stored; empty: no password
    QByteArray rights{};   // empty: none
};

// A database with the user table and the code lists, and the log-in globals put back afterwards.
class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Velmora"));
        m_db->EnsureTables(CoreTables());
        WriteMissingCodeListFiles(*m_db);
        m_lists = std::make_unique<TCodeLists>(*m_db);
        m_users = std::make_unique<vdb::Table>(*m_db, QStringLiteral("UserList.DB"));
        m_users->Open();
        m_useSecurity = VelmoraGlobals::Instance().UseSecurity;
    }

    void TearDown() override
    {
        VelmoraGlobals::Instance().UseSecurity = m_useSecurity;
        SetCurrentUserName(QStringLiteral("<<NO ONE>>"));
        SetCurrentUserFullName(QString());
        SetLoggedInUser({});
    }

    void AddUser(const UserRow& row)
    {
        vdb::Table& users = *m_users;
        users.Append();
        users.FieldByName("Transaction Number").SetAsInteger(++m_lastNumber);
        users.FieldByName("Username").SetAsString(row.username);
        users.FieldByName("Name").SetAsString(row.name);
        SetFlag("Allow Login", row.allowLogin);
        SetFlag("Require Password", row.requirePassword);
        if (!row.password.isEmpty())
            users.FieldByName("Password").SetAsBytes(row.password);
        if (!row.rights.isEmpty())
            users.FieldByName("Rights").SetAsBytes(row.rights);
        users.Post();
    }

    int AreaCode(const QString& area) const { return m_lists->clSecurityFlags.IndexOfDescription(area); }

    // 255 bytes of level 0 but the areas given.
    QByteArray Rights(std::initializer_list<std::pair<const char*, int>> levels) const
    {
        QByteArray rights(255, 0);
        for (const auto& [area, level] : levels)
            rights[AreaCode(QString::fromLatin1(area))] = static_cast<char>(level);
        return rights;
    }

    // The stored "Password" of the user, read through a cursor of its own.
    QByteArray StoredPassword(const QString& username) const
    {
        vdb::Table users(*m_db, QStringLiteral("UserList.DB"));
        users.Open();
        if (!users.Locate(QStringLiteral("Username"), username))
            return {};
        const vdb::Field& field = users.FieldByName(QStringLiteral("Password"));
        return field.IsNull() ? QByteArray() : field.AsBytes();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<TCodeLists> m_lists;
    std::unique_ptr<vdb::Table> m_users;

private:
    void SetFlag(const char* field, std::optional<bool> value)
    {
        if (value)
            m_users->FieldByName(field).SetAsBoolean(*value);
        else
            m_users->FieldByName(field).Clear();
    }

    bool m_useSecurity = false;
    int m_lastNumber = 0;
};

// Plays one step each time a form waits modally for the user, the innermost one first; a form
// still waiting after the last step is closed and fails the test. A step runs from the event loop,
// so one that opens a further modal form is driven too.
class ModalDriver final {
public:
    using Step = std::function<void(vui::Form&)>;

    explicit ModalDriver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_tick, &QTimer::timeout, &m_context, [this] { Tick(); });
        m_tick.start(1);
    }
    std::size_t Played() const { return m_next; }

private:
    void Tick()
    {
        auto* form = qobject_cast<vui::Form*>(QApplication::activeModalWidget());
        if (m_scheduled || !form || !form->ShowingModal() || form->GetModalResult() != vui::ModalResult::None)
            return;
        if (m_next == m_steps.size()) {
            ADD_FAILURE() << "a form waited for more than the test expected";
            form->close();
            return;
        }
        m_scheduled = true;
        QTimer::singleShot(0, &m_context, [this, target = QPointer<vui::Form>(form)] {
            m_scheduled = false;
            if (target)
                m_steps[m_next++](*target);
        });
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_scheduled = false;
    QObject m_context;
    QTimer m_tick;
};

} // namespace vtest
