#pragma once

#include "installers/kit/KitComponents.h"
#include "installers/kit/cmp_TTranslator.h"
#include "installers/kit/routines_API.h"

#include <QString>

#include <functional>
#include <vector>

namespace vkit {

class TFileContainer;

class IEPathSpecifier : public IException {
public:
    using IException::IException;
};
class IEPathSpecifierList : public IException {
public:
    using IException::IException;
};
class EAICannotExpandContainerDirMV : public EAI {
public:
    explicit EAICannotExpandContainerDirMV(const QString& message);
};
class EAICannotExpandInstallDirMV : public EAI {
public:
    explicit EAICannotExpandInstallDirMV(const QString& message);
};

// A folder of the target machine or of the installation, the base of a relative path in a script.
class TCustomPathSpecifier : public TComponent {
public:
    using GetPathEvent = std::function<void(TCustomPathSpecifier&, QString& path)>;

    explicit TCustomPathSpecifier(TScript& owner);
    ~TCustomPathSpecifier() override;

    // Raises when object may not use this specifier; the base accepts all.
    virtual void Validate(TComponent* object);
    virtual QString Description() const { return QStringLiteral("Unspecified"); }
    virtual QString DescriptionFor(TComponent*) { return Description(); }
    // The folder, without trailing separator.
    virtual QString GetPath(TComponent* object);
    virtual QString ShortDescription() const { return Description(); }
    virtual QString ShortDescriptionFor(TComponent* object) { return DescriptionFor(object); }

