/*
 * Keeps the register tables in step with the live ones and carries an order's changes into its
 * guest list and event bars. The after-post handlers hand the live row to Mirror, which finds the
 * register row by transaction number and overwrites it or adds one. Deleting an order takes its
 * bars and guest list along but leaves its register row. The steps share the module's own tables,
 * so one that fails must not leave them in edit state.
 */
#include "core/velMainDatabase.h"

#include "core/velClientSupport.h"
#include "core/velMainDatabaseRules.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

const QString TransactionNumber = QStringLiteral("Transaction Number");
const QString OrderNumber = QStringLiteral("Order Number");

// Cancels a row the failing step left half-written, so that the next navigation of the module's
// table cannot post it.
void CancelHalfWritten(vdb::Table& table)
{
    if (table.Editing())
        table.Cancel();
}

using FieldPairs = std::initializer_list<std::pair<const char*, const char*>>;

// Each source field into the target field named beside it where the two differ; the target enters
// edit at its first change.
void CopyChangedFields(const vdb::Table& source, vdb::Table& target, FieldPairs fields)
{
    for (const auto& [from, to] : fields) {
        const vbase::Variant value = source.FieldByName(QString::fromLatin1(from)).AsVariant();
        vdb::Field& field = target.FieldByName(QString::fromLatin1(to));
        // Equal values are skipped, so a target that already matches is not put into edit and the
        // callers' Editing check spares it a post.
        if (field.AsVariant() == value)
            continue;
        target.Edit();
        field.SetAsVariant(value);
    }
}

// The transaction numbers of the rows whose key on that index is key.
std::vector<int> TransactionNumbersOf(vdb::Database& database, const QString& tableFileName,
                                      const QString& indexName, int key)
{
    // A separate table on the same file, so the index and range set here leave the caller's table
    // where it stands.
    vdb::Table rows(database, tableFileName);
    rows.SetIndexName(indexName);
    rows.Open();
    rows.SetRange({key}, {key});
    std::vector<int> numbers;
    for (rows.First(); !rows.Eof(); rows.Next())
        numbers.push_back(rows.FieldByName(TransactionNumber).AsInteger());
    return numbers;
}

} // namespace

void TMainDatabase::Mirror(vdb::Table& dataSet, moxTable& registerTable, bool newRowIsOpen)
{
    const int transactionNumber = dataSet.FieldByName(TransactionNumber).AsInteger();
    try {
        // Rows stored since the last read must be seen by the search, or a second register row
        // could be inserted for the same number.
        registerTable.Refresh();
        if (registerTable.Locate(TransactionNumber, transactionNumber)) {
            registerTable.Edit();
        } else {
            registerTable.Insert();
            // Set before the copy and on new rows only: an existing row keeps its State unless the
            // source has a field of that name, which the copy then writes.
            if (newRowIsOpen)
                registerTable.FieldByName(QStringLiteral("State")).SetAsInteger(0);
        }
        CopyRecordFields(dataSet, registerTable);
        registerTable.Post();
    } catch (...) {
        CancelHalfWritten(registerTable);
        throw;
    }
}

void TMainDatabase::DeleteRegisterRow(vdb::Table& dataSet, moxTable& registerTable)
{
    registerTable.Refresh();
    if (registerTable.Locate(TransactionNumber, dataSet.FieldByName(TransactionNumber).AsInteger()))
        registerTable.Delete();
}

// The order is stored by now, so each step has its own try: a failure is shown and the next step
// still runs. Mirror cancels its own half-written row; the other two steps leave that to the catch
// blocks here.
void TMainDatabase::OrdersAfterPost(vdb::Table& dataSet)
{
    const vui::HourGlass hourGlass;
    try {
        Mirror(dataSet, OrderRegister);
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Error trying to update order register. "));
    }
    try {
        UpdateGuestListOfOrder(dataSet);
    } catch (const std::exception& error) {
        CancelHalfWritten(GuestLists);
        vui::ShowError(error, QStringLiteral("Error trying to update guest list. "));
    }
    try {
        UpdateEventBarsOfOrder(dataSet);
    } catch (const std::exception& error) {
        CancelHalfWritten(EventBars);
        vui::ShowError(error, QStringLiteral("Error trying to update related event bars. "));
    }
}

void TMainDatabase::UpdateGuestListOfOrder(vdb::Table& order)
{
    const int orderNumber = order.FieldByName(OrderNumber).AsInteger();
    // Stand-alone guest lists carry no order number.
    if (orderNumber <= 0)
        return;
    GuestLists.Refresh();
    if (!GuestLists.Locate(OrderNumber, orderNumber))
        return;
    CopyChangedFields(order, GuestLists, {{"Function Date", "Function Date"}, {"Function Name", "Function Name"}});
    if (GuestLists.Editing())
        GuestLists.Post();
}

