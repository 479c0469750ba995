#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace vos {

// A file that could not be replaced; the file itself is as it was.
class AtomicWriteError : public std::runtime_error {
public:
    enum class Step { Read, Create, Write, Close };

    AtomicWriteError(const QString& fileName, Step step, qint64 written, const std::string& reason);
    Step FailedStep() const { return m_step; }
    // How many bytes of the contents reached the disk before the write stopped.
    qint64 Written() const { return m_written; }

private:
    Step m_step;
    qint64 m_written;
};

// Whom a new file is for: the files of a database directory follow the directory (NewFileMode),
// what a user exports follows the user's umask (UmaskFileMode).
enum class NewFileAccess { LikeDirectory, ByUmask };

// Replaces the file's contents all at once: a temporary file in the same directory, every write
// checked, its size checked, flushed to disk, renamed over the file. Readers see the old or the
// new contents, never a part. An existing file keeps its permissions, a new one gets those access
// gives. A symbolic link of the user's own (or the system's) is followed, so the link stays; one
// another account made is refused, so nobody can point a save at a file of the user's. Throws
// AtomicWriteError naming the path and the reason.
void WriteFileAtomically(const QString& fileName, const QByteArray& contents,
                         NewFileAccess access = NewFileAccess::LikeDirectory);

// The file a save to fileName writes: fileName itself, or the file a link of the user's own (or the
// system's) points at. Throws AtomicWriteError when fileName is a link another account made, so
// nobody can point a save at a file of the user's.
QString SaveTarget(const QString& fileName);

// Makes target a copy of source the same way, so a target that was there is replaced only by a
// complete copy. Throws AtomicWriteError naming target, or source when it cannot be read.
void CopyFileAtomically(const QString& source, const QString& target);

} // namespace vos
