/*
 * Writes an install script's links as freedesktop desktop entries, and its program group as a menu
 * file with a directory entry. A link's target comes either from a linked install object, through
 * TpsObjectLink, or from a location with an optional path specifier. Execute checks the link and
 * hands over to WriteEntry, which puts together the target, the command line and the file path.
 * The single TMainLinkGroup is shared through g_group and must exist before a TInstallMainLink is
 * made. Main links carry the group's category, which is how the menu file picks them up.
 */
#include "installers/kit/cmp_TInstallShellLink.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/routines_Strings.h"

#include "platform/os/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace vkit {
namespace {

const QString kEntry = QStringLiteral(".desktop");
// Marks an internet shortcut in the link name only; on disk such a link is a .desktop file too.
const QString kInternet = QStringLiteral(".url");
// Set by the group's constructor and cleared by its destructor; not owned here.
TMainLinkGroup* g_group = nullptr;

QString LinkExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot followed by a later slash belongs to a folder, so "a.b/c" has no extension, while
    // "c.url" gives ".url" with the dot.
    return dot < 0 || name.indexOf(u'/', dot) >= 0 ? QString() : name.mid(dot);
}

// An empty extension just strips the old one; WriteEntry uses that to get the display name.
QString WithExtension(const QString& name, const QString& extension)
{
    const QString old = LinkExtension(name);
    return name.left(name.size() - old.size()) + extension;
}

// A desktop entry's string value: backslashes and control characters escaped.
QString EntryValue(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': result += QStringLiteral("\\\\"); break;
        case '\n': result += QStringLiteral("\\n"); break;
        case '\t': result += QStringLiteral("\\t"); break;
        case '\r': result += QStringLiteral("\\r"); break;
        default: result += c;
        }
    }
    return result;
}

// The characters escaped for HTML, such as the ampersand and angle brackets, are the ones that
// would break the menu file's XML, and the escapes are valid there too.
QString XmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

// A file name prefix for the product's menu files, as the desktop's menu standard asks of vendors.
QString Vendor()
{
    QString vendor;
    const QString product = CurrentInstall() ? CurrentInstall()->Information.ProductName : QString();
    // Keeps ASCII letters and digits only: "My App 2" gives "myapp2". Without a TInstall, or when
    // nothing is left, the prefix is "kit".
    for (const QChar c : product.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            vendor += c;
    }
    return vendor.isEmpty() ? QStringLiteral("kit") : vendor;
}

// Makes the folder first, then writes, then sets the mode outright, so the result is 0755 or 0644
// whatever the umask. Exceptions from the write are wrapped by the callers.
void WriteText(const QString& path, const QString& text, bool executable)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    vos::WriteFileAtomically(path, text.toUtf8(), vos::NewFileAccess::ByUmask);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther |
                                    (executable ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                                : QFileDevice::Permissions()));
}

// Turns a false result into an exception, so that a file the uninstaller would not know about does
// not go unnoticed.
void Record(const QString& key, const QString& path)
{
    if (!RecordForUninstall(key, path))
        throw IEInstallShellLink(QStringLiteral("Could not record %s for the uninstaller under %s"), {path, key});
}

} // namespace

// Quotes one argument for an Exec line. A plain word stays as it is, an empty argument becomes a
// pair of quotes, and a$b becomes "a\$b" with the quotes included.
QString QuoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted;
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || reserved.contains(c);
        // Inside double quotes these four characters need a backslash. All of them are in the
        // reserved set, so an escaped argument is also a quoted one.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // A percent sign starts a field code in an Exec line, so a literal one is doubled: 50% becomes
    // 50%%.
    quoted.replace(u'%', QStringLiteral("%%"));
    return needsQuotes ? u'"' + quoted + u'"' : QString(argument).replace(u'%', QStringLiteral("%%"));
}

TMainLinkGroup* MainLinkGroup()
{
    return g_group;
}

QString TpsObjectLink::GetPath(TComponent* object)
{
    Validate(object);
    // The cast and the link need no check here, because Validate has thrown if either would be
    // null.
    TInstallContainer* linked = dynamic_cast<TCustomInstallShellLink*>(object)->ObjectLink();
    // A file gives its full path including the name; other objects give their destination folder.
    if (auto* file = dynamic_cast<TCustomInstallFile*>(linked))
        return ExcludeTrailingBackslash(file->FullDestPath());
    return ExcludeTrailingBackslash(linked->GetDestPath());
}

