/*
 * Decides where an install goes on Linux and answers the kit's platform questions from that
 * choice. An InstallLocations is built first, machine-wide or per user; LinuxPlatform keeps a
 * copy, opens its registry store below StorePrefix and joins folder names from the copy on each
 * call. The library folder is the exception: it follows the install running at the time of the
 * call. The headless shell stands apart from this and keeps just an exit code.
 */
#include "installers/kit/KitLinux.h"

#include "installers/kit/routines_Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

#include <unistd.h>

namespace vkit {
namespace {

// An unset or relative value gives the fallback; a relative path would otherwise depend on the
// working directory.
QString EnvFolder(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QString UserDesktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace

InstallLocations InstallLocations::MachineWideAt(const QString& root)
{
    InstallLocations at;
    at.MachineWide = true;
    // "/" becomes "" so that the joins below give "/opt" and not "//opt"; "/tmp/stage/" becomes
    // "/tmp/stage" and gives "/tmp/stage/opt".
    at.Root = root == QStringLiteral("/") ? QString() : QDir::cleanPath(root);
    at.ProgramsRoot = at.Root + QStringLiteral("/opt");
    at.DataHome = at.Root + QStringLiteral("/usr/local/share");
    at.ConfigHome = at.Root + QStringLiteral("/etc/xdg");
    at.DesktopFolder = UserDesktop();
    at.StorePrefix = at.Root.isEmpty() ? QStringLiteral("/") : at.Root;
    at.DatabaseRoot = at.Root + QStringLiteral("/var/lib/velmora");
    return at;
}

InstallLocations InstallLocations::PerUser()
{
    InstallLocations at;
    const QString home = QDir::homePath();
    at.ProgramsRoot = home + QStringLiteral("/.local/opt");
    at.DataHome = EnvFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    at.ConfigHome = EnvFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    at.DesktopFolder = UserDesktop();
    at.StorePrefix = home + QStringLiteral("/.local");
    return at;
}

InstallLocations InstallLocations::ForThisProcess(const QString& root)
{
    // The effective user decides, so a run under sudo is machine-wide. For other users root has no
    // effect.
    return geteuid() == 0 ? MachineWideAt(root) : PerUser();
}

QString InstallLocations::RootOf(const QString& programDirectory)
{
    // The added slash lets a directory that itself ends in "/opt" match. The last match wins:
    // "/stage/opt/app" gives "/stage", "/a/opt/b/opt/c" gives "/a/opt/b", and "/opt/app" gives "",
    // the same as no match.
    const QString directory = QDir::cleanPath(programDirectory) + u'/';
    const qsizetype opt = directory.lastIndexOf(QStringLiteral("/opt/"));
    return opt < 0 ? QString() : directory.left(opt);
}

InstallLocations InstallLocations::ForPrefix(const QString& prefix)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString clean = QDir::cleanPath(prefix);
    // The slash keeps "/home/user2" from counting as a folder inside "/home/user".
    if (clean == home || clean.startsWith(home + u'/'))
        return PerUser();
    return MachineWideAt(RootOf(clean));
}

LinuxPlatform::LinuxPlatform(const InstallLocations& locations)
    : m_locations(locations), m_registry(std::make_unique<vos::RegistryStore>(locations.StorePrefix))
{
}

QString LinuxPlatform::LibraryFolder() const
{
    TInstall* install = CurrentInstall();
    return install ? JoinPath(install->GetDestPath(), QStringLiteral("lib")) : QString();
}

QString LinuxPlatform::WindowsDirectory() const
{
    return LibraryFolder();
}

QString LinuxPlatform::SystemDirectory() const
{
    return LibraryFolder();
}

QString LinuxPlatform::TempDirectory() const
{
    return QDir::tempPath();
}

QString LinuxPlatform::CurrentDrive() const
{
    return m_locations.Root;
}

std::optional<KitPlatform::SystemVersion> LinuxPlatform::RunningSystem() const
{
    // A version is present, with the family Other and 0.0, so a caller sees a known system that is
    // none of the Windows families, not an unknown one.
    return SystemVersion{};
}

vos::RegistryStore& LinuxPlatform::Registry()
{
    return *m_registry;
}

QString LinuxPlatform::FixedFolder(KnownFolder folder) const
{
    // There is no default case, so a compiler can warn when a new KnownFolder has no folder here.
    // EngineLibraries can also come back empty, when no install is running.
    switch (folder) {
    case KnownFolder::StartMenu:
    case KnownFolder::Programs: return m_locations.DataHome + QStringLiteral("/applications");
    case KnownFolder::Desktop: return m_locations.DesktopFolder;
    case KnownFolder::Startup: return m_locations.ConfigHome + QStringLiteral("/autostart");
    case KnownFolder::ProgramFiles:
    case KnownFolder::CommonFiles: return m_locations.ProgramsRoot;
    case KnownFolder::EngineLibraries: return LibraryFolder();
    case KnownFolder::DirectoryEntries: return m_locations.DataHome + QStringLiteral("/desktop-directories");
    case KnownFolder::MenuFiles: return m_locations.ConfigHome + QStringLiteral("/menus/applications-merged");
    case KnownFolder::Configuration: return m_locations.ConfigHome;
    case KnownFolder::SharedData: return m_locations.DataHome;
    }
    return {};
}

QString LinuxPlatform::AliasFileName() const
{
    // With StorePrefix "/" the join starts with "//etc", which cleanPath folds to "/etc".
    if (m_locations.MachineWide)
        return QDir::cleanPath(m_locations.StorePrefix + QStringLiteral("/etc/velmora/aliases.ini"));
    return m_locations.ConfigHome + QStringLiteral("/velmora/aliases.ini");
}

void HeadlessInstallShell::ShowMessage(const QString& message)
{
    std::fputs(qPrintable(message + u'\n'), stderr);
}

void HeadlessInstallShell::RequestEnd(int exitCode)
{
    // Stored before the exit call, because QCoreApplication::exit does nothing when no event loop
    // is running; ExitCode() still gives the code then.
    m_exitCode = exitCode;
    if (QCoreApplication::instance())
        QCoreApplication::exit(exitCode);
}

void HeadlessInstallShell::StartProgram(const QString& path)
{
    QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

HeadlessInstallShell& HeadlessShell()
{
    // One instance for the whole process, so the code RequestEnd stores is the one a later
    // ExitCode() reads.
    static HeadlessInstallShell shell;
    return shell;
}

} // namespace vkit
