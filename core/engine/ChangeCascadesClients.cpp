/*
 * Carries a client's changed number, company name and primary contact into the tables that refer
 * to the client. ClientsAfterPost first makes sure of the mailing list entry, then updates the
 * referring tables by SQL through the module's shared Query1, re-marks the room bookings and last
 * updates the contact names. The steps depend on this order, since some look for the old number
 * and others for the new one. Failures are shown to the user and not raised; a single failed step
 * is enough to keep the remembered values for the next save.
 */
#include "core/engine/ChangeCascades.h"

#include "core/engine/CascadeSupport.h"
#include "core/engine/SubsystemHooks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/base/Feedback.h"

#include <optional>

namespace vcore {

namespace {

const QString CustomerNumber = QStringLiteral("Customer Number");
const QString CompanyName = QStringLiteral("Company Name");
const QString PrimaryContact = QStringLiteral("Primary Contact");
const QString ContactName = QStringLiteral("Contact Name");
const QString MailingList = QStringLiteral("Mailing List");

// These indexes must match the order of the field names given to Cells below.
constexpr int NumberCell = 0;
constexpr int CompanyCell = 1;
constexpr int ContactCell = 3;
// In the cells above; cell 2 is not used.
const OldValueCells Cells({CustomerNumber, CompanyName, QString(), PrimaryContact});

// A table that refers to a client by number and keeps a copy of its company name (nullptr: none).
struct ClientReference {
    // The number field serves twice in the statement built from a row: it selects the records by
    // the old number and, on a renumbering, receives the new one.
    const char* table;
    const char* numberField;
    const char* nameField;
};

// RenameReferences recognises this table by comparing pointers, not text, so the list below has to
// use this constant and not a literal of its own.
constexpr const char* MailingListEntries = "MailingListEntries";

// In the order they are renamed. Orders, quotes and invoices refer to two clients each, so each
// pair of fields has its own statement.
constexpr ClientReference References[] = {
    {"AccountsReceivableBatch", "Customer Number", "Company Name"},
    {"AccountsReceivableJournal", "Customer Number", "Company Name"},
    {"ClientContacts", "Customer Number", nullptr},
    {"ClientYTDSales", "Customer Number", nullptr},
    {"DepositRegister", "Customer Number", "Company Name"},
    {"EventBarHeaders", "Customer Number", "Company Name"},
    {"EventBarHeadersRegister", "Customer Number", "Company Name"},
    {"GroupHeaders", "Customer Number", "Customer Company Name"},
    {"GroupHeadersHistory", "Customer Number", "Customer Company Name"},
    {"GroupHeadersRegister", "Customer Number", "Customer Company Name"},
    {"GuestListHosts", "Customer Number", nullptr},
    {"InvoiceRegister", "Invoice Customer Number", "Invoice Company Name"},
    {"InvoiceRegister", "Function Customer Number", "Function Company Name"},
    {MailingListEntries, "Customer Number", "Company Name"},
    {"OrderHeadersRegister", "Customer Number", "Customer Company Name"},
    {"OrderHeadersRegister", "Add Customer Number", "Add Company Name"},
    {"OrderHeadersHistory", "Customer Number", "Customer Company Name"},
    {"OrderHeadersHistory", "Add Customer Number", "Add Company Name"},
    {"OrderHeaders", "Customer Number", "Customer Company Name"},
    {"OrderHeaders", "Add Customer Number", "Add Company Name"},
    {"QuoteHeadersRegister", "Customer Number", "Customer Company Name"},
    {"QuoteHeadersRegister", "Add Customer Number", "Add Company Name"},
    {"QuoteHeaders", "Customer Number", "Customer Company Name"},
    {"QuoteHeaders", "Add Customer Number", "Add Company Name"},
    {"RoomBook", "Customer Number", "Company Name"},
    {"RoomBookRegister", "Customer Number", "Company Name"},
    {"RoomBookWaitList", "Customer Number", "Company Name"},
};

QString Quoted(const QString& name)
{
    // Table and field names such as Customer Number contain a space, which SQL accepts only inside
    // double quotes.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

struct ClientValues {
    vbase::Variant number;
    vbase::Variant company;
    vbase::Variant contact;

    static ClientValues Of(const vdb::Table& client)
    {
        return {client.FieldByName(CustomerNumber).AsVariant(), client.FieldByName(CompanyName).AsVariant(),
                client.FieldByName(PrimaryContact).AsVariant()};
    }
    static ClientValues Remembered(const moxTable& table)
    {
        return {table.OldValues[NumberCell], table.OldValues[CompanyCell], table.OldValues[ContactCell]};
    }
};

bool FirstSave(const vdb::Table& client)
{
    // The two stamps are equal on a client that has not been modified since it was created;
    // ClientsAfterPost then skips the updates of the referring tables.
    return client.FieldByName(QStringLiteral("Created On")).AsVariant() ==
           client.FieldByName(QStringLiteral("Last Modified On")).AsVariant();
}

// Every client stands on list 0; an entry still filed under the old number is renumbered later.
bool PutOnEveryoneList(moxTable& lists, const ClientValues& posted, const vbase::Variant& oldNumber)
{
    // Locate takes its values in the order of these names: the client number first, then the list
    // number.
    const QString keys = CustomerNumber + QLatin1Char(';') + MailingList;
    const TablePositionScope position(lists);
    try {
        lists.Refresh();
        // This runs before the references are renamed. If client 100 becomes 250, the entry is
        // still filed under 100; without this test a second one would be inserted for 250, and the
        // later renumbering would leave the client on the list twice.
        if (HoldsValue(oldNumber) && lists.Locate(keys, {oldNumber, 0}))
            return true;
        if (lists.Locate(keys, {posted.number, 0}))
            return true;
        lists.Insert();
        lists.FieldByName(CustomerNumber).SetAsVariant(posted.number);
        lists.FieldByName(MailingList).SetAsInteger(0);
        lists.FieldByName(CompanyName).SetAsVariant(posted.company);
        lists.FieldByName(ContactName).SetAsVariant(posted.contact);
        lists.Post();
        return true;
    } catch (const std::exception& error) {
        // Before the position goes back, which would post the half-written entry again.
        if (lists.Editing())
            lists.Cancel();
        vbase::ShowError(error, QStringLiteral("Unable to add to Everyone mailing list. Error \""), QStringLiteral("\""));
        // The caller goes on with the other updates after this, but keeps the old values.
        return false;
    }
}

// One statement per reference, each reported on its own when it fails; true when all ran.
bool RenameReferences(TMainDatabase& module, const ClientValues& posted, const vbase::Variant& oldNumber,
                      bool numberChanged, bool companyChanged)
{
    // The query is shared with the rest of the module, so each statement sets its text and
    // parameters afresh.
    vdb::Query& query = module.Query1();
    bool done = true;
    for (const ClientReference& reference : References) {
        const bool mailingList = reference.table == MailingListEntries;
        QStringList assignments;
        if (numberChanged)
            assignments << Quoted(QString::fromLatin1(reference.numberField)) + QStringLiteral(" = :NewNumber");
        // A table without a name copy gets no assignment when only the company name changed, and
        // the empty list then skips its statement.
        if (companyChanged && reference.nameField)
            assignments << Quoted(QString::fromLatin1(reference.nameField)) + QStringLiteral(" = :NewName");
        // The contact travels in this statement because it may also change the number, after which
        // UpdateContactNames, which looks for the old number, would no longer find the entries.
        if (mailingList && !IsBlank(posted.contact))
            assignments << Quoted(ContactName) + QStringLiteral(" = :NewContact");
        if (assignments.isEmpty())
            continue;
        // For RoomBook and a new number alone this gives UPDATE "RoomBook" SET "Customer Number" =
        // :NewNumber WHERE "Customer Number" = :OldNumber.
        query.SetSql(QStringLiteral("UPDATE ") + Quoted(QString::fromLatin1(reference.table)) +
                     QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                     Quoted(QString::fromLatin1(reference.numberField)) + QStringLiteral(" = :OldNumber"));
        // The set of parameters differs from one reference to the next, so those of the previous
        // statement are dropped. The conditions below repeat the ones above, which gives each
        // placeholder in the text its value.
        query.ClearParams();
        if (numberChanged)
            query.SetParam(QStringLiteral("NewNumber"), posted.number);
        if (companyChanged && reference.nameField)
            query.SetParam(QStringLiteral("NewName"), posted.company);
        if (mailingList && !IsBlank(posted.contact))
            query.SetParam(QStringLiteral("NewContact"), posted.contact);
        query.SetParam(QStringLiteral("OldNumber"), oldNumber);
        // The call stands left of the && so that it runs even after an earlier statement has
        // failed.
        done = module.ExecUpdateQuery() && done;
    }
    return done;
}

// The minute vectors of the room book carry client numbers too.
void RemarkBookingsOf(moxTable& bookings, const vbase::Variant& number)
{
    // Declared before the index scope and therefore released after it: the index goes back first,
    // then the position.
    const TablePositionScope position(bookings);
    const IndexScope index(bookings, QStringLiteral("by Customer Number"));
    // The bookings were renumbered by SQL and not through this table, so it has to be read again
    // before the new number can be found in it.
    bookings.Refresh();
    bookings.SetRange({number}, {number});
    for (bookings.First(); !bookings.Eof(); bookings.Next())
        RoomBook().RemarkBooking(bookings);
}

bool UpdateContactNames(TMainDatabase& module, const ClientValues& posted, const vbase::Variant& oldNumber)
{
    vdb::Query& query = module.Query1();
    // Reaches the client's entries on every mailing list, not just on list 0.
    query.SetSql(QStringLiteral("UPDATE \"MailingListEntries\" SET \"Contact Name\" = :NewContact "
                                "WHERE \"Customer Number\" = :OldNumber"));
    query.ClearParams();
    query.SetParam(QStringLiteral("NewContact"), posted.contact);
    query.SetParam(QStringLiteral("OldNumber"), oldNumber);
    return module.ExecUpdateQuery();
}

} // namespace

void ChangeCascades::ClientsBeforeEdit(vdb::Table& dataSet)
{
    // After the post the fields hold the new values, so this is the last chance to note the old
    // ones.
    Cells.Capture(dataSet);
}

void ChangeCascades::ClientsBeforeInsert(vdb::Table& dataSet)
{
    // Without this, a new client could be compared with the values of the client edited before it.
    Cells.Clear(dataSet);
}

void ChangeCascades::ClientsAfterPost(vdb::Table& sender)
{
    auto* table = dynamic_cast<moxTable*>(&sender);
    if (!table)
        return;
    // Empty means that nothing escaped the steps below; a value, even an empty text, means that
    // the closing notice is due.
    std::optional<QString> lostRelations;
    bool done = true;
    ClientValues posted;
    {
        // The block ends the busy state before the closing notice waits for an answer.
        const vbase::BusyScope hourGlass;
        try {
            posted = ClientValues::Of(sender);
            const ClientValues old = ClientValues::Remembered(*table);
            // Has to come before the renaming, as it expects existing entries still under the old
            // number.
            done = PutOnEveryoneList(m_module.MailingLists, posted, old.number);
            // Nothing refers to a client saved for the first time; a blank old number selects nothing.
            if (!FirstSave(sender) && !IsBlank(old.number)) {
                // Query1 may still be open from earlier use, so it is closed before the statements
                // are put into it.
                m_module.Query1().Close();
                const bool numberChanged = Changed(old.number, posted.number);
                const bool companyChanged = Changed(old.company, posted.company);
                if (numberChanged || companyChanged)
                    done = RenameReferences(m_module, posted, old.number, numberChanged, companyChanged) && done;
                // Uses the posted number because the statements above have already renumbered the
                // bookings.
                if (numberChanged)
                    RemarkBookingsOf(m_module.Bookings, posted.number);
                // A failure here gets its own message and does not reach the outer handler, so the
                // notice about lost relations is not shown for it.
                try {
                    // A contact that was blank before or has been cleared is not carried over, so
                    // the entries keep the names they have.
                    if (HoldsValue(old.contact) && !IsBlank(posted.contact) && !(old.contact == posted.contact))
                        done = UpdateContactNames(m_module, posted, old.number) && done;
                } catch (const std::exception& error) {
                    done = false;
                    vbase::ShowError(error, QStringLiteral("Non-fatal error updating mailing lists. \""),
                                   QStringLiteral("\""));
                }
            }
        } catch (const std::exception& error) {
            done = false;
            lostRelations = QString::fromUtf8(error.what());
        } catch (...) {
            // Catches what is not a standard exception and so has no text to show; the notice then
            // appears with an empty error.
            done = false;
            lostRelations = QString();
        }
    }
    // The remembered values give way to the posted ones only if each step succeeded. Otherwise the
    // old number stays available, so that the next save can still find records filed under it.
    if (done)
        Cells.Settle(*table, {posted.number, posted.company, posted.contact});
    else
        KeepOldValues(*table);
    if (lostRelations)
        vbase::Ask(QStringLiteral("Unable to update all relations. Error: \"") + *lostRelations +
                            QStringLiteral("\""),
                        vbase::NoticeKind::Error, vbase::Choices::Ok);
}

} // namespace vcore