void TpsObjectLink::Validate(TComponent* object)
{
    // A null object fails this cast as well and gets the first message with an empty name.
    auto* link = dynamic_cast<TCustomInstallShellLink*>(object);
    if (!link)
        throw IEPathSpecifier(
            QStringLiteral("%s must be a %s to use the %s path specifier"),
            {object ? object->Name() : QString(), QStringLiteral("TCustomInstallShellLink"), DefaultName()});
    if (!link->ObjectLink())
        throw IEPathSpecifier(QStringLiteral("Cannot use ddObjectLink for %s unless you assign a value to ObjectLink"),
                              {object->Name()});
}

TCustomInstallShellLink::TCustomInstallShellLink(TScript& owner) : TInstallObject(owner)
{
}

TCustomInstallShellLink::~TCustomInstallShellLink() = default;

void TCustomInstallShellLink::Created(const QString& name)
{
    TInstallObject::Created(name);
    const auto& standard = StandardPathSpecifiers();
    // Adds the TpsObjectLink specifier once, when the first link finds none among the standard
    // ones. SetObjectLink looks it up there.
    if (std::none_of(standard.begin(), standard.end(), [](auto* s) { return dynamic_cast<TpsObjectLink*>(s); })) {
        TpsObjectLink& made = Owner().Create<TpsObjectLink>(QString());
        made.SetName(made.DefaultName());
    }
}

void TCustomInstallShellLink::ComponentCall(TInstallContainer*, int call, TKitObject*)
{
    // Links run on -970 and the program group on -969, so the caller can start one kind without
    // the other.
    if (call == -970)
        Process();
}

void TCustomInstallShellLink::ForgetHelper(TInstallContainer* destroyed)
{
    TInstallObject::ForgetHelper(destroyed);
    // The location type goes together with the object: TpsObjectLink cannot give a path without
    // one.
    if (destroyed == m_objectLink) {
        m_objectLink = nullptr;
        m_objectLocationType = nullptr;
    }
}

void TCustomInstallShellLink::SpecifierGone(TCustomPathSpecifier* specifier)
{
    TInstallObject::SpecifierGone(specifier);
    // With the type gone, Target reads the location as a path of its own.
    if (m_objectLocationType == specifier)
        m_objectLocationType = nullptr;
}

bool TCustomInstallShellLink::IsInternetShortcut() const
{
    // Case must not matter: SetObjectLocation builds names that end in ".URL".
    return LinkExtension(m_linkName).compare(kInternet, Qt::CaseInsensitive) == 0;
}

void TCustomInstallShellLink::SetLinkName(const QString& name)
{
    const QString extension = LinkExtension(name);
    if (extension.compare(kInternet, Qt::CaseInsensitive) == 0) {
        // An internet shortcut has an address and no target object, so the object link and its
        // specifier are dropped. Other location types stay.
        m_objectLink = nullptr;
        if (dynamic_cast<TpsObjectLink*>(m_objectLocationType))
            m_objectLocationType = nullptr;
        m_linkName = name;
        return;
    }
    if (extension.compare(kEntry, Qt::CaseInsensitive) == 0) {
        m_linkName = name;
        return;
    }
    const QString previous = LinkExtension(m_linkName);
    // Any other extension is replaced by the one in use, or by .desktop at first: "Tool.lnk"
    // becomes "Tool.desktop", or "Tool.url" if the link was an internet shortcut.
    m_linkName = WithExtension(name, previous.isEmpty() ? kEntry : previous);
}

void TCustomInstallShellLink::SetObjectLink(TInstallContainer* object)
{
    m_objectLink = object;
    if (!object) {
        m_objectLocationType = nullptr;
        return;
    }
    m_objectLocationType = &FindStandardSpecifier<TpsObjectLink>();
    // Target joins the location to the specifier's path, so an old location would be added to the
    // object's own path.
    m_objectLocation.clear();
    QString base;
    if (auto* file = dynamic_cast<TCustomInstallFile*>(object))
        base = file->DestName();
    else if (auto* directory = dynamic_cast<TInstallDirectory*>(object))
        base = QFileInfo(ExcludeTrailingBackslash(PlatformPath(directory->DestDir()))).fileName();
    else
        base = object->Name();
    // Overwrites an earlier link name: a file installed as "tool.exe" gives "tool.desktop". Set a
    // name of your own after this call.
    m_linkName = WithExtension(base, kEntry);
    // A link without a container joins the object it points to; a container chosen earlier is
    // kept.
    if (!Container())
        SetContainer(object);
}

