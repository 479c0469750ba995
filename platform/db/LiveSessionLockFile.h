#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <optional>

namespace vdb {

enum class LockKind { Shared, Exclusive };

// An open file with open-file-description locks (F_OFD_*): the OS drops them when the holder dies,
// they do not vanish when some other descriptor of the same file closes, and two descriptions in
// one process conflict like two processes. A length of 0 means "to the end of the file".
class LockFile final {
public:
    // Empty when the file (or, with O_CREAT, its directory) does not exist; throws
    // DatabaseError for any other failure. A file the call creates gets mode exactly.
    static std::optional<LockFile> Open(const QString& path, int flags, mode_t mode = 0);

    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

    // False when another description holds a conflicting lock; a held lock of this description
    // is converted to the new kind.
    bool TryLock(LockKind kind, off_t start = 0, off_t length = 0);
    void Unlock(off_t start = 0, off_t length = 0);
    // The kind of a lock some other description holds that would refuse kind, if any.
    std::optional<LockKind> Conflict(LockKind kind, off_t start = 0, off_t length = 0) const;

    // Whether path still names this file: a file unlinked after we opened it is not ours to hold.
    bool IsLinkedAt(const QString& path) const;

    QByteArray ReadAll() const;
    void WriteAll(const QByteArray& contents);
    // Writes over the bytes from offset on, growing the file where it ends before them.
    void WriteAt(off_t offset, const char* data, size_t size);

    const QString& Path() const { return m_path; }

private:
    LockFile(int fd, QString path);

    int m_fd = -1;
    QString m_path;
};

// Mode bits of an existing directory (07777); throws DatabaseError when it cannot be read.
mode_t DirectoryMode(const QString& directory);

// Creates directory with mode exactly (umask aside) unless it exists; throws DatabaseError.
void EnsureDirectory(const QString& directory, mode_t mode);

} // namespace vdb
