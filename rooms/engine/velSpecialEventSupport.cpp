/*
 * Supports the special-event editor and list: it copies a client into an event, makes sure the
 * event has a transaction number, and deletes an event along with its phone rows. That number ties
 * phone rows to their owner, so it has to exist before the first phone row is added, and it also
 * picks the rows to delete.
 */
#include "rooms/engine/velSpecialEventSupport.h"

#include "components/data/FieldNames.h"
#include "components/data/mxSeqNo.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "rooms/engine/RoomBookOrderSide.h"

namespace vrooms {

namespace {

using vfields::TransactionNumber;
const QString PhoneNumbersFile = QStringLiteral("PhoneNumbers.DB");

} // namespace

void ApplyClientToSpecialEvent(vdb::Table& event, const vdb::Table& client, moxSubTable& eventPhones)
{
    event.FieldByName(QStringLiteral("Customer Number"))
        .SetAsInteger(client.FieldByName(QStringLiteral("Customer Number")).AsInteger());
    event.FieldByName(QStringLiteral("Contact Name"))
        .SetAsString(client.FieldByName(QStringLiteral("Primary Contact")).AsString());
    event.FieldByName(QStringLiteral("Contact Salutation"))
        .SetAsString(client.FieldByName(QStringLiteral("Primary Contact Sal")).AsString());
    // An empty company name at the client leaves the event's own in place, whereas the number,
    // contact and salutation above are overwritten even with blanks.
    const QString company = client.FieldByName(QStringLiteral("Company Name")).AsString();
    vdb::Field& eventCompany = event.FieldByName(QStringLiteral("Company Name"));
    if (!company.isEmpty() && company != eventCompany.AsString())
        eventCompany.SetAsString(company);
    RoomBookOrderSide().CopyPhoneNumbers(event, client, eventPhones);
}

int EnsureSpecialEventTransactionNumber(moxTable& event)
{
    vdb::Field& number = event.FieldByName(TransactionNumber);
    // Null, zero and negative values all count as having no number. The new one is set but not
    // posted, so the caller still has to post the event.
    if (number.IsNull() || number.AsInteger() <= 0) {
        event.Edit();
        number.SetAsInteger(NextSequenceValue(*event.GetDatabase(), TransactionNumber));
    }
    return number.AsInteger();
}

void DeleteSpecialEvent(moxTable& event)
{
    vdb::Database& database = *event.GetDatabase();
    // Read before the delete, while the event is still the current row.
    const int owner = event.FieldByName(TransactionNumber).AsInteger();
    database.BeginTransaction();
    // Covers the commit as well. The roll-back comes before the refresh, so the cursor reads the
    // restored row.
    const vbase::OnFailure rollBack([&] {
        database.Rollback();
        event.Refresh();
    });
    event.Delete();
    // An event that never got a number cannot own phone rows, so there is nothing to look for.
    if (owner > 0)
        TMainDatabase::DeleteOwnedRows(database, PhoneNumbersFile, owner);
    database.Commit();
}

// Reads the current row, so build the question before calling DeleteSpecialEvent.
QString RemoveSpecialEventQuestion(const vdb::Table& event)
{
    return QStringLiteral("Remove event ") + event.FieldByName(QStringLiteral("Event Number")).AsString() +
           QLatin1Char(' ') + event.FieldByName(QStringLiteral("Event Name")).AsString() + QStringLiteral(", Client ") +
           event.FieldByName(QStringLiteral("Customer Number")).AsString() + QStringLiteral(", ") +
           event.FieldByName(QStringLiteral("Company Name")).AsString();
}

} // namespace vrooms
