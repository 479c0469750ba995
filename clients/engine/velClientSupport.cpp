/*
 * Decides whether a client may be deleted, and deletes it together with the rows it owns. The work
 * runs over the sub-tables of TcsFiles, which LinkedSubTables ties to the current client row for
 * one call: BlockingRows reads those that forbid the void, and DeleteLinkedRows empties those that
 * go with the client. VoidClient asks first, records the client in g_answered and then deletes the
 * row, so that a CanVoidClient call made during that delete removes the owned rows without asking
 * again. A TcsFiles object must exist by then, because both functions reach it through
 * RequireCsFiles.
 */
#include "clients/engine/velClientSupport.h"

#include "clients/engine/velClientSupportFiles.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Abort.h"
#include "platform/base/DateTime.h"
#include "platform/base/Feedback.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"

#include <algorithm>
#include <stdexcept>

namespace {

using vfields::CustomerNumber;
using vfields::TransactionNumber;

// The client whose questions VoidClient has had answered, while it deletes it.
struct AnsweredVoid {
    // Database and number are compared together, since the same transaction number can occur in
    // another database.
    const vdb::Database* database = nullptr;
    int transactionNumber = 0;
};
AnsweredVoid g_answered;

moxTable& ClientTable(vdb::Table& clients)
{
    // A table of another type is a mistake of the caller, so it raises logic_error; returning
    // false would look like a refused void.
    auto* table = dynamic_cast<moxTable*>(&clients);
    if (!table)
        throw std::logic_error("The void check needs the client's moxTable.");
    return *table;
}

void Inform(const QString& text)
{
    vbase::Ask(text, vbase::NoticeKind::Information, vbase::Choices::Ok);
}

bool HasNonZeroBalance(const vdb::Table& client)
{
    // A null balance counts as zero, so a client with no balance stored passes this test.
    const vdb::Field& balance = client.FieldByName(QStringLiteral("Account Balance"));
    return !balance.IsNull() && balance.AsCurrency() != vbase::Currency();
}

// The sub-tables linked to the client and open for one call; closed and unlinked however it ends.
class LinkedSubTables final {
public:
    LinkedSubTables(TcsFiles& files, moxTable& client) : m_files(files)
    {
        // A constructor left by an exception runs no destructor.
        const vbase::OnFailure release([this] { Release(); });
        // The list has csHOrders ahead of csHOrderDetails, so the order headers are already open
        // when the detail lines are relinked to them.
        for (const TcsFiles::SubTable& sub : files.SubTables()) {
            if (!TcsFiles::NamesTable(*sub.table))
                continue;
            // csHOrderDetails already hangs on csHOrders and keeps that owner. Only tables linked
            // here enter m_linked, so Release undoes no link that was there before.
            if (!sub.table->LinkOwner()) {
                sub.table->SetLinkOwner(&client);
                m_linked.push_back(sub.table);
            }
            sub.table->Open();
            sub.table->Relink();
        }
    }
    ~LinkedSubTables() { Release(); }
    LinkedSubTables(const LinkedSubTables&) = delete;
    LinkedSubTables& operator=(const LinkedSubTables&) = delete;

private:
    void Release() noexcept
    {
        for (const TcsFiles::SubTable& sub : m_files.SubTables()) {
            if (!TcsFiles::NamesTable(*sub.table))
                continue;
            // Release is noexcept and may run while another exception is under way, so a failed
            // close is swallowed and the remaining tables are still closed and unlinked.
            try {
                sub.table->Close();
            } catch (...) {
            }
        }
        for (moxSubTable* table : m_linked) {
            // The field names are read before the owner is cleared and put back afterwards, so the
            // next LinkedSubTables finds the link fields the TcsFiles constructor set.
            const QString fields = table->LinkOwnerFields();
            table->SetLinkOwner(nullptr);
            table->SetLinkOwnerFields(fields);
        }
        m_linked.clear();
    }

