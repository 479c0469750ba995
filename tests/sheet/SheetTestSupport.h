/*
 * Shared helpers for the sheet tests: At and Area turn A1 text into a cell or range, PrintTo makes
 * QString readable in failure messages, and Matches compares a cell value with an Expected built
 * from a plain C++ value.
 */
#pragma once

#include "platform/sheet/CellRef.h"
#include "platform/sheet/Value.h"

#include <gtest/gtest.h>

// Stands in the global namespace beside QString, where GoogleTest finds it by argument-dependent
// lookup.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sheettest {

inline vsheet::CellRef At(const char* a1)
{
    return vsheet::CellRef::FromA1(QString::fromLatin1(a1));
}
inline vsheet::Range Area(const char* a1)
{
    return vsheet::Range::FromA1(QString::fromLatin1(a1));
}

// What a case expects of a value: a number (compared to the last bit of a double's precision),
// a text, a logical value or an error.
struct Expected {
    vsheet::Value value;
    // The constructors are implicit so that a test can pass a bare value. A whole number needs a
    // decimal point, as an int converts equally well to double and bool.
    Expected(double number) : value(vsheet::Value::Number(number)) {}
    // Without this overload a string literal would turn into a bool.
    Expected(const char* text) : value(vsheet::Value::Text(QString::fromUtf8(text))) {}
    Expected(bool logical) : value(vsheet::Value::Boolean(logical)) {}
    Expected(vsheet::ErrorCode error) : value(vsheet::Value::Error(error)) {}
};

inline ::testing::AssertionResult Matches(const vsheet::Value& actual, const Expected& expected)
{
    using vsheet::ValueKind;
    const auto describe = [](const vsheet::Value& v) -> std::string {
        switch (v.Kind()) {
        case ValueKind::Empty: return "empty";
        case ValueKind::Number: return "number " + vsheet::NumberText(v.AsNumber()).toStdString();
        case ValueKind::Text: return "text \"" + v.AsText().toStdString() + "\"";
        case ValueKind::Boolean: return v.AsBoolean() ? "TRUE" : "FALSE";
        case ValueKind::Error: return vsheet::ErrorText(v.AsError()).toStdString();
        }
        return "?";
    };
    // Two numbers may differ by a few units in the last place; other pairs, including mixed kinds,
    // need plain equality.
    const bool same = actual.Kind() == ValueKind::Number && expected.value.Kind() == ValueKind::Number
                          ? ::testing::internal::FloatingPoint<double>(actual.AsNumber())
                                .AlmostEquals(::testing::internal::FloatingPoint<double>(expected.value.AsNumber()))
                          : actual == expected.value;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected " << describe(expected.value);
}

} // namespace sheettest
