#pragma once

#include <QString>

#include <sys/types.h>

namespace vos {

// The permissions of a file the program makes in directory: the directory's read and write bits,
// whatever the umask. A private directory (0700) gives 0600, one shared with a group (2770) 0660,
// so a database directory alone decides who may read its files. Throws std::runtime_error when the
// directory cannot be read.
mode_t NewFileMode(const QString& directory);

// The permissions the user's umask gives a new file: 0666 less the umask.
mode_t UmaskFileMode();

// Makes directory with exactly mode when it is missing (its missing parents private, 0700);
// an existing one is left as it is. Throws std::runtime_error naming the directory.
void MakeDirectory(const QString& directory, mode_t mode);

} // namespace vos
