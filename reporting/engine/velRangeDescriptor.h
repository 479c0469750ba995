#pragma once

#include "platform/base/Currency.h"

#include <QObject>
#include <QString>

#include <variant>
#include <vector>

namespace vdb {
class Field;
}

// The range kinds of the selection limits; the value is stored in the limits stream.
enum velRangeKind : quint8 {
    rkString = 0,
    rkNumeric = 1,
    rkDate = 2,
    rkTime = 3,
    rkDateTime = 4,
    rkCoded = 5,
    rkBoolean = 6,
    rkId = 7,
    rkPercent = 8,
    rkCurrency = 9
};
constexpr quint8 LastRangeKind = rkCurrency;

namespace vsel {

// A date as a limit value: days since 30 December 1899, the time of day as the fraction.
struct LimitDate {
    double days = 0;
    bool operator==(const LimitDate&) const = default;
};

// One end of a limit: null (open), a 32-bit integer, currency, a date, a Boolean, a text, or the
// included codes of a coded field (element k for code k).
using LimitValue = std::variant<std::monostate, qint32, vbase::Currency, LimitDate, bool, QString, std::vector<bool>>;

inline bool IsNull(const LimitValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// The value of one type, or that type's zero for null or another type.
template <class T>
T ValueOr(const LimitValue& value, T zero = T())
{
    const T* held = std::get_if<T>(&value);
    return held ? *held : zero;
}

// Null for zero (or empty text), else the value: what an editor's end stores.
template <class T>
LimitValue NullWhenZero(const T& value)
{
    if (value == T())
        return LimitValue{};
    return LimitValue{value};
}

} // namespace vsel

// One field's limit in a selection list.
class velRangeDescriptor final : public QObject {
    Q_OBJECT

public:
    // Named "brdxx" and a counter the whole program shares.
    explicit velRangeDescriptor(QObject* owner = nullptr);

    quint8 RangeKind = rkString;
    vsel::LimitValue From;
    vsel::LimitValue Thru;
    // The selector's own table's field; nullptr only while a stream is read.
    vdb::Field* Field = nullptr;
    // Written by the report window: the field is a key field of the chosen index.
    bool InIndex = false;

    bool LimitSet() const { return !vsel::IsNull(From) || !vsel::IsNull(Thru); }
    void ClearLimit()
    {
        From = {};
        Thru = {};
    }
};
