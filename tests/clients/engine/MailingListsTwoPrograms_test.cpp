/*
 * Runs two processes against one database to check that mailing-list codes and members stay
 * consistent when both write at once. The child process obeys one-line commands and answers each
 * with one line, while the test process does its own work through the fixture's module. Each test
 * sends a command without waiting, does the competing work itself, and only then receives the
 * answer, so the two may overlap in either order. The assertions therefore accept the result of
 * either order.
 */
#include "clients/engine/MailingLists.h"

#include "clients/engine/velClientSupport.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "platform/db/Field.h"
#include "reporting/engine/velReportLimitsStream.h"
#include "tests/clients/ClientsFixture.h"
#include "tests/clients/engine/MailingListMembers.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

#include <set>

// Apart from the other files of the folder, which are compiled together.
namespace mailing_lists_two_programs_test {
namespace {

// A second program on the site. Commands: "open", "reserve" (answers the code it took and named
// "Other"), "drop <company name> <list>" (answers "added" or "duplicate"), "close".
std::unique_ptr<ForkedProcess> StartListProgram(const QString& aliasFile)
{
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        // These outlive a single command, so what "open" builds serves the later ones. Each is
        // built on those declared above it, so if the loop ends without "close" they are still
        // destroyed in the right order, last first.
        std::unique_ptr<vdb::AliasFile> aliases;
        std::unique_ptr<TMainDatabase> module;
        std::unique_ptr<vclients::MailingLists> lists;
        std::unique_ptr<moxTable> clients;
        // An empty line ends the loop, and the process then returns 0, which TearDown expects.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            std::string answer = "ok";
            try {
                const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
                if (words[0] == QStringLiteral("open")) {
                    aliases = std::make_unique<vdb::AliasFile>(aliasFile);
                    module = std::make_unique<TMainDatabase>(*aliases, QStringList{});
                    module->db().SetUserName(QStringLiteral("bob"));
                    lists = std::make_unique<vclients::MailingLists>(*module);
                    clients = std::make_unique<moxTable>(module->db(), module->Clients.TableName());
                    UseCentralClientRules(*clients, *module);
                    clients->Open();
                } else if (words[0] == QStringLiteral("reserve")) {
                    const int code = lists->Codes.Reserve();
                    lists->Codes.Rename(code, QStringLiteral("Other"));
                    answer = std::to_string(code);
                } else if (words[0] == QStringLiteral("drop")) {
                    // The parent adds clients after this table was opened, so it is refreshed
                    // before the search. Locate then makes the found client the current record,
                    // the one AddToMailingList works from. The command is split at spaces, so the
                    // company name must be a single word.
                    clients->Refresh();
                    if (!clients->Locate(QStringLiteral("Company Name"), words[1]))
                        throw std::runtime_error("no such client");
                    answer =
                        vclients::AddToMailingList(lists->Members, *clients, words[2].toInt()) ? "added" : "duplicate";
                } else if (words[0] == QStringLiteral("close")) {
                    clients.reset();
                    lists.reset();
                    module.reset();
                    aliases.reset();
                }
            } catch (const std::exception& error) {
                // A failure becomes the answer, so the parent's Receive still gets its one line
                // and the text shows up in the failed assertion.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class MailingListsTwoProgramsTest : public vtest::ClientsTest {
protected:
    void SetUp() override
    {
        // Started before the base SetUp, so the child inherits nothing that SetUp opens. It
        // touches the alias file only on "open", which is sent once SetUp has succeeded.
        m_other = StartListProgram(AliasFileName());
        vtest::ClientsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_other->Ask("open"), "ok");
        m_lists = std::make_unique<vclients::MailingLists>(Module());
    }

    void TearDown() override
    {
        // Released before the base TearDown because it was built on the fixture's module.
        m_lists.reset();
        if (m_other) {
            // A skipped test returned from SetUp before "open" was sent, so there is nothing to
            // close, but the process must still be waited for.
            if (!IsSkipped()) {
                EXPECT_EQ(m_other->Ask("close"), "ok");
            }
            EXPECT_EQ(m_other->Wait(), 0);
            m_other.reset();
        }
        vtest::ClientsTest::TearDown();
    }

    QStringList Members(int list) { return vtest::MailingListMembers(Db(), list); }

    std::unique_ptr<ForkedProcess> m_other;
    std::unique_ptr<vclients::MailingLists> m_lists;
};

TEST_P(MailingListsTwoProgramsTest, TwoProgramsInsertingAtOnceTakeTwoNumbersAndTheCodeListNamesBoth)
{
    moxCodeList& codes = Module().CodeLists().clMailingLists;
    m_other->Send("reserve");
    const int own = m_lists->Codes.Reserve();
    m_lists->Codes.Rename(own, QStringLiteral("Own"));
    // If the child failed, its answer is an error text; atoi gives 0 for text that does not start
    // with a number, and the check for a positive code catches it.
    const int other = std::atoi(m_other->Receive().c_str());
    EXPECT_GT(own, 0);
    EXPECT_GT(other, 0);
    EXPECT_NE(own, other);
    // One of the names was written by the other process, so the list is reloaded before the
    // lookups.
    codes.Reload();
    EXPECT_EQ(codes.GetDescription(own), QStringLiteral("Own"));
    EXPECT_EQ(codes.GetDescription(other), QStringLiteral("Other"));
}

TEST_P(MailingListsTwoProgramsTest, ADropDuringARebuildEndsWithTheRebuildsMembersOrThemAndTheDroppedClient)
{
    moxTable& clients = ClientTable();
    for (int i = 0; i < 40; ++i)
        AddClient(clients, QStringLiteral("Member %1").arg(i, 2, 10, QLatin1Char('0')));
    AddClient(clients, QStringLiteral("Zed"));
    moxTable& definitions = m_lists->Definitions;
    definitions.Insert();
    definitions.FieldByName(QStringLiteral("List Number")).SetAsInteger(1);
    definitions.FieldByName(QStringLiteral("List Name")).SetAsString(QStringLiteral("Members"));
    definitions.FieldByName(QStringLiteral("Use Client Limits")).SetAsBoolean(true);
    // The limits run from "M" to "N": "Member 00" to "Member 39" sort between them, while "Zed"
    // sorts after "N" and is left out by a rebuild.
    definitions.FieldByName(QStringLiteral("Client Limits"))
        .SetAsBytes(
            vsel::WriteLimitsStream({{QStringLiteral("Company Name"), rkString, 1,
                                      vsel::LimitValue{QStringLiteral("M")}, vsel::LimitValue{QStringLiteral("N")}}}));
    definitions.Post();
    // Old members that the rebuild drops.
    for (const char* name : {"Zed"}) {
        ASSERT_TRUE(clients.Locate(QStringLiteral("Company Name"), QString::fromLatin1(name)));
        ASSERT_TRUE(vclients::AddToMailingList(m_lists->Members, clients, 1));
    }
    // The two-digit padding makes counting order equal name order; unpadded, "Member 10" would
    // sort before "Member 2".
    QStringList rebuilt;
    for (int i = 0; i < 40; ++i)
        rebuilt << QStringLiteral("Member %1").arg(i, 2, 10, QLatin1Char('0'));

    // Zed is already on the list. A drop before the rebuild is a "duplicate" and the rebuild then
    // removes Zed, leaving 40 members; a drop after it is "added", leaving 41.
    m_other->Send("drop Zed 1");
    EXPECT_EQ(m_lists->Rebuild(1), 40);
    // Received before the members are read, so the drop has finished by then.
    const std::string dropped = m_other->Receive();
    const QStringList members = Members(1);
    // Zed sorts after every "Member" name, so it can only be the last entry.
    EXPECT_TRUE(members == rebuilt || members == rebuilt + QStringList{QStringLiteral("Zed")})
        << members.join(QLatin1Char(',')).toStdString() << " after " << dropped;
    EXPECT_TRUE(dropped == "added" || dropped == "duplicate") << dropped;
}

INSTANTIATE_TEST_SUITE_P(Storages, MailingListsTwoProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace
} // namespace mailing_lists_two_programs_test
