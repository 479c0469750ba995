/*
 * Lets two child processes act on one site at the same moment and checks that only one of them
 * gets a seat or a list. The test sends commands as text, and each child works through a database
 * module of its own and answers with a number, ok or an error. The children are forked before the
 * fixture opens the site, but told to open it only once it has been made. Afterwards the parent
 * reads the rows to confirm what the answers say.
 */
#include "clients/engine/GuestSeating.h"

#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "tests/clients/engine/GuestListFixture.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

namespace {

using vclients::GuestSeating;
using vclients::HostStatus;
using vclients::SeatCheck;

// A program on the site. Commands: "open"; "seat <list> <guest> <table> <seat>" (answers the seat
// check's number); "start <order>" (answers the new list's number, 0 when none was made); "close".
// Any other answer is the error.
std::unique_ptr<ForkedProcess> StartSeatingProgram(const QString& aliasFile)
{
    // The path is captured by value, so the child does not depend on a string of the caller.
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        // Declared before the module, which is built on it, so it is also destroyed after it.
        std::unique_ptr<vdb::AliasFile> aliases;
        std::unique_ptr<TMainDatabase> module;
        // An empty line ends the loop and the child, which then returns the 0 that TearDown
        // expects.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            std::string answer = "ok";
            // An error becomes the answer and the loop goes on, so the parent still gets one reply
            // for each command.
            try {
                const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
                if (words[0] == QLatin1String("open")) {
                    aliases = std::make_unique<vdb::AliasFile>(aliasFile);
                    module = std::make_unique<TMainDatabase>(*aliases, QStringList{});
                } else if (words[0] == QLatin1String("seat")) {
                    // A new service for each command, so no state of an earlier seating is carried
                    // over. As an example, "seat 12 40 1 3" puts guest 40 of list 12 on seat 3 of
                    // table 1.
                    GuestSeating seating(*module, words[1].toInt());
                    answer = std::to_string(int(seating.Seat(words[2].toInt(), words[3].toInt(), words[4].toInt())));
                } else if (words[0] == QLatin1String("start")) {
                    answer = std::to_string(GuestSeating::StartList(*module, words[1].toInt()));
                } else if (words[0] == QLatin1String("close")) {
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

class GuestSeatingTwoProgramsTest : public vtest::GuestListTest {
protected:
    // Forked before this program opens the site, so they share none of its sessions.
    void SetUp() override
    {
        // Only the path is needed here. The alias file itself is written later, by the base's
        // SetUp.
        m_first = StartSeatingProgram(AliasFileName());
        m_second = StartSeatingProgram(AliasFileName());
        vtest::GuestListTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_first->Ask("open"), "ok");
        ASSERT_EQ(m_second->Ask("open"), "ok");
    }

    void TearDown() override
    {
        for (std::unique_ptr<ForkedProcess>* program : {&m_first, &m_second}) {
            // After a skip the children were never told to open the site, so there is nothing to
            // close, but they are still waited for.
            if (!IsSkipped()) {
                EXPECT_EQ((*program)->Ask("close"), "ok");
            }
            EXPECT_EQ((*program)->Wait(), 0);
            program->reset();
        }
        // Comes last, so both children have left the site before this program takes its own module
        // down.
        vtest::GuestListTest::TearDown();
    }

    // Both programs get their command before either answers.
    std::pair<std::string, std::string> AtOnce(const std::string& first, const std::string& second)
    {
        // Each child has its own channel, so the answers come back in the order of the arguments,
        // whichever child finished first.
        m_first->Send(first);
        m_second->Send(second);
        std::string one = m_first->Receive();
        return {one, m_second->Receive()};
    }

    std::unique_ptr<ForkedProcess> m_first;
    std::unique_ptr<ForkedProcess> m_second;
};

// Runs three rounds, each with two guests who have not been seated yet: guests 0 and 1 for seat 1,
// 2 and 3 for seat 2, 4 and 5 for seat 3.
TEST_P(GuestSeatingTwoProgramsTest, TwoGuestsAskedIntoOneSeatAtOnceGetItOnce)
{
    GuestSeating& seating = NewList();
    seating.AddTable();
    const int host = seating.AddHost(HostStatus::Attending, 300, 8);
    const std::vector<int> guests = GuestsOf(host);
    const std::string list = std::to_string(seating.List());
    const std::string free = std::to_string(int(SeatCheck::Free));
    const std::string taken = std::to_string(int(SeatCheck::Taken));
    for (int seat = 1; seat <= 3; ++seat) {
        SCOPED_TRACE(seat);
        const auto command = [&](int guest) {
            return "seat " + list + " " + std::to_string(guest) + " 1 " + std::to_string(seat);
        };
        const auto [one, two] =
            AtOnce(command(guests[std::size_t(2 * seat - 2)]), command(guests[std::size_t(2 * seat - 1)]));
        // Either program may win, but exactly one must. An error text matches neither answer and
        // fails the check.
        EXPECT_TRUE((one == free && two == taken) || (one == taken && two == free)) << one << " / " << two;
    }
    // One winner in each of the three rounds; a seat given twice or counted twice would show in
    // these totals.
    EXPECT_EQ(ListField("Total Seats Assigned"), 3);
    EXPECT_EQ(Table(1, "Assigned Seats").AsInteger(), 3);
    ExpectSound();
}

TEST_P(GuestSeatingTwoProgramsTest, TwoListsStartedForOneOrderAtOnceMakeOne)
{
    const auto [one, two] = AtOnce("start " + std::to_string(Order), "start " + std::to_string(Order));
    EXPECT_TRUE((one == "0") != (two == "0")) << one << " / " << two;
    // Needed beside the answers, because an error text also differs from "0" and would pass the
    // check above.
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB"), "Order Number", Order), 1);
}

INSTANTIATE_TEST_SUITE_P(Storages, GuestSeatingTwoProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace
