#pragma once

#include <QString>

#include <memory>

namespace vdb {

class LockFile;

// The private work directory of a named session: "<sessionName>-<n>" in the per-user base
// directory, n the first free number from firstNumber on. A number is free when its directory is
// missing or its owner is gone (a lock file inside holds the proof of life); a stale directory is
// emptied and taken over. Created with mode 0700; removed with everything in it on destruction.
class SessionDirectory final {
public:
    explicit SessionDirectory(const QString& sessionName, int firstNumber = 1);
    ~SessionDirectory();
    SessionDirectory(const SessionDirectory&) = delete;
    SessionDirectory& operator=(const SessionDirectory&) = delete;

    const QString& Path() const { return m_path; }
    int Number() const { return m_number; }

private:
    QString m_path;
    int m_number = 0;
    std::unique_ptr<LockFile> m_lock;
};

} // namespace vdb