void TCustomInstallShellLink::SetObjectLocation(const QString& location)
{
    // With an object link the location is not stored, since the object supplies the whole path.
    m_objectLocation = dynamic_cast<TpsObjectLink*>(m_objectLocationType) ? QString() : location;
    // A name that is already set is kept. Blank, or the bare extension ".desktop", counts as not
    // set.
    if (!m_linkName.trimmed().isEmpty() && m_linkName.compare(kEntry, Qt::CaseInsensitive) != 0)
        return;
    for (const QString& scheme : {QStringLiteral("HTTP://"), QStringLiteral("FTP://")}) {
        if (location.startsWith(scheme, Qt::CaseInsensitive)) {
            // The rest of the address becomes the name, slashes included: a/b gives "a/b.URL".
            // FullLinkPath deals with the slashes later.
            m_linkName = location.mid(scheme.size()) + kInternet.toUpper();
            return;
        }
    }
    // Cleared so that SetLinkName finds no earlier extension and uses .desktop: "bin/tool.sh" ends
    // up as "tool.desktop".
    m_linkName.clear();
    SetLinkName(QFileInfo(PlatformPath(location)).completeBaseName());
}

void TCustomInstallShellLink::SetObjectLocationType(TCustomPathSpecifier* type)
{
    // Checked before the assignment, so a rejected type changes nothing. TpsObjectLink is rejected
    // until an object link is set.
    if (type)
        type->Validate(this);
    m_objectLocationType = type;
    if (dynamic_cast<TpsObjectLink*>(type))
        m_objectLocation.clear();
}

// Used for both writing and recording, so the two paths agree. The link name "a/b.URL" becomes the
// file "a_b.desktop" in the destination folder.
QString TCustomInstallShellLink::FullLinkPath()
{
    // A name made from a location keeps its slashes; a file name cannot.
    QString file = QString(m_linkName).replace(u'/', u'_');
    if (IsInternetShortcut())
        file = WithExtension(file, kEntry);
    return JoinPath(GetDestPath(), file);
}

QString TCustomInstallShellLink::Target()
{
    if (m_objectLocationType)
        return JoinPath(m_objectLocationType->GetPath(this), m_objectLocation);
    return ExcludeTrailingBackslash(PlatformPath(m_objectLocation));
}

// Builds the Exec command from the target and the parameters, each word quoted separately.
// OpensInViewer puts xdg-open in front, with the target as its argument.
QString TCustomInstallShellLink::ExecLine()
{
    QStringList words{QuoteExecArgument(Target())};
    if (OpensInViewer)
        words.prepend(QStringLiteral("xdg-open"));
    // Variables are expanded before the split, so one whose text may hold spaces needs double
    // quotes in Parameters. The text -f "my file" gives two words, and the second is quoted again
    // for Exec.
    for (const QString& argument : QProcess::splitCommand(ExpandMetaVariables(Parameters, this)))
        words.append(QuoteExecArgument(argument));
    return words.join(u' ');
}

bool TCustomInstallShellLink::MakesExecutable() const
{
    return true;
}

void TCustomInstallShellLink::Execute()
{
    if (m_linkName.trimmed().isEmpty())
        throw IEInstallShellLink(QStringLiteral("The LinkName is blank for %s and therefore could not be installed"),
                                 {Name()});
    if (m_objectLink) {
        // The linked object must have been processed before the link runs. Otherwise the link is
        // left out without an error.
        if (!m_objectLink->Processed())
            return; // deselected for this install type
        if (m_objectLink->ClassName() == QStringLiteral("TUninstallEXE")) {
            if (!CurrentInstall())
                throw IEInstallShellLink(
                    QStringLiteral("%s cannot perform operation because there is no TInstall component"), {Name()});
            // Replaces any parameters the script gave. The quotes keep a product name with spaces
            // as one argument when ExecLine splits the text.
            Parameters = u'"' + CurrentInstall()->Information.ProductName.trimmed() + u'"';
        }
        // A link that opens the group itself needs the group's folder as its target, so the folder
        // is made if it is not there yet.
        if (auto* group = dynamic_cast<TMainLinkGroup*>(m_objectLink))
            QDir().mkpath(group->GetDestPath());
    }
    WriteEntry();
    TInstallObject::Execute();
}

