/*
 * Small stateless helpers that reorder name parts and move bytes in and out of variants, where a
 * variant of another kind counts as holding no bytes.
 */
#include "components/data/mxTypSupValues.h"

#include <QStringList>

#include <algorithm>

QString ReverseBackslashParts(const QString& text)
{
    if (!text.contains(u'\\'))
        return text;
    QStringList parts = text.split(u'\\', Qt::KeepEmptyParts);
    std::reverse(parts.begin(), parts.end());
    return parts.join(u' ');
}

vbase::Variant BytesToVarArray(QByteArrayView bytes)
{
    return vbase::Variant(bytes.toByteArray());
}

void VarArrayToBytes(const vbase::Variant& value, QByteArray& buffer)
{
    buffer.fill(0);
    if (value.kind() != vbase::Variant::Kind::Bytes)
        return;
    const QByteArray bytes = value.AsBytes();
    std::copy_n(bytes.cbegin(), std::min(bytes.size(), buffer.size()), buffer.begin());
}

bool HasRight(const vbase::Variant& rights, int index, quint8 level)
{
    if (rights.kind() != vbase::Variant::Kind::Bytes)
        return false;
    const QByteArray bytes = rights.AsBytes();
    if (index < 0 || index >= bytes.size())
        return false;
    // Where char is signed, a stored 200 would compare as -56 and fail every level without the
    // cast.
    return static_cast<quint8>(bytes.at(index)) >= level;
}
