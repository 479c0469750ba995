#pragma once

class TMainDatabase;
class TcsFiles;
class moxTable;

namespace vdb {
class Table;
}

// A client table of a form: the central client table is its monitor, and its before-insert and
// before-edit go to the central rules too, which remember the values the after-post cascades need.
void UseCentralClientRules(moxTable& clients, TMainDatabase& module);

// Whether the client on which the client table (a moxTable) stands may be deleted; false once the
// user has been told why or has declined. A client with a non-zero account balance is refused;
// otherwise the user is asked, and a client who still has pending orders, open quotes, groups,
// future room bookings, A/R history or pending A/R entries is refused with the list. After Yes the
// client's own rows (phones, contacts, year-to-date sales, mailing-list entries, historical
// orders and open sales credits with their lines) are deleted in one transaction; the client row
// is the caller's. Inside VoidClient the questions have been answered and only the rows go.
bool CanVoidClient(vdb::Table& clients);

// Voids the client the table stands on: the questions first, with nothing written; then the
// client's own rows and the client row in one transaction, so a failure leaves everything, and is
// shown once the transaction is over. True when the client was deleted.
bool VoidClient(moxTable& clients);

// What the void check tests, without questions: true when the client has a non-zero balance or
// any row that blocks the void.
bool ClientHasBusiness(TcsFiles& files, moxTable& client);

// Deletes the client's own rows (those the void removes), inside the caller's transaction; the
// sub-tables are closed and unlinked afterwards, also after an error.
void DeleteOwnedClientRows(TcsFiles& files, moxTable& client);
