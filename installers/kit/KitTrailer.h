#pragma once

#include <QString>

#include <optional>

namespace vkit {

// The last 56 bytes of a self-extracting setup: where the appended "setup.1" and "files.1" lie
// (positions from 0, last bytes inclusive; the files.1 fields are 0 when none was appended).
struct TSelfExtractTrailer {
    static constexpr int kSize = 56;
    qint32 SetupStart = 0;
    qint32 SetupLast = 0;
    qint32 FilesStart = 0;
    qint32 FilesLast = 0;
};

// None when the file cannot be opened or is shorter than a trailer.
std::optional<TSelfExtractTrailer> ReadSelfExtractTrailer(const QString& path);
QByteArray EncodeSelfExtractTrailer(const TSelfExtractTrailer& trailer);

} // namespace vkit
