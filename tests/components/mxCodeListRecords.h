#pragma once

#include "RecordBytes.h"

#include <QByteArray>
#include <cstdint>

// A 56-byte code-list record as the file holds it, built by hand.
inline QByteArray CodeListRecord(std::int32_t code, const QByteArray& description = {})
{
    QByteArray bytes(56, '\0');
    testbytes::PutInt32(bytes, 0, code);
    bytes.replace(12, description.size(), description);
    return bytes;
}
