// Time and peak memory of the room-book rebuild on a database of 50 rooms with 20,000 bookings,
// each carried by an order, and 1,000 orders without a booking in free windows.
#include "core/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "rooms/RoomBookRebuild.h"
#include "rooms/velRoomBookSupportTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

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

vbase::Variant At(int hour)
{
    return vbase::Variant::FromDateTime(vbase::EncodeTime(hour, 0));
}

void Fill(TMainDatabase& module)
{
    vdb::Transaction transaction(module.db());
    moxTable rooms(module.db(), module.Rooms.TableName());
    rooms.SetMonitor(&module.Rooms);
    rooms.Open();
    for (int i = 0; i < Rooms; ++i) {
        rooms.Insert();
        Set(rooms, "Room Short Name", Room(i));
        Set(rooms, "Include In Room Book", true);
        rooms.Post();
    }
    moxTable bookings(module.db(), module.Bookings.TableName());
    bookings.SetMonitor(&module.Bookings);
    bookings.Open();
    moxTable orders(module.db(), module.Orders.TableName());
    orders.SetMonitor(&module.Orders);
    orders.Open();
    for (int i = 0; i < Bookings + Unbooked; ++i) {
        const bool booked = i < Bookings;
        const int room = i % Rooms;
        const vbase::TDateTime day = FirstDay + (booked ? i : i - Bookings) / Rooms;
        const int hour = booked ? 8 : 15;
        if (booked) {
            bookings.Insert();
            Set(bookings, "Booking Number", i + 1);
            Set(bookings, "Room Short Name", Room(room));
            Set(bookings, "Function Date", vbase::Variant::FromDateTime(day));
            Set(bookings, "Time Start", At(hour));
            Set(bookings, "Time Client In", At(hour));
            Set(bookings, "Time Client Out", At(hour + 2));
            Set(bookings, "Time End", At(hour + 2));
            Set(bookings, "Booking Type", 1);
            Set(bookings, "Customer Number", 100 + room);
            bookings.Post();
        }
        orders.Insert();
        Set(orders, "Booking Number", booked ? i + 1 : 0);
        Set(orders, "Room Short Name", Room(room));
        Set(orders, "Function Date", vbase::Variant::FromDateTime(day));
        Set(orders, "Customer Number", 100 + room);
        Set(orders, "Start Time", At(hour));
        Set(orders, "Client In At", At(hour));
        Set(orders, "Client Out At", At(hour + 2));
        Set(orders, "End Time", At(hour + 2));
        orders.Post();
    }
    transaction.Commit();
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    vdb::AliasFile aliases(dir.filePath(QStringLiteral("aliases.ini")));
    aliases.SetAlias(QStringLiteral("Velmora"), dir.path());
    TMainDatabase module(aliases, QStringList{});
    TRoomBookSupportTables support(module);
    Fill(module);
    const long before = PeakKilobytes();

    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::Yes);
    boxes.Answer(vui::ModalResult::Ok);
    vrooms::RebuildProgress progress;
    QElapsedTimer timer;
    timer.start();
    const vrooms::RebuildOutcome outcome = vrooms::RebuildRoomBook(progress);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (outcome != vrooms::RebuildOutcome::Done)
        std::fprintf(stderr, "rebuild did not run: %s\n", qPrintable(boxes.LastText()));
    std::printf("| rebuild, %d bookings and %d orders (%d unbooked) | %.1f s | peak %ld MB (%ld MB before) |\n", Bookings,
                Bookings + Unbooked, Unbooked, seconds, PeakKilobytes() / 1024, before / 1024);
    return 0;
}
