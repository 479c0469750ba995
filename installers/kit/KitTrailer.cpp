/*
 * Reads and writes the fixed-size record at the end of a setup file, with its four positions as
 * little-endian 32-bit numbers from byte 16 on, so the layout is the same on every machine.
 */
#include "installers/kit/KitTrailer.h"

#include <QFile>
#include <QtEndian>

namespace vkit {
namespace {

constexpr int kFieldsAt = 16;

qint32 FieldAt(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

} // namespace

std::optional<TSelfExtractTrailer> ReadSelfExtractTrailer(const QString& path)
{
    QFile file(path);
    // The size is tested before the seek, as a shorter file would give a negative position.
    if (!file.open(QIODevice::ReadOnly) || file.size() < TSelfExtractTrailer::kSize ||
        !file.seek(file.size() - TSelfExtractTrailer::kSize))
        return std::nullopt;
    const QByteArray bytes = file.read(TSelfExtractTrailer::kSize);
    if (bytes.size() != TSelfExtractTrailer::kSize)
        return std::nullopt;
    // The marker string is not tested: the positions alone count.
    return TSelfExtractTrailer{FieldAt(bytes, kFieldsAt), FieldAt(bytes, kFieldsAt + 4), FieldAt(bytes, kFieldsAt + 8),
                               FieldAt(bytes, kFieldsAt + 12)};
}

QByteArray EncodeSelfExtractTrailer(const TSelfExtractTrailer& trailer)
{
    QByteArray bytes(TSelfExtractTrailer::kSize, '\0');
    // A length byte, then 14 characters in bytes 1 to 14. The replacement is as long as what it
    // replaces, so the array keeps its 56 bytes.
    bytes[0] = 14;
    bytes.replace(1, 14, "SELFEXTRACTING");
    const qint32 fields[] = {trailer.SetupStart, trailer.SetupLast, trailer.FilesStart, trailer.FilesLast};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(fields[i], bytes.data() + kFieldsAt + 4 * i);
    return bytes;
}

} // namespace vkit
