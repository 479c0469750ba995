/*
 * Turns a quote into a pending order: it copies the header, phones and detail lines, confirms the
 * booking, marks the quote's register row, moves the notes and then deletes the quote. The rights
 * and the user's answer are checked first, then locks are taken and the quote is looked up again,
 * and the changes are made in one transaction. Messages wait until the locks are gone. A booking
 * that cannot be confirmed does not stop the conversion; it is only reported.
 */
#include "orders/engine/QuoteConversion.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxPostItNotes.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/GroupTotals.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/base/Feedback.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "components/data/FieldNames.h"

#include <memory>

namespace vorders {

namespace {

using vfields::BookingNumber;
using vfields::TransactionNumber;
const QString OrderNumber = QStringLiteral("Order Number");
const QString QuoteNumber = QStringLiteral("Quote Number");

// The status text goes however the conversion ends.
struct StatusText {
    StatusText() { ShowStatusMessage(QStringLiteral("Creating new order header . . .")); }
    ~StatusText() { ShowStatusMessage(QString()); }
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;
};

// A table object of its own on the monitor's file, so that locating a record here leaves the
// central table's position alone. The monitor is set before opening, so that it is in place for
// later posts.
std::unique_ptr<moxTable> OpenHeaders(TMainDatabase& module, moxTable& monitor)
{
    auto table = std::make_unique<moxTable>(module.db(), monitor.TableName());
    table->SetMonitor(&monitor);
    table->Open();
    return table;
}

// The lines are tied to the header's current record by transaction number, so the header must
// already stand on its record. It is passed by address and has to outlive the returned table.
std::unique_ptr<moxOrderedTable> LinesOf(TMainDatabase& module, moxTable& header)
{
    auto lines = std::make_unique<moxOrderedTable>(module.db(), module.DetailLines.TableName());
    lines->SetMonitor(&module.DetailLines);
    lines->SetLinkOwner(&header);
    lines->SetLinkOwnerFields(TransactionNumber);
    lines->Open();
    lines->Relink();
    return lines;
}

// The new order from the quote's fields, posted; the central rules give it its order number and
// register row.
void MakeOrder(const moxTable& quote, moxTable& order)
{
    order.Insert();
    // The new record's own number is saved before the copy overwrites it and is put back
    // afterwards. If the new order has 900 and the quote 512, the copy writes 512 and the line
    // after it restores 900; without that the order would carry the quote's key.
    const int number = order.FieldByName(TransactionNumber).AsInteger();
    TMainDatabase::CopyRecordFields(quote, order);
    order.FieldByName(TransactionNumber).SetAsInteger(number);
    order.FieldByName(OrderNumber).SetAsInteger(0);
    const vdb::Field& total = quote.FieldByName(QStringLiteral("Amount Total"));
    // The balance starts as the full total, and a quote without a total starts at zero.
    order.FieldByName(QStringLiteral("Amount Balance"))
        .SetAsCurrency(total.IsNull() ? vbase::Currency{} : total.AsCurrency());
    order.Post();
}

// Reads the quote's numbers through a range on the owner index with equal ends, so the loop meets
// just that owner's rows. The copies are written through a monitored table, the originals are only
// read.
void CopyPhones(TMainDatabase& module, int quoteNumber, int orderNumber)
{
    vdb::Table quotePhones(module.db(), module.PhoneNumbers.TableName());
    quotePhones.SetIndexName(QStringLiteral("by Owner"));
    quotePhones.Open();
    quotePhones.SetRange({quoteNumber}, {quoteNumber});
    moxTable orderPhones(module.db(), module.PhoneNumbers.TableName());
    orderPhones.SetMonitor(&module.PhoneNumbers);
    orderPhones.Open();
    for (quotePhones.First(); !quotePhones.Eof(); quotePhones.Next()) {
        orderPhones.Insert();
        orderPhones.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(orderNumber);
        for (const char* name : {"Phone Type", "Phone Number"}) {
            const QString field = QString::fromLatin1(name);
            orderPhones.FieldByName(field).SetAsVariant(quotePhones.FieldByName(field).AsVariant());
        }
        vdb::Field& note = orderPhones.FieldByName(QStringLiteral("Note"));
        // A note that cannot be copied is left empty, so that the phone number itself still
        // reaches the order.
        try {
            CopyFieldContents(quotePhones.FieldByName(QStringLiteral("Note")), note);
        } catch (const std::runtime_error&) {
            note.Clear();
        }
        orderPhones.Post();
    }
}

// Confirms the quote's booking when it is on file and not yet confirmed; false when that failed,
// and then nothing of it is written.
bool ConfirmBooking(TMainDatabase& module, int bookingNumber, moxTable& quote)
{
    // No booking counts as success, as do one not on file and one already confirmed below: true
    // means there is nothing to report.
    if (bookingNumber <= 0)
        return true;
    moxTable bookings(module.db(), module.Bookings.TableName());
    bookings.SetMonitor(&module.Bookings);
    bookings.Open();
    if (!bookings.Locate(BookingNumber, bookingNumber) || bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean())
        return true;
    ShowStatusMessage(QStringLiteral("Updating room book . . ."));
    // A step of its own within the caller's transaction, so that a failed confirmation can be
    // undone here while the order made before it is kept.
    vdb::Transaction step(module.db());
    try {
        bookings.Edit();
        bookings.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(true);
        QString message;
        // The booking is posted only after the room book has accepted the change; a refusal and an
        // exception both fall through to the undo below.
        if (ChangeRoomBooking(bookings, &quote, message)) {
            bookings.Post();
            step.Commit();
            return true;
        }
    } catch (const std::exception&) {
    }
    // The open edit is dropped before the rollback, so that no half-changed record stays behind in
    // the table object.
    if (bookings.Editing())
        bookings.Cancel();
    step.Rollback();
    return false;
}

void MarkRegisterConverted(TMainDatabase& module, int quoteNumber, int orderNumber)
{
    ShowStatusMessage(QStringLiteral("Updating quote register . . ."));
    vdb::Table quoteRegister(module.db(), module.QuoteRegister.TableName());
    quoteRegister.Open();
    // A quote without a register row is passed over, and the conversion goes on.
    if (!quoteRegister.Locate(TransactionNumber, quoteNumber))
        return;
    quoteRegister.Edit();
    quoteRegister.FieldByName(QStringLiteral("State")).SetAsInteger(2);
    quoteRegister.FieldByName(QStringLiteral("Void Notes"))
        .SetAsString(QStringLiteral("Converted to Order #%1. On %2.")
                         .arg(orderNumber)
                         .arg(vbase::FormatDateAs(vbase::Clock::Today(), QStringLiteral("d-MMM-yyyy"))));
    quoteRegister.Post();
}

} // namespace

// Returns the new order's transaction number, not its order number, or 0 when the conversion was
// refused, declined or failed.
int ConvertQuoteToOrder(int quoteTransactionNumber, ConversionEntry entry)
{
    // Level 3 on quotes is asked for because the quote is deleted, besides the level 2 that a new
    // order needs.
    if (!UserHasRight(QStringLiteral("Quotes"), 3) || !UserHasRight(QStringLiteral("Contracts"), 2))
        return 0;
    TMainDatabase& module = RequireMainDatabase();
    const std::unique_ptr<moxTable> quote = OpenHeaders(module, module.Quotes);
    if (!quote->Locate(TransactionNumber, quoteTransactionNumber))
        return 0;
    // The number and the group are read now because the messages and the group totals need them
    // after the quote's record is deleted.
    const QString quoteNumber = quote->FieldByName(QuoteNumber).AsString();
    const int group = quote->FieldByName(QStringLiteral("Group Number")).AsInteger();
    const bool fromList = entry == ConversionEntry::QuoteList;
    if (!vbase::Confirm(fromList ? QStringLiteral("Convert quote #%1 to a pending order (contract)?").arg(quoteNumber)
                                 : QStringLiteral("Convert this quote to a pending order (contract)?")))
        return 0;

    int orderTransaction = 0;
    int orderNumber = 0;
    bool bookingConfirmed = true;
    bool quoteGone = false;
    try {
        // The locks are released only after the quote is gone, so a second conversion waits.
        vrooms::TemporaryLocks locks;
        {
            // The inner block ends the status text and the hourglass before the locks are
            // released.
            const StatusText status;
            const vbase::BusyScope hourGlass;
            const int booking = quote->FieldByName(BookingNumber).AsInteger();
            if (!LockHeaderNumber(quoteTransactionNumber, locks.Keys()))
                return 0;
            if (booking > 0) {
                // The room days too: the confirmation is made inside the transaction, where a lock
                // row could not be seen by the others.
                moxTable& bookings = module.Bookings;
                // Refreshed first, so that the room days locked below come from the booking as it
                // is now stored.
                bookings.Refresh();
                const bool onFile = bookings.Locate(BookingNumber, booking);
                // A booking not on file has no room days to lock, so only its number is locked.
                if (!LockBooking(booking, locks.Keys()) ||
                    (onFile && !vrooms::LockSpanAndBooking(bookings, locks.Keys())))
                    return 0;
            }
            // Read again under the lock: another program may have changed or converted it.
            quote->Refresh();
            quoteGone = !quote->Locate(TransactionNumber, quoteTransactionNumber);
            if (!quoteGone)
                vrooms::InOneTransaction([&] {
                    const std::unique_ptr<moxTable> order = OpenHeaders(module, module.Orders);
                    // The order comes first, since the phones, lines, register text and notes
                    // below need its numbers. They are read after the post, because until then the
                    // order number is 0.
                    MakeOrder(*quote, *order);
                    orderTransaction = order->FieldByName(TransactionNumber).AsInteger();
                    orderNumber = order->FieldByName(OrderNumber).AsInteger();
                    CopyPhones(module, quoteTransactionNumber, orderTransaction);
                    ShowStatusMessage(QStringLiteral("Copying detail lines . . ."));
                    const std::unique_ptr<moxOrderedTable> quoteLines = LinesOf(module, *quote);
                    const std::unique_ptr<moxOrderedTable> orderLines = LinesOf(module, *order);
                    orderLines->AppendLinesFrom(*quoteLines);
                    // Needs the quote's record still in place, as do the linked quote lines above,
                    // which is why the quote is deleted last.
                    bookingConfirmed = ConfirmBooking(module, booking, *quote);
                    MarkRegisterConverted(module, quoteTransactionNumber, orderNumber);
                    ReassignNotes(module.db(), quoteTransactionNumber, orderTransaction, module.Orders.TableName());
                    // The live lines go without their register copies, which stay with the register.
                    vdb::Table liveLines(module.db(), module.DetailLines.TableName());
                    liveLines.Open();
                    // Each pass deletes the first line found, until none is left: three lines take
                    // three deletes and a fourth Locate that fails.
                    while (liveLines.Locate(QStringLiteral("Owner Transaction Number"), quoteTransactionNumber))
                        liveLines.Delete();
                    quote->Delete();
                    return true;
                });
        }
    } catch (const std::exception& error) {
        // The central tables are read again, so that they show what is stored after the failure.
        module.Orders.Refresh();
        module.Quotes.Refresh();
        vbase::ShowError(error);
        return 0;
    }
    if (quoteGone) {
        // Told once its locks are gone, so the other program is not held up by the box.
        vbase::ShowMessage(QStringLiteral("Quote #%1 is no longer on file: another user has converted or voided it.")
                               .arg(quoteNumber));
        return 0;
    }
    // The order stands even so, with its booking left unconfirmed; the success message still
    // follows.
    if (!bookingConfirmed)
        vbase::Ask(QStringLiteral("Error updating booking."), vbase::NoticeKind::Information, vbase::Choices::Ok);
    vbase::Ask((fromList ? QStringLiteral("Quote %1 converted to Order #%2")
                         : QStringLiteral("Quote #%1 converted to Order #%2"))
                   .arg(quoteNumber)
                   .arg(orderNumber),
               vbase::NoticeKind::Information, vbase::Choices::Ok);
    // Run last, when the order has replaced the quote in the tables, so that the group is totalled
    // from the final state. It is skipped for a quote without a group or when no routine is
    // installed.
    if (group > 0 && GroupTotalsRoutine())
        GroupTotalsRoutine()(group);
    return orderTransaction;
}

} // namespace vorders
