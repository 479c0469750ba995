/*
 * Converts field values in two stages: loose input into the kind its field holds, and that buffer
 * value to and from the form the storage keeps. Coerce applies lengths, ranges and the time-of-day
 * rule and raises DatabaseError for what it cannot convert. ToStored and FromStored then translate
 * by field type alone and check no limits, so a value should pass through Coerce first. Null stays
 * null through all three. CheckServerText is a separate test on a value already in its stored
 * form.
 */
#include "platform/db/Values.h"
#include "platform/db/Errors.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vdb {
namespace {

using vbase::Variant;

// Both ends are allowed values. They are 64-bit so that a number too large for the field can be
// compared before anything narrows it.
struct IntRange {
    qint64 low;
    qint64 high;
};

IntRange RangeOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt: return {-32768, 32767};
    case FieldType::Word: return {0, 65535};
    // Integer and AutoInc share this signed 32-bit range.
    default: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

[[noreturn]] void NotValid(const FieldDef& field, const Variant& value)
{
    QString text;
    // If AsString itself raises, the message shows an empty text but still names the field.
    try {
        text = value.AsString();
    } catch (...) {
    }
    throw DatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'.").arg(text, field.name));
}

Variant CoerceInteger(const FieldDef& field, const Variant& value)
{
    const qint64 number = value.AsInteger();
    const IntRange range = RangeOf(field.type);
    // A number out of range is refused, not wrapped or cut: 70000 for a Word field raises an error
    // that gives the range 0 to 65535.
    if (number < range.low || number > range.high) {
        throw DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4.")
                                .arg(number)
                                .arg(field.name)
                                .arg(range.low)
                                .arg(range.high));
    }
    return Variant(number);
}

// Gives a value the field's fixed width: with size 4, two bytes gain two zero bytes and six lose
// their last two. A size of 0 or less leaves the length as it is.
QByteArray FixedBytes(const FieldDef& field, QByteArray bytes)
{
    if (field.size > 0) {
        if (bytes.size() > field.size)
            bytes.truncate(field.size);
        else if (bytes.size() < field.size)
            bytes.append(QByteArray(field.size - int(bytes.size()), '\0'));
    }
    return bytes;
}

// Bytes read as text are UTF-8 (a raw copy from a memo or blob).
QString TextOf(const Variant& value)
{
    return value.kind() == Variant::Kind::Bytes ? QString::fromUtf8(value.AsBytes()) : value.AsString();
}

// The counterpart of TextOf: text given for a binary field becomes its UTF-8 bytes.
QByteArray BytesOf(const Variant& value)
{
    return value.kind() == Variant::Kind::String ? value.AsString().toUtf8() : value.AsBytes();
}

// A value from 0 to 1 is a time of day already, 1 being 24:00 (an end at midnight); any other is a
// date and time whose fraction is the time, so a day's own midnight stays 0:00.
Variant CoerceTime(const Variant& value)
{
    // The end of a day is recognised by its spelling and becomes 1 without passing through
    // AsDateTime.
    if (value.kind() == Variant::Kind::String && IsEndOfDayText(value.AsString()))
        return Variant::FromDateTime(EndOfDay);
    const vbase::TDateTime time = value.AsDateTime();
    // 0.75 and 1.0 stay as they are, while 45000.75 becomes 0.75 and 45000.0 becomes 0. Negative
    // values take the TimeOf path too.
    return Variant::FromDateTime(time >= 0 && time <= EndOfDay ? time : vbase::TimeOf(time));
}

} // namespace

QString EndOfDayText()
{
    return QStringLiteral("24:00:00");
}

bool IsEndOfDayText(const QString& text)
{
    const QString time = text.trimmed();
    // Only these spellings count, apart from blanks around them: "24:00:01" is not the end of a
    // day.
    return time == QLatin1String("24:00") || time == EndOfDayText() || time == QLatin1String("24:00:00.000");
}

// FormattedMemo is left out because ToStored keeps it as bytes, like a blob.
bool IsTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

Variant Coerce(const FieldDef& field, const Variant& value)
{
    if (value.IsNullOrEmpty())
        return Variant();
    // Empty text means null for every field type, numbers and dates included, so it never reaches
    // the conversions below.
    if (value.kind() == Variant::Kind::String && value.AsString().isEmpty())
        return Variant();
    try {
        switch (field.type) {
        case FieldType::String: {
            QString text = TextOf(value);
            // The size counts UTF-16 units, as QString does. Longer text is cut without an error,
            // unlike a number out of range.
            if (field.size > 0 && text.size() > field.size)
                text.truncate(field.size);
            return text.isEmpty() ? Variant() : Variant(text);
        }
        case FieldType::Memo: {
            const QString text = TextOf(value);
            return text.isEmpty() ? Variant() : Variant(text);
        }
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc: return CoerceInteger(field, value);
        case FieldType::Float: return Variant(value.AsFloat());
        case FieldType::Currency:
        case FieldType::BCD: return Variant(value.AsCurrency());
        // Drops the time of day: 45000.75 becomes 45000.
        case FieldType::Date: return Variant::FromDateTime(vbase::DateOf(value.AsDateTime()));
        case FieldType::Time: return CoerceTime(value);
        case FieldType::DateTime: return Variant::FromDateTime(value.AsDateTime());
        case FieldType::Boolean: return Variant(value.AsBoolean());
        case FieldType::Bytes: return Variant(FixedBytes(field, BytesOf(value)));
        case FieldType::FormattedMemo:
        case FieldType::Graphic:
        case FieldType::Blob: {
            const QByteArray bytes = BytesOf(value);
            return bytes.isEmpty() ? Variant() : Variant(bytes);
        }
        }
    } catch (const DatabaseError&) {
        // The range error from CoerceInteger already names the field and its limits, so it goes on
        // unchanged instead of becoming the general message of NotValid.
        throw;
    } catch (const std::exception&) {
        NotValid(field, value);
    }
    // Reached only by a type that no case above names.
    return Variant();
}

void CheckServerText(const QString& table, const QString& field, const StoredValue& value)
{
    const auto* text = std::get_if<QString>(&value);
    // Only the text alternative is examined; a zero byte inside a byte array passes.
    if (text && text->contains(QChar(0)))
        throw DatabaseError(QStringLiteral("Field '%1' of table '%2' holds a NUL character, which the database server "
                                           "cannot store; nothing was written. Remove the character and save again.")
                                .arg(field, table));
}

// The value's kind should already match the type, as Coerce leaves it; the integer types are
// written without another range check.
StoredValue ToStored(FieldType type, const Variant& value)
{
    if (value.IsNullOrEmpty())
        return std::monostate{};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: return value.AsString();
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return value.kind() == Variant::Kind::DateTime ? value.AsDateTime() : value.AsFloat();
    case FieldType::Currency:
    // The raw integer keeps four decimals exactly: 12.5 is stored as 125000.
    case FieldType::BCD: return value.AsCurrency().Raw();
    case FieldType::Boolean: return qint64(value.AsBoolean() ? 1 : 0);
    case FieldType::FormattedMemo:
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::Bytes: return value.AsBytes();
    default: return value.AsInteger();
    }
}

// The field's type decides the result, whatever alternative the storage hands back. A column may
// hold an integer where a real is expected, or text where a number is, and the two lambdas bridge
// such differences.
Variant FromStored(FieldType type, const StoredValue& stored)
{
    if (std::holds_alternative<std::monostate>(stored))
        return Variant();
    const auto asInteger = [&]() -> qint64 {
        if (const auto* i = std::get_if<qint64>(&stored))
            return *i;
        // Rounds instead of truncating, so a currency read back as 124999.9999 is 125000 and not
        // 124999.
        if (const auto* d = std::get_if<double>(&stored))
            return qint64(std::llround(*d));
        // Text that does not parse as a whole number reads as 0, which is what toLongLong returns
        // on failure.
        if (const auto* s = std::get_if<QString>(&stored))
            return s->toLongLong();
        return 0;
    };
    const auto asReal = [&]() -> double {
        if (const auto* d = std::get_if<double>(&stored))
            return *d;
        if (const auto* i = std::get_if<qint64>(&stored))
            return double(*i);
        if (const auto* s = std::get_if<QString>(&stored))
            return s->toDouble();
        return 0.0;
    };
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        // Empty text reads back as null, matching what Coerce puts in the buffer.
        if (const auto* s = std::get_if<QString>(&stored))
            return s->isEmpty() ? Variant() : Variant(*s);
        if (const auto* b = std::get_if<QByteArray>(&stored))
            return Variant(QString::fromUtf8(*b));
        // A number found in a text field is shown as its text.
        return Variant(Variant(asReal()).AsString());
    case FieldType::Float: return Variant(asReal());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return Variant::FromDateTime(asReal());
    case FieldType::Currency:
    case FieldType::BCD: return Variant(vbase::Currency::FromRaw(asInteger()));
    case FieldType::Boolean: return Variant(asInteger() != 0);
    case FieldType::FormattedMemo:
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::Bytes:
        if (const auto* b = std::get_if<QByteArray>(&stored))
            return Variant(*b);
        // Text found in a binary field is taken as UTF-8, the same rule as in BytesOf.
        if (const auto* s = std::get_if<QString>(&stored))
            return Variant(s->toUtf8());
        // A number has no byte form here and reads as null.
        return Variant();
    default: return Variant(asInteger());
    }
}

} // namespace vdb