    GetPathEvent OnGetPath;
};

// A folder the project computes itself, through OnGetPath.
class TPathSpecifier : public TCustomPathSpecifier {
public:
    using TCustomPathSpecifier::TCustomPathSpecifier;
    QString DescriptionText = QStringLiteral("My cool new path specifier");
    QString Description() const override { return DescriptionText; }
};

class TStandardPathSpecifier : public TCustomPathSpecifier {
public:
    explicit TStandardPathSpecifier(TScript& owner);
    ~TStandardPathSpecifier() override;
    virtual QString DefaultName() const = 0;
};

// A standard specifier: its name and texts, and its path (a well-known folder) or its own rules.
#define VKIT_SPECIFIER_TEXTS(Class, Name, Text, Short)                                                                 \
public:                                                                                                                \
    using TStandardPathSpecifier::TStandardPathSpecifier;                                                              \
    QString DefaultName() const override                                                                               \
    {                                                                                                                  \
        return QStringLiteral(Name);                                                                                   \
    }                                                                                                                  \
    QString Description() const override                                                                               \
    {                                                                                                                  \
        return QStringLiteral(Text);                                                                                   \
    }                                                                                                                  \
    QString ShortDescription() const override                                                                          \
    {                                                                                                                  \
        return QStringLiteral(Short);                                                                                  \
    }
#define VKIT_FOLDER_SPECIFIER(Class, Name, Text, Short, Folder)                                                        \
    class Class : public TStandardPathSpecifier {                                                                      \
        VKIT_SPECIFIER_TEXTS(Class, Name, Text, Short)                                                                 \
        QString GetPath(TComponent*) override { return Folder(); }                                                     \
    };
#define VKIT_STANDARD_SPECIFIER(Class, Name, Text, Short)                                                              \
    class Class : public TStandardPathSpecifier {                                                                      \
        VKIT_SPECIFIER_TEXTS(Class, Name, Text, Short)                                                                 \
        QString GetPath(TComponent* object) override;                                                                  \
        void Validate(TComponent* object) override;                                                                    \
    };

// The well-known folders, without trailing separator: the registry store's value when there is one,
// else the default built on the Windows folder or the current drive.
QString StartMenuFolder();
QString ProgramsFolder();
QString DesktopFolder();
QString StartupFolder();
QString ProgramFilesFolder();
QString CommonFilesFolder();
// Where a submenu's directory entry and its menu file go.
QString DirectoryEntriesFolder();
QString MenuFilesFolder();
// The first folder of the engine's "DLLPath", else its folder under the program files.
QString BDEFolder();

VKIT_FOLDER_SPECIFIER(TpsBDEDLL, "psBDEDLL", "Borland Database Engine DLL Path", "BDE DLL", BDEFolder)
VKIT_FOLDER_SPECIFIER(TpsCommonFiles, "psCommonFiles",
                      "Path of the common files directory under the program files directory", "Common files",
                      CommonFilesFolder)
VKIT_STANDARD_SPECIFIER(TpsContainerArchiveFile, "psContainerArchiveFile", "Path to the archive file of the container",
                        "Container archive file")
VKIT_FOLDER_SPECIFIER(TpsDesktopMenu, "psDesktopMenu", "Path of the Desktop", "Desktop", DesktopFolder)
VKIT_STANDARD_SPECIFIER(TpsInstallSource, "psInstallSource", "Path from which the user ran the install",
                        "Install source")
VKIT_STANDARD_SPECIFIER(TpsMainInstall, "psMainInstall", "Main installation directory", "Main install dir")
VKIT_FOLDER_SPECIFIER(TpsProgramFiles, "psProgramFiles", "Path of the program files directory", "Program files",
                      ProgramFilesFolder)
VKIT_FOLDER_SPECIFIER(TpsProgramMenu, "psProgramMenu", "Path of the Programs folder under the Start Menu",
                      "Program menu", ProgramsFolder)
VKIT_FOLDER_SPECIFIER(TpsStartMenu, "psStartMenu", "Path of Start Menu", "Start menu", StartMenuFolder)
VKIT_FOLDER_SPECIFIER(TpsStartupMenu, "psStartupMenu",
                      "Path of the Startup folder in the Programs folder under the Start Menu", "Startup menu",
                      StartupFolder)
VKIT_FOLDER_SPECIFIER(TpsSystem, "psSystem", "Path of system directory", "System dir", GetSystemDir)
VKIT_FOLDER_SPECIFIER(TpsWindow, "psWindow", "Path of the Windows directory", "Windows dir", GetWindowsDir)
#undef VKIT_STANDARD_SPECIFIER
#undef VKIT_FOLDER_SPECIFIER
#undef VKIT_SPECIFIER_TEXTS

class TpsContainerDestDir : public TStandardPathSpecifier {
public:
    using TStandardPathSpecifier::TStandardPathSpecifier;
    QString DefaultName() const override { return QStringLiteral("psContainerDestDir"); }
    QString Description() const override { return QStringLiteral("Path of the group (container)"); }
    QString DescriptionFor(TComponent* object) override;
    QString ShortDescriptionFor(TComponent* object) override;
    QString GetPath(TComponent* object) override;
    void Validate(TComponent* object) override;
};

class TpsMainArchiveFile : public TStandardPathSpecifier {
public:
    using TStandardPathSpecifier::TStandardPathSpecifier;
    QString DefaultName() const override { return QStringLiteral("psMainArchiveFile"); }
    QString Description() const override
    {
        return QStringLiteral("Archive containing most or all non-internet installation files");
    }
    QString ShortDescription() const override { return QStringLiteral("Main archive"); }
    QString GetPath(TComponent* object) override;
    void Validate(TComponent* object) override;
    // Set when a new disk is inserted: later files look for the main archive there.
    QString DiskPath;
};

// The folder a file container installs into; every container but the install makes its own.
class TpsFileContainer : public TCustomPathSpecifier {
public:
    TpsFileContainer(TScript& owner, TFileContainer* container);
    ~TpsFileContainer() override;
    TFileContainer* FileContainer() const { return m_container; }
    void ContainerFreed() { m_container = nullptr; }
    QString Description() const override;
    QString ShortDescription() const override;
    QString DescriptionFor(TComponent*) override { return Description(); }
    QString ShortDescriptionFor(TComponent*) override { return ShortDescription(); }
    QString GetPath(TComponent* object) override;
    void Validate(TComponent* object) override;

private:
    TFileContainer* m_container;
};

// Every path specifier in creation order, and the standard ones.
const std::vector<TCustomPathSpecifier*>& PathSpecifiers();
const std::vector<TStandardPathSpecifier*>& StandardPathSpecifiers();

// The first standard specifier of class T (or a descendant).
template <typename T>
T& FindStandardSpecifier()
{
    for (TStandardPathSpecifier* specifier : StandardPathSpecifiers()) {
        if (T* typed = dynamic_cast<T*>(specifier))
            return *typed;
    }
    throw IEPathSpecifier(QStringLiteral("Could not find the path specifier"));
}

// Makes one of each of the fourteen standard classes on the script, in their order, unless there is one.
void EnsureStandardSpecifiers(TScript& script);

// Link texts: "%%" is "%", "%" and a letter a folder, any other "%x" disappears.
QString ExpandMetaVariables(const QString& text, TComponent* component);
// Registry and alias texts: "%%" is "%", "%p" path, "%x" x.
QString ExpandPathVariable(const QString& text, const QString& path);

} // namespace vkit
