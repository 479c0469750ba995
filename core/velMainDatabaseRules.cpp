/*
 * Shifts times of day held as fractions of a day, wrapping at midnight, and blanks the fields of a
 * new special event.
 */
#include "core/velMainDatabaseRules.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"

// Wraps by one day at most, so delta must stay under a day either way: 0.95 + 0.1 gives 0.05, and
// 0.05 - 0.1 gives 0.95.
double ShiftedTimeOfDay(double time, double delta)
{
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

void SpecialEventsBeforeInsert(vdb::Table& dataSet)
{
    // Zero marks the number as not yet drawn; SpecialEventsBeforePost replaces it from the counter
    // when the record is posted.
    dataSet.FieldByName(QStringLiteral("Event Number")).SetAsInteger(0);
    dataSet.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(0);
    dataSet.FieldByName(QStringLiteral("Company Name")).Clear();
    dataSet.FieldByName(QStringLiteral("Event Type")).SetAsInteger(0);
    dataSet.FieldByName(QStringLiteral("Event Name")).Clear();
    dataSet.FieldByName(QStringLiteral("Date")).SetAsDateTime(0.0);
    dataSet.FieldByName(QStringLiteral("Event Notes")).Clear();
    dataSet.FieldByName(QStringLiteral("Time In")).SetAsDateTime(0.0);
    dataSet.FieldByName(QStringLiteral("Time Out")).SetAsDateTime(0.0);
    dataSet.FieldByName(QStringLiteral("Guests")).SetAsInteger(0);
}
