#pragma once

#include <QString>

class moxCodeList;

namespace vdb {
class Database;
}

// The rules of the room configuration windows, on the files of the database. Room short names are
// compared without regard to letter case everywhere.
namespace vrooms {

// The area whose rights guard rooms, seating styles, also-books and facilities: level 1 shows
// them, 2 changes them, 3 removes rooms.
inline const QString RoomsArea = QStringLiteral("Rooms");

// A pending booking, contract or quote names the room.
bool RoomInUse(vdb::Database& database, const QString& room);
// Deletes the room's also-books pairs in both directions, its seating capacities, its booking
// vectors and the room row itself, in one transaction: all or nothing.
void RemoveRoom(vdb::Database& database, const QString& room);
// Both pairs (room, other) and (other, room); false, with nothing written, for the room itself or
// a pair already listed.
bool AddAlsoBooks(vdb::Database& database, const QString& room, const QString& other);
// The pair and its reverse.
void RemoveAlsoBooks(vdb::Database& database, const QString& room, const QString& other);
// Every pair the room is part of, in either direction.
void RemoveAllAlsoBooks(vdb::Database& database, const QString& room);
bool HasSeatingStyle(vdb::Database& database, const QString& room, int style);
// The list's default style when the room lacks it, else the lowest code below the list's used
// entries that the room lacks; -1 when it has every one.
int FreeSeatingStyle(vdb::Database& database, const QString& room, moxCodeList& styles);

} // namespace vrooms
