#pragma once

#include <QString>

namespace vos {

// One running instance per name, in place of a named mutex: an open file description lock on a file
// in RuntimeDirectory(). The OS drops the lock when the holder dies; two guards in one process conflict.
class InstanceGuard final {
public:
    InstanceGuard() = default;
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // False when another guard (any process) holds the name. Path separators and ".." in the name
    // are replaced, so the lock file always stays in the runtime directory. Throws std::runtime_error
    // when the runtime directory or the lock file cannot be used. A held guard releases first.
    bool TryAcquire(const QString& name);
    bool Held() const;
    void Release();

private:
    int m_fd = -1;
};

} // namespace vos
