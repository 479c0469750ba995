/*
 * Checks that two programs working on the same group at once keep each other's figures. Each child
 * process opens its own database module on one alias file and serves text commands, and the test
 * drives both in a fixed order, waiting for each answer. One child saves orders and sums them into
 * the group's row; the other posts deposits and updates the deposit total and balance in that row.
 * The test program then reads the stored row through its own fixture and sums once more to see
 * that nothing moves.
 */
#include "clients/engine/velGroupSupport.h"

#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "tests/clients/GroupsFixture.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::Money;

// The children write to this group while the test body sums the fixture's Group, so both must be
// the same number.
constexpr int TheGroup = 7;

// A program on the site. Commands: "open"; "order <transaction number> <total>" (saves an order of
// the group, so its register row is written); "totals" (the order editor's group message:
// UpdateGroupTotals); "deposit <transaction number> <amount>" (what the deposit editor does: the
// deposit and the group's deposit total and balance in one transaction, the group row re-read);
// "close". Each answers "ok" or the error.
std::unique_ptr<ForkedProcess> StartGroupProgram(const QString& aliasFile)
{
    // The alias file name is captured by value, so the child has its own copy. An empty line ends
    // the loop and the child exits with 0.
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        // Declared before the module, which is built on it, so that it is destroyed after the
        // module even when no "close" arrives.
        std::unique_ptr<vdb::AliasFile> aliases;
        std::unique_ptr<TMainDatabase> module;
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            std::string answer = "ok";
            try {
                // Words are parted by single blanks: "order 801 250.00" gives the command, the
                // number and the amount.
                const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
                if (words[0] == QLatin1String("open")) {
                    aliases = std::make_unique<vdb::AliasFile>(aliasFile);
                    module = std::make_unique<TMainDatabase>(*aliases, QStringList{});
                } else if (words[0] == QLatin1String("order")) {
                    // Needs an earlier "open", since the module is used unchecked here and in
                    // "deposit".
                    moxTable orders(module->db(), module->Orders.TableName());
                    orders.SetMonitor(&module->Orders);
                    orders.Open();
                    orders.Insert();
                    orders.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(words[1].toInt());
                    orders.FieldByName(QStringLiteral("Order Number")).SetAsInteger(words[1].toInt());
                    orders.FieldByName(QStringLiteral("Group Number")).SetAsInteger(TheGroup);
                    // Both amounts get the same value, which is why the test expects equal sub
                    // total and total.
                    for (const char* amount : {"Amount Sub Total", "Amount Total"})
                        orders.FieldByName(QString::fromLatin1(amount)).SetAsCurrency(Currency::Parse(words[2]));
                    orders.Post();
                } else if (words[0] == QLatin1String("totals")) {
                    UpdateGroupTotals(TheGroup);
                } else if (words[0] == QLatin1String("deposit")) {
                    // Covers the deposit and the group row together: an exception on the way, such
                    // as "no group", skips the commit.
                    vdb::Transaction transaction(module->db());
                    vdb::Table deposits(module->db(), QStringLiteral("DepositRegister.DB"));
                    deposits.Open();
                    deposits.Insert();
                    deposits.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(words[1].toInt());
                    // A group's deposits carry the negated group number as their order number,
                    // here -7.
                    deposits.FieldByName(QStringLiteral("Order Number")).SetAsInteger(-TheGroup);
                    deposits.FieldByName(QStringLiteral("Amount")).SetAsCurrency(Currency::Parse(words[2]));
                    deposits.Post();
                    // Both bounds are -7, so the sum takes in this group's deposits, the new one
                    // included: 100.00, then 140.00, then 150.25.
                    deposits.SetRange({-TheGroup}, {-TheGroup});
                    Currency total;
                    for (deposits.First(); !deposits.Eof(); deposits.Next())
                        total += deposits.FieldByName(QStringLiteral("Amount")).AsCurrency();
                    moxTable group(module->db(), module->Groups.TableName());
                    group.SetMonitor(&module->Groups);
                    group.Open();
                    if (!group.Locate(QStringLiteral("Group Number"), TheGroup))
                        throw std::runtime_error("no group");
                    group.Edit();
                    group.FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(total);
                    // Uses the total found in the row, as the other program last stored it. The
                    // last deposit stores 325.50 - 150.25 = 175.25.
                    group.FieldByName(QStringLiteral("Amount Balance"))
                        .SetAsCurrency(group.FieldByName(QStringLiteral("Amount Total")).AsCurrency() - total);
                    group.Post();
                    transaction.Commit();
                } else if (words[0] == QLatin1String("close")) {
                    // The module goes first because it was built on the alias file.
                    module.reset();
                    aliases.reset();
                }
            } catch (const std::exception& error) {
                // The error text becomes the answer, so the failing assertion shows it and the
                // child stays ready for the next command.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class GroupTwoProgramsTest : public vtest::GroupsTest {
protected:
    // Forked before this program opens the site, so they share none of its sessions.
    void SetUp() override
    {
        // Only the alias file's name is handed over here; the children open it on "open", after
        // the base class has set up the site.
        m_deposits = StartGroupProgram(AliasFileName());
        m_orders = StartGroupProgram(AliasFileName());
        vtest::GroupsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_deposits->Ask("open"), "ok");
        ASSERT_EQ(m_orders->Ask("open"), "ok");
    }

    void TearDown() override
    {
        // Pointers to the members, so that reset() empties the members themselves. A child that
        // was not started is passed over.
        for (std::unique_ptr<ForkedProcess>* program : {&m_deposits, &m_orders}) {
            if (!*program)
                continue;
            // After a skip the children were not told to open anything, so they are just waited
            // for.
            if (!IsSkipped()) {
                EXPECT_EQ((*program)->Ask("close"), "ok");
            }
            EXPECT_EQ((*program)->Wait(), 0);
            program->reset();
        }
        vtest::GroupsTest::TearDown();
    }

    Currency Stored(const char* field) { return GroupValue(QStringLiteral("GroupHeaders.DB"), field).AsCurrency(); }

    std::unique_ptr<ForkedProcess> m_deposits;
    std::unique_ptr<ForkedProcess> m_orders;
};

