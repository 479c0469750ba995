#include "platform/db/PgConnection.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include "tests/rooms/RoomBookTestFixture.h"

#include <cctype>

namespace {

using vtest::At;

const vtest::Times Evening{At(18), At(18), At(23), At(23)};

// A second program on the same database that places bookings through its own engine; its lock
// waits retry until the key is free. Commands: "open", "book <days from the test date>" (answers
// the booking number or the message), "stall <days>" (books, but says "posting" as the booking
// row is about to be written and waits for a line before it goes on), "backend" (the process id of
// its PostgreSQL connection), "close".
std::unique_ptr<ForkedProcess> StartBookingProgram(const vdb::DatabaseLocation& site, vbase::TDateTime date)
{
    return std::make_unique<ForkedProcess>([site, date](ForkedProcess::Channel& channel) {
        vdb::AliasFile aliases(site.directory + QStringLiteral("/copy-aliases.ini"));
        aliases.SetAlias(QStringLiteral("Velmora"), site);
        std::unique_ptr<TMainDatabase> module;
        std::unique_ptr<TRoomBookSupportTables> support;
        std::unique_ptr<moxTable> bookings;
        vtest::ScriptedLockWait::Record record;
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            std::string answer = "ok";
            try {
                if (line == "open") {
                    module = std::make_unique<TMainDatabase>(aliases, QStringList{});
                    module->Locks().SetLockWaiter(std::make_unique<vtest::ScriptedLockWait>(record));
                    support = std::make_unique<TRoomBookSupportTables>(*module);
                    bookings = std::make_unique<moxTable>(module->db(), module->Bookings.TableName());
                    bookings->SetMonitor(&module->Bookings);
                    bookings->Open();
                } else if (line.rfind("book ", 0) == 0 || line.rfind("stall ", 0) == 0) {
                    const bool stall = line.rfind("stall ", 0) == 0;
                    bookings->BeforePost = [&channel, stall](vdb::Table&) {
                        if (stall) {
                            channel.Send("posting");
                            channel.Receive();
                        }
                    };
                    bookings->Insert();
                    const int day = std::stoi(line.substr(line.find(' ') + 1));
                    vtest::AssignFields(*bookings, vtest::RoomBookTest::BookingValues(0, QStringLiteral("HALL"),
                                                                                      Evening, 900, date + day));
                    QString message;
                    if (AddRoomBooking(*bookings, message)) {
                        bookings->Post();
                        answer = std::to_string(bookings->FieldByName(QStringLiteral("Booking Number")).AsInteger());
                    } else {
                        bookings->Cancel();
                        answer = message.toStdString();
                    }
                } else if (line == "backend") {
                    const auto pid = module->db().Storage().Prepare(QStringLiteral("SELECT pg_backend_pid()"));
                    pid->Step();
                    answer = std::to_string(pid->ColumnInt64(0));
                } else if (line == "close") {
                    bookings.reset();
                    support.reset();
                    module.reset();
                }
            } catch (const std::exception& error) {
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class RoomBookRaceTest : public vtest::RoomBookTest {
protected:
    bool WithProgramCopy() const override { return true; }

    void SetUp() override
    {
        m_booker = StartBookingProgram(SiteLocation(), m_date);
        vtest::RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Wait(-1); // both programs wait for a held key until it is free
        StoreRoom(QStringLiteral("HALL"), {QStringLiteral("EAST")});
        StoreRoom(QStringLiteral("EAST"));
        ASSERT_EQ(m_booker->Ask("open"), "ok");
    }
    void TearDown() override
    {
        if (m_booker) {
            EXPECT_EQ(m_booker->Ask("close"), "ok");
            EXPECT_EQ(m_booker->Wait(), 0);
            m_booker.reset();
        }
        vtest::RoomBookTest::TearDown();
    }

    void ExpectNothingBookedAndTheDayFree()
    {
        EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 0);
        EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 1080), 0);
        EXPECT_EQ(Minute(QStringLiteral("EAST"), 0, "Booking Numbers", 1200), 0) << "no shadow left either";
        QString message;
        EXPECT_GT(Add(QStringLiteral("HALL"), Evening, 100, &message), 0) << message.toStdString();
    }

    std::unique_ptr<ForkedProcess> m_booker;
};

TEST_P(RoomBookRaceTest, TwoProgramsBookingOneRoomAndDayAtOnceGetOneBooking)
{
    for (int day = 0; day < 6; ++day) {
        SCOPED_TRACE(testing::Message() << "day " << day);
        m_booker->Send("book " + std::to_string(day));
        QString message;
        const int mine = Add(QStringLiteral("HALL"), Evening, 100, &message, day);
        const std::string theirs = m_booker->Receive();
        const bool theyWon = theirs != "Booking conflict";
        ASSERT_NE(mine > 0, theyWon) << "mine " << mine << ", theirs " << theirs;
        const int winner = theyWon ? std::stoi(theirs) : mine;
        if (!theyWon)
            EXPECT_EQ(theirs, "Booking conflict");
        else
            EXPECT_EQ(message, QStringLiteral("Booking conflict"));
        EXPECT_EQ(Minute(QStringLiteral("HALL"), day, "Booking Numbers", 1080), winner);
        EXPECT_EQ(Minute(QStringLiteral("HALL"), day, "Customer Numbers", 1379), theyWon ? 900 : 100);
        EXPECT_EQ(Minute(QStringLiteral("EAST"), day, "Booking Numbers", 1200), -1) << "shadowed once";
    }
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 6);
}

TEST_P(RoomBookRaceTest, AProgramKilledWhileHoldingRoomDaysBlocksNoLaterBooking)
{
    ASSERT_EQ(m_copy->Ask("acquire 20240612HALL"), "true");
    ASSERT_EQ(m_copy->Ask("acquire 20240612EAST"), "true");
    m_copy->Kill();
    m_copy.reset();
    EXPECT_GT(Add(QStringLiteral("HALL"), Evening), 0);
    EXPECT_TRUE(Rows().empty());
}

// A program killed, or cut off from its server, as it writes the booking row leaves nothing of the
// booking behind: no minute stays held by a booking number that is not on file, and the room-day
// is booked at once by another program.
TEST_P(RoomBookRaceTest, ABookingKilledAsItsRowIsWrittenLeavesNoMinutesHeld)
{
    m_booker->Send("stall 0");
    ASSERT_EQ(m_booker->Receive(), "posting");
    m_booker->Kill();
    m_booker.reset();
    ExpectNothingBookedAndTheDayFree();
}

TEST_P(RoomBookRaceTest, ABookingCutOffFromItsServerAsItsRowIsWrittenLeavesNoMinutesHeld)
{
    if (GetParam() != vtest::Storage::Postgres)
        GTEST_SKIP() << "a connection to a server only";
    const QString backend = QString::fromStdString(m_booker->Ask("backend"));
    m_booker->Send("stall 0");
    ASSERT_EQ(m_booker->Receive(), "posting");
    // Waits until the backend is gone, so the booking's next statement finds no server.
    vdb::PgConnection(SiteLocation().server)
        .Execute(QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(backend));
    m_booker->Send("go on");
    const std::string answer = m_booker->Receive();
    EXPECT_FALSE(!answer.empty() && std::isdigit(static_cast<unsigned char>(answer[0])))
        << "reported booked as " << answer;
    ExpectNothingBookedAndTheDayFree();
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookRaceTest, vtest::Storages(), vtest::CaseName());

} // namespace
