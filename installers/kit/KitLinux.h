#pragma once

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TInstall.h"

#include <QString>

#include <memory>

namespace vkit {

// Where an install goes on this machine. Machine-wide (run as root): programs under /opt, menu
// entries, file types and icons under /usr/local/share, the store and the alias file under /etc,
// shared databases under /var/lib/velmora. Per user: programs under ~/.local/opt, the XDG data and
// configuration folders, the store under ~/.local/etc. The desktop is the user's XDG desktop folder.
struct InstallLocations {
    bool MachineWide = false;
    QString ProgramsRoot;
    QString DataHome;
    QString ConfigHome;
    QString DesktopFolder;
    QString StorePrefix;
    QString DatabaseRoot; // machine-wide only; a per-user database lives below the installation
    QString Root;         // "" for the machine itself; a staging or test folder otherwise

    // Machine-wide below root ("" or "/" the machine itself).
    static InstallLocations MachineWideAt(const QString& root);
    // From HOME and the XDG variables.
    static InstallLocations PerUser();
    // Machine-wide when the process runs as root; root as for MachineWideAt.
    static InstallLocations ForThisProcess(const QString& root = QString());
    // For an install into prefix: per user when it lies in HOME, else machine-wide below what
    // stands before its "opt" folder (the machine itself for a prefix outside one).
    static InstallLocations ForPrefix(const QString& prefix);
    // The machine root a program installed machine-wide belongs to: what stands before the "opt"
    // folder holding its directory; "" outside one.
    static QString RootOf(const QString& programDirectory);
};

// The kit's platform on Linux: the well-known folders of the locations, the install's "lib" folder
// for the system, Windows and engine folders (no script writes outside its prefix), the store below
// the locations' store prefix.
class LinuxPlatform final : public KitPlatform {
public:
    explicit LinuxPlatform(const InstallLocations& locations);

    const InstallLocations& Locations() const { return m_locations; }
    QString WindowsDirectory() const override;
    QString SystemDirectory() const override;
    QString TempDirectory() const override;
    QString CurrentDrive() const override;
    std::optional<SystemVersion> RunningSystem() const override;
    vos::RegistryStore& Registry() override;
    QString FixedFolder(KnownFolder folder) const override;
    // Machine-wide "<prefix>/etc/velmora/aliases.ini", read by the programs after the user's file;
    // per user the user's own file.
    QString AliasFileName() const override;

private:
    // The running install's main directory and "lib"; empty without an install.
    QString LibraryFolder() const;

    InstallLocations m_locations;
    std::unique_ptr<vos::RegistryStore> m_registry;
};

// The shell of a program without windows: messages to the standard error, the end through the
// event loop (the exit code kept), no reboot, programs started detached.
class HeadlessInstallShell final : public TInstallShell {
public:
    void ShowMessage(const QString& message) override;
    void RequestEnd(int exitCode) override;
    bool RebootMachine() override { return false; }
    void StartProgram(const QString& path) override;
    int ExitCode() const { return m_exitCode; }

private:
    int m_exitCode = 0;
};

HeadlessInstallShell& HeadlessShell();

} // namespace vkit
