#include "clients/engine/velClientSupport.h"

#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "tests/clients/ClientsFixture.h"
#include "tests/support/ScriptedFeedback.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ModalResult = vbase::Answer;

// A second program on the site, logged in as the given user. Commands: "open <user>", "add <name>"
// (answers the new client's "Customer Number"), "hold <name>" (the client stays in edit), "release",
// "close".
std::unique_ptr<ForkedProcess> StartClientProgram(const QString& aliasFile)
{
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        std::unique_ptr<vdb::AliasFile> aliases;
        std::unique_ptr<TMainDatabase> module;
        std::unique_ptr<moxTable> clients;
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            std::string answer = "ok";
            try {
                const QString argument = QString::fromStdString(line.substr(line.find(' ') + 1));
                if (line.rfind("open ", 0) == 0) {
                    aliases = std::make_unique<vdb::AliasFile>(aliasFile);
                    module = std::make_unique<TMainDatabase>(*aliases, QStringList{});
                    module->db().SetUserName(argument);
                    clients = std::make_unique<moxTable>(module->db(), module->Clients.TableName());
                    UseCentralClientRules(*clients, *module);
                    clients->Open();
                } else if (line.rfind("add ", 0) == 0) {
                    clients->Insert();
                    clients->FieldByName(QStringLiteral("Company Name")).SetAsString(argument);
                    clients->Post();
                    answer = std::to_string(clients->FieldByName(QStringLiteral("Customer Number")).AsInteger());
                } else if (line.rfind("hold ", 0) == 0) {
                    clients->Refresh();
                    if (!clients->Locate(QStringLiteral("Company Name"), argument))
                        throw std::runtime_error("no such client");
                    clients->Edit();
                    clients->FieldByName(QStringLiteral("Salesperson")).SetAsString(QStringLiteral("Bob"));
                } else if (line == "release") {
                    clients->Cancel();
                } else if (line == "close") {
                    clients.reset();
                    module.reset();
                    aliases.reset();
                }
            } catch (const std::exception& error) {
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class ClientsTwoProgramsTest : public vtest::ClientsTest {
protected:
    // The other program is forked before this one opens the site, so it shares none of its sessions.
    void SetUp() override
    {
        m_other = StartClientProgram(AliasFileName());
        vtest::ClientsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_other->Ask("open bob"), "ok");
    }

    void TearDown() override
    {
        if (m_other) {
            if (!IsSkipped()) {
                EXPECT_EQ(m_other->Ask("close"), "ok");
            }
            EXPECT_EQ(m_other->Wait(), 0);
            m_other.reset();
        }
        vtest::ClientsTest::TearDown();
    }

    std::unique_ptr<ForkedProcess> m_other;
};

TEST_P(ClientsTwoProgramsTest, ClientsAddedInTurnByTwoProgramsGetDistinctNumbers)
{
    moxTable& clients = ClientTable();
    std::set<int> numbers;
    constexpr int Each = 15;
    // Turn about: each program draws from the counter the other has just moved.
    for (int i = 0; i < Each; ++i) {
        AddClient(clients, QStringLiteral("Own %1").arg(i));
        numbers.insert(clients.FieldByName(QStringLiteral("Customer Number")).AsInteger());
        const std::string answer = m_other->Ask("add Other " + std::to_string(i));
        ASSERT_GT(std::atoi(answer.c_str()), 0) << answer;
        numbers.insert(std::atoi(answer.c_str()));
    }
    EXPECT_EQ(numbers.size(), std::size_t(2 * Each));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 2 * Each);
}

TEST_P(ClientsTwoProgramsTest, AVoidOfAClientTheOtherHoldsIsRefusedWithTheHolderAndDeletesNothing)
{
    moxTable& clients = ClientTable();
    AddClient(clients, QStringLiteral("Acme Ltd"));
    const int client = clients.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    StoreRow(
        QStringLiteral("PhoneNumbers.DB"),
        {{"Transaction Number", 9001}, {"Owner Transaction Number", client}, {"Phone Number", QStringLiteral("555")}});
    ASSERT_EQ(m_other->Ask("hold Acme Ltd"), "ok");

    vtest::ScriptedFeedback boxes;
    boxes.Answer(ModalResult::Yes);
    EXPECT_FALSE(VoidClient(clients));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Record locked by bob."));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 1);
    EXPECT_EQ(m_other->Ask("release"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Storages, ClientsTwoProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace
