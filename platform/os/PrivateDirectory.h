#pragma once

#include <QString>

namespace vos {

// $XDG_RUNTIME_DIR/velmora when XDG_RUNTIME_DIR is set and usable, else velmora-<uid> in the
// temporary directory ($TMPDIR, or /tmp).
// Created with mode 0700. Throws std::runtime_error for a symlink, a non-directory, a directory
// owned by another user, or group/other permissions that cannot be removed.
QString PerUserBaseDirectory();

// Where instance-guard lock files go: "locks" below PerUserBaseDirectory(), with the same checks.
QString RuntimeDirectory();

} // namespace vos
