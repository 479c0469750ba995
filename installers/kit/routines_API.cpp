/*
 * Answers the script's questions about the system by asking the installed Platform() object, which
 * therefore has to be set before the first three routines are called. These turn a missing answer
 * into EAPIRoutines, so callers need not test for an empty result. The short-path routine looks
 * only at the file system and reports a missing path with an empty string.
 */
#include "installers/kit/routines_API.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/exceptions_Cobbleway.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <unistd.h>

namespace vkit {

int GetWindowsVersion()
{
    const auto system = Platform().RunningSystem();
    if (!system)
        throw EAPIRoutines(QStringLiteral("Could not get information about the current version of Windows"));
    using Family = KitPlatform::SystemVersion::Family;
    // The NT case tests the formatted version text: 3 and 51 give "3.51", which contains "3.5", so
    // the result is 3; 4 and 0 give "4.0" and 2.
    switch (system->family) {
    case Family::Win32s: return 0;
    case Family::Windows95: return 1;
    case Family::WindowsNT:
        return QString::asprintf("%d.%d", system->major, system->minor).contains(QLatin1String("3.5")) ? 3 : 2;
    case Family::Other: break;
    }
    return 4;
}

QString GetTempFile(bool keep)
{
    // mkstemp fills in the X's and creates the file in one step, so the name must be a writable
    // buffer. The descriptor is closed at once because callers receive only the path.
    QByteArray name = QFile::encodeName(Platform().TempDirectory() + QStringLiteral("/batXXXXXX"));
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw EAPIRoutines(QStringLiteral("Cannot create a temporary file"));
    close(fd);
    const QString path = QFile::decodeName(name);
    if (!keep)
        QFile::remove(path);
    return path;
}

QString GetSystemDir()
{
    const QString folder = Platform().SystemDirectory();
    if (folder.isEmpty())
        throw EAPIRoutines(QStringLiteral("Could not retrieve the system directroy from windows"));
    return folder;
}

QString GetWindowsDir()
{
    const QString folder = Platform().WindowsDirectory();
    if (folder.isEmpty())
        throw EAPIRoutines(QStringLiteral("Could not retrieve the windows directory from windows"));
    return folder;
}

QString GetShortPath(const QString& path)
{
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace vkit
