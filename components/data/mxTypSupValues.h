#pragma once

#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"

#include <QByteArray>
#include <QString>

enum class moxMessageStates { msNone, msNormal, msWarn, msError };

// Limits of open date ranges.
inline vbase::TDateTime MinDateTime()
{
    return vbase::MinDateTime;
}
inline vbase::TDateTime MaxDateTime()
{
    return vbase::MaxDateTime();
}

inline bool VarIsNullOrEmpty(const vbase::Variant& value)
{
    return value.IsNullOrEmpty();
}

// "Last\First Middle" -> "First Middle Last": the parts between "\" in reverse order, joined by
// blanks; empty parts keep their blank. A text without "\" is returned as it is.
QString ReverseBackslashParts(const QString& text);

// The value a bytes field is written with.
vbase::Variant BytesToVarArray(QByteArrayView bytes);
// Zeroes the buffer, then copies the value's bytes into it when it holds bytes; the buffer keeps its
// size (bytes beyond the value's stay zero, the value's beyond the buffer are dropped).
void VarArrayToBytes(const vbase::Variant& value, QByteArray& buffer);

// True when rights holds bytes, index lies within them and that byte (unsigned) is at least level.
// Never raises.
bool HasRight(const vbase::Variant& rights, int index, quint8 level);
