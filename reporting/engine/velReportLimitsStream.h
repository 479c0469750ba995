#pragma once

#include "platform/db/Schema.h"
#include "reporting/engine/velRangeDescriptor.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace vsel {

// One record of the ReportLimitsStream: the limit of one field as it was written.
struct LimitRecord {
    QString fieldName;
    quint8 kind = rkString;
    quint8 fieldType = 0;
    LimitValue from;
    LimitValue thru;
    bool operator==(const LimitRecord&) const = default;
};

constexpr int LimitFieldNameBytes = 50;

// The stream's field-type code of a field type; 0 for types the stream has no code for.
quint8 FieldTypeCode(vdb::FieldType type);

// The records one after another, little-endian, without header or count. The field name is cut to
// 49 bytes of Windows-1252 so its NUL always fits.
QByteArray WriteLimitsStream(const std::vector<LimitRecord>& records);

// Every length, count and code is checked against the bytes left; nullopt for a stream that is cut,
// damaged or holds a value form the format gives no length for.
std::optional<std::vector<LimitRecord>> ReadLimitsStream(const QByteArray& bytes);

} // namespace vsel