void TCustomInstallShellLink::WriteEntry()
{
    // The shown name has neither extension nor folder part: "a/b.URL" is shown as "b", though its
    // file is "a_b.desktop".
    const QString name = QFileInfo(WithExtension(m_linkName, QString())).fileName();
    QStringList lines{QStringLiteral("[Desktop Entry]")};
    if (IsInternetShortcut()) {
        // Takes the location as it was given; Target would treat the address as a file path.
        lines << QStringLiteral("Type=Link") << QStringLiteral("Name=") + EntryValue(name)
              << QStringLiteral("URL=") + EntryValue(m_objectLocation);
    } else {
        const QString target = Target();
        // A blank WorkingDir means the folder that holds the target.
        const QString working =
            WorkingDir.trimmed().isEmpty() ? QFileInfo(target).absolutePath() : PlatformPath(WorkingDir);
        // Exec is escaped twice, once for its own quoting and once as a string value. The argument
        // a$b is "a\$b" after ExecLine and "a\\$b" in the file, and a reader undoes the two in
        // reverse.
        lines << QStringLiteral("Type=Application") << QStringLiteral("Name=") + EntryValue(name)
              << QStringLiteral("Exec=") + EntryValue(ExecLine()) << QStringLiteral("Path=") + EntryValue(working)
              << QStringLiteral("Terminal=false");
        if (!IconFilePath.trimmed().isEmpty())
            lines << QStringLiteral("Icon=") + EntryValue(ExpandMetaVariables(IconFilePath, this));
    }
    // The line is left out when there are no categories. A main link has at least its group's
    // category.
    if (const QString categories = MenuCategories(); !categories.isEmpty())
        lines << QStringLiteral("Categories=") + categories;
    const QString path = FullLinkPath();
    try {
        WriteText(path, lines.join(u'\n') + u'\n', MakesExecutable());
    } catch (const std::runtime_error& error) {
        throw IEInstallShellLink(QStringLiteral("The TCustomInstallShellLink %s name could not be installed. The "
                                                "following error was reported %s"),
                                 {Name(), QString::fromUtf8(error.what())});
    }
}

void TCustomInstallShellLink::WriteUninstallInfo(const QString& key)
{
    // The path is worked out again here, so the link's name and destination must not change after
    // Execute.
    Record(key, FullLinkPath());
}

TMainLinkGroup::TMainLinkGroup(TScript& owner) : TInstallObject(owner)
{
    // When this throws, the destructor of the second group does not run, so the first group stays
    // registered.
    if (g_group)
        throw IEShellLinkGroup(QStringLiteral("You can only have one TMainLinkGroup component in your project"));
    g_group = this;
}

TMainLinkGroup::~TMainLinkGroup()
{
    if (g_group == this)
        g_group = nullptr;
}

void TMainLinkGroup::Created(const QString& name)
{
    TInstallObject::Created(name);
    // The folder is named after the product; "\MainFolderName" stands in when there is no TInstall
    // yet.
    m_destDir =
        CurrentInstall() ? u'\\' + CurrentInstall()->Information.ProductName : QStringLiteral("\\MainFolderName");
    // Calls the base version by name, because this class's own SetDestDirType ignores its
    // argument.
    TInstallObject::SetDestDirType(&FindStandardSpecifier<TpsProgramMenu>());
}

void TMainLinkGroup::SetDestDirType(TCustomPathSpecifier*)
{
    // Always the applications menu.
}

void TMainLinkGroup::ComponentCall(TInstallContainer*, int call, TKitObject*)
{
    if (call == -969)
        Process();
}

QString TMainLinkGroup::MenuName() const
{
    // The last folder of the destination, so "\Tools\My App" gives "My App".
    return QFileInfo(ExcludeTrailingBackslash(PlatformPath(m_destDir))).fileName();
}