    TcsFiles& m_files;
    std::vector<moxSubTable*> m_linked;
};

bool HasFutureBooking(moxSubTable& bookings)
{
    // A booking dated today still holds the client: with today at 45000, a function date of 45000
    // blocks and 44999 does not.
    const double today = vbase::Clock::Today();
    for (bookings.First(); !bookings.Eof(); bookings.Next()) {
        if (bookings.FieldByName(QStringLiteral("Function Date")).AsDateTime() >= today)
            return true;
    }
    return false;
}

// ", Pending Orders (Contracts), Groups" and so on, in the order the refusal names them.
QString BlockingRows(TcsFiles& files)
{
    QString held;
    for (moxSubTable* table :
         {&files.csOrders, &files.csQuotes, &files.csGroups, &files.csBookings, &files.csARJournal, &files.csARBatch}) {
        // The search finds an entry for each of these six tables, and each has a blocks text. A
        // table added to this list needs both, as the result is used unchecked.
        const auto sub = std::find_if(files.SubTables().begin(), files.SubTables().end(),
                                      [&](const TcsFiles::SubTable& s) { return s.table == table; });
        // Past bookings are history the room book keeps; only those to come hold the client.
        const bool blocks = table == &files.csBookings ? HasFutureBooking(*table) : !table->IsEmpty();
        if (blocks)
            held += QStringLiteral(", ") + QString::fromLatin1(sub->blocks);
    }
    return held;
}

void DeleteAll(moxTable& table)
{
    // Returning to the first row after each delete avoids relying on where Delete leaves the
    // cursor. The table must be limited to its owner's rows beforehand, because the loop runs
    // until nothing is left in view.
    for (table.First(); !table.IsEmpty(); table.First())
        table.Delete();
}

// Each header takes its detail lines first, so no line is left without its order or credit.
void DeleteHeadersWithLines(moxSubTable& headers, moxSubTable& lines)
{
    // The detail lines normally hang on the order headers and are moved to the credit headers when
    // those are emptied. The old link is therefore kept and restored both on failure and at the
    // normal end.
    moxSubTable* const owner = static_cast<moxSubTable*>(lines.LinkOwner());
    const QString fields = lines.LinkOwnerFields();
    lines.SetLinkOwner(&headers);
    const vbase::OnFailure relink([&] {
        lines.SetLinkOwner(owner);
        lines.SetLinkOwnerFields(fields);
    });
    for (headers.First(); !headers.IsEmpty(); headers.First()) {
        // Narrows the lines to the header that is now first; the previous header is already gone.
        lines.Relink();
        DeleteAll(lines);
        headers.Delete();
    }
    lines.SetLinkOwner(owner);
    lines.SetLinkOwnerFields(fields);
}

void DeleteLinkedRows(TcsFiles& files)
{
    for (const TcsFiles::SubTable& sub : files.SubTables()) {
        // Detail lines are skipped because they go under their headers below. Groups carry tag 1
        // as well as a blocks text, so a caller that skips the void check deletes the client's
        // groups too.
        if (sub.tag != 1 || !sub.table->Active() || !sub.table->LinkOwner() || sub.table == &files.csHOrderDetails)
            continue;
        if (sub.table == &files.csHOrders || sub.table == &files.csSCredits)
            DeleteHeadersWithLines(*sub.table, files.csHOrderDetails);
        else
            DeleteAll(*sub.table);
    }
}

void DeleteOwnRowsInTransaction(TcsFiles& files, moxTable& client)
{
    vdb::Transaction transaction(*client.GetDatabase());
    DeleteOwnedClientRows(files, client);
    transaction.Commit();
}

QString VoidQuestion(const vdb::Table& clients)
{
    // If a field cannot be read, the user still gets a question, only without number and name.
    try {
        return QStringLiteral("Void client #") + clients.FieldByName(CustomerNumber).AsString() + QStringLiteral(", ") +
               ReverseBackslashParts(clients.FieldByName(QStringLiteral("Company Name")).AsString()) +
               QStringLiteral("?  NOTE: voiding this client will remove their contract, and other history.");
    } catch (const std::exception&) {
        return QStringLiteral("Void selected client?");
    }
}

// The questions of the void: true when the user said Yes and nothing blocks the void.
bool AskVoidClient(moxTable& client)
{
    if (HasNonZeroBalance(client)) {
        Inform(QStringLiteral("Client #") + client.FieldByName(CustomerNumber).AsString() +
               QStringLiteral(" has a non-zero account balance, cannot void/remove."));
        return false;
    }
    QString held;
    {
        // This inner block ends the busy state and closes the sub-tables before the question
        // opens, so nothing stays linked while the user decides.
        const vbase::BusyScope busy;
        const LinkedSubTables linked(RequireCsFiles(), client);
        client.RefreshControls();
        held = BlockingRows(RequireCsFiles());
    }
    // The question comes before the refusal even when held is already filled: a client with open
    // quotes is asked about first, and only a Yes brings the reason. No and Cancel both end here.
    if (!vbase::Confirm(VoidQuestion(client), vbase::Choices::YesNoCancel))
        return false;
    if (held.isEmpty())
        return true;
    // Dropping one character removes the leading comma and keeps the space, so ", Groups" becomes
    // "Warning: Client has Groups. You cannot remove them."
    Inform(QStringLiteral("Warning: Client has") + held.mid(1) + QStringLiteral(". You cannot remove them."));
    return false;
}

bool IsAnswered(const moxTable& client)
{
    return g_answered.database == client.GetDatabase() &&
           g_answered.transactionNumber == client.FieldByName(TransactionNumber).AsInteger();
}

} // namespace

void UseCentralClientRules(moxTable& clients, TMainDatabase& module)
{
    moxTable& central = module.Clients;
    clients.SetMonitor(&central);
}

bool ClientHasBusiness(TcsFiles& files, moxTable& client)
{
    // Testing the balance first spares opening the sub-tables for a client that is held anyway.
    if (HasNonZeroBalance(client))
        return true;
    const LinkedSubTables linked(files, client);
    return !BlockingRows(files).isEmpty();
}

void DeleteOwnedClientRows(TcsFiles& files, moxTable& client)
{
    const vbase::BusyScope busy;
    // The link follows the client table's current row, so that table must stand on the client
    // whose rows are to go.
    const LinkedSubTables linked(files, client);
    DeleteLinkedRows(files);
}

bool CanVoidClient(vdb::Table& clients)
{
    moxTable& client = ClientTable(clients);
    // The answered test comes first, so no dialog opens while VoidClient holds its transaction.
    if (!IsAnswered(client) && !AskVoidClient(client))
        return false;
    DeleteOwnRowsInTransaction(RequireCsFiles(), client);
    return true;
}

bool VoidClient(moxTable& clients)
{
    if (!AskVoidClient(clients))
        return false;
    // The earlier value is put back on each way out below, so an answer given for this client does
    // not cover a later void.
    const AnsweredVoid before = g_answered;
    g_answered = {clients.GetDatabase(), clients.FieldByName(TransactionNumber).AsInteger()};
    try {
        vdb::Transaction transaction(*clients.GetDatabase());
        clients.Delete();
        transaction.Commit();
    } catch (const vbase::Abort&) {
        // An Abort ends the void without an error box. The transaction has left its scope before a
        // handler runs, so the refresh reads the table after the rollback.
        g_answered = before;
        clients.Refresh();
        return false;
    } catch (const std::exception& error) {
        g_answered = before;
        clients.Refresh();
        vbase::ShowError(error);
        return false;
    }
    g_answered = before;
    return true;
}
