#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include "tests/rooms/RoomBookTestFixture.h"

namespace {

using vtest::At;

const vtest::Times Evening{At(18), At(18), At(23), At(23)};

// A second program on the same database that places bookings through its own engine; its lock
// waits retry until the key is free. Commands: "open", "book <days from the test date>" (answers
// the booking number or the message), "close".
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
                } else if (line.rfind("book ", 0) == 0) {
                    bookings->Insert();
                    const int day = std::stoi(line.substr(5));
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
        EXPECT_EQ(m_booker->Ask("close"), "ok");
        EXPECT_EQ(m_booker->Wait(), 0);
        m_booker.reset();
        vtest::RoomBookTest::TearDown();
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

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookRaceTest, vtest::Storages(), vtest::CaseName());

} // namespace
