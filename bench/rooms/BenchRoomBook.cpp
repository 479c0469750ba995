// Timings of the room-book engine: an availability check of one day over 50 rooms, and adding,
// changing and voiding one booking, on databases of 2,000 and 20,000 bookings; and of the room book
// grid painting a view of 30 rooms by 60 days and scrolling a month on the larger one.
#include "bench/BenchSite.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/windows/velRoomBookGrid.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rooms = 50;
constexpr int Repeats = 7;
const vbase::TDateTime FirstDay = vbase::EncodeDate(2025, 1, 1);

// Answers the question for a reason with a fixed one, so that voiding runs without a user.
class KeepReason final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> AskVoidReason() override
    {
        return vrooms::VoidReason{1, QStringLiteral("bench")};
    }
};

// Pads the number to two digits, so room 7 is ROOM07. The room list, the bookings and the
// availability checks all take their names from here and so match.
QString Room(int i)
{
    return QStringLiteral("ROOM%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Fills the current record, which must already be in insert or edit mode, and leaves posting to
// the caller. The room is held half an hour longer than the client on both sides: hour 8 gives
// 8:00 to 10:30 around a client from 8:30 to 10:00.
void SetBooking(vdb::Table& booking, int room, vbase::TDateTime day, int hour)
{
    const auto set = [&](const char* name, const vbase::Variant& value) {
        booking.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
    };
    set("Room Short Name", Room(room));
    set("Function Date", vbase::Variant::FromDateTime(day));
    set("Time Start", vbase::Variant::FromDateTime(vbase::EncodeTime(hour, 0)));
    set("Time Client In", vbase::Variant::FromDateTime(vbase::EncodeTime(hour, 30)));
    set("Time Client Out", vbase::Variant::FromDateTime(vbase::EncodeTime(hour + 2, 0)));
    set("Time End", vbase::Variant::FromDateTime(vbase::EncodeTime(hour + 2, 30)));
    set("Booking Type", 1);
    set("Customer Number", 100 + room);
}

// bookings spread over the rooms, one a room and day in the morning, marked in one transaction.
void Fill(TMainDatabase& module, int bookings)
{
    vdb::Transaction transaction(module.db());
    moxTable table(module.db(), module.Bookings.TableName());
    table.SetMonitor(&module.Bookings);
    table.Open();
    for (int i = 0; i < bookings; ++i) {
        table.Insert();
        // The remainder picks the room and the quotient the day, so bookings 0 to 49 fill the
        // first day and booking 50 is the first room's next one. 2,000 bookings cover 40 days and
        // 20,000 cover 400.
        SetBooking(table, i % Rooms, FirstDay + i / Rooms, 8);
        table.Post();
        // Called after Post, while the table still stands on the new booking.
        MarkBooking(table);
    }
    transaction.Commit();
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty; a single
// value, as with the month's scroll, is returned as it is.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One full view painted without vectors read, then again from the cache; a month's scroll reads
// the new days, the scroll back finds them all cached.
void GridTimings()
{
    // Takes the main database from the program's current state, so it has to be called while the
    // site made in Run still exists.
    TMainDatabase& module = RequireMainDatabase();
    // A new cache holds no days yet, which makes the first paint below the cold one.
    vrooms::RoomDayCache cache(module.db());
    TRoomBookGrid grid(cache);
    QStringList rooms;
    for (int i = 0; i < 30; ++i)
        rooms << Room(i);
    grid.SetRooms(rooms);
    grid.SetFirstDate(FirstDay);
    // Exactly 60 days of 24 pixels and 30 rooms fit beside the headings; the 24 must agree with
    // the day width set next.
    grid.resize(TRoomBookGrid::RoomColumnWidth + 60 * 24, TRoomBookGrid::HeadingHeight + 30 * TRoomBookGrid::RowHeight);
    grid.SetDayWidth(24);
    grid.SetLeftCol(1);
    QImage image(grid.size(), QImage::Format_RGB32);
    QElapsedTimer timer;
    timer.start();
    grid.render(&image);
    const double cold = Ms(timer);
    std::vector<double> cached, scroll, back;
    for (int r = 0; r < Repeats; ++r) {
        timer.restart();
        grid.render(&image);
        cached.push_back(Ms(timer));
    }
    timer.restart();
    // The view moves on by 30 of its 60 days: days 31 to 60 are already cached and days 61 to 90
    // are not. It is timed once, since a second scroll would find everything cached.
    grid.SetLeftCol(31);
    grid.render(&image);
    scroll.push_back(Ms(timer));
    for (int r = 0; r < Repeats; ++r) {
        // The view stands at 31 when the loop starts, so going to 1 first makes every round a real
        // move. The move comes before the restart, and the time covers the paint alone.
        grid.SetLeftCol(r % 2 == 0 ? 1 : 31);
        timer.restart();
        grid.render(&image);
        back.push_back(Ms(timer));
    }
    std::printf("\n| view of 30 rooms x 60 days | first paint | repaint, cached | scroll a month | scroll, cached |\n"
                "|---|---|---|---|---|\n| 20000 bookings | %.2f ms | %.2f ms | %.2f ms | %.2f ms |\n",
                cold, Median(cached), Median(scroll), Median(back));
}

// Builds a site of its own for each size, fills it and prints one table row. Every round checks,
// adds, changes and voids one booking, so the round leaves no active booking behind and the next
// one meets much the same load.
void Run(int bookings)
{
    vbench::Site site;
    TMainDatabase& module = site.Module();
    TRoomBookSupportTables support(module);
    {
        // The inner block ends this transaction and closes the table before Fill starts a
        // transaction of its own.
        vdb::Transaction transaction(module.db());
        moxTable rooms(module.db(), module.Rooms.TableName());
        rooms.SetMonitor(&module.Rooms);
        rooms.Open();
        for (int i = 0; i < Rooms; ++i) {
            rooms.Insert();
            rooms.FieldByName(QStringLiteral("Room Short Name")).SetAsString(Room(i));
            rooms.Post();
        }
        transaction.Commit();
    }
    Fill(module, bookings);
    // Must be at least 1, as the day below is taken modulo this value; fewer bookings than rooms
    // would make it zero.
    const int days = bookings / Rooms;

    std::vector<double> check, add, change, voids;
    moxTable table(module.db(), module.Bookings.TableName());
    table.SetMonitor(&module.Bookings);
    table.Open();
    KeepReason reasons;
    for (int r = 0; r < Repeats; ++r) {
        // Steps of 37 days wrapped to the booked period keep the seven rounds on different days:
        // 0, 37, 34, 31, 28, 25 and 22 for 40 days.
        const vbase::TDateTime day = FirstDay + (r * 37) % days;
        QElapsedTimer timer;
        timer.start();
        int free = 0;
        for (int i = 0; i < Rooms; ++i)
            free += IsRoomAvailable(0, Room(i), day, vbase::EncodeTime(14, 0), vbase::EncodeTime(18, 0),
                                    vbase::EncodeTime(14, 30), vbase::EncodeTime(17, 30))
                        ? 1
                        : 0;
        check.push_back(Ms(timer));
        // The bookings from Fill end at 10:30 and the check starts at 14:00, so all 50 rooms have
        // to be free. The message goes to stderr and stays out of the table.
        if (free != Rooms)
            std::fprintf(stderr, "unexpected busy rooms\n");

        QString message;
        table.Insert();
        SetBooking(table, r % Rooms, day, 14);
        // The record is filled before the restart, so the time covers the engine's call and the
        // post.
        timer.restart();
        if (!AddRoomBooking(table, message))
            std::fprintf(stderr, "add failed: %s\n", qPrintable(message));
        table.Post();
        add.push_back(Ms(timer));

        table.Edit();
        // Moves the end from 16:30 to 17:00. The time is stored as a fraction of a day, which is
        // why it can be set as a float.
        table.FieldByName(QStringLiteral("Time End")).SetAsFloat(vbase::EncodeTime(17, 0));
        timer.restart();
        if (!ChangeRoomBooking(table, nullptr, message))
            std::fprintf(stderr, "change failed: %s\n", qPrintable(message));
        table.Post();
        change.push_back(Ms(timer));

        timer.restart();
        // Acts on the booking just changed, on which the table still stands, and so frees the
        // afternoon again.
        if (!VoidRoomBooking(table, reasons, vrooms::Allowed::Yes))
            std::fprintf(stderr, "void failed\n");
        voids.push_back(Ms(timer));
    }
    std::printf("| %d bookings | %.2f ms | %.2f ms | %.2f ms | %.2f ms |\n", bookings, Median(check), Median(add),
                Median(change), Median(voids));
    // The grid's output names 20000 bookings as fixed text, so this limit and that text belong
    // together. The site is still alive here, as GridTimings needs.
    if (bookings >= 20000)
        GridTimings();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("| database | availability of 50 rooms, one day | add | change | void |\n|---|---|---|---|---|\n");
    // The larger size comes last because the grid prints a table of its own, which would otherwise
    // split the rows of this one.
    for (const int bookings : {2000, 20000})
        Run(bookings);
    return 0;
}
