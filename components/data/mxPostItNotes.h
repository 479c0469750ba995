#pragma once

#include <QString>

namespace vdb {
class Database;
}
class moxTable;

// The program's one table on "StickOnNotes.DB", index "by Desc Owner and Date", through which
// the toolbars show and open the notes of their records. Made in the given database at the first
// call and kept until ReleaseNotesTable; raises DatabaseError when asked for another database.
moxTable& NotesTable(vdb::Database& database);
// Frees the shared notes table: at the end of the program, and before its database is closed.
void ReleaseNotesTable();

// Deletes every note whose "Owner Transaction Number" is the owner's, whatever its "Owner Table".
void DeleteNotesOfOwner(vdb::Database& database, int ownerTransactionNumber);
// Moves every note of the old owner to the new one (its number and table file name); each note is
// moved once and posted, so its modification stamps change. Errors reach the caller.
void ReassignNotes(vdb::Database& database, int oldOwnerTransactionNumber, int newOwnerTransactionNumber,
                   const QString& newOwnerTable);
