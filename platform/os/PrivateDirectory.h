#pragma once

#include <QString>

namespace vos {

// $XDG_RUNTIME_DIR/velmora when XDG_RUNTIME_DIR is set and usable, else "velmora" in the user's own
// cache directory ($XDG_CACHE_HOME or ~/.cache). Created with mode 0700. Throws std::runtime_error
// for a symlink, a non-directory, a directory (or cache directory) owned by another user, or
// group/other permissions that cannot be removed: then no private place can be had.
QString PerUserBaseDirectory();

// Where instance-guard lock files go: "locks" below PerUserBaseDirectory(), with the same checks.
QString RuntimeDirectory();

} // namespace vos
