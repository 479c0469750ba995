/*
 * Carries a change in one table into the tables that follow it. After a post, Mirror finds or
 * inserts the register row with the same transaction number and copies the record into it; for an
 * order, the guest list and the event bars are then brought into line as well. Before a delete,
 * the dependent rows are removed or the delete is refused. The work goes through the data module's
 * shared tables, so it moves their cursors, and a step that fails in mid-edit has to cancel its
 * row.
 */
#include "core/engine/RegisterMirrors.h"

#include "core/engine/SubsystemHooks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Abort.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/base/Feedback.h"
#include "components/data/FieldNames.h"

#include <initializer_list>
#include <utility>
#include <vector>

double ShiftedTimeOfDay(double time, double delta)
{
    // With time in [0, 1) and delta smaller than a day, the sum lies between -1 and 2, so one
    // correction is enough. 0.02 moved by -0.05 gives -0.03 and becomes 0.97; 0.98 moved by 0.05
    // gives 1.03 and becomes 0.03.
    double shifted = time + delta;
    if (shifted < 0.0)
        shifted += 1.0;
    // Also catches a sum a hair below 0 that rounded up to exactly 1 when the day was added.
    if (shifted >= 1.0)
        shifted -= 1.0;
    return shifted;
}

void ShiftTimeOfDay(vdb::Table& table, const QString& fieldName, double delta)
{
    vdb::Field& field = table.FieldByName(fieldName);
    field.SetAsDateTime(ShiftedTimeOfDay(field.AsFloat(), delta));
}

namespace vcore {

namespace {

using vfields::TransactionNumber;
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
    // Comparing before writing leaves the target out of edit state when nothing differs. Callers
    // rely on this: they test Editing() to decide whether there is anything to post.
    for (const auto& [from, to] : fields) {
        const vbase::Variant value = source.FieldByName(QString::fromLatin1(from)).AsVariant();
        vdb::Field& field = target.FieldByName(QString::fromLatin1(to));
        if (field.AsVariant() == value)
            continue;
        target.Edit();
        field.SetAsVariant(value);
    }
}

// The transaction numbers of the rows whose key on that index is key.
std::vector<int> TransactionNumbersOf(vdb::Database& database, const QString& tableFileName, const QString& indexName,
                                      int key)
{
    // The search has a cursor of its own, so the range and index set here do not touch the
    // module's table. The numbers are collected in full before the caller edits a row.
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

void RegisterMirrors::Mirror(vdb::Table& dataSet, moxTable& registerTable, bool newRowIsOpen)
{
    const int transactionNumber = dataSet.FieldByName(TransactionNumber).AsInteger();
    try {
        // Refreshing first lets Locate see register rows written elsewhere; a row missed here
        // would be inserted a second time under the same transaction number.
        registerTable.Refresh();
        if (registerTable.Locate(TransactionNumber, transactionNumber)) {
            registerTable.Edit();
        } else {
            // State is set to 0 only on a row just inserted, and only when the caller asks for it.
            // A row that is found does not have its state reset here.
            registerTable.Insert();
            if (newRowIsOpen)
                registerTable.FieldByName(QStringLiteral("State")).SetAsInteger(0);
        }
        TMainDatabase::CopyRecordFields(dataSet, registerTable);
        registerTable.Post();
    } catch (...) {
        // The register is shared, so its unfinished row is dropped before the error goes on to the
        // caller, which decides whether to report it.
        CancelHalfWritten(registerTable);
        throw;
    }
}

void RegisterMirrors::DeleteRegisterRow(vdb::Table& dataSet, moxTable& registerTable)
{
    registerTable.Refresh();
    if (registerTable.Locate(TransactionNumber, dataSet.FieldByName(TransactionNumber).AsInteger()))
        registerTable.Delete();
}

void RegisterMirrors::OrdersAfterPost(vdb::Table& dataSet)
{
    // The three steps are caught one by one, so a register that cannot be written does not keep
    // the guest list or the bars from being updated. Each failure is shown under its own heading
    // and, for standard exceptions, does not reach the code that posted the order.
    const vbase::BusyScope hourGlass;
    try {
        Mirror(dataSet, m_module.OrderRegister);
    } catch (const std::exception& error) {
        vbase::ShowError(error, QStringLiteral("Error trying to update order register. "));
    }
    try {
        UpdateGuestListOfOrder(dataSet);
    } catch (const std::exception& error) {
        // Mirror cancels its own register row, but the guest list and bar updates do not clean up
        // after themselves, so it is done here and in the next handler.
        CancelHalfWritten(m_module.GuestLists);
        vbase::ShowError(error, QStringLiteral("Error trying to update guest list. "));
    }
    try {
        UpdateEventBarsOfOrder(dataSet);
    } catch (const std::exception& error) {
        CancelHalfWritten(m_module.EventBars);
        vbase::ShowError(error, QStringLiteral("Error trying to update related event bars. "));
    }
}

void RegisterMirrors::UpdateGuestListOfOrder(vdb::Table& order)
{
    const int orderNumber = order.FieldByName(OrderNumber).AsInteger();
    // Stand-alone guest lists carry no order number.
    if (orderNumber <= 0)
        return;
    m_module.GuestLists.Refresh();
    if (!m_module.GuestLists.Locate(OrderNumber, orderNumber))
        return;
    // Only the first guest list found for the order is updated. An order without one is normal and
    // ends the method earlier.
    CopyChangedFields(order, m_module.GuestLists,
                      {{"Function Date", "Function Date"}, {"Function Name", "Function Name"}});
    if (m_module.GuestLists.Editing())
        m_module.GuestLists.Post();
}

void RegisterMirrors::UpdateEventBarsOfOrder(vdb::Table& order)
{
    const int orderNumber = order.FieldByName(OrderNumber).AsInteger();
    // Stand-alone bars carry no order number.
    if (orderNumber <= 0)
        return;
    moxTable& eventBars = m_module.EventBars;
    eventBars.Refresh();
    // Found by their own index, so bars of this order that another order's bar separates in the
    // module's bar-type order are all reached.
    const std::vector<int> bars = TransactionNumbersOf(*eventBars.GetDatabase(), eventBars.TableName(),
                                                       QStringLiteral("by Order Number"), orderNumber);
    const vdb::Field& serviceTime = order.FieldByName(QStringLiteral("Bar Service Time"));
    for (const int bar : bars) {
        // A bar that can no longer be found in the module's table is passed over, and the others
        // are still updated.
        if (!eventBars.Locate(TransactionNumber, bar))
            continue;
        vdb::Field& barServiceTime = eventBars.FieldByName(QStringLiteral("Bar Service Time"));
        if (barServiceTime.AsVariant() != serviceTime.AsVariant()) {
            // Set-up keeps its distance from service.
            const double delta = serviceTime.AsFloat() - barServiceTime.AsFloat();
            // The distance is taken before the old service time is overwritten. Service moved from
            // 18:00 (0.75) to 19:30 (0.8125) gives 0.0625, so a set-up at 16:30 (0.6875) moves to
            // 18:00 (0.75).
            eventBars.Edit();
            barServiceTime.SetAsVariant(serviceTime.AsVariant());
            ShiftTimeOfDay(eventBars, QStringLiteral("Bar Set-Up Time"), delta);
        }
        // Each pair names the order's field first and the bar's second; the order's "Bar" lands in
        // "Bar Type".
        CopyChangedFields(order, eventBars,
                          {{"Bar", "Bar Type"},
                           {"Customer Company Name", "Company Name"},
                           {"Customer Number", "Customer Number"},
                           {"Expected Guest Total", "Expected Guests"},
                           {"Function Date", "Function Date"},
                           {"Price List", "Price List"},
                           {"Room Facility", "Room Facility"},
                           {"Room Short Name", "Room Short Name"}});
        // One post covers both the times and the copied fields, and it comes before the next
        // Locate moves the table off this bar.
        if (eventBars.Editing())
            eventBars.Post();
    }
}

void RegisterMirrors::QuotesAfterPost(vdb::Table& dataSet)
{
    const vbase::BusyScope hourGlass;
    // Unlike the order handler, this one catches nothing, so a failed mirror reaches whoever
    // posted the quote.
    Mirror(dataSet, m_module.QuoteRegister);
}

// The line is stored already; a register that could not follow is reported, not hidden.
void RegisterMirrors::DetailLinesAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, m_module.DetailLinesRegister);
}

