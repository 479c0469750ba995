/*
 * Fills in numbers and derived values on a record just before it is stored. The numbering handlers
 * pair a field with a counter and pass both to SearchedDraw, which passes over values already used
 * in the table's file, or to SingleDraw, which accepts the first value it is given. The last two
 * handlers draw nothing and set a field from others of the same row. The handlers change only the
 * row being posted and leave the posting itself to the caller.
 */
#include "core/engine/RecordNumbers.h"

#include "components/data/mxSeqNo.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace vcore {

namespace {

// Event bars and special events take one number without a search.
void SingleDraw(vdb::Table& dataSet, const QString& fieldName, const QString& counterName)
{
    vdb::Field& number = dataSet.FieldByName(fieldName);
    if (number.IsNull() || number.AsInteger() <= 0)
        number.SetAsInteger(NextSequenceValue(*dataSet.GetDatabase(), counterName));
}

} // namespace

void RecordNumbers::SearchedDraw(vdb::Table& dataSet, const QString& fieldName, const QString& counterName)
{
    vdb::Field& number = dataSet.FieldByName(fieldName);
    if (number.AsInteger() > 0)
        return;
    // Only the posting table's own file: a history row is numbered against the history. A failure
    // here refuses the post with its own text, so the user knows the record was not saved.
    vdb::Database& database = *dataSet.GetDatabase();
    // A second cursor on the same file does the searching, because a Locate on dataSet itself
    // would leave the row being posted.
    vdb::Table others(database, dataSet.TableName());
    others.Open();
    for (int draw = 0; draw < MaxNumberDraws; ++draw) {
        // If the counter gives 41, 42 and 43 while rows hold 41 and 42, the third pass stores 43.
        // A value in use is dropped, and after MaxNumberDraws of them the post is refused.
        const int candidate = NextSequenceValue(database, counterName);
        if (!others.Locate(fieldName, candidate)) {
            number.SetAsInteger(candidate);
            return;
        }
    }
    throw velmoraException(QStringLiteral("Unable to allocate ") + counterName);
}

void RecordNumbers::ClientsBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Customer Number"), QStringLiteral("Customer Number"));
}

void RecordNumbers::OrdersBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Order Number"), QStringLiteral("Order Number"));
}

void RecordNumbers::QuotesBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Quote Number"), QStringLiteral("Quote Number"));
}

void RecordNumbers::BookingsBeforePost(vdb::Table& dataSet)
{
    // The counter's name differs from the field's here, which is why SearchedDraw takes the two
    // separately.
    SearchedDraw(dataSet, QStringLiteral("Booking Number"), QStringLiteral("Room Booking Number"));
}

void RecordNumbers::GroupsBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Group Number"), QStringLiteral("Group Number"));
}

void RecordNumbers::SalesCreditsBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Credit Number"), QStringLiteral("Sales Credit Number"));
}

void RecordNumbers::EventBarsBeforePost(vdb::Table& dataSet)
{
    SingleDraw(dataSet, QStringLiteral("Bar Number"), QStringLiteral("Event Bar Number"));
}

void RecordNumbers::SpecialEventsBeforePost(vdb::Table& dataSet)
{
    SingleDraw(dataSet, QStringLiteral("Event Number"), QStringLiteral("Special Event Number"));
}

void RecordNumbers::CatalogBeforePost(vdb::Table& dataSet)
{
    try {
        dataSet.FieldByName(QStringLiteral("TitleString"))
            .SetAsString(dataSet.FieldByName(QStringLiteral("Title")).AsString());
    } catch (const vdb::DatabaseError&) {
        // The one-line copy only serves the lists; it must not stop the save.
    }
}

void RecordNumbers::WaitListEntriesBeforePost(vdb::Table& dataSet)
{
    // 25.00 a guest for 40 guests gives 1000.00. The total is worked out again at each post, so
    // one entered by hand is overwritten.
    const vbase::Currency perGuest = dataSet.FieldByName(QStringLiteral("Exp Revenue Per Guest")).AsCurrency();
    const int guests = dataSet.FieldByName(QStringLiteral("Expected Guests")).AsInteger();
    dataSet.FieldByName(QStringLiteral("Exp Revenue Total")).SetAsCurrency(perGuest * guests);
}

} // namespace vcore
