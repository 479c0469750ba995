#pragma once

#include <QString>

#include <functional>
#include <memory>

class TMainDatabase;
class moxCodeList;
class moxTable;

namespace vdb {
class Table;
}

// Applies the member file of the outside membership product to the client list, through the
// central tables of the running module (MainDatabase()), so that the central client rules apply.
// A missing file is told in an error box and nothing else happens. A format other than 0, and a
// file that cannot be opened for this program alone, raise velmoraException to the caller with no
// client changed. Each line is applied in one transaction: a failure ends the run with "TALLIS
// Client import failed." and the line and reason, the failing line leaves nothing of itself, lines
// applied before it stay applied and the file stays for the next start. The file is deleted only after every line was
// applied. Shows its progress through the installed vclients::ImportProgress while it runs.
void ImportClientUpdates(int fileFormat, const QString& fileName);

namespace vclients {

// What shows a running member-file import and lets the user stop it (the program's status window,
// which also keeps the other windows alive between lines).
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // The file has been read: lineCount lines follow.
    virtual void Start(int lineCount) = 0;
    // One more line was applied.
    virtual void LineApplied() = 0;
    // The user asked the run to stop after the current line.
    virtual bool StopRequested() const = 0;
};

// Made as a run of the file begins and gone when it ends.
using ImportProgressDisplay = std::function<std::unique_ptr<ImportProgress>(const QString& fileName)>;
// The windows side installs its status window; without one a run shows nothing and is never
// stopped by the user.
void SetImportProgressDisplay(ImportProgressDisplay display);

} // namespace vclients

// One name record: the member's client is found by its "External Customer Id", or made (price list
// membersPriceList), and takes the member's name, contact and address; action "D" removes it.
void ImportNameRecord(TMainDatabase& module, const QString& line, int membersPriceList);
// One misc record: phone numbers, e-mail address, user key, balance, hold and member class of a
// client made by an earlier name record; action "D" removes it.
void ImportMiscRecord(TMainDatabase& module, const QString& line);
// Deletes every client without history, also clients entered by hand.
void RemoveClientsWithoutHistory(TMainDatabase& module);

// True when the client's "Customer Number" stands in none of the order, quote, group, room-book,
// sales-credit, deposit and invoice registers, its balance is zero, nothing blocks its void (live
// orders, quotes, groups, future bookings, A/R journal or batch entries) and it has no contacts.
bool ClientHasNoHistory(TMainDatabase& module, moxTable& client);
// Deletes the client with every row of its own (phones, mailing-list entries, contacts,
// year-to-date sales, stick-on notes) in one transaction, without the void check: the client table
// need not stand on the client afterwards.
void DeleteClientWithOwnedRows(TMainDatabase& module, moxTable& client);

// The code of the entry with that description (letter case ignored), appended at the list's next
// free code when missing. Raises velmoraException when the list has no room left.
int EnsureCodeListEntry(moxCodeList& list, const QString& description);
