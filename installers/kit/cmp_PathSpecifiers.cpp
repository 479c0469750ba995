/*
 * Turns path specifiers into folders of the target machine and expands percent variables in texts.
 * Each specifier enters a process-wide list when constructed and leaves it when destroyed; the
 * standard ones are kept in a second list as well. Specifiers that depend on the install or on a
 * container run Validate at the start of GetPath, so a misused one raises an exception before its
 * path is worked out. The well-known folders need no component: they come from the platform, then
 * mostly from the registry store, then from a built-in default.
 */
#include "installers/kit/cmp_PathSpecifiers.h"

#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/KitFormat.h"
#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TInstallContainer.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/routines_API.h"
#include "installers/kit/routines_Strings.h"

#include <algorithm>

namespace vkit {
namespace {

// A function-local static exists from its first use, so a specifier can register whatever the
// order of static initialisation. The list does not own its entries; the destructors take them
// out.
std::vector<TCustomPathSpecifier*>& AllSpecifiers()
{
    static std::vector<TCustomPathSpecifier*> specifiers;
    return specifiers;
}

std::vector<TStandardPathSpecifier*>& Standard()
{
    static std::vector<TStandardPathSpecifier*> specifiers;
    return specifiers;
}

const QString kShellFolders = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const QString kCurrentVersion = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

// A missing value and a store that raises a runtime_error both give an empty string, which
// FolderOr and its callers take as the sign to use the default.
QString StoredFolder(vos::RegistryRoot root, const QString& key, const QString& name)
{
    try {
        return ExcludeTrailingBackslash(PlatformPath(Platform().Registry().ReadString(root, key, name, QString())));
    } catch (const std::runtime_error&) {
        return {}; // an unreadable store counts as no value
    }
}

// Tries three sources in a fixed order: the platform's own folder, the stored value, the default.
// The default is passed as a function because building it can mean further lookups, which are then
// made only when the first two sources are empty.
QString FolderOr(KitPlatform::KnownFolder known, vos::RegistryRoot root, const QString& key, const QString& name,
                 const std::function<QString()>& fallback)
{
    if (const QString fixed = Platform().FixedFolder(known); !fixed.isEmpty())
        return fixed;
    const QString stored = StoredFolder(root, key, name);
    return stored.isEmpty() ? fallback() : stored;
}

// Accepts a null object, which leaves the name in the message empty. Being noreturn, it lets the
// Validate methods use CurrentInstall() after the check without another branch.
[[noreturn]] void NoInstall(TComponent* object)
{
    throw IEPathSpecifier(
        QStringLiteral("There is no TInstall component so the path specifier could not be expanded for %s"),
        {object ? object->Name() : QString()});
}

// A null object fails the cast just like one of another class, so the returned pointer is not null
// and callers can use it directly.
TInstallObject* RequireInstallObject(TComponent* object, const QString& specifierName)
{
    auto* installObject = dynamic_cast<TInstallObject*>(object);
    if (!installObject)
        throw IEPathSpecifier(QStringLiteral("%s must be a %s to use the %s path specifier"),
                              {object ? object->Name() : QString(), QStringLiteral("TInstallObject"), specifierName});
    return installObject;
}

} // namespace

// The text is translated here, so the places that throw pass the plain English message.
EAICannotExpandContainerDirMV::EAICannotExpandContainerDirMV(const QString& message) : EAI(TranslateMessage(message))
{
}

EAICannotExpandInstallDirMV::EAICannotExpandInstallDirMV(const QString& message) : EAI(TranslateMessage(message))
{
}

TCustomPathSpecifier::TCustomPathSpecifier(TScript& owner) : TComponent(owner)
{
    // The base constructor runs first, so a standard specifier is in this list before it is in the
    // standard one. Only the pointer may be used at this point, since the derived part does not
    // exist yet.
    AllSpecifiers().push_back(this);
}

TCustomPathSpecifier::~TCustomPathSpecifier()
{
    auto& all = AllSpecifiers();
    // The specifier leaves the list before the containers are told, so a container that looks
    // through PathSpecifiers() in reply no longer finds it.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // Containers may still refer to this specifier and must drop the pointer. The derived parts
    // are already destroyed here, so SpecifierGone can compare the address but cannot count on the
    // derived class's overrides.
    for (TInstallContainer* container : Containers())
        container->SpecifierGone(this);
}

void TCustomPathSpecifier::Validate(TComponent*)
{
}

// The base has no folder of its own: the path is what the OnGetPath handler writes into it, and
// stays empty when there is no handler.
QString TCustomPathSpecifier::GetPath(TComponent*)
{
    QString path;
    if (OnGetPath)
        OnGetPath(*this, path);
    return path;
}

TStandardPathSpecifier::TStandardPathSpecifier(TScript& owner) : TCustomPathSpecifier(owner)
{
    Standard().push_back(this);
}

// Runs before the base destructor, so a dying specifier leaves the standard list first and the
// full list second.
TStandardPathSpecifier::~TStandardPathSpecifier()
{
    auto& all = Standard();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Returns the live list, not a copy. Creating or destroying a specifier while looping over it
// invalidates the iterators.
const std::vector<TCustomPathSpecifier*>& PathSpecifiers()
{
    return AllSpecifiers();
}

const std::vector<TStandardPathSpecifier*>& StandardPathSpecifiers()
{
    return Standard();
}

namespace {

// A component of class T or of a descendant counts as present and keeps the name it has, so a
// second call for the same class adds nothing.
template <typename T>
void Ensure(TScript& script)
{
    for (const auto& component : script.Components()) {
        if (dynamic_cast<T*>(component.get()))
            return;
    }
    // The component is created unnamed and named afterwards, because DefaultName is virtual and
    // needs the finished object.
    T& made = script.Create<T>(QString());
    made.SetName(made.DefaultName());
}

} // namespace

// The order of these calls is the order in which new specifiers enter both lists, and
// FindStandardSpecifier returns the first match from the standard one.
void EnsureStandardSpecifiers(TScript& script)
{
    Ensure<TpsBDEDLL>(script);
    Ensure<TpsCommonFiles>(script);
    Ensure<TpsContainerArchiveFile>(script);
    Ensure<TpsContainerDestDir>(script);
    Ensure<TpsDesktopMenu>(script);
    Ensure<TpsInstallSource>(script);
    Ensure<TpsMainInstall>(script);
    Ensure<TpsProgramFiles>(script);
    Ensure<TpsProgramMenu>(script);
    Ensure<TpsStartMenu>(script);
    Ensure<TpsStartupMenu>(script);
    Ensure<TpsSystem>(script);
    Ensure<TpsMainArchiveFile>(script);
    Ensure<TpsWindow>(script);
}

QString StartMenuFolder()
{
    return FolderOr(KitPlatform::KnownFolder::StartMenu, vos::RegistryRoot::CurrentUser, kShellFolders,
                    QStringLiteral("Start Menu"), [] { return JoinPath(GetWindowsDir(), QStringLiteral("Startmen")); });
}

// The default is built on StartMenuFolder, so a Start Menu folder given by the platform or the
// store moves this one with it.
QString ProgramsFolder()
{
    return FolderOr(KitPlatform::KnownFolder::Programs, vos::RegistryRoot::CurrentUser, kShellFolders,
                    QStringLiteral("Programs"), [] { return JoinPath(StartMenuFolder(), QStringLiteral("Programs")); });
}

QString DesktopFolder()
{
    return FolderOr(KitPlatform::KnownFolder::Desktop, vos::RegistryRoot::CurrentUser, kShellFolders,
                    QStringLiteral("Desktop"), [] { return JoinPath(GetWindowsDir(), QStringLiteral("Desktop")); });
}

// Unlike that of ProgramsFolder, this default does not build on another menu folder.
QString StartupFolder()
{
    return FolderOr(KitPlatform::KnownFolder::Startup, vos::RegistryRoot::CurrentUser, kShellFolders,
                    QStringLiteral("Startup"), [] { return JoinPath(GetWindowsDir(), QStringLiteral("Startup")); });
}

// This value is read from the local machine root, while the menu and desktop folders come from the
// current user's. The default uses the current drive, not the Windows folder.
QString ProgramFilesFolder()
{
    return FolderOr(KitPlatform::KnownFolder::ProgramFiles, vos::RegistryRoot::LocalMachine, kCurrentVersion,
                    QStringLiteral("ProgramFilesDir"),
                    [] { return JoinPath(Platform().CurrentDrive(), QStringLiteral("Program Files")); });
}

QString CommonFilesFolder()
{
    return FolderOr(KitPlatform::KnownFolder::CommonFiles, vos::RegistryRoot::LocalMachine, kCurrentVersion,
                    QStringLiteral("CommonFilesDir"),
                    [] { return JoinPath(Platform().CurrentDrive(), QStringLiteral("Program Files\\Common Files")); });
}

// There is no stored value for this folder or for MenuFilesFolder, so only the platform's folder
// and the default are tried.
QString DirectoryEntriesFolder()
{
    const QString fixed = Platform().FixedFolder(KitPlatform::KnownFolder::DirectoryEntries);
    return fixed.isEmpty() ? JoinPath(GetWindowsDir(), QStringLiteral("desktop-directories")) : fixed;
}

QString MenuFilesFolder()
{
    const QString fixed = Platform().FixedFolder(KitPlatform::KnownFolder::MenuFiles);
    return fixed.isEmpty() ? JoinPath(GetWindowsDir(), QStringLiteral("menus")) : fixed;
}

// The value may list several folders separated by semicolons and only the first counts:
// "C:\BDE;D:\Old" gives C:\BDE. An unreadable store leaves the value empty, and an empty first
// field leads to the default in the same way.
QString BDEFolder()
{
    if (const QString fixed = Platform().FixedFolder(KitPlatform::KnownFolder::EngineLibraries); !fixed.isEmpty())
        return fixed;
    QString value;
    try {
        value = Platform().Registry().ReadString(vos::RegistryRoot::LocalMachine,
                                                 QStringLiteral("\\Software\\Borland\\Database Engine"),
                                                 QStringLiteral("DLLPath"), QString());
    } catch (const std::runtime_error&) {
    }
    const QString first = GetField(value, 1, u';');
    return first.isEmpty() ? JoinPath(ProgramFilesFolder(), QStringLiteral("Borland\\Common Files\\BDE"))
                           : ExcludeTrailingBackslash(PlatformPath(first));
}

QString TpsContainerArchiveFile::GetPath(TComponent* object)
{
    Validate(object);
    // Validate has just proved both casts and the container, so the results are used without a
    // null check. The call to Validate has to stay ahead of this line.
    return dynamic_cast<TFileRelated*>(dynamic_cast<TInstallObject*>(object)->Container())->GetArchivePath();
}

// The checks build on each other: first the object's class, then that it has a container, then
// that the container is a TFileRelated, which is what provides GetArchivePath.
void TpsContainerArchiveFile::Validate(TComponent* object)
{
    TInstallObject* installObject = RequireInstallObject(object, DefaultName());
    if (!installObject->Container())
        throw IEPathSpecifier(QStringLiteral("Cannot use ddContainerArchiveFile for %s unless you assign a Container"),
                              {object->Name()});
    if (!dynamic_cast<TFileRelated*>(installObject->Container()))
        throw IEPathSpecifier(QStringLiteral("Cannot use the ddContainerArchiveFile path specifier for %s because the "
                                             "Container is not a TFileRelated descendant"),
                              {object->Name()});
}

QString TpsContainerDestDir::GetPath(TComponent* object)
{
    Validate(object);
    // Relies on Validate for a non-null object and container.
    return dynamic_cast<TInstallObject*>(object)->Container()->GetDestPath();
}

void TpsContainerDestDir::Validate(TComponent* object)
{
    TInstallObject* installObject = RequireInstallObject(object, DefaultName());
    if (!installObject->Container())
        throw IEPathSpecifier(QStringLiteral("Cannot use ddContainerDestDir for %s unless you assign a Container"),
                              {object->Name()});
}

QString TpsContainerDestDir::DescriptionFor(TComponent* object)
{
    auto* installObject = dynamic_cast<TInstallObject*>(object);
    TInstallContainer* container = installObject ? installObject->Container() : nullptr;
    if (!container)
        return Description();
    // The install is tested first so that it gets its fixed text whichever of the classes tested
    // below it may also derive from. A container that matches none of them is shown by its
    // component name.
    if (dynamic_cast<TInstall*>(container))
        return QStringLiteral("Main installation directory");
    if (auto* group = dynamic_cast<TCustomInstallGroup*>(container))
        return KitFormat(QStringLiteral("Path of the <%s> group"), {group->Description});
    if (auto* files = dynamic_cast<TFileContainer*>(container))
        return KitFormat(QStringLiteral("Path of the <%s> directory"), {files->Description});
    return KitFormat(QStringLiteral("Path of the <%s> group"), {container->Name()});
}

// Has no separate test for groups: a container that is not a TFileContainer appears under its
// component name in angle brackets. Without a container the general description is returned.
QString TpsContainerDestDir::ShortDescriptionFor(TComponent* object)
{
    auto* installObject = dynamic_cast<TInstallObject*>(object);
    TInstallContainer* container = installObject ? installObject->Container() : nullptr;
    if (!container)
        return Description();
    if (dynamic_cast<TInstall*>(container))
        return QStringLiteral("Main installation directory");
    if (auto* files = dynamic_cast<TFileContainer*>(container))
        return u'<' + files->Description + u'>';
    return u'<' + container->Name() + u'>';
}

QString TpsInstallSource::GetPath(TComponent* object)
{
    Validate(object);
    return ExcludeTrailingBackslash(PlatformPath(CurrentInstall()->SourceDirectory));
}

void TpsInstallSource::Validate(TComponent* object)
{
    if (!CurrentInstall())
        NoInstall(object);
}

QString TpsMainInstall::GetPath(TComponent* object)
{
    Validate(object);
    return CurrentInstall()->GetDestPath();
}

void TpsMainInstall::Validate(TComponent* object)
{
    if (!CurrentInstall())
        NoInstall(object);
    // The main directory is the install's own destination, so an install using this specifier
    // would define its folder by itself.
    if (dynamic_cast<TInstall*>(object))
        throw IEPathSpecifier(
            QStringLiteral("Cannot use the ddMainInstallDir path specifier for a TInstall component"));
}

QString TpsMainArchiveFile::GetPath(TComponent* object)
{
    Validate(object);
    const TInstall& install = *CurrentInstall();
    // With a self-extractor the archive is the executable itself, looked for in the source
    // directory, and DiskPath plays no part. A blank executable name raises an exception instead
    // of yielding the bare directory.
    if (install.UsesSelfExtractor) {
        if (install.SelfExtractor.trimmed().isEmpty())
            throw IEInstall(QStringLiteral("You forgot to pass in the name of the self-extracting executable. Usage "
                                           "example: \"-eSetup.exe\""));
        return JoinPath(install.SourceDirectory, install.SelfExtractor);
    }
    // A blank DiskPath means that no other disk was set. With source D:\kit the archive is
    // D:\kit\files.1; once DiskPath is E:\disk2 it is E:\disk2\files.1.
    const QString disk = DiskPath.trimmed().isEmpty() ? install.SourceDirectory : DiskPath;
    return JoinPath(disk, QStringLiteral("files.1"));
}

void TpsMainArchiveFile::Validate(TComponent* object)
{
    if (!CurrentInstall())
        NoInstall(object);
}

TpsFileContainer::TpsFileContainer(TScript& owner, TFileContainer* container)
    : TCustomPathSpecifier(owner), m_container(container)
{
}

// The specifier and its container point at each other, so whichever goes first tells the other.
// ContainerFreed clears m_container, and this call is then skipped.
TpsFileContainer::~TpsFileContainer()
{
    if (m_container)
        m_container->SpecifierFreed(this);
}

QString TpsFileContainer::Description() const
{
    if (!m_container)
        return QStringLiteral("Path specifier for unknown file container");
    return QStringLiteral("Path into which ") + m_container->Description + QStringLiteral(" will be installed");
}

QString TpsFileContainer::ShortDescription() const
{
    if (!m_container)
        return QStringLiteral("Path specifier for unknown file container");
    return u'<' + m_container->Description + u'>';
}

// After the container is gone the path is empty; no exception is raised for that.
QString TpsFileContainer::GetPath(TComponent* object)
{
    Validate(object);
    return m_container ? m_container->GetDestPath() : QString();
}

// Judges only the class of the object that asks, not which container it refers to. A null object
// passes.
void TpsFileContainer::Validate(TComponent* object)
{
    if (dynamic_cast<TFileContainer*>(object) || dynamic_cast<TCustomInstallFile*>(object))
        throw IEPathSpecifier(QStringLiteral("A file container cannot reference another file container or group"));
}

// Scans once from left to right and does not look again at inserted text, so a percent sign inside
// a folder name stays. For example "%%x%q" becomes "%x": the pair gives one sign, x is copied, and
// the unknown %q vanishes. Letters match in either case.
QString ExpandMetaVariables(const QString& text, TComponent* component)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'%') {
            result += c;
            continue;
        }
        // A single percent sign at the very end is dropped, so "100%" gives "100".
        if (i + 1 >= text.size())
            break;
        const QChar letter = text.at(++i).toLower();
        // The component matters only for %a and %c. It may be null for the others, while for these
        // two a null pointer and an object that is no TInstallContainer raise the same exception.
        auto* installObject = dynamic_cast<TInstallContainer*>(component);
        switch (letter.unicode()) {
        case '%': result += u'%'; break;
        case 'a':
            if (!installObject)
                throw EAICannotExpandContainerDirMV(
                    QStringLiteral("Cannot expand the %a meta variable because the component is Nil"));
            result += installObject->GetDestPath();
            break;
        case 'b': result += ProgramsFolder(); break;
        case 'c':
            if (!installObject)
                throw EAICannotExpandContainerDirMV(
                    QStringLiteral("Cannot expand the %c meta variable because the component is Nil"));
            if (!installObject->Container())
                throw EAICannotExpandContainerDirMV(
                    QStringLiteral("Cannot expand the %c meta variable because the Container property is Nil"));
            result += installObject->Container()->GetDestPath();
            break;
        case 'd': result += DesktopFolder(); break;
        case 'f': result += CommonFilesFolder(); break;
        case 'i':
            if (!CurrentInstall())
                throw EAICannotExpandInstallDirMV(
                    QStringLiteral("Cannot expand the %i meta variable because there is no TInstall component"));
            result += CurrentInstall()->GetDestPath();
            break;
        case 'm': result += StartMenuFolder(); break;
        case 'p': result += ProgramFilesFolder(); break;
        case 's': result += GetSystemDir(); break;
        case 'w': result += GetWindowsDir(); break;
        default: break;
        }
    }
    return result;
}

// More lenient than ExpandMetaVariables: a percent sign at the end is kept, and an unknown letter
// loses only its sign. With path C:\App\a.exe, the text "%p %%1" becomes "C:\App\a.exe %1", while
// a single "%1" would become "1".
QString ExpandPathVariable(const QString& text, const QString& path)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'%' || i + 1 >= text.size()) {
            result += c;
            continue;
        }
        const QChar next = text.at(++i);
        result += next == u'p' || next == u'P' ? path : QString(next);
    }
    return result;
}

} // namespace vkit
