#pragma once

#include <QString>

class moxTable;
class TMainDatabase;

namespace vdb {
class Table;
}

// time + delta brought back into [0, 1): one day added or taken off. time lies in [0, 1) and the
// size of delta is below 1.
double ShiftedTimeOfDay(double time, double delta);

// Moves the time-of-day field of the current row by delta (a signed fraction of a day), wrapping
// around midnight. The table is in edit or insert state; nothing is posted.
void ShiftTimeOfDay(vdb::Table& table, const QString& fieldName, double delta);

namespace vcore {

// The registers of the central data module: each live table's rows mirrored after post into its
// register, one row per transaction number for good; the guest list and event bars of an order
// kept in step with it; and what belongs to a row removed before it is deleted.
class RegisterMirrors final {
public:
    explicit RegisterMirrors(TMainDatabase& module) : m_module(module) {}

    void OrdersAfterPost(vdb::Table& dataSet);
    void QuotesAfterPost(vdb::Table& dataSet);
    void DetailLinesAfterPost(vdb::Table& dataSet);
    void BookingsAfterPost(vdb::Table& dataSet);
    void GroupsAfterPost(vdb::Table& dataSet);
    void SalesCreditsAfterPost(vdb::Table& dataSet);
    void EventBarsAfterPost(vdb::Table& dataSet);
    void EventBarLinesAfterPost(vdb::Table& dataSet);
    void DetailLinesWhileDeleting(vdb::Table& dataSet);
    void EventBarLinesBeforeDelete(vdb::Table& dataSet);
    void OrdersBeforeDelete(vdb::Table& dataSet);
    void GuestListsBeforeDelete(vdb::Table& dataSet);
    // Asks the client records whether the client may go; refuses the delete silently when not.
    void ClientsBeforeDelete(vdb::Table& dataSet);

private:
    // The live row of dataSet into its register row of the same transaction number; the fields
    // only the register has keep their values.
    void Mirror(vdb::Table& dataSet, moxTable& registerTable, bool newRowIsOpen = false);
    void DeleteRegisterRow(vdb::Table& dataSet, moxTable& registerTable);
    void UpdateGuestListOfOrder(vdb::Table& order);
    void UpdateEventBarsOfOrder(vdb::Table& order);

    TMainDatabase& m_module;
};

} // namespace vcore
