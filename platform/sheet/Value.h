#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <variant>

namespace vsheet {

enum class ErrorCode : quint8 {
    Div0,     // "#DIV/0!"
    Ref,      // "#REF!": a cell or sheet that is not there
    Name,     // "#NAME?": an unknown function or name
    Value,    // "#VALUE!": an operand of the wrong kind
    Num,      // "#NUM!": a result that is no finite number
    Circular, // "#CIRC!": the cell takes part in a circular reference
    Calc,     // "#CALC!": the recalculation reached its work limit before this cell
};

QString ErrorText(ErrorCode code);

enum class ValueKind : quint8 { Empty, Number, Text, Boolean, Error };

// The result of a formula, or what a cell holds as seen by a formula.
class Value final {
public:
    Value() = default;
    // A result that is not finite becomes #NUM!.
    static Value Number(double number);
    static Value Text(QString text);
    static Value Boolean(bool value);
    static Value Error(ErrorCode code);

    ValueKind Kind() const { return ValueKind(m_value.index()); }
    bool IsError() const { return Kind() == ValueKind::Error; }
    // Each only for its own kind.
    double AsNumber() const { return std::get<double>(m_value); }
    const QString& AsText() const { return std::get<QString>(m_value); }
    bool AsBoolean() const { return std::get<bool>(m_value); }
    ErrorCode AsError() const { return std::get<ErrorCode>(m_value); }

    // Conversions as operators make them: empty is 0 / "" / FALSE, TRUE is 1, a text counts as a
    // number only when it reads as one. A failed conversion gives #VALUE!; an error stays itself.
    Value ToNumber() const;
    Value ToText() const;
    Value ToBoolean() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, double, QString, bool, ErrorCode> m_value;
};

// The general form of a number: up to 15 significant digits, "1E+20" beyond them.
QString NumberText(double number);
// "12", "-1.5", ".5", "1E3", "15%", with surrounding spaces; no thousands separators.
std::optional<double> ParseNumber(QStringView text);
// Spreadsheet order: numbers before texts before logical values; texts without regard to case;
// an empty operand is 0, "" or FALSE as the other side needs. Neither may be an error.
int CompareValues(const Value& a, const Value& b);

} // namespace vsheet
