#pragma once

#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/ForkedProcess.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

// A wait that never waits: it records what the wait window would have shown and stops, or lets a
// test act, at the pause it is told.
class ScriptedLockWait final : public TLockWaiter {
public:
    struct Record {
        QStringList waitTexts;
        QStringList userTexts;
        int pauses = 0;
        int closed = 0;
    };

    // stopAfterPauses < 0: never stops by itself.
    explicit ScriptedLockWait(Record& record, int stopAfterPauses = -1) : m_record(record), m_stopAfter(stopAfterPauses)
    {
    }

    std::function<void(int pause)> OnPause;

    void ProcessMessages() override {}
    void ShowWaitWindow(const QString& waitText, const QString& userText) override
    {
        m_record.waitTexts << waitText;
        m_record.userTexts << userText;
    }
    bool StopRequested() override { return m_stopAfter >= 0 && m_record.pauses >= m_stopAfter; }
    void Pause() override
    {
        ++m_record.pauses;
        if (OnPause)
            OnPause(m_record.pauses);
    }
    void CloseWaitWindow() override { ++m_record.closed; }

private:
    Record& m_record;
    int m_stopAfter;
};

struct LockRow {
    QString key;
    QString createdBy;
    QString sessionId;
    bool operator==(const LockRow&) const = default;
};

inline void PrintTo(const LockRow& row, std::ostream* os)
{
    *os << '{' << row.key.toStdString() << ", " << row.createdBy.toStdString() << ", " << row.sessionId.toStdString()
        << '}';
}

// Every row of the lock table, in key order.
inline std::vector<LockRow> LockRows(vdb::Database& database)
{
    vdb::Table rows(database, QStringLiteral("Locks.db"));
    rows.Open();
    std::vector<LockRow> result;
    for (rows.First(); !rows.Eof(); rows.Next())
        result.push_back({rows.FieldByName(QStringLiteral("Key")).AsString(),
                          rows.FieldByName(QStringLiteral("Created By")).AsString(),
                          rows.FieldByName(QStringLiteral("Session Id")).AsString()});
    return result;
}

// The central data module with a scripted wait and a user of its own; the user name of the run is
// restored afterwards.
class NamedLocksTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        m_savedUser = CurrentUserName();
        SetCurrentUserName(QStringLiteral("BOB"));
        MainDatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // A wait no test expects still ends.
        Wait(100);
    }
    void TearDown() override
    {
        MainDatabaseTest::TearDown();
        SetCurrentUserName(m_savedUser);
    }

    // The next acquisitions wait this way.
    ScriptedLockWait& Wait(int stopAfterPauses)
    {
        auto wait = std::make_unique<ScriptedLockWait>(m_wait, stopAfterPauses);
        ScriptedLockWait& result = *wait;
        Module().Locks().SetLockWaiter(std::move(wait));
        return result;
    }

    std::vector<LockRow> Rows() { return LockRows(Db()); }
    LockRow Mine(const QString& key) { return {key, QStringLiteral("BOB"), Db().SessionId()}; }

    ScriptedLockWait::Record m_wait;
    QString m_savedUser;
};

// A second copy of the program on the same database, forked before this one opens anything (the
// storage's per-process state does not survive a fork); it never shows a window and gives up at
// its first wait. Commands, each answered with one line ("ok", "true", "false", a value, or the
// error's text):
//   open <user>     opens its own central data module as that user
//   acquire <key>   AcquireSemaphore without a lock list
//   release <key>   ReleaseSemaphore
//   session         the session id its lock rows carry
//   close           destroys its module
inline std::unique_ptr<ForkedProcess> StartProgramCopy(const vdb::DatabaseLocation& site)
{
    return std::make_unique<ForkedProcess>([site](ForkedProcess::Channel& channel) {
        vdb::AliasFile aliases(site.directory + QStringLiteral("/copy-aliases.ini"));
        aliases.SetAlias(QStringLiteral("Velmora"), site);
        std::unique_ptr<TMainDatabase> module;
        ScriptedLockWait::Record record;
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QString command = QString::fromStdString(line).section(QLatin1Char(' '), 0, 0);
            const QString argument = QString::fromStdString(line).section(QLatin1Char(' '), 1);
            std::string answer = "ok";
            try {
                if (command == QLatin1String("open")) {
                    SetCurrentUserName(argument);
                    module = std::make_unique<TMainDatabase>(aliases, QStringList{});
                    module->db().SetUserName(argument);
                    module->Locks().SetLockWaiter(std::make_unique<ScriptedLockWait>(record, 0));
                } else if (command == QLatin1String("acquire")) {
                    answer = module->Locks().AcquireSemaphore(nullptr, argument, {}) ? "true" : "false";
                } else if (command == QLatin1String("release")) {
                    module->Locks().ReleaseSemaphore(argument);
                } else if (command == QLatin1String("session")) {
                    answer = module->db().SessionId().toStdString();
                } else if (command == QLatin1String("close")) {
                    module.reset();
                } else {
                    answer = "unknown command";
                }
            } catch (const std::exception& error) {
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

} // namespace vtest
