/*
 * Voids orders, quotes and whole room bookings by marking their register rows with the reason and
 * then deleting the live rows. The small header and register steps open no transaction themselves;
 * the functions that act for the user wrap them in one, so register and live tables change
 * together. Voiding a booking takes its locks first, then voids its orders and quotes, marks the
 * booking register, unmarks the booking and finally deletes it. The steps share the cursors of the
 * support tables, so the position of Orders, Quotes and the registers is not kept across a call.
 */
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

using namespace vrooms;

namespace {

// The register row of the live row, made from it when missing, so that nothing leaves the live
// table without its register row.
void LocateOrMakeRegisterRow(const vdb::Table& live, moxTable& registerTable)
{
    // Reads the register again before searching, so that a row added through another cursor is
    // found and not inserted twice. On return the register is in edit or insert state, and the
    // caller has to set its fields and post.
    registerTable.Refresh();
    if (registerTable.Locate(TransactionNumber, live.FieldByName(TransactionNumber).AsInteger())) {
        registerTable.Edit();
        return;
    }
    registerTable.Insert();
    TMainDatabase::CopyRecordFields(live, registerTable);
}

// The register row is posted before the live row is deleted, because a missing register row is
// copied from the live one. After the delete, the header cursor no longer stands on the voided
// row.
void VoidHeader(vdb::Table& header, moxTable& registerTable, const VoidReason& reason)
{
    LocateOrMakeRegisterRow(header, registerTable);
    registerTable.FieldByName(QStringLiteral("State")).SetAsInteger(1);
    registerTable.FieldByName(QStringLiteral("Void Reason")).SetAsInteger(reason.reason);
    registerTable.FieldByName(QStringLiteral("Void Notes")).SetAsString(reason.notes);
    registerTable.Post();
    header.Delete();
}

void VoidHeadersOfBooking(moxTable& headers, int bookingNumber, void (*voidHeader)(vdb::Table&, const VoidReason&),
                          const VoidReason& reason)
{
    // Each pass searches afresh, because voiding deletes the row just found. With three orders on
    // a booking the body runs three times and the fourth search ends the loop. The callback must
    // delete the row or throw, otherwise the same row is found forever.
    for (headers.Refresh(); headers.Locate(BookingNumber, bookingNumber); headers.Refresh())
        voidHeader(headers, reason);
}

// The row leaves the caller's cursor inside the transaction; after a roll-back the cursor reads again.
void ReadAgain(vdb::Table& table)
{
    // Failures are swallowed because this only tidies the cursor after the real outcome is
    // settled; an exception from here would hide the error the caller is about to show. A pending
    // edit is cancelled first so that the refresh does not meet it.
    try {
        if (table.Editing())
            table.Cancel();
        table.Refresh();
    } catch (...) {
    }
}

// Tells the two kinds of header apart by their fields, so it works for whichever cursor the caller
// passes; a header without this field is treated as a quote.
bool IsOrderHeader(const vdb::Table& header)
{
    return HasField(header, QStringLiteral("Order Number"));
}

void VoidHeaderAlone(vdb::Table& header, const VoidReason& reason)
{
    InOneTransaction([&] {
        if (IsOrderHeader(header))
            VoidOrderHeader(header, reason);
        else
            VoidQuoteHeader(header, reason);
        return true;
    });
}

// True when an order or quote other than the header carries the booking.
bool HasOtherHeaders(TRoomBookSupportTables& tables, const vdb::Table& header, int bookingNumber)
{
    const int own = header.FieldByName(TransactionNumber).AsInteger();
    for (moxTable* headers : {&tables.Orders, &tables.Quotes}) {
        // Works on a clone, so the index and range set here leave the shared cursor as it was.
        const std::unique_ptr<moxTable> others = CloneTable(*headers);
        others->SetIndexName(QStringLiteral("by Booking Number"));
        others->SetRange({bookingNumber}, {bookingNumber});
        for (others->First(); !others->Eof(); others->Next()) {
            // Transaction numbers are compared only within the same table. For order 12, a quote
            // numbered 12 still counts as another header, and only order 12 itself is passed over.
            if (others->TableName().compare(header.TableName(), Qt::CaseInsensitive) != 0 ||
                others->FieldByName(TransactionNumber).AsInteger() != own)
                return true;
        }
    }
    return false;
}

} // namespace

void VoidOrderHeader(vdb::Table& header, const VoidReason& reason)
{
    VoidHeader(header, RequireRoomBookSupportTables().OrderRegister, reason);
}

void VoidQuoteHeader(vdb::Table& header, const VoidReason& reason)
{
    VoidHeader(header, RequireRoomBookSupportTables().QuoteRegister, reason);
}

