/*
 * Runs two programs against one site to check numbering, record locks and mailing-list changes
 * that cross between them. The second program is a forked process that reads text commands from a
 * channel and answers each one; the test process works on the same tables through the fixture. Ask
 * waits for the answer and so fixes the order of events, while Send followed by a later Receive
 * lets both sides work at the same time. The fork has to come before the fixture opens the site,
 * and the other program must close and end before the site is taken down.
 */
#include "clients/engine/MailingLists.h"
#include "clients/engine/velClientSupport.h"

#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "reporting/engine/velReportLimitsStream.h"
#include "tests/clients/ClientsFixture.h"
#include "tests/clients/engine/MailingListMembers.h"
#include "tests/support/ScriptedFeedback.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ModalResult = vbase::Answer;

// A second program on the site, logged in as the given user. Commands: "open <user>", "add <name>"
// (answers the new client's "Customer Number"), "hold <name>" (the client stays in edit), "release",
// "reserve" (a new mailing list: answers the code it took and named "Other"), "drop <name> <list>"
// (puts the client on the mailing list: answers "added" or "duplicate"), "close".
std::unique_ptr<ForkedProcess> StartClientProgram(const QString& aliasFile)
{
    // The body runs in the forked process. The alias file name is captured by value, so it does
    // not depend on the caller's variable.
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        // These live outside the loop so that one command can build on an earlier one, such as
        // "release" on "hold". The module uses the aliases, and the table and lists use the
        // module, so the order of declaration also gives the right order of destruction.
        std::unique_ptr<vdb::AliasFile> aliases;
        std::unique_ptr<TMainDatabase> module;
        std::unique_ptr<moxTable> clients;
        std::unique_ptr<vclients::MailingLists> lists;
        // An empty line ends the loop, and the process then finishes with exit code 0, which
        // TearDown checks.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            std::string answer = "ok";
            try {
                // Takes what follows the first space. For a command without a space, find gives
                // npos, and adding 1 wraps it to 0, so the argument is the whole line and goes
                // unused.
                const QString argument = QString::fromStdString(line.substr(line.find(' ') + 1));
                if (line.rfind("open ", 0) == 0) {
                    aliases = std::make_unique<vdb::AliasFile>(aliasFile);
                    module = std::make_unique<TMainDatabase>(*aliases, QStringList{});
                    module->db().SetUserName(argument);
                    clients = std::make_unique<moxTable>(module->db(), module->Clients.TableName());
                    // This table is separate from the module's own one, so it needs the central
                    // rules attached before "add" can draw a customer number.
                    UseCentralClientRules(*clients, *module);
                    clients->Open();
                    lists = std::make_unique<vclients::MailingLists>(*module);
                } else if (line.rfind("add ", 0) == 0) {
                    clients->Insert();
                    clients->FieldByName(QStringLiteral("Company Name")).SetAsString(argument);
                    clients->Post();
                    answer = std::to_string(clients->FieldByName(QStringLiteral("Customer Number")).AsInteger());
                } else if (line.rfind("hold ", 0) == 0) {
                    // Refreshes first, so that a client added by the test process after this table
                    // was opened can be found.
                    clients->Refresh();
                    if (!clients->Locate(QStringLiteral("Company Name"), argument))
                        throw std::runtime_error("no such client");
                    // The edit is left open without a Post. That keeps the record locked for the
                    // test process until "release" cancels it.
                    clients->Edit();
                    clients->FieldByName(QStringLiteral("Salesperson")).SetAsString(QStringLiteral("Bob"));
                } else if (line == "release") {
                    clients->Cancel();
                } else if (line == "reserve") {
                    const int code = lists->Codes.Reserve();
                    lists->Codes.Rename(code, QStringLiteral("Other"));
                    answer = std::to_string(code);
                } else if (line.rfind("drop ", 0) == 0) {
                    // Splits at the last space because a client name may contain spaces itself:
                    // "Acme Ltd 1" gives "Acme Ltd" and list 1.
                    const qsizetype last = argument.lastIndexOf(QLatin1Char(' '));
                    clients->Refresh();
                    if (!clients->Locate(QStringLiteral("Company Name"), argument.left(last)))
                        throw std::runtime_error("no such client");
                    answer = vclients::AddToMailingList(lists->Members, *clients, argument.mid(last + 1).toInt())
                                 ? "added"
                                 : "duplicate";
                } else if (line == "close") {
                    // Frees the objects in the reverse order of their creation, so none of them
                    // outlives the module or aliases it works with.
                    lists.reset();
                    clients.reset();
                    module.reset();
                    aliases.reset();
                }
            } catch (const std::exception& error) {
                // A failed command answers with the error text instead of ending the process, so
                // the test can print the reason and the channel stays in step.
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
            // A skipped test never sent "open", so there is nothing to close, but the process must
            // still be waited for.
            if (!IsSkipped()) {
                EXPECT_EQ(m_other->Ask("close"), "ok");
            }
            EXPECT_EQ(m_other->Wait(), 0);
            m_other.reset();
        }
        // Runs last, when the other program has closed its tables and ended, so nothing there
        // still holds the site.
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
        // An error text converts to 0, so this check also catches a failed "add" and prints its
        // message.
        ASSERT_GT(std::atoi(answer.c_str()), 0) << answer;
        numbers.insert(std::atoi(answer.c_str()));
    }
    // The set drops duplicates. Its size is 30 only if the 15 numbers from each side all differ.
    EXPECT_EQ(numbers.size(), std::size_t(2 * Each));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 2 * Each);
}