void TMainDatabase::UpdateEventBarsOfOrder(vdb::Table& order)
{
    const int orderNumber = order.FieldByName(OrderNumber).AsInteger();
    // Stand-alone bars carry no order number.
    if (orderNumber <= 0)
        return;
    EventBars.Refresh();
    // Found by their own index, so bars of this order that another order's bar separates in the
    // module's bar-type order are all reached.
    const std::vector<int> bars = TransactionNumbersOf(*EventBars.GetDatabase(), EventBars.TableName(),
                                                       QStringLiteral("by Order Number"), orderNumber);
    const vdb::Field& serviceTime = order.FieldByName(QStringLiteral("Bar Service Time"));
    // The numbers were gathered before the first post, so changing a bar cannot disturb the walk.
    // A bar that has gone since is passed over.
    for (const int bar : bars) {
        if (!EventBars.Locate(TransactionNumber, bar))
            continue;
        vdb::Field& barServiceTime = EventBars.FieldByName(QStringLiteral("Bar Service Time"));
        // The delta must be taken before the bar's service time is overwritten. When service moves
        // from 0.75 (18:00) to 0.875 (21:00), delta is 0.125 and a set-up at 0.625 (15:00) becomes
        // 0.75 (18:00).
        if (barServiceTime.AsVariant() != serviceTime.AsVariant()) {
            // Set-up keeps its distance from service.
            const double delta = serviceTime.AsFloat() - barServiceTime.AsFloat();
            EventBars.Edit();
            barServiceTime.SetAsVariant(serviceTime.AsVariant());
            ShiftTimeOfDay(EventBars, QStringLiteral("Bar Set-Up Time"), delta);
        }
        // A bar already in edit from the time change stays there, so both kinds of change go out
        // in one post.
        CopyChangedFields(order, EventBars,
                          {{"Bar", "Bar Type"},
                           {"Customer Company Name", "Company Name"},
                           {"Customer Number", "Customer Number"},
                           {"Expected Guest Total", "Expected Guests"},
                           {"Function Date", "Function Date"},
                           {"Price List", "Price List"},
                           {"Room Facility", "Room Facility"},
                           {"Room Short Name", "Room Short Name"}});
        if (EventBars.Editing())
            EventBars.Post();
    }
}

// Unlike an order's, a quote's register failure is not caught here and goes on to the caller.
void TMainDatabase::QuotesAfterPost(vdb::Table& dataSet)
{
    const vui::HourGlass hourGlass;
    Mirror(dataSet, QuoteRegister);
}

// The line is stored already; a register that could not follow is reported, not hidden.
void TMainDatabase::DetailLinesAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, DetailLinesRegister);
}

void TMainDatabase::BookingsAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, RoomBookRegister);
}

void TMainDatabase::GroupsAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, GroupRegister);
}

void TMainDatabase::SalesCreditsAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, SalesCreditsRegister);
}

// A register row made for a new bar starts with State 0; later posts find that row and skip this
// step.
void TMainDatabase::EventBarsAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, EventBarsRegister, true);
}

void TMainDatabase::EventBarLinesAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, EventBarLinesRegister);
}

void TMainDatabase::DetailLinesWhileDeleting(vdb::Table& dataSet)
{
    DeleteRegisterRow(dataSet, DetailLinesRegister);
}

void TMainDatabase::EventBarLinesBeforeDelete(vdb::Table& dataSet)
{
    DeleteRegisterRow(dataSet, EventBarLinesRegister);
}

// The order's register row stays.
void TMainDatabase::OrdersBeforeDelete(vdb::Table& dataSet)
{
    const vui::HourGlass hourGlass;
    const int orderNumber = dataSet.FieldByName(OrderNumber).AsInteger();
    // Without this check an order with no number would search for 0 and could take stand-alone
    // bars and guest lists with it.
    if (orderNumber <= 0)
        return;
    EventBars.Refresh();
    // Every delete is followed by a fresh search, so the loop ends only when no bar of the order
    // is left.
    while (EventBars.Locate(OrderNumber, orderNumber))
        EventBars.Delete();
    GuestLists.Refresh();
    if (GuestLists.Locate(OrderNumber, orderNumber))
        GuestLists.Delete();
}

void TMainDatabase::GuestListsBeforeDelete(vdb::Table& dataSet)
{
    const vui::HourGlass hourGlass;
    const int owner = dataSet.FieldByName(TransactionNumber).AsInteger();
    vdb::Database& database = *dataSet.GetDatabase();
    for (const char* fileName : {"GuestListGuests.DB", "GuestListHosts.DB", "GuestListTables.DB"})
        DeleteOwnedRows(database, QString::fromLatin1(fileName), owner);
    // The rows were deleted by file name, not through this table, so it has to read again to drop
    // them.
    Guests.Refresh();
}

// CanVoidClient has told the user why.
void TMainDatabase::ClientsBeforeDelete(vdb::Table& dataSet)
{
    // Raising is what keeps the client; a plain return would let the delete go on.
    if (!CanVoidClient(dataSet))
        throw vdb::Abort();
}
