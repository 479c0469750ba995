#pragma once

#include "platform/os/RegistryStore.h"

#include <QString>

#include <memory>
#include <optional>

namespace vkit {

// What the kit asks of the machine it installs on: the well-known folders, the registry store,
// the running system and the versions the kit recorded. The installers give the Linux adapter;
// the tests give FolderPlatform.
class KitPlatform {
public:
    struct SystemVersion {
        enum class Family { Win32s, Windows95, WindowsNT, Other };
        Family family = Family::Other;
        int major = 0;
        int minor = 0;
    };

    // Folders a platform fixes itself, ahead of the store's shell folders.
    enum class KnownFolder {
        StartMenu,
        Programs,
        Desktop,
        Startup,
        ProgramFiles,
        CommonFiles,
        EngineLibraries,
        DirectoryEntries,
        MenuFiles,
        Configuration,
        SharedData
    };

    virtual ~KitPlatform() = default;

    // Empty when the folder cannot be told.
    virtual QString WindowsDirectory() const = 0;
    virtual QString SystemDirectory() const = 0;
    virtual QString TempDirectory() const = 0;
    // The root the folder defaults build on (a drive on Windows): "" is the file system's root.
    virtual QString CurrentDrive() const = 0;
    virtual std::optional<SystemVersion> RunningSystem() const = 0;
    virtual vos::RegistryStore& Registry() = 0;
    // Empty: the store's value, else the Windows default.
    virtual QString FixedFolder(KnownFolder) const { return {}; }
    // The alias file the install's database aliases go into.
    virtual QString AliasFileName() const = 0;

    // Our programs carry no version resource: a shipped file's version is recorded at build, an
    // installed file's when the kit installed it. Empty for any other file.
    QString RecordedFileVersion(const QString& path);
    void RecordFileVersion(const QString& path, const QString& version);
};

// The platform the kit uses; none set is a programming error (std::logic_error).
KitPlatform& Platform();
void SetPlatform(KitPlatform* platform);

// Every folder a directory below one root, the store's machine root under it too: for tests and
// for builds that install into a staging tree.
class FolderPlatform final : public KitPlatform {
public:
    explicit FolderPlatform(const QString& root);

    QString WindowsDirectory() const override;
    QString SystemDirectory() const override;
    QString TempDirectory() const override;
    QString CurrentDrive() const override;
    std::optional<SystemVersion> RunningSystem() const override;
    vos::RegistryStore& Registry() override;
    QString AliasFileName() const override;

    void SetRunningSystem(std::optional<SystemVersion> system) { m_system = system; }

private:
    QString m_root;
    std::optional<SystemVersion> m_system;
    std::unique_ptr<vos::RegistryStore> m_registry;
};

} // namespace vkit
