/*
 * Keeps one lazily opened notes table for the whole program and changes notes in bulk by owner
 * number. Each bulk operation opens a local table, does its work there and ends by refreshing the
 * shared one, if that is open on the same database. Databases are told apart by address, so the
 * shared table must be released before it can be opened on another.
 */
#include "components/data/mxPostItNotes.h"

#include "components/data/mxTable.h"
#include "platform/db/Errors.h"
#include "components/data/FieldNames.h"

#include <memory>
#include <vector>

namespace {

const QString NotesFile = QStringLiteral("StickOnNotes.DB");
using vfields::OwnerTransactionNumber;

std::unique_ptr<moxTable>& SharedNotes()
{
    static std::unique_ptr<moxTable> table;
    return table;
}

// The work goes through a cursor of its own, so the shared table keeps its range and row; that
// table then sees the change.
void RefreshSharedNotes(const vdb::Database& database)
{
    moxTable* shared = SharedNotes().get();
    if (shared && shared->GetDatabase() == &database && shared->Active())
        shared->Refresh();
}

} // namespace

moxTable& NotesTable(vdb::Database& database)
{
    std::unique_ptr<moxTable>& shared = SharedNotes();
    if (shared && shared->GetDatabase() != &database)
        throw vdb::DatabaseError(QStringLiteral("The stick-on notes table is open on another database."));
    if (!shared) {
        // Moved into the shared pointer only after Open succeeds; if that throws, the pointer
        // stays null and the next call starts afresh.
        auto table = std::make_unique<moxTable>(database, NotesFile);
        table->SetIndexName(QStringLiteral("by Desc Owner and Date"));
        table->Open();
        shared = std::move(table);
    }
    return *shared;
}

void ReleaseNotesTable()
{
    SharedNotes().reset();
}

void DeleteNotesOfOwner(vdb::Database& database, int ownerTransactionNumber)
{
    moxTable notes(database, NotesFile);
    notes.Open();
    // Each pass searches again after a delete, and the loop ends when no note of the owner is
    // found.
    while (notes.Locate(OwnerTransactionNumber, ownerTransactionNumber))
        notes.Delete();
    RefreshSharedNotes(database);
}

void ReassignNotes(vdb::Database& database, int oldOwnerTransactionNumber, int newOwnerTransactionNumber,
                   const QString& newOwnerTable)
{
    moxTable notes(database, NotesFile);
    notes.SetIndexName(QStringLiteral("by Desc Owner and Date"));
    notes.Open();
    notes.SetRange({oldOwnerTransactionNumber}, {oldOwnerTransactionNumber});
    // Collected first: a note moved to the same owner must not come round again.
    std::vector<vdb::Bookmark> moving;
    for (notes.First(); !notes.Eof(); notes.Next())
        moving.push_back(notes.GetBookmark());
    // The range is lifted before the edits, since a new owner number takes a note out of it.
    notes.CancelRange();
    for (const vdb::Bookmark& note : moving) {
        if (!notes.BookmarkValid(note))
            continue;
        notes.GotoBookmark(note);
        notes.Edit();
        notes.FieldByName(OwnerTransactionNumber).SetAsInteger(newOwnerTransactionNumber);
        notes.FieldByName(QStringLiteral("Owner Table")).SetAsString(newOwnerTable);
        notes.Post();
    }
    RefreshSharedNotes(database);
}
