/*
 * Holds the one platform that the kit reaches through Platform(), keeps file versions in that
 * platform's registry store, and maps the platform's folders into a single directory tree for
 * FolderPlatform. SetPlatform has to run before the first Platform() call, which throws otherwise.
 */
#include "installers/kit/KitPlatform.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace vkit {
namespace {

// Borrowed and not deleted here: whoever calls SetPlatform keeps the object alive for as long as
// the kit uses it.
KitPlatform* g_platform = nullptr;

const QString kVersionsKey = QStringLiteral("Software\\Cobbleway\\File versions");

// The absolute path is the value name, so a relative and an absolute spelling of a file share one
// record. Links are not resolved.
QString VersionName(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QString KitPlatform::RecordedFileVersion(const QString& path)
{
    return Registry().ReadString(vos::RegistryRoot::LocalMachine, kVersionsKey, VersionName(path), QString());
}

void KitPlatform::RecordFileVersion(const QString& path, const QString& version)
{
    // An empty version deletes the record, so it reads back just like a file that was never
    // recorded.
    if (version.isEmpty())
        Registry().DeleteValue(vos::RegistryRoot::LocalMachine, kVersionsKey, VersionName(path));
    else
        Registry().WriteString(vos::RegistryRoot::LocalMachine, kVersionsKey, VersionName(path), version);
}

KitPlatform& Platform()
{
    if (!g_platform)
        throw std::logic_error("the install kit has no platform");
    return *g_platform;
}

void SetPlatform(KitPlatform* platform)
{
    g_platform = platform;
}

// The store is built from m_root, so m_root must stay declared before m_registry in the class.
FolderPlatform::FolderPlatform(const QString& root)
    : m_root(QDir::cleanPath(root)),
      m_system(SystemVersion{SystemVersion::Family::WindowsNT, 4, 0}),
      m_registry(std::make_unique<vos::RegistryStore>(m_root))
{
    for (const char* folder : {"windows/system", "temp", "drive"})
        QDir().mkpath(m_root + u'/' + QLatin1String(folder));
}

QString FolderPlatform::WindowsDirectory() const
{
    return m_root + QStringLiteral("/windows");
}

QString FolderPlatform::SystemDirectory() const
{
    return m_root + QStringLiteral("/windows/system");
}

QString FolderPlatform::TempDirectory() const
{
    return m_root + QStringLiteral("/temp");
}

QString FolderPlatform::CurrentDrive() const
{
    return m_root + QStringLiteral("/drive");
}

std::optional<KitPlatform::SystemVersion> FolderPlatform::RunningSystem() const
{
    return m_system;
}

QString FolderPlatform::AliasFileName() const
{
    return m_root + QStringLiteral("/etc/velmora/aliases.ini");
}

vos::RegistryStore& FolderPlatform::Registry()
{
    return *m_registry;
}

} // namespace vkit
