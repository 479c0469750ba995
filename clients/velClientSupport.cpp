/*
 * Decides whether the client on the table's current row may be removed, in three steps that can
 * each refuse: a non-zero balance, the user's answer, then rows in other tables that carry the
 * client's number. The searches use their own table objects on the same database, so the caller's
 * table keeps its place.
 */
#include "clients/velClientSupport.h"

#include "components/forms/mxTypSup.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"

namespace {

bool HasRowOf(vdb::Database& database, const char* tableFileName, int customerNumber)
{
    vdb::Table rows(database, QString::fromLatin1(tableFileName));
    rows.Open();
    return rows.Locate(QStringLiteral("Customer Number"), customerNumber);
}

bool HasFutureBooking(vdb::Database& database, int customerNumber)
{
    vdb::Table bookings(database, QStringLiteral("RoomBook.DB"));
    bookings.SetIndexName(QStringLiteral("by Customer Number"));
    bookings.Open();
    // The start key is customer and today, the end key the customer alone, so the range takes in
    // that customer's bookings from today on, whatever their last date. The index has to be chosen
    // first, because the keys follow its fields.
    bookings.SetRange({customerNumber, vbase::Variant::FromDateTime(vbase::Clock::Today())}, {customerNumber});
    return !bookings.IsEmpty();
}

QString VoidQuestion(const vdb::Table& clients)
{
    // The details only make the question clearer; if a field can't be read, the user is still
    // asked, in general words.
    try {
        return QStringLiteral("Void client #") + clients.FieldByName(QStringLiteral("Customer Number")).AsString() +
               QStringLiteral(", ") +
               ReverseBackslashParts(clients.FieldByName(QStringLiteral("Company Name")).AsString()) +
               QStringLiteral("?  NOTE: voiding this client will remove their contract, and other history.");
    } catch (const std::exception&) {
        return QStringLiteral("Void selected client?");
    }
}

} // namespace

bool CanVoidClient(vdb::Table& clients)
{
    const vdb::Field& balance = clients.FieldByName(QStringLiteral("Account Balance"));
    const int customerNumber = clients.FieldByName(QStringLiteral("Customer Number")).AsInteger();
    // An empty balance counts as zero and does not block the removal.
    if (!balance.IsNull() && balance.AsCurrency() != vbase::Currency()) {
        vui::MessageDlg(QStringLiteral("Client #") + QString::number(customerNumber) +
                            QStringLiteral(" has a non-zero account balance, cannot void/remove."),
                        vui::MessageIcon::Information, vui::MessageButtons::Ok);
        return false;
    }
    // Asked before the other tables are searched, so a client the user agreed to void can still be
    // refused below.
    if (!vui::Confirm(VoidQuestion(clients), vui::MessageButtons::YesNoCancel))
        return false;

    vdb::Database& database = *clients.GetDatabase();
    QString held;
    if (HasRowOf(database, "OrderHeaders.DB", customerNumber))
        held += QStringLiteral(", Pending Orders (Contracts)");
    if (HasRowOf(database, "QuoteHeaders.DB", customerNumber))
        held += QStringLiteral(", Open Quotes");
    if (HasRowOf(database, "GroupHeaders.DB", customerNumber))
        held += QStringLiteral(", Groups");
    if (HasFutureBooking(database, customerNumber))
        held += QStringLiteral(", Future Room Bookings");
    if (HasRowOf(database, "AccountsReceivableJournal.DB", customerNumber))
        held += QStringLiteral(", A/R History");
    if (HasRowOf(database, "AccountsReceivableBatch.DB", customerNumber))
        held += QStringLiteral(", Pending A/R Entries");
    if (held.isEmpty())
        return true;
    // Each entry starts with a comma and a space, and mid(1) drops only the first comma: ", Open
    // Quotes, Groups" reads "Client has Open Quotes, Groups".
    vui::MessageDlg(QStringLiteral("Warning: Client has") + held.mid(1) + QStringLiteral(". You cannot remove them."),
                    vui::MessageIcon::Information, vui::MessageButtons::Ok);
    return false;
}