void MarkBookingRegisterVoided(const vdb::Table& booking, const VoidReason& reason)
{
    moxTable& bookingRegister = RequireRoomBookSupportTables().BookingRegister;
    LocateOrMakeRegisterRow(booking, bookingRegister);
    bookingRegister.FieldByName(QStringLiteral("Voided")).SetAsBoolean(true);
    bookingRegister.FieldByName(QStringLiteral("Void Reason")).SetAsInteger(reason.reason);
    bookingRegister.FieldByName(QStringLiteral("Void Notes")).SetAsString(reason.notes);
    bookingRegister.Post();
}

void VoidOrdersOfBooking(int bookingNumber, const VoidReason& reason)
{
    VoidHeadersOfBooking(RequireRoomBookSupportTables().Orders, bookingNumber, &VoidOrderHeader, reason);
}

void VoidQuotesOfBooking(int bookingNumber, const VoidReason& reason)
{
    VoidHeadersOfBooking(RequireRoomBookSupportTables().Quotes, bookingNumber, &VoidQuoteHeader, reason);
}

bool VoidRoomBooking(vdb::Table& booking, VoidReasonProvider& reasons, Allowed allowed)
{
    if (allowed != Allowed::Yes)
        return false;
    // Asked before any lock is taken, so nobody else is kept waiting while the user thinks. No
    // answer means cancelled, and nothing has changed yet.
    const std::optional<VoidReason> reason = reasons.AskVoidReason();
    if (!reason)
        return false;
    // Read up front because the row is gone after the delete, and the error message needs the
    // number too.
    const int number = booking.FieldByName(BookingNumber).AsInteger();
    try {
        // Held for the whole void: no header may join or leave the booking meanwhile.
        TemporaryLocks locks;
        if (!LockSpanAndBooking(booking, locks.Keys()))
            return false;
        return InOneTransaction([&] {
            VoidOrdersOfBooking(number, *reason);
            VoidQuotesOfBooking(number, *reason);
            // Must come before the delete below, since it reads the live booking row and may copy
            // it into the register.
            MarkBookingRegisterVoided(booking, *reason);
            UnmarkBooking(number);
            booking.Delete();
            return true;
        });
    } catch (const std::exception& error) {
        // The transaction rolled back: nothing was voided, and the user is told so.
        ReadAgain(booking);
        vbase::ShowError(error,
                         QStringLiteral("Booking #") + QString::number(number) + QStringLiteral(" was not voided: "));
        return false;
    }
}

// Does nothing when an order or quote still carries the booking, or when the booking does not
// exist. Once there is a booking to remove, a missing right or a refused lock raises an exception,
// unlike VoidRoomBooking, which returns false.
void ReleaseUnusedBooking(int bookingNumber, const VoidReason& reason, Allowed allowed)
{
    const vbase::BusyScope hourGlass;
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    tables.Orders.Refresh();
    tables.Quotes.Refresh();
    tables.Bookings.Refresh();
    if (bookingNumber <= 0 || tables.Orders.Locate(BookingNumber, bookingNumber) ||
        tables.Quotes.Locate(BookingNumber, bookingNumber))
        return;
    const std::unique_ptr<moxTable> booking = CloneTable(tables.Bookings);
    if (!booking->Locate(BookingNumber, bookingNumber))
        return;
    TemporaryLocks locks;
    const vcore::StoppedWaitsToldByCaller told; // the refusal is raised below
    if (allowed != Allowed::Yes || !LockSpanAndBooking(*booking, locks.Keys()))
        throw velmoraException(QStringLiteral("Unable to remove booking #") + QString::number(bookingNumber));
    InOneTransaction([&] {
        UnmarkBooking(bookingNumber);
        MarkBookingRegisterVoided(*booking, reason);
        booking->Delete();
        return true;
    });
}

// Without a booking, the header is voided alone. If it is the booking's sole header, the whole
// booking goes without a question. If there are others, the user is asked, and answering no still
// voids this header; backing out is done at the reason prompt. Each path asks for the reason once.
bool VoidHeaderWithBooking(vdb::Table& header, VoidReasonProvider& reasons, Allowed allowed)
{
    if (allowed != Allowed::Yes)
        return false;
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    const int bookingNumber = header.FieldByName(BookingNumber).AsInteger();
    const auto voidAlone = [&] {
        const std::optional<VoidReason> reason = reasons.AskVoidReason();
        if (!reason)
            return false;
        VoidHeaderAlone(header, *reason);
        return true;
    };
    if (bookingNumber <= 0)
        return voidAlone();
    if (HasOtherHeaders(tables, header, bookingNumber) &&
        !vbase::Confirm(QStringLiteral("Room booking has other quotes/contracts, void everything?")))
        return voidAlone();
    tables.Bookings.Refresh();
    const std::unique_ptr<moxTable> booking = CloneTable(tables.Bookings);
    if (!booking->Locate(BookingNumber, bookingNumber))
        return voidAlone();
    const bool voided = VoidRoomBooking(*booking, reasons, allowed);
    // The header row was deleted through another cursor, so the caller's cursor has to be read
    // again; after a failed void this is harmless.
    ReadAgain(header);
    return voided;
}
