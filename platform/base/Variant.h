#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <variant>

namespace vbase {

// A field value. Null is distinct from 0, "" and False; Empty is "never assigned".
class Variant final {
public:
    enum class Kind { Null, Empty, Integer, Float, Currency, String, Boolean, DateTime, Bytes };

    Variant() = default; // Null
    static Variant Null() { return Variant(); }
    static Variant Empty();
    Variant(int value) : m_value(static_cast<qint64>(value)) {}
    Variant(qint64 value) : m_value(value) {}
    // Other whole number types (std::int64_t is long here, qint64 long long) would be ambiguous.
    template <std::integral T>
    requires(!std::same_as<T, bool>) Variant(T value) : m_value(static_cast<qint64>(value)) {}
    Variant(double value) : m_value(value) {}
    Variant(vbase::Currency value) : m_value(value) {}
    Variant(const QString& value) : m_value(value) {}
    Variant(const char* value) : m_value(QString::fromUtf8(value)) {}
    Variant(bool value) : m_value(value) {}
    Variant(const QByteArray& value) : m_value(value) {}
    static Variant FromDateTime(TDateTime value);

    Kind kind() const;
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsEmpty() const { return kind() == Kind::Empty; }
    bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }

    // Conversions as the data-access classes made them; Null converts to 0, "", False.
    // A text that is no number raises std::invalid_argument.
    qint64 AsInteger() const;
    double AsFloat() const;
    vbase::Currency AsCurrency() const;
    QString AsString() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    // Same kind and same value; Null equals only Null.
    bool operator==(const Variant& other) const;

private:
    struct EmptyTag {
        bool operator==(const EmptyTag&) const = default;
    };
    struct DateTag {
        TDateTime value;
        bool operator==(const DateTag&) const = default;
    };
    using Storage =
        std::variant<std::monostate, EmptyTag, qint64, double, vbase::Currency, QString, bool, DateTag, QByteArray>;
    explicit Variant(Storage value) : m_value(std::move(value)) {}
    Storage m_value;
};

} // namespace vbase
