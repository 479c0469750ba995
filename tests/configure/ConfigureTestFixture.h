/*
 * Sets up test sites for each storage and a second program that works on the same site from a
 * process of its own. A test sends the child one line at a time through m_other and gets one line
 * back. The child is forked first, told to open once the site exists, and told to close before the
 * site is torn down. The table helpers open cursors of their own, so they share no position with
 * the code under test.
 */
#pragma once

#include "components/data/mxSeqNo.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/ForkedProcess.h"

#include <memory>
#include <string>

namespace vtest {

// Another program on the site: a connection of its own as user ALICE that draws counter numbers
// on demand ("draw <counter>").
inline std::unique_ptr<ForkedProcess> StartOtherProgram(const vdb::DatabaseLocation& site)
{
    return std::make_unique<ForkedProcess>([site](ForkedProcess::Channel& channel) {
        std::unique_ptr<vdb::Database> db;
        // The connection lives across commands, so open has to come before draw. An empty line
        // ends the loop and the process returns 0, which TearDown expects.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QString text = QString::fromStdString(line);
            const QString command = text.section(u' ', 0, 0);
            std::string answer = "ok";
            // A failure becomes the answer text and the child keeps running, so the test's
            // comparison shows the message.
            try {
                if (command == QLatin1String("open")) {
                    db = std::make_unique<vdb::Database>(site, QStringLiteral("Velmora"));
                    db->SetUserName(QStringLiteral("ALICE"));
                } else if (command == QLatin1String("draw")) {
                    // Everything after the first space is the counter's name, so "draw Order
                    // Number" draws from Order Number.
                    answer = std::to_string(NextSequenceValue(*db, text.section(u' ', 1)));
                } else if (command == QLatin1String("close")) {
                    db.reset();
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

// A site of the storage of the parameter.
class ConfigureSiteTest : public MainDatabaseTest, public ::testing::WithParamInterface<Storage> {
protected:
    Storage SiteStorage() const override { return GetParam(); }

    // The row's "Value", read through a cursor of its own.
    int CounterValue(const QString& name)
    {
        vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
        counters.Open();
        // The result -1 tells an absent counter from one that holds 0.
        return counters.Locate(QStringLiteral("Name"), name, {.caseInsensitive = true})
                   ? counters.FieldByName(QStringLiteral("Value")).AsInteger()
                   : -1;
    }

    void AddClient(int number, const QString& externalId)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.Append();
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(number);
        clients.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(5000 + number);
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Client %1").arg(number));
        clients.FieldByName(QStringLiteral("External Customer Id")).SetAsString(externalId);
        clients.Post();
    }

    QStringList ExternalIds()
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        QStringList ids;
        for (clients.First(); !clients.Eof(); clients.Next())
            ids << clients.FieldByName(QStringLiteral("External Customer Id")).AsString();
        ids.sort();
        return ids;
    }
};

// The same with another program forked before the site opens, connected once it is asked to.
class ConfigureTwoProgramsTest : public ConfigureSiteTest {
protected:
    void SetUp() override
    {
        // Forking first keeps the child from inheriting database handles that the parent opens in
        // the base SetUp.
        m_other = StartOtherProgram(SiteLocation());
        ConfigureSiteTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            ASSERT_EQ(m_other->Ask("open"), "ok");
        }
    }
    void TearDown() override
    {
        if (m_other) {
            // The child lets go of the site before the parent tears it down.
            m_other->Ask("close");
            EXPECT_EQ(m_other->Wait(), 0);
        }
        m_other.reset();
        ConfigureSiteTest::TearDown();
    }

    std::unique_ptr<ForkedProcess> m_other;
};

} // namespace vtest
