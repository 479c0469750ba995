#include "installers/kit/KitLibraries.h"

#include <dlfcn.h>

namespace vkit {

namespace {

bool LoaderFinds(const QString& soname)
{
    const QByteArray name = soname.toLocal8Bit();
    // One already loaded needs no search; another is loaded the way the program would load it,
    // through the loader's own paths and cache, and let go again.
    if (void* loaded = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        return true;
    }
    void* handle = dlopen(name.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

} // namespace

std::function<bool(const QString&)>& LibraryFinder()
{
    static std::function<bool(const QString&)> finder = LoaderFinds;
    return finder;
}

std::vector<TRuntimeLibrary> MissingRuntimeLibraries(const std::vector<TRuntimeLibrary>& needed)
{
    std::vector<TRuntimeLibrary> missing;
    for (const TRuntimeLibrary& library : needed)
        if (!LibraryFinder()(library.Soname))
            missing.push_back(library);
    return missing;
}

} // namespace vkit
