#pragma once

#include <QString>

namespace vdb {
class Table;
}

namespace vcore {

// The visible numbers of business records (customer, order, quote, booking, group, credit, bar
// and special-event numbers), given by the central tables' before-post handlers when a record is
// first posted; a record with a positive number keeps it. Each handler acts on the table being
// posted alone.
class RecordNumbers final {
public:
    static constexpr int MaxNumberDraws = 300;

    static void ClientsBeforePost(vdb::Table& dataSet);
    static void OrdersBeforePost(vdb::Table& dataSet);
    static void QuotesBeforePost(vdb::Table& dataSet);
    static void BookingsBeforePost(vdb::Table& dataSet);
    static void GroupsBeforePost(vdb::Table& dataSet);
    static void SalesCreditsBeforePost(vdb::Table& dataSet);
    static void EventBarsBeforePost(vdb::Table& dataSet);
    static void SpecialEventsBeforePost(vdb::Table& dataSet);
    // Gives no number: the one-line copy of the title the lists show.
    static void CatalogBeforePost(vdb::Table& dataSet);
    // Gives no number: the entry's expected revenue from its guests, whichever window posts it.
    static void WaitListEntriesBeforePost(vdb::Table& dataSet);

private:
    // Gives the record being posted the first number of the counter that no row of its own file
    // holds; a positive number is kept.
    static void SearchedDraw(vdb::Table& dataSet, const QString& fieldName, const QString& counterName);
};

} // namespace vcore