QString TMainLinkGroup::MenuCategory() const
{
    // Product and menu "My App" give "X-myapp-MyApp". The menu file and the main links both take
    // the category from here; if they differed, the menu would stay empty.
    return QStringLiteral("X-") + Vendor() + u'-' + QString(MenuName()).remove(u' ');
}

QString TMainLinkGroup::DirectoryEntryPath() const
{
    // The vendor prefix keeps two products with the same menu name from sharing one file.
    return JoinPath(DirectoryEntriesFolder(),
                    Vendor() + u'-' + CleanFileName(MenuName()) + QStringLiteral(".directory"));
}

QString TMainLinkGroup::MenuFilePath() const
{
    return JoinPath(MenuFilesFolder(), Vendor() + u'-' + CleanFileName(MenuName()) + QStringLiteral(".menu"));
}

void TMainLinkGroup::Execute()
{
    // Components get this call before the group's folder and files are made.
    CallComponents(-991, nullptr);
    QDir().mkpath(GetDestPath());
    const QString directoryEntry = DirectoryEntryPath();
    // The menu names the directory entry by file name alone, without its folder. The three values
    // go in with one arg call, so a "%2" inside a menu name is not taken for a placeholder.
    const QString menu =
        QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>%1</Name>\n"
                       "    <Directory>%2</Directory>\n    <Include>\n      <Category>%3</Category>\n"
                       "    </Include>\n  </Menu>\n</Menu>\n")
            .arg(XmlText(MenuName()), XmlText(QFileInfo(directoryEntry).fileName()), XmlText(MenuCategory()));
    // The directory entry is written before the menu that refers to it. A runtime error from
    // either write is reported as a failure of the group.
    try {
        WriteText(directoryEntry,
                  QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + EntryValue(MenuName()) + u'\n', false);
        WriteText(MenuFilePath(), menu, false);
    } catch (const std::runtime_error& error) {
        throw IEShellLinkGroup(QStringLiteral("The program group %s could not be made: %s"),
                               {MenuName(), QString::fromUtf8(error.what())});
    }
    TInstallObject::Execute();
}

void TMainLinkGroup::WriteUninstallInfo(const QString& key)
{
    // Record throws if a file cannot be recorded, and then the folder below is not recorded
    // either.
    Record(key, DirectoryEntryPath());
    Record(key, MenuFilePath());
    // The folder goes last, once its entries are gone.
    Platform().Registry().WriteString(vos::RegistryRoot::LocalMachine, key + QStringLiteral("\\Folders"),
                                      QStringLiteral("Program group"), GetDestPath());
}

TInstallMainLink::TInstallMainLink(TScript& owner) : TCustomInstallShellLink(owner)
{
    // Order matters in the script: the group has to be created before its links.
    if (!g_group)
        throw IEInstallShellLink(QStringLiteral(
            "To create a TInstallMainLink you must first have a TMainLinkGroup component in your project"));
}

void TInstallMainLink::Created(const QString& name)
{
    TCustomInstallShellLink::Created(name);
    SetContainer(g_group);
    // Goes to the base class's setter directly, after the group has become the container.
    TInstallObject::SetDestDirType(&FindStandardSpecifier<TpsContainerDestDir>());
}

// Accepts the group or null. The current install is swapped for the group only while the link has
// no container; after that it is refused like any other container.
void TInstallMainLink::SetContainer(TInstallContainer* container)
{
    // Made on a script, every object first joins the install: a main link joins its group.
    if (container && container == CurrentInstall() && !Container())
        container = g_group;
    if (container && container != g_group)
        throw IEInstallShellLink(QStringLiteral("The TMainLinkGroup component must be the Container for "
                                                "TInstallMainLink and TSubLinkGroup components"));
    TCustomInstallShellLink::SetContainer(container);
}

QString TInstallMainLink::MenuCategories() const
{
    const QString own = TCustomInstallShellLink::MenuCategories();
    // Each category ends with a semicolon, added to the link's own list if missing: "Office"
    // becomes "Office;X-myapp-MyApp;". The group must still exist when this is called.
    return (own.isEmpty() || own.endsWith(u';') ? own : own + u';') + g_group->MenuCategory() + u';';
}

} // namespace vkit
