/*
 * Answers and applies the room configuration rules directly on the database files: whether a room
 * is in use, its removal, its also-books pairs and its seating styles. Everything rests on two
 * helpers that open their own cursor and walk a file from first to last row, one deleting the rows
 * a test picks and the other stopping at the first match. An also-books relation is stored as two
 * rows, one in each direction, so the functions that add or remove it handle both.
 */
#include "rooms/engine/velRoomConfiguration.h"

#include "components/data/mxCodeList.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <functional>

namespace vrooms {

namespace {

const QString ShortName = QStringLiteral("Room Short Name");
const QString Owner = QStringLiteral("Owner Room Short Name");
const QString BooksOut = QStringLiteral("Books Out Room");
const QString AlsoBooksFile = QStringLiteral("RoomAlsoBooksList.db");

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Deletes every row of the file that the test picks.
void DeleteWhere(vdb::Database& database, const QString& file, const std::function<bool(const vdb::Table&)>& test)
{
    vdb::Table rows(database, file);
    rows.Open();
    rows.First();
    // Relies on Delete leaving the cursor on the following row, so it moves on only when nothing
    // was deleted. With rows A, B and C, deleting B puts C under the cursor; a further Next would
    // skip it untested.
    while (!rows.Eof()) {
        if (test(rows))
            rows.Delete();
        else
            rows.Next();
    }
}

bool AnyRow(vdb::Database& database, const QString& file, const std::function<bool(const vdb::Table&)>& test)
{
    vdb::Table rows(database, file);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next())
        if (test(rows))
            return true;
    return false;
}

// Tests one direction only: a row (A, B) does not answer for (B, A).
bool HasPair(vdb::Database& database, const QString& room, const QString& other)
{
    return AnyRow(database, AlsoBooksFile, [&](const vdb::Table& row) {
        return Same(row.FieldByName(Owner).AsString(), room) && Same(row.FieldByName(BooksOut).AsString(), other);
    });
}

} // namespace

// Any row naming the room counts, whatever its date or state.
bool RoomInUse(vdb::Database& database, const QString& room)
{
    for (const char* file : {"RoomBook.DB", "OrderHeaders.DB", "QuoteHeaders.DB"})
        if (AnyRow(database, QString::fromLatin1(file),
                   [&](const vdb::Table& row) { return Same(row.FieldByName(ShortName).AsString(), room); }))
            return true;
    return false;
}

// Does not ask whether the room is in use, so the caller has to check RoomInUse first.
void RemoveRoom(vdb::Database& database, const QString& room)
{
    const auto ofRoom = [&](const vdb::Table& row) { return Same(row.FieldByName(ShortName).AsString(), room); };
    vdb::Transaction transaction(database);
    // This file names rooms in two fields of its own, so it needs a different test from the files
    // below.
    DeleteWhere(database, AlsoBooksFile, [&](const vdb::Table& row) {
        return Same(row.FieldByName(Owner).AsString(), room) || Same(row.FieldByName(BooksOut).AsString(), room);
    });
    // RoomList.DB comes last, so the room's dependent rows go before the room itself.
    for (const char* file : {"RoomSeatingCapacities.DB", "RoomBookVectors.DB", "RoomList.DB"})
        DeleteWhere(database, QString::fromLatin1(file), ofRoom);
    transaction.Commit();
}

bool AddAlsoBooks(vdb::Database& database, const QString& room, const QString& other)
{
    // Blank names are refused, but accepted ones are stored untrimmed, just as passed.
    if (room.trimmed().isEmpty() || other.trimmed().isEmpty() || Same(room, other) || HasPair(database, room, other))
        return false;
    vdb::Transaction transaction(database);
    vdb::Table pairs(database, AlsoBooksFile);
    pairs.Open();
    for (const auto& [from, to] : {std::pair{room, other}, std::pair{other, room}}) {
        // The reverse row may already be there. If only (B, A) exists, adding A and B writes just
        // (A, B) and still returns true.
        if (HasPair(database, from, to))
            continue;
        pairs.Insert();
        pairs.FieldByName(Owner).SetAsString(from);
        pairs.FieldByName(BooksOut).SetAsString(to);
        pairs.Post();
    }
    transaction.Commit();
    return true;
}

void RemoveAlsoBooks(vdb::Database& database, const QString& room, const QString& other)
{
    vdb::Transaction transaction(database);
    DeleteWhere(database, AlsoBooksFile, [&](const vdb::Table& row) {
        const QString owner = row.FieldByName(Owner).AsString();
        const QString booksOut = row.FieldByName(BooksOut).AsString();
        return (Same(owner, room) && Same(booksOut, other)) || (Same(owner, other) && Same(booksOut, room));
    });
    transaction.Commit();
}

void RemoveAllAlsoBooks(vdb::Database& database, const QString& room)
{
    // Rows of other rooms that name this one go as well, so no one-sided pair is left behind.
    DeleteWhere(database, AlsoBooksFile, [&](const vdb::Table& row) {
        return Same(row.FieldByName(Owner).AsString(), room) || Same(row.FieldByName(BooksOut).AsString(), room);
    });
}

bool HasSeatingStyle(vdb::Database& database, const QString& room, int style)
{
    return AnyRow(database, QStringLiteral("RoomSeatingCapacities.DB"), [&](const vdb::Table& row) {
        return Same(row.FieldByName(ShortName).AsString(), room) &&
               row.FieldByName(QStringLiteral("Seating Style")).AsInteger() == style;
    });
}

// If the default is 2, the list has 4 used entries and the room already has styles 0 and 2, then 2
// and 0 are rejected and 1 is returned. Callers must test for -1 before storing the result. Each
// code tried costs a walk through the capacities file.
int FreeSeatingStyle(vdb::Database& database, const QString& room, moxCodeList& styles)
{
    if (const int preferred = styles.GetDefaultCode(); !HasSeatingStyle(database, room, preferred))
        return preferred;
    for (int code = 0; code < styles.UsedEntries(); ++code)
        if (!HasSeatingStyle(database, room, code))
            return code;
    return -1;
}

} // namespace vrooms
