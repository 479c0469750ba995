/*
 * Rebuilds, deletes and counts the members of a mailing list and puts single clients on one.
 * Rebuild reads the criteria from the list's definition, gathers qualifying customers from the
 * quote and order registers, then walks the client table and joins those that pass. Delete runs
 * inside Codes.Change, so the list's rows and its number go under the same lock. Definitions and
 * Members are shared by the methods, which move their position and range, so a caller can't count
 * on either staying put.
 */
#include "clients/engine/MailingLists.h"

#include "clients/engine/ClientMailingLists.h"
#include "clients/engine/MailingListCriteria.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <optional>
#include <set>

namespace vclients {

namespace {

const QString ListNumber = QStringLiteral("List Number");
const QString MailingList = QStringLiteral("Mailing List");
const QString MembersFile = QStringLiteral("MailingListEntries.DB");
const QString ByCompanyName = QStringLiteral("by Company Name");

// The status text is cleared however the work ends.
class StatusText final {
public:
    StatusText() = default;
    ~StatusText() { ShowStatusMessage(QString()); }
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;
    void Show(const QString& text) { ShowStatusMessage(text); }
};

// Works by SQL, past the Members table object, which has to be refreshed before it is read again.
void DeleteMembers(vdb::Database& database, int listNumber)
{
    vdb::Query query(database);
    query.SetSql(QStringLiteral("DELETE FROM \"MailingListEntries\" WHERE \"Mailing List\" = :List"));
    query.SetParam(QStringLiteral("List"), listNumber);
    query.ExecSql();
}

// The customers of the criteria table that meet its criteria; none when they are not applied.
std::optional<std::set<int>> RegisterCustomers(vdb::Database& database, const QString& fileName, bool applied,
                                               const QByteArray& limits, const QString& criteriaName)
{
    // No value and an empty set differ: no value means the register has no say, while an empty set
    // means its criteria were applied and nobody met them.
    if (!applied)
        return std::nullopt;
    vdb::Table rows(database, fileName);
    // Set before the criteria are applied, because their range is laid on the key fields of the
    // current index.
    rows.SetIndexName(QStringLiteral("by Customer and Date"));
    rows.Open();
    return QualifyingCustomers(rows, limits, criteriaName);
}

} // namespace

MailingLists::MailingLists(TMainDatabase& module)
    : Definitions(module.db(), QStringLiteral("MailingListDefinitions.db")),
      Members(module.db(), MembersFile),
      Codes(module),
      m_module(module)
{
    // The ranges set below give a list number alone, so they rest on this index beginning with the
    // list number.
    Members.SetIndexName(ByCompanyName);
    Members.SetMonitor(&module.MailingLists);
    Definitions.Open();
    Members.Open();
}

int MailingLists::MemberCount(int listNumber)
{
    // The old range is lifted and the rows are read afresh before the new range is set. Members
    // stays restricted to this list afterwards.
    Members.CancelRange();
    Members.Refresh();
    Members.SetRange({listNumber}, {listNumber});
    return Members.RecordCount();
}

int MailingLists::Rebuild(int listNumber)
{
    if (listNumber <= EveryoneMailingList)
        throw velmoraException(QStringLiteral("You cannot edit the Everyone list."));
    vdb::Database& database = m_module.db();
    Definitions.Refresh();
    if (!Definitions.Locate(ListNumber, listNumber))
        throw velmoraException(
            QStringLiteral("Mailing list %1 has no definition to select its clients by.").arg(listNumber));
    // Builds field names such as "Use Quote Limits" and, below, "Quote Limits". Both helpers read
    // the current row of Definitions, so it must stay on the row just located.
    const auto applied = [this](const char* group) {
        return Definitions.FieldByName(QStringLiteral("Use %1 Limits").arg(QLatin1String(group))).AsBoolean();
    };
    const auto limits = [this](const char* group) {
        return Definitions.FieldByName(QStringLiteral("%1 Limits").arg(QLatin1String(group))).AsBytes();
    };

    // Declared before the transaction and so destroyed after it: the text is cleared once the
    // transaction has ended.
    StatusText status;
    vdb::Transaction transaction(database);
    status.Show(ReleasingEntriesText);
    DeleteMembers(database, listNumber);

    status.Show(SelectingEntriesText);
    const std::optional<std::set<int>> quoteCustomers =
        RegisterCustomers(database, QStringLiteral("QuoteHeadersRegister.DB"), applied("Quote"), limits("Quote"),
                          QStringLiteral("Quote Selection Criteria"));
    const std::optional<std::set<int>> orderCustomers =
        RegisterCustomers(database, QStringLiteral("OrderHeadersRegister.DB"), applied("Order"), limits("Order"),
                          QStringLiteral("Order Selection Criteria"));
    vdb::Table clients(database, QStringLiteral("ClientList.DB"));
    clients.Open();
    // Lives as long as the walk below needs the restriction, and is declared after the table so
    // that it is destroyed before it.
    std::optional<AppliedCriteria> clientCriteria;
    if (applied("Client"))
        clientCriteria.emplace(clients, limits("Client"), QStringLiteral("Client Selection Criteria"));

    status.Show(AddingClientsText);
    // A client another user put on the list since the old members went stays once.
    std::set<int> onList;
    Members.CancelRange();
    Members.Refresh();
    Members.SetRange({listNumber}, {listNumber});
    for (Members.First(); !Members.Eof(); Members.Next())
        onList.insert(Members.FieldByName(vfields::CustomerNumber).AsInteger());
    const vdb::Field& noMail = clients.FieldByName(QStringLiteral("No Mail"));
    const vdb::Field& customer = clients.FieldByName(vfields::CustomerNumber);
    // The two registers widen each other, while the client criteria narrow the walk itself. With
    // quote customers 3 and 5 and order customers 5 and 8, clients 3, 5 and 8 pass if the client
    // criteria let them through; with neither register applied, each client in the walk passes.
    const bool byRegisters = quoteCustomers || orderCustomers;
    for (clients.First(); !clients.Eof(); clients.Next()) {
        if (noMail.AsBoolean())
            continue;
        const int number = customer.AsInteger();
        if (byRegisters && !(quoteCustomers && quoteCustomers->contains(number)) &&
            !(orderCustomers && orderCustomers->contains(number)))
            continue;
        // The insert reports whether the number was new, so a client already on the list is
        // counted but not joined again.
        if (onList.insert(number).second)
            JoinMailingList(Members, clients, listNumber);
    }

    // Definitions is still on the row located at the start, and its date belongs to the same
    // transaction as the members.
    Definitions.Edit();
    Definitions.FieldByName(QStringLiteral("Last Updated")).SetAsDateTime(vbase::Clock::Today());
    Definitions.Post();
    transaction.Commit();
    return static_cast<int>(onList.size());
}

int MailingLists::Delete(int listNumber)
{
    int reached = listNumber;
    Codes.Change([&](moxCodeList& lists) {
        if (listNumber <= EveryoneMailingList || !IsListInUse(lists, listNumber))
            return;
        StatusText status;
        status.Show(RemovingListText);
        vdb::Database& database = m_module.db();
        {
            // Commits before the number is freed below. If the deletion throws, the code list is
            // not saved, and the number can't pass to a new list while old members remain.
            vdb::Transaction transaction(database);
            DeleteMembers(database, listNumber);
            Definitions.Refresh();
            if (Definitions.Locate(ListNumber, listNumber))
                Definitions.Delete();
            transaction.Commit();
        }
        reached = FreeListCode(lists, listNumber);
    });
    // The members went by SQL, so both tables are read afresh. This happens after the lock is
    // released, and also when nothing was deleted.
    Members.Refresh();
    Definitions.Refresh();
    return reached;
}

bool IsOnMailingList(vdb::Database& database, int customerNumber, int listNumber)
{
    // A table object of its own leaves the range and position of the caller's members table alone.
    // The key values go in the order customer, list.
    vdb::Table entries(database, MembersFile);
    entries.Open();
    return entries.FindKey({customerNumber, listNumber});
}

bool AddToMailingList(moxTable& members, const vdb::Table& client, int listNumber)
{
    if (IsOnMailingList(*members.GetDatabase(), client.FieldByName(vfields::CustomerNumber).AsInteger(), listNumber))
        return false;
    JoinMailingList(members, client, listNumber);
    return true;
}

} // namespace vclients
