#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace vkit {

// A shared library an installed program loads, and the distribution package that brings it.
struct TRuntimeLibrary {
    QString Soname;
    QString Package;
};

// Those of the list the dynamic loader cannot find on this machine, in list order.
std::vector<TRuntimeLibrary> MissingRuntimeLibraries(const std::vector<TRuntimeLibrary>& needed);
// Whether the loader finds a library by its soname; a test answers for the machine.
std::function<bool(const QString& soname)>& LibraryFinder();

} // namespace vkit