TEST_P(GroupTwoProgramsTest, ADepositPostedWhileAnOrderIsSavedLosesNeitherUpdate)
{
    StoreGroup(true, {{"Amount Deposit Total", Currency()}});
    // The deposit lands between the order's save and its group message, and the next order is
    // saved and summed between two deposits.
    const char* steps[][2] = {
        {"orders", "order 801 250.00"},    {"deposits", "deposit 901 100.00"}, {"orders", "totals"},
        {"deposits", "deposit 902 40.00"}, {"orders", "order 802 75.50"},      {"orders", "totals"},
        {"deposits", "deposit 903 10.25"},
    };
    // Ask returns the answer before the next command goes out, so the interleaving is the same on
    // each run.
    for (const auto& [program, command] : steps) {
        SCOPED_TRACE(command);
        ForkedProcess& other = *(std::string(program) == "orders" ? m_orders : m_deposits);
        ASSERT_EQ(other.Ask(command), "ok");
    }
    // Orders: 250.00 + 75.50 = 325.50. Deposits: 100.00 + 40.00 + 10.25 = 150.25. A program
    // writing back an old copy of the row would lose part of one of them.
    EXPECT_EQ(Stored("Amount Total"), Money("325.50"));
    EXPECT_EQ(Stored("Amount Sub Total"), Money("325.50"));
    EXPECT_EQ(Stored("Amount Deposit Total"), Money("150.25"));
    EXPECT_EQ(Stored("Amount Balance"), Stored("Amount Total") - Stored("Amount Deposit Total"));
    // The stored totals are the registers' sums: summing again changes nothing.
    const std::string before = Snapshot();
    UpdateGroupTotals(Group);
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Storages, GroupTwoProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace
