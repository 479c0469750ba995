// Timing and peak memory of the room-book rebuild on a site of 50 rooms, 20,000 bookings each
// carried by an order, and 1,000 orders without a booking that the rebuild books.
#include "bench/BenchSite.h"
#include "bench/PeakMemory.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "rooms/engine/RoomBookHooks.h"
#include "rooms/engine/RoomBookRebuild.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int Rooms = 50;
constexpr int Bookings = 20000;
constexpr int Unbooked = 1000;
const vbase::TDateTime FirstDay = vbase::EncodeDate(2025, 1, 1);

QString Room(int i)
{
    return QStringLiteral("ROOM%1").arg(i, 2, 10, QLatin1Char('0'));
}

void Set(vdb::Table& table, const char* name, const vbase::Variant& value)
{
    table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
}

vbase::Variant Time(int hour)
{
    return vbase::Variant::FromDateTime(vbase::EncodeTime(hour, 0));
}

// Rooms, bookings and orders written past the rules in one transaction; no vectors, which the
// rebuild makes.
void Fill(vdb::Database& db)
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
    for (int i = 0; i < Bookings; ++i) {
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
        order(i + 1, i + 1, room, day, 8);
    }
    for (int i = 0; i < Unbooked; ++i)
        order(Bookings + i + 1, 0, i % Rooms, FirstDay + i / Rooms, 14);
    transaction.Commit();
    vdb::Table counters(db, QStringLiteral("Counters.DB"));
    counters.Open();
    if (counters.Locate(QStringLiteral("Name"), QStringLiteral("Room Booking Number"), {.caseInsensitive = true})) {
        counters.Edit();
    } else {
        counters.Insert();
        Set(counters, "Name", QStringLiteral("Room Booking Number"));
    }
    Set(counters, "Value", Bookings + 1);
    counters.Post();
}

class CountingProgress final : public vrooms::RebuildProgress {
public:
    void Step() override { ++steps; }
    int steps = 0;
};

int RowCount(vdb::Database& db, const QString& file)
{
    vdb::Table table(db, file);
    table.Open();
    return table.RecordCount();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallRoomBookHooks();
    vbench::Site site;
    TMainDatabase& module = site.Module();
    TRoomBookSupportTables support(module);
    Fill(module.db());
    module.Bookings.Refresh();
    module.Orders.Refresh();

    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::Yes); // proceed
    boxes.Answer(vui::ModalResult::Ok);  // complete
    CountingProgress progress;
    const long before = vbench::PeakMemoryKb();
    vbench::ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const vrooms::RebuildOutcome outcome = vrooms::RebuildRoomBook(progress);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const long peak = vbench::PeakMemoryKb();
    if (outcome != vrooms::RebuildOutcome::Done)
        std::fprintf(stderr, "rebuild ended early: %s\n", qPrintable(boxes.LastText()));
    std::printf(
        "| %d bookings and orders, %d unbooked orders | %.1f s | %ld MB | %ld MB | %d bookings, %d vector records |\n",
        Bookings, Unbooked, seconds, before / 1024, peak / 1024, RowCount(module.db(), QStringLiteral("RoomBook.DB")),
        RowCount(module.db(), module.BookVector.TableName()));
    return 0;
}