TEST_P(ClientsTwoProgramsTest, AVoidOfAClientTheOtherHoldsIsRefusedWithTheHolderAndDeletesNothing)
{
    moxTable& clients = ClientTable();
    AddClient(clients, QStringLiteral("Acme Ltd"));
    const int client = clients.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    // A row owned by the client shows whether the cascade ran: if the void had started deleting
    // before it met the lock, this phone could be missing.
    StoreRow(
        QStringLiteral("PhoneNumbers.DB"),
        {{"Transaction Number", 9001}, {"Owner Transaction Number", client}, {"Phone Number", QStringLiteral("555")}});
    ASSERT_EQ(m_other->Ask("hold Acme Ltd"), "ok");

    vtest::ScriptedFeedback boxes;
    // The question is answered with Yes, so the false result comes from the lock and not from the
    // user.
    boxes.Answer(ModalResult::Yes);
    EXPECT_FALSE(VoidClient(clients));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Record locked by bob."));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 1);
    EXPECT_EQ(m_other->Ask("release"), "ok");
}

TEST_P(ClientsTwoProgramsTest, TwoProgramsInsertingAtOnceTakeTwoNumbersAndTheCodeListNamesBoth)
{
    vclients::MailingLists lists(Module());
    moxCodeList& codes = Module().CodeLists().clMailingLists;
    // Sent without waiting for the answer, so the other program's Reserve can overlap with the one
    // on the next line. The answer is collected only after the own code has been named.
    m_other->Send("reserve");
    const int own = lists.Codes.Reserve();
    lists.Codes.Rename(own, QStringLiteral("Own"));
    const int other = std::atoi(m_other->Receive().c_str());
    EXPECT_GT(own, 0);
    EXPECT_GT(other, 0);
    EXPECT_NE(own, other);
    // Reads the list again from storage, so that the name the other program has written is seen as
    // well.
    codes.Reload();
    EXPECT_EQ(codes.GetDescription(own), QStringLiteral("Own"));
    EXPECT_EQ(codes.GetDescription(other), QStringLiteral("Other"));
}

TEST_P(ClientsTwoProgramsTest, ADropDuringARebuildEndsWithTheRebuildsMembersOrThemAndTheDroppedClient)
{
    vclients::MailingLists lists(Module());
    moxTable& clients = ClientTable();
    // Two-digit numbers keep the names in the same order as text and as numbers, from "Member 00"
    // to "Member 39".
    for (int i = 0; i < 40; ++i)
        AddClient(clients, QStringLiteral("Member %1").arg(i, 2, 10, QLatin1Char('0')));
    AddClient(clients, QStringLiteral("Zed"));
    moxTable& definitions = lists.Definitions;
    definitions.Insert();
    definitions.FieldByName(QStringLiteral("List Number")).SetAsInteger(1);
    definitions.FieldByName(QStringLiteral("List Name")).SetAsString(QStringLiteral("Members"));
    definitions.FieldByName(QStringLiteral("Use Client Limits")).SetAsBoolean(true);
    // The limits run from "M" to "N" on the company name. "Member 07" falls between them and "Zed"
    // does not, so the rebuild selects exactly the 40 members.
    definitions.FieldByName(QStringLiteral("Client Limits"))
        .SetAsBytes(
            vsel::WriteLimitsStream({{QStringLiteral("Company Name"), rkString, 1,
                                      vsel::LimitValue{QStringLiteral("M")}, vsel::LimitValue{QStringLiteral("N")}}}));
    definitions.Post();
    // Old members that the rebuild drops.
    for (const char* name : {"Zed"}) {
        // AddToMailingList takes the client the table stands on, so the Locate has to come first.
        ASSERT_TRUE(clients.Locate(QStringLiteral("Company Name"), QString::fromLatin1(name)));
        ASSERT_TRUE(vclients::AddToMailingList(lists.Members, clients, 1));
    }
    QStringList rebuilt;
    for (int i = 0; i < 40; ++i)
        rebuilt << QStringLiteral("Member %1").arg(i, 2, 10, QLatin1Char('0'));

    // Starts the drop without waiting, so it may be handled before, during or after the rebuild on
    // the next line.
    m_other->Send("drop Zed 1");
    EXPECT_EQ(lists.Rebuild(1), 40);
    const std::string dropped = m_other->Receive();
    const QStringList members = vtest::MailingListMembers(Db(), 1);
    // Both results are valid. If the drop comes first, it finds the old entry and answers
    // "duplicate", and the rebuild then removes "Zed". If it comes after the rebuild, it adds
    // "Zed" again behind the 40 members.
    EXPECT_TRUE(members == rebuilt || members == rebuilt + QStringList{QStringLiteral("Zed")})
        << members.join(QLatin1Char(',')).toStdString() << " after " << dropped;
    EXPECT_TRUE(dropped == "added" || dropped == "duplicate") << dropped;
}

INSTANTIATE_TEST_SUITE_P(Storages, ClientsTwoProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace
