/*
 * Checks a value that carries its own kind and converts to other kinds on request. Equality
 * compares the kind as well as the value and converts nothing. The As functions do convert: Null
 * and Empty give the zero value of the target, text is parsed, and a conversion that makes no
 * sense raises. Text output does not depend on regional settings, and date texts must read back to
 * the same millisecond.
 */
#include "platform/base/Variant.h"

#include <gtest/gtest.h>

#include <stdexcept>

using vbase::Currency;
using vbase::Variant;
using Kind = vbase::Variant::Kind;

namespace {

TEST(VariantKind, EachConstructorGivesItsKind)
{
    // A default-constructed value is Null, not Empty; the two remain different kinds.
    EXPECT_EQ(Variant().kind(), Kind::Null);
    EXPECT_EQ(Variant::Null().kind(), Kind::Null);
    EXPECT_EQ(Variant::Empty().kind(), Kind::Empty);
    EXPECT_EQ(Variant(5).kind(), Kind::Integer);
    EXPECT_EQ(Variant(qint64(5)).kind(), Kind::Integer);
    EXPECT_EQ(Variant(std::int64_t(5)).kind(), Kind::Integer);
    EXPECT_EQ(Variant(5u).kind(), Kind::Integer);
    EXPECT_EQ(Variant(2.5).kind(), Kind::Float);
    EXPECT_EQ(Variant(Currency::FromInt(1)).kind(), Kind::Currency);
    // A literal must not slip into the Boolean constructor, which a pointer converts to by a
    // built-in conversion.
    EXPECT_EQ(Variant("x").kind(), Kind::String);
    EXPECT_EQ(Variant(QString()).kind(), Kind::String);
    EXPECT_EQ(Variant(true).kind(), Kind::Boolean);
    // A date is a plain double underneath, so it needs a named function; the constructor would
    // make it a Float.
    EXPECT_EQ(Variant::FromDateTime(1.5).kind(), Kind::DateTime);
    EXPECT_EQ(Variant(QByteArray("\x01", 1)).kind(), Kind::Bytes);
    EXPECT_TRUE(Variant().IsNullOrEmpty());
    EXPECT_TRUE(Variant::Empty().IsNullOrEmpty());
    EXPECT_FALSE(Variant(0).IsNullOrEmpty());
}

TEST(VariantEquality, NullIsDistinctFromZeroBlankAndFalse)
{
    // Null equals Null here, unlike in SQL comparisons.
    EXPECT_EQ(Variant(), Variant::Null());
    EXPECT_NE(Variant(), Variant(0));
    EXPECT_NE(Variant(), Variant(""));
    EXPECT_NE(Variant(), Variant(false));
    EXPECT_NE(Variant(), Variant::Empty());
    EXPECT_NE(Variant(), Variant::FromDateTime(0.0));
    EXPECT_NE(Variant(), Variant(QByteArray()));
    EXPECT_EQ(Variant::Empty(), Variant::Empty());
}

TEST(VariantEquality, SameKindAndSameValue)
{
    EXPECT_EQ(Variant(12), Variant(qint64(12)));
    EXPECT_NE(Variant(12), Variant(13));
    // Numeric kinds are not matched with each other: 12 and 12.0 differ, so convert both sides
    // first when only the number matters.
    EXPECT_NE(Variant(12), Variant(12.0));
    EXPECT_NE(Variant(12), Variant("12"));
    EXPECT_NE(Variant(1.5), Variant::FromDateTime(1.5));
    EXPECT_EQ(Variant(Currency::Parse("1.50")), Variant(Currency::Parse("1.5")));
    EXPECT_EQ(Variant("abc"), Variant(QStringLiteral("abc")));
    EXPECT_NE(Variant("abc"), Variant("ABC"));
    EXPECT_EQ(Variant(QByteArray("ab")), Variant(QByteArray("ab")));
}

TEST(VariantConvert, NullAndEmptyGiveZeroBlankFalse)
{
    // Both kinds go through the same checks, since they differ in equality but not in conversion.
    for (const Variant& v : {Variant(), Variant::Empty()}) {
        EXPECT_EQ(v.AsInteger(), 0);
        EXPECT_EQ(v.AsFloat(), 0.0);
        EXPECT_EQ(v.AsCurrency(), Currency());
        EXPECT_EQ(v.AsString(), QString());
        EXPECT_FALSE(v.AsBoolean());
        EXPECT_EQ(v.AsDateTime(), 0.0);
        EXPECT_TRUE(v.AsBytes().isEmpty());
    }
}

TEST(VariantConvert, ToInteger)
{
    EXPECT_EQ(Variant("12").AsInteger(), 12);
    EXPECT_EQ(Variant(" -7 ").AsInteger(), -7);
    // The text is read as a number first and then rounded, so 2.5 gives 2 while 3.5 below gives 4.
    EXPECT_EQ(Variant("2.5").AsInteger(), 2); // fractions round half to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
    EXPECT_EQ(Variant(Currency::Parse("2.5")).AsInteger(), 2);
    EXPECT_EQ(Variant(Currency::Parse("-3.5")).AsInteger(), -4);
    EXPECT_EQ(Variant(true).AsInteger(), 1);
    EXPECT_EQ(Variant(false).AsInteger(), 0);
    // Dates round as well instead of dropping the time: 18:00 is 0.75 of a day and moves the
    // result to the next day.
    EXPECT_EQ(Variant::FromDateTime(36526.75).AsInteger(), 36527);
    EXPECT_THROW(Variant("abc").AsInteger(), std::invalid_argument);
    // Blank text raises, although Null and Empty convert to 0.
    EXPECT_THROW(Variant("").AsInteger(), std::invalid_argument);
    EXPECT_THROW(Variant(QByteArray("1")).AsInteger(), std::invalid_argument);
    // The 64-bit limit is about 9.22e18, so this is a matter of range, not of form.
    EXPECT_THROW(Variant(1e19).AsInteger(), std::overflow_error);
}

TEST(VariantConvert, ToFloatAndCurrency)
{
    EXPECT_EQ(Variant("12.5").AsFloat(), 12.5);
    EXPECT_EQ(Variant(7).AsFloat(), 7.0);
    EXPECT_EQ(Variant(Currency::Parse("19.99")).AsFloat(), 19.99);
    // A comma is refused here, while AsCurrency below accepts a currency sign and grouping commas.
    // The same text can therefore convert to one type and fail for the other.
    EXPECT_THROW(Variant("12,5").AsFloat(), std::invalid_argument);
    EXPECT_EQ(Variant(19.99).AsCurrency(), Currency::Parse("19.99"));
    EXPECT_EQ(Variant(3).AsCurrency(), Currency::FromInt(3));
    EXPECT_EQ(Variant("$1,234.50").AsCurrency(), Currency::Parse("1234.5"));
    EXPECT_EQ(Variant(true).AsCurrency(), Currency::FromInt(1));
    EXPECT_THROW(Variant("ten").AsCurrency(), std::invalid_argument);
}

TEST(VariantConvert, ToStringIsInvariant)
{
    EXPECT_EQ(Variant(-42).AsString(), QStringLiteral("-42"));
    EXPECT_EQ(Variant(0.1).AsString(), QStringLiteral("0.1"));
    EXPECT_EQ(Variant(12.5).AsString(), QStringLiteral("12.5"));
    // Amounts lose trailing zeros, and for whole amounts the point too, so 12.50 gives "12.5" and
    // 12 gives "12".
    EXPECT_EQ(Variant(Currency::Parse("12.50")).AsString(), QStringLiteral("12.5"));
    EXPECT_EQ(Variant(Currency::Parse("12")).AsString(), QStringLiteral("12"));
    EXPECT_EQ(Variant(Currency::Parse("-0.0001")).AsString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Variant(Currency::Parse("1234567.89")).AsString(), QStringLiteral("1234567.89"));
    EXPECT_EQ(Variant(true).AsString(), QStringLiteral("True"));
    EXPECT_EQ(Variant(false).AsString(), QStringLiteral("False"));
    // A time of midnight is left out of the text.
    EXPECT_EQ(Variant::FromDateTime(36526.0).AsString(), QStringLiteral("2000-01-01"));
    EXPECT_EQ(Variant::FromDateTime(36526.75).AsString(), QStringLiteral("2000-01-01 18:00:00"));
    // Day zero leaves out the date, so a pure time value prints as a time alone.
    EXPECT_EQ(Variant::FromDateTime(0.5).AsString(), QStringLiteral("12:00:00"));
    // Milliseconds appear only when they are not zero.
    EXPECT_EQ(Variant::FromDateTime(vbase::MaxDateTime()).AsString(), QStringLiteral("9999-12-31 23:59:59.999"));
    EXPECT_THROW(Variant(QByteArray("x")).AsString(), std::invalid_argument);
}

TEST(VariantConvert, DateTimeTextIsQtsIsoForm)
{
    // The text is written digit by digit; it must stay Qt's ISO date and "hh:mm:ss[.zzz]".
    const struct {
        QDate date;
        QTime time;
    } cases[] = {
        {QDate(1, 1, 1), QTime(0, 0)},
        {QDate(99, 2, 3), QTime(4, 5, 6)},
        {QDate(999, 12, 31), QTime(23, 59, 59, 7)},
        {QDate(1899, 12, 29), QTime(0, 0, 1, 120)},
        {QDate(2024, 2, 29), QTime(0, 0)},
        {QDate(9999, 12, 31), QTime(12, 0, 0, 999)},
    };
    for (const auto& [date, time] : cases) {
        // The expected text is built by Qt from the original parts, so it does not pass through
        // the double. Midnight drops the time and whole seconds drop the fraction.
        const QString expected =
            date.toString(Qt::ISODate) + (time.msecsSinceStartOfDay() == 0
                                              ? QString()
                                              : u' ' + time.toString(time.msec() == 0 ? u"hh:mm:ss" : u"hh:mm:ss.zzz"));
        EXPECT_EQ(Variant::FromDateTime(vbase::EncodeDateTime(date, time)).AsString(), expected)
            << expected.toStdString();
    }
}

TEST(VariantConvert, DateTimeTextRoundTrips)
{
    // Includes 0.5, whose text has no date and must read back as day zero, and -1.25, which lies
    // before it.
    for (const double value : {36526.0, 36526.75, 0.5, -1.25, vbase::MaxDateTime(), 45000.0 + 1234.0 / 86'400'000}) {
        const Variant text(Variant::FromDateTime(value).AsString());
        // Compared as QDateTime because the text holds whole milliseconds, so the doubles may
        // differ in their last bits.
        EXPECT_EQ(vbase::ToQDateTime(text.AsDateTime()), vbase::ToQDateTime(value)) << value;
    }
    EXPECT_THROW(Variant("31/12/2000").AsDateTime(), std::invalid_argument);
    // A Boolean converts to a number but not to a date, whereas a Currency is taken as a day count
    // below.
    EXPECT_THROW(Variant(true).AsDateTime(), std::invalid_argument);
    EXPECT_EQ(Variant(Currency::Parse("1.5")).AsDateTime(), 1.5);
}

TEST(VariantConvert, ToBoolean)
{
    EXPECT_TRUE(Variant(-1).AsBoolean());
    EXPECT_FALSE(Variant(0).AsBoolean());
    // The test is for not being zero; rounding to an integer first would make this false.
    EXPECT_TRUE(Variant(0.001).AsBoolean());
    EXPECT_TRUE(Variant("true").AsBoolean());
    // Surrounding blanks and letter case are ignored, but other words such as "yes" raise.
    EXPECT_FALSE(Variant(" FALSE ").AsBoolean());
    EXPECT_TRUE(Variant("1").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    EXPECT_FALSE(Variant(Currency()).AsBoolean());
    EXPECT_THROW(Variant("yes").AsBoolean(), std::invalid_argument);
}

TEST(VariantConvert, BytesOnlyFromBytes)
{
    // The length is given explicitly because the data starts with a NUL, which would otherwise end
    // it at once.
    const QByteArray data("\x00\xff", 2);
    EXPECT_EQ(Variant(data).AsBytes(), data);
    // Text is not reinterpreted as bytes, since that would need a choice of encoding.
    EXPECT_THROW(Variant("ab").AsBytes(), std::invalid_argument);
    EXPECT_THROW(Variant(1).AsBytes(), std::invalid_argument);
}

TEST(VariantConvert, ErrorNamesBothTypes)
{
    try {
        Variant("abc").AsInteger();
        // Reached only if the conversion did not raise.
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The exact wording is fixed, and the target is named Int64 although the kind is called
        // Integer.
        EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Int64)");
    }
}

} // namespace
