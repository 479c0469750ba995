#include "core/velMainDatabase.h"

#include "components/data/mxSeqNo.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace {

// Event bars and special events take one number without a search.
void SingleDraw(vdb::Table& dataSet, const QString& fieldName, const QString& counterName)
{
    vdb::Field& number = dataSet.FieldByName(fieldName);
    if (number.IsNull() || number.AsInteger() <= 0)
        number.SetAsInteger(NextSequenceValue(*dataSet.GetDatabase(), counterName));
}

} // namespace

void TMainDatabase::SearchedDraw(vdb::Table& dataSet, const QString& fieldName, const QString& counterName)
{
    vdb::Field& number = dataSet.FieldByName(fieldName);
    if (number.AsInteger() > 0)
        return;
    // Only the posting table's own file: a history row is numbered against the history. A failure
    // here refuses the post with its own text, so the user knows the record was not saved.
    vdb::Database& database = *dataSet.GetDatabase();
    vdb::Table others(database, dataSet.TableName());
    others.Open();
    for (int draw = 0; draw < MaxNumberDraws; ++draw) {
        const int candidate = NextSequenceValue(database, counterName);
        if (!others.Locate(fieldName, candidate)) {
            number.SetAsInteger(candidate);
            return;
        }
    }
    throw velmoraException(QStringLiteral("Unable to allocate ") + counterName);
}

void TMainDatabase::ClientsBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Customer Number"), QStringLiteral("Customer Number"));
}

void TMainDatabase::OrdersBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Order Number"), QStringLiteral("Order Number"));
}

void TMainDatabase::QuotesBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Quote Number"), QStringLiteral("Quote Number"));
}

void TMainDatabase::BookingsBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Booking Number"), QStringLiteral("Room Booking Number"));
}

void TMainDatabase::GroupsBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Group Number"), QStringLiteral("Group Number"));
}

void TMainDatabase::SalesCreditsBeforePost(vdb::Table& dataSet)
{
    SearchedDraw(dataSet, QStringLiteral("Credit Number"), QStringLiteral("Sales Credit Number"));
}

void TMainDatabase::EventBarsBeforePost(vdb::Table& dataSet)
{
    SingleDraw(dataSet, QStringLiteral("Bar Number"), QStringLiteral("Event Bar Number"));
}

void TMainDatabase::SpecialEventsBeforePost(vdb::Table& dataSet)
{
    SingleDraw(dataSet, QStringLiteral("Event Number"), QStringLiteral("Special Event Number"));
}

void TMainDatabase::CatalogBeforePost(vdb::Table& dataSet)
{
    try {
        dataSet.FieldByName(QStringLiteral("TitleString")).SetAsString(dataSet.FieldByName(QStringLiteral("Title")).AsString());
    } catch (const vdb::DatabaseError&) {
        // The one-line copy only serves the lists; it must not stop the save.
    }
}
