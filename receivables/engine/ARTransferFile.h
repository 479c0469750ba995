#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The transfer file the accounting host reads, held by this program for appending. One writer at
// a time: an exclusive POSIX record lock over the whole file, which the host takes too before it
// reads and empties the file. The lock belongs to the process and goes with any descriptor of the
// file closed, so while it is held the file is read and written through this object only.
class ARTransferFile final {
public:
    // Opens (creating) the file for appending and takes the lock. While another holder has it,
    // keepWaiting is called between tries and ends the wait by answering false; without one the
    // lock is waited for. Raises velmoraException when the file cannot be opened.
    ARTransferFile(const QString& fileName, const std::function<bool()>& keepWaiting);
    ~ARTransferFile();
    ARTransferFile(const ARTransferFile&) = delete;
    ARTransferFile& operator=(const ARTransferFile&) = delete;

    // False when the wait was given up.
    bool Held() const { return m_held; }

    qint64 Size() const;
    // The bytes at offset, fewer at the end of the file.
    QByteArray Read(qint64 offset, qint64 length) const;
    // Appends the data whole and on disk, or raises velmoraException with the file as it was.
    void Append(const QByteArray& data);
    // Cuts the file back, as it was before an append that did not finish.
    void CutTo(qint64 size);

private:
    QString m_fileName;
    int m_fd = -1;
    bool m_held = false;
};
