#pragma once

#include <QString>

#include <sys/types.h>

namespace vkit {

// An open file for the archive's streams: plain descriptors, so a short write shows as one (a full
// disk) instead of vanishing in a buffer.
class KitFile final {
public:
    enum class Mode { Read, ReadWrite, Create };

    KitFile() = default;
    ~KitFile();
    KitFile(const KitFile&) = delete;
    KitFile& operator=(const KitFile&) = delete;

    bool Open(const QString& path, Mode mode);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    QString Path() const { return m_path; }

    // Bytes read, 0 at the end, -1 on an error.
    qint64 Read(char* data, qint64 size);
    // Bytes taken: fewer than size when the disk (or the file-size limit) is full, -1 on another error.
    qint64 Write(const char* data, qint64 size);
    bool Seek(qint64 position);
    qint64 Position() const;
    qint64 Size() const;
    bool Sync();
    bool SetModified(qint64 msecsSinceEpoch);

private:
    int m_fd = -1;
    QString m_path;
};

// A file that replaces its target only when complete: written under a temporary name in the target's
// directory, checked, dated and renamed over the target, so an old target survives every failure,
// an abort and a killed process.
class ReplacementFile final {
public:
    // mode 0: the old target's permissions, or those of vos::NewFileMode for a new one.
    bool Open(const QString& target, mode_t mode = 0);
    ~ReplacementFile(); // drops the temporary file unless committed
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    KitFile& File() { return m_file; }
    // Flushes to disk and gives the file the date (milliseconds since the epoch); false when that fails.
    bool SetDate(qint64 msecsSinceEpoch);
    bool Commit();

private:
    KitFile m_file;
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

} // namespace vkit
