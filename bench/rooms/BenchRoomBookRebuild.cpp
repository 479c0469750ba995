// Timing and peak memory of the room-book rebuild beside its floor: a site of 50 rooms x 31 days
// from 1,550 bookings, and one of 50 rooms with 20,000 bookings and 1,000 orders without a booking
// that the rebuild books; each booking is carried by an order. The floor is the raw SQLite work the
// rebuild cannot do without: the bookings read in date order, the vectors made in memory, each
// written once, in one durable transaction, on a file of its own beside the site's.
#include "bench/BenchSite.h"
#include "bench/FloorFile.h"
#include "bench/PeakMemory.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/base/Feedback.h"
#include "rooms/engine/RoomBookHooks.h"
#include "rooms/engine/RoomBookRebuild.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int Rooms = 50;
const vbase::TDateTime FirstDay = vbase::EncodeDate(2025, 1, 1);

// Pads to two digits, as in ROOM07. The site and the floor both use these names, so their vector
// rows cover the same rooms.
QString Room(int i)
{
    return QStringLiteral("ROOM%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The table must be in insert or edit mode; the value reaches the database with the caller's Post.
void Set(vdb::Table& table, const char* name, const vbase::Variant& value)
{
    table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
}

vbase::Variant Time(int hour)
{
    return vbase::Variant::FromDateTime(vbase::EncodeTime(hour, 0));
}

// Rooms, bookings (from 8:00 to 10:00, a room's next one the next day) and orders written past the
// rules in one transaction; no vectors, which the rebuild makes.
void Fill(vdb::Database& db, int bookingCount, int unbooked)
{
    vdb::Transaction transaction(db);
    vdb::Table rooms(db, QStringLiteral("RoomList.DB"));
    vdb::Table bookings(db, QStringLiteral("RoomBook.DB"));
    vdb::Table orders(db, QStringLiteral("OrderHeaders.DB"));
    for (vdb::Table* table : {&rooms, &bookings, &orders})
        table->Open();
    for (int i = 0; i < Rooms; ++i) {
        rooms.Append();
        Set(rooms, "Transaction Number", i + 1);
        Set(rooms, "Room Short Name", Room(i));
        Set(rooms, "Include In Room Book", true);
        rooms.Post();
    }
    // Appends one order that starts at the given hour and lasts two. Booking number 0 stands for
    // an order without a booking. Transaction numbers start above 500000, clear of the bookings,
    // which begin at 100000 and reach 119999 in the larger run.
    const auto order = [&](int number, int booking, int room, vbase::TDateTime day, int hour) {
        orders.Append();
        Set(orders, "Transaction Number", 500000 + number);
        Set(orders, "Order Number", number);
        Set(orders, "Booking Number", booking);
        Set(orders, "Room Short Name", Room(room));
        Set(orders, "Customer Number", 100 + room);
        Set(orders, "Function Date", vbase::Variant::FromDateTime(day));
        Set(orders, "Start Time", Time(hour));
        Set(orders, "Client In At", Time(hour));
        Set(orders, "Client Out At", Time(hour + 2));
        Set(orders, "End Time", Time(hour + 2));
        Set(orders, "Expected Guest Total", 40);
        Set(orders, "Function Name", QStringLiteral("Lunch"));
        orders.Post();
    };
    for (int i = 0; i < bookingCount; ++i) {
        // Fifty bookings in a row share a day, one for each room, and then the day moves on:
        // booking 50 is the first room on the second day.
        const int room = i % Rooms;
        const vbase::TDateTime day = FirstDay + i / Rooms;
        bookings.Append();
        Set(bookings, "Transaction Number", 100000 + i);
        Set(bookings, "Booking Number", i + 1);
        Set(bookings, "Room Short Name", Room(room));
        Set(bookings, "Function Date", vbase::Variant::FromDateTime(day));
        Set(bookings, "Time Start", Time(8));
        Set(bookings, "Time Client In", Time(8));
        Set(bookings, "Time Client Out", Time(10));
        Set(bookings, "Time End", Time(10));
        Set(bookings, "Booking Type", 1);
        Set(bookings, "Confirmed", true);
        Set(bookings, "Customer Number", 100 + room);
        bookings.Post();
        // The order repeats the booking's number, room, day and time, so the two agree and the
        // rebuild has nothing to add for it.
        order(i + 1, i + 1, room, day, 8);
    }
    // These orders continue the numbering, 20001 to 21000 in the larger run. They run from 14:00
    // to 16:00 and so do not overlap the morning bookings of the same room and day.
    for (int i = 0; i < unbooked; ++i)
        order(bookingCount + i + 1, 0, i % Rooms, FirstDay + i / Rooms, 14);
    transaction.Commit();
    vdb::Table counters(db, QStringLiteral("Counters.DB"));
    counters.Open();
    // The counter is set above the numbers used here, to 20001 after 20,000 bookings, so numbers
    // drawn from it do not repeat existing ones. An existing counter row is edited; otherwise one
    // is inserted.
    if (counters.Locate(QStringLiteral("Name"), QStringLiteral("Room Booking Number"), {.caseInsensitive = true})) {
        counters.Edit();
    } else {
        counters.Insert();
        Set(counters, "Name", QStringLiteral("Room Booking Number"));
    }
    Set(counters, "Value", bookingCount + 1);
    counters.Post();
}

// Gives the rebuild something to report its steps to without opening a window.
class CountingProgress final : public vrooms::RebuildProgress {
public:
    void Step() override { ++steps; }
    int steps = 0;
};

// Opens a table of its own, so the count comes from the database as it stands after the rebuild
// and not from an earlier cursor.
int RowCount(vdb::Database& db, const QString& file)
{
    vdb::Table table(db, file);
    table.Open();
    return table.RecordCount();
}

// The rebuild's floor through the SQLite C API alone, with the engine's pragmas: the bookings (as
// many as the rebuild had, the same times) read in date order from a table of their own, the four
// minute vectors of each room and day set in memory and each row written once, in one transaction.
class Floor final : public vbench::FloorFile {
public:
    // Creates the tables at once, so Fill and then Rebuild can follow on the same object. The
    // index has the order in which Rebuild reads, which spares SQLite a sort. The primary key
    // allows one vector row for each day and room.
    explicit Floor(const QString& path) : FloorFile(path)
    {
        Exec("CREATE TABLE bookings (number INTEGER, room TEXT, day REAL, client_in REAL, client_out REAL)");
        Exec("CREATE INDEX bookings_by_date ON bookings (day, client_in)");
        Exec("CREATE TABLE vectors (day REAL, room TEXT, numbers BLOB, customers BLOB, types BLOB, confirmed BLOB, "
             "PRIMARY KEY (day, room))");
    }

    // Writes the same rooms, days and times as the site's bookings; orders have no counterpart
    // here. One prepared statement is bound anew for each row, which SQLite allows only after a
    // reset, so it relies on Done to leave the statement ready.
    void Fill(int bookingCount)
    {
        Exec("BEGIN");
        sqlite3_stmt* insert = Prepare("INSERT INTO bookings VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < bookingCount; ++i) {
            const QByteArray room = Room(i % Rooms).toUtf8();
            sqlite3_bind_int(insert, 1, i + 1);
            // The text belongs to a variable of this loop round, so SQLite is told to make its own
            // copy.
            sqlite3_bind_text(insert, 2, room.constData(), int(room.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, FirstDay + i / Rooms);
            // Times are fractions of a day, so 8:00 is 8 / 24.
            sqlite3_bind_double(insert, 4, 8.0 / 24);
            sqlite3_bind_double(insert, 5, 10.0 / 24);
            Done(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }

    // Vector rows written.
    int Rebuild()
    {
        // One slot more than the minutes of a day, so that the minute at midnight at the end has a
        // place too.
        constexpr int Minutes = MinutesPerDay + 1;
        struct Vectors {
            std::vector<std::int32_t> numbers, customers, types, confirmed;
        };
        // The map sorts by day and then by room, the same order as the primary key, so the rows
        // are inserted in key order. It holds the vectors of all days until they are written.
        std::map<std::pair<double, std::string>, Vectors> days;
        Exec("BEGIN");
        // Clearing and writing share one transaction, so a rebuild replaces the old rows as a
        // whole.
        Exec("DELETE FROM vectors");
        sqlite3_stmt* read = Prepare("SELECT number, room, day, client_in, client_out FROM bookings "
                                     "ORDER BY day, client_in");
        while (sqlite3_step(read) == SQLITE_ROW) {
            // SQLite keeps the column's text valid only until the next step, so it is copied into
            // a string.
            const std::string room(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)));
            Vectors& v = days[{sqlite3_column_double(read, 2), room}];
            // Looking up a new day and room creates empty vectors, which are given their full
            // length of zeros here. A later booking for the same key finds them filled and adds
            // its minutes.
            if (v.numbers.empty())
                v = {std::vector<std::int32_t>(Minutes), std::vector<std::int32_t>(Minutes),
                     std::vector<std::int32_t>(Minutes), std::vector<std::int32_t>(Minutes)};
            // Adding a half before cutting off rounds to the nearest minute, as 8 / 24 has no
            // exact binary value. 8:00 gives 480 and 10:00 gives 600; the loop marks 480 to 599
            // and leaves minute 600 to a following booking.
            const int from = int(sqlite3_column_double(read, 3) * MinutesPerDay + 0.5);
            const int to = int(sqlite3_column_double(read, 4) * MinutesPerDay + 0.5);
            for (int m = from; m < to; ++m) {
                v.numbers[std::size_t(m)] = sqlite3_column_int(read, 0);
                // Constants are enough for these vectors, since each blob has the same length
                // whatever it holds.
                v.customers[std::size_t(m)] = 100;
                v.types[std::size_t(m)] = 0xFF;
                v.confirmed[std::size_t(m)] = 1;
            }
        }
        sqlite3_finalize(read);
        sqlite3_stmt* write = Prepare("INSERT INTO vectors VALUES (?, ?, ?, ?, ?, ?)");
        for (const auto& [key, v] : days) {
            sqlite3_bind_double(write, 1, key.first);
            // The map stays unchanged until the row has been written, so SQLite may use the key
            // and the vectors in place without copying them.
            sqlite3_bind_text(write, 2, key.second.c_str(), int(key.second.size()), SQLITE_STATIC);
            int column = 3;
            // The list must follow the column order of the table, as the blobs go to parameters 3
            // to 6. Each value takes 4 bytes, so a vector of 1,441 slots is 5,764 bytes.
            for (const std::vector<std::int32_t>* vector : {&v.numbers, &v.customers, &v.types, &v.confirmed})
                sqlite3_bind_blob(write, column++, vector->data(), int(vector->size() * 4), SQLITE_STATIC);
            Done(write);
        }
        sqlite3_finalize(write);
        Exec("COMMIT");
        return int(days.size());
    }
};

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Builds a fresh site, times the rebuild on it, then times the floor on as many bookings and
// prints both as one table row with their ratio.
void Run(int bookingCount, int unbooked)
{
    vbench::Site site;
    TMainDatabase& module = site.Module();
    TRoomBookSupportTables support(module);
    Fill(module.db(), bookingCount, unbooked);
    // Fill wrote through tables of its own, so the module's tables are refreshed to see the new
    // rows before the rebuild.
    module.Bookings.Refresh();
    module.Orders.Refresh();

    // Every question answered as the user who started the rebuild would.
    const vbase::Feedback previous = vbase::InstallFeedback({
        .inform = {},
        .busy = {},
        .ask =
            [](const vbase::Question& question) {
                // A question that offers nothing but Ok gets Ok, and any other gets Yes, so the
                // rebuild does not wait for a user.
                return question.choices == vbase::Choices::Ok ? vbase::Answer::Ok : vbase::Answer::Yes;
            },
        .error = {},
        .progress = {},
    });
    CountingProgress progress;
    const long before = vbench::PeakMemoryKb();
    // Keeps the filling of the site out of the peak, which then covers the rebuild alone.
    vbench::ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const vrooms::RebuildOutcome outcome = vrooms::RebuildRoomBook(progress);
    const double seconds = Seconds(timer);
    const long peak = vbench::PeakMemoryKb();
    // Puts back the feedback that was installed before, so the automatic answers last no longer
    // than the rebuild.
    vbase::InstallFeedback(previous);
    // A rebuild that stopped early would look fast; the message on stderr marks the row that
    // follows as no real result.
    if (outcome != vrooms::RebuildOutcome::Done)
        std::fprintf(stderr, "rebuild ended early (outcome %d)\n", int(outcome));

    Floor floor(QDir(site.Directory()).filePath(QStringLiteral("floor.sqlite")));
    floor.Fill(bookingCount);
    // Starts the timer anew after the floor's bookings are in place, so that only its rebuild is
    // measured.
    timer.start();
    const int floorRows = floor.Rebuild();
    const double floorSeconds = Seconds(timer);
    std::printf("| %d bookings and orders, %d unbooked orders | %.2f s | %.3f s | %.1fx | %ld MB | %ld MB | %d "
                "bookings, %d vector records (floor %d) |\n",
                bookingCount, unbooked, seconds, floorSeconds, seconds / floorSeconds, before / 1024, peak / 1024,
                RowCount(module.db(), QStringLiteral("RoomBook.DB")),
                RowCount(module.db(), module.BookVector.TableName()), floorRows);
    // Shows the finished row before the next, longer run starts, even when the output goes to a
    // file or pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Installed once, before the first site is built and rebuilt.
    InstallRoomBookHooks();
    std::printf("| room-book rebuild | Velmora | its floor | ratio | memory before | peak | rows |\n"
                "|---|---|---|---|---|---|---|\n");
    // 50 rooms for 31 days make 1,550 bookings, one for each room and day.
    Run(Rooms * 31, 0);
    Run(20000, 1000);
    return 0;
}
