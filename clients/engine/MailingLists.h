#pragma once

#include "clients/engine/MailingListCodes.h"
#include "components/data/mxTable.h"

#include <QString>

class TMainDatabase;

namespace vdb {
class Database;
class Table;
} // namespace vdb

namespace vclients {

// The status texts of a rebuild, in the order they are shown.
inline const QString ReleasingEntriesText = QStringLiteral("Releasing old entries . . .");
inline const QString SelectingEntriesText = QStringLiteral("Selecting qualified entries . . .");
inline const QString AddingClientsText = QStringLiteral("Adding qualified clients to list . . .");
inline const QString RemovingListText = QStringLiteral("Removing mailing list . . .");

// The rules of the mailing lists other than list 0: rebuilding a list from the criteria of its
// definition, deleting a list, adding a member. Each change of several rows is one transaction, so
// a failure leaves the list as it was, and raises.
class MailingLists final {
public:
    explicit MailingLists(TMainDatabase& module);

    // "MailingListDefinitions.db", and the members ("MailingListEntries.DB" by "by Company Name")
    // whose posts run the central rules of the entries.
    moxTable Definitions;
    moxTable Members;
    MailingListCodes Codes;

    // Replaces the members of the list by the clients that meet its definition's criteria and
    // writes "Last Updated" (today); the number of members. A client whose "No Mail" is true is
    // left out. Refused for list 0 and for a list without a definition.
    int Rebuild(int listNumber);
    // Deletes the list's members and definition, then frees its code (FreeListCode); the code the
    // walk ended at. Nothing for list 0 or a free code (returns the code).
    int Delete(int listNumber);
    int MemberCount(int listNumber);

private:
    TMainDatabase& m_module;
};

// Whether the client is on the list, read afresh from the file: another user may have put the
// client on it since the window last looked.
bool IsOnMailingList(vdb::Database& database, int customerNumber, int listNumber);
// Puts the client (a row of "ClientList.DB") on the list through the members table given, as an
// active entry; false, with nothing written, when the client is on the list already.
bool AddToMailingList(moxTable& members, const vdb::Table& client, int listNumber);

} // namespace vclients