void RegisterMirrors::BookingsAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, m_module.RoomBookRegister);
}

void RegisterMirrors::GroupsAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, m_module.GroupRegister);
}

void RegisterMirrors::SalesCreditsAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, m_module.SalesCreditsRegister);
}

void RegisterMirrors::EventBarsAfterPost(vdb::Table& dataSet)
{
    // The flag gives a bar's new register row State 0.
    Mirror(dataSet, m_module.EventBarsRegister, true);
}

void RegisterMirrors::EventBarLinesAfterPost(vdb::Table& dataSet)
{
    Mirror(dataSet, m_module.EventBarLinesRegister);
}

void RegisterMirrors::DetailLinesWhileDeleting(vdb::Table& dataSet)
{
    DeleteRegisterRow(dataSet, m_module.DetailLinesRegister);
}

void RegisterMirrors::EventBarLinesBeforeDelete(vdb::Table& dataSet)
{
    DeleteRegisterRow(dataSet, m_module.EventBarLinesRegister);
}

// The order's register row stays.
void RegisterMirrors::OrdersBeforeDelete(vdb::Table& dataSet)
{
    const vbase::BusyScope hourGlass;
    const int orderNumber = dataSet.FieldByName(OrderNumber).AsInteger();
    // Stand-alone bars and guest lists have no order number, so searching for 0 could delete rows
    // that belong to no order.
    if (orderNumber <= 0)
        return;
    m_module.EventBars.Refresh();
    // An order can have several bars, so the search is repeated after each delete until it finds
    // none. A delete that fails throws and so ends the loop.
    while (m_module.EventBars.Locate(OrderNumber, orderNumber))
        m_module.EventBars.Delete();
    m_module.GuestLists.Refresh();
    if (m_module.GuestLists.Locate(OrderNumber, orderNumber))
        m_module.GuestLists.Delete();
}

void RegisterMirrors::GuestListsBeforeDelete(vdb::Table& dataSet)
{
    const vbase::BusyScope hourGlass;
    const int owner = dataSet.FieldByName(TransactionNumber).AsInteger();
    vdb::Database& database = *dataSet.GetDatabase();
    for (const char* fileName : {"GuestListGuests.DB", "GuestListHosts.DB", "GuestListTables.DB"})
        TMainDatabase::DeleteOwnedRows(database, QString::fromLatin1(fileName), owner);
    // The guest rows were deleted through the database by file name, so the module's open table
    // must be read again to drop them.
    m_module.Guests.Refresh();
}

// The client records have told the user why.
void RegisterMirrors::ClientsBeforeDelete(vdb::Table& dataSet)
{
    // Throwing before the delete is what stops it. If the client records have not installed their
    // hooks, ClientRecords() raises std::logic_error and the client stays too.
    if (!vcore::ClientRecords().CanVoidClient(dataSet))
        throw vbase::Abort();
}

} // namespace vcore
