/*
 * Checks how path specifiers turn into folders, texts and refusals. The standard specifiers are
 * looked up by type and give paths from the platform, its registry store or the install's own
 * directories; a directory or a group also has a specifier of its own. The tests compare GetPath,
 * the two text expansions, the messages of Validate and the descriptions. Many expected paths are
 * put together from the fixture's platform and install, so they hold in whatever temporary
 * directory the test runs.
 */
#include "tests/kit/ScriptFixture.h"

namespace {

class PathSpecifiers : public ScriptFixture {
protected:
    QString Windows() const { return m_platform.WindowsDirectory(); }
};

TEST_F(PathSpecifiers, TheFourteenStandardOnesStandOnTheScriptOnce)
{
    // The order counts as well as the names: the lists are compared as they stand, and
    // psMainArchiveFile comes after psSystem, so sorting either list would break the match.
    const QStringList expected{QStringLiteral("psBDEDLL"),
                               QStringLiteral("psCommonFiles"),
                               QStringLiteral("psContainerArchiveFile"),
                               QStringLiteral("psContainerDestDir"),
                               QStringLiteral("psDesktopMenu"),
                               QStringLiteral("psInstallSource"),
                               QStringLiteral("psMainInstall"),
                               QStringLiteral("psProgramFiles"),
                               QStringLiteral("psProgramMenu"),
                               QStringLiteral("psStartMenu"),
                               QStringLiteral("psStartupMenu"),
                               QStringLiteral("psSystem"),
                               QStringLiteral("psMainArchiveFile"),
                               QStringLiteral("psWindow")};
    // One more component on the script must not add to the standard list, even though a directory
    // has a specifier of its own.
    m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Second"));
    QStringList names;
    for (const vkit::TStandardPathSpecifier* specifier : vkit::StandardPathSpecifiers())
        names.append(specifier->Name());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(vkit::FindStandardSpecifier<vkit::TpsSystem>().GetPath(nullptr), m_platform.SystemDirectory());
}

TEST_F(PathSpecifiers, FoldersComeFromTheStoreOrTheirDefaults)
{
    // These are the defaults, so they are read before the writes below put folders in the store.
    EXPECT_EQ(vkit::StartMenuFolder(), Windows() + QStringLiteral("/Startmen"));
    EXPECT_EQ(vkit::ProgramsFolder(), Windows() + QStringLiteral("/Startmen/Programs"));
    EXPECT_EQ(vkit::DesktopFolder(), Windows() + QStringLiteral("/Desktop"));
    EXPECT_EQ(vkit::StartupFolder(), Windows() + QStringLiteral("/Startup"));
    EXPECT_EQ(vkit::ProgramFilesFolder(), m_platform.CurrentDrive() + QStringLiteral("/Program Files"));
    EXPECT_EQ(vkit::CommonFilesFolder(), m_platform.CurrentDrive() + QStringLiteral("/Program Files/Common Files"));
    EXPECT_EQ(vkit::FindStandardSpecifier<vkit::TpsBDEDLL>().GetPath(nullptr),
              m_platform.CurrentDrive() + QStringLiteral("/Program Files/Borland/Common Files/BDE"));

    m_platform.Registry().WriteString(
        vos::RegistryRoot::CurrentUser,
        QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
        QStringLiteral("Start Menu"), QStringLiteral("/home/chef/menu/"));
    m_platform.Registry().WriteString(vos::RegistryRoot::LocalMachine,
                                      QStringLiteral("\\Software\\Borland\\Database Engine"), QStringLiteral("DLLPath"),
                                      QStringLiteral("/opt/bde;/opt/other"));
    // The trailing slash is dropped, and the programs folder follows the new start menu, although
    // only Start Menu was written. Of the two folders in DLLPath, parted by a semicolon, the first
    // is taken.
    EXPECT_EQ(vkit::StartMenuFolder(), QStringLiteral("/home/chef/menu"));
    EXPECT_EQ(vkit::ProgramsFolder(), QStringLiteral("/home/chef/menu/Programs"));
    EXPECT_EQ(vkit::FindStandardSpecifier<vkit::TpsBDEDLL>().GetPath(nullptr), QStringLiteral("/opt/bde"));
}

TEST_F(PathSpecifiers, ExpansionOfRegistryAndLinkTexts)
{
    const QString programs = vkit::ProgramFilesFolder();
    struct Case {
        const char* text;
        QString expected;
    } const registry[] = {
        {"%p\\Velmora\\app.exe", programs + QStringLiteral("\\Velmora\\app.exe")},
        {"%P", programs},
        {"\"%%1\"", QStringLiteral("\"%1\"")},
        {"%x", QStringLiteral("x")},
        {"plain", QStringLiteral("plain")},
    };
    // The p variable gives the folder passed in, in either case of the letter. A doubled percent
    // sign gives one, and with an unknown letter just the sign is lost, so %x leaves x.
    for (const Case& c : registry)
        EXPECT_EQ(vkit::ExpandPathVariable(QString::fromLatin1(c.text), programs), c.expected) << c.text;

    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Dir"));
    // A relative folder, which %A resolves under MainDirectory.
    dir.SetDestDir(QStringLiteral("data"));
    const Case links[] = {
        {"%m\\%%", vkit::StartMenuFolder() + QStringLiteral("\\%")},
        {"a%qb%", QStringLiteral("ab")},
        {"%A/x", m_install.MainDirectory + QStringLiteral("/data/x")},
        {"%c|%i", m_install.MainDirectory + u'|' + m_install.MainDirectory},
        {"%s %w %d %f %b %p", m_platform.SystemDirectory() + u' ' + Windows() + u' ' + vkit::DesktopFolder() + u' ' +
                                  vkit::CommonFilesFolder() + u' ' + vkit::ProgramsFolder() + u' ' + programs},
    };
    // An unknown letter goes along with its sign here, unlike in the registry texts, and a lone
    // sign at the end is lost too: a%qb% gives ab. For dir, %c and %i both give MainDirectory.
    // Backslashes in the text are left as they are.
    for (const Case& c : links)
        EXPECT_EQ(vkit::ExpandMetaVariables(QString::fromLatin1(c.text), &dir), c.expected) << c.text;

    // %a needs the component itself and %c needs its container, which the install at the root does
    // not have.
    EXPECT_EQ(KitErrorOf([] { vkit::ExpandMetaVariables(QStringLiteral("%a"), nullptr); }),
              QStringLiteral("Cannot expand the %a meta variable because the component is Nil"));
    EXPECT_EQ(KitErrorOf([&] { vkit::ExpandMetaVariables(QStringLiteral("%c"), &m_install); }),
              QStringLiteral("Cannot expand the %c meta variable because the Container property is Nil"));
}

TEST_F(PathSpecifiers, TheMainArchiveFollowsTheDiskAndTheSelfExtractor)
{
    auto& archive = vkit::FindStandardSpecifier<vkit::TpsMainArchiveFile>();
    // The steps build on one another. A DiskPath replaces the source folder, giving
    // /media/disk2/files.1. Once UsesSelfExtractor is set, the extractor's name replaces files.1
    // and the path is back in SourceDirectory, though DiskPath is still set. A name of blanks
    // counts as none and is an error.
    EXPECT_EQ(archive.GetPath(nullptr), m_install.SourceDirectory + QStringLiteral("/files.1"));
    archive.DiskPath = QStringLiteral("/media/disk2");
    EXPECT_EQ(archive.GetPath(nullptr), QStringLiteral("/media/disk2/files.1"));
    m_install.UsesSelfExtractor = true;
    m_install.SelfExtractor = QStringLiteral("Setup.run");
    EXPECT_EQ(archive.GetPath(nullptr), m_install.SourceDirectory + QStringLiteral("/Setup.run"));
    m_install.SelfExtractor = QStringLiteral(" ");
    EXPECT_EQ(KitErrorOf([&] { archive.GetPath(nullptr); }),
              QStringLiteral("You forgot to pass in the name of the self-extracting executable. Usage example: "
                             "\"-eSetup.exe\""));
}

TEST_F(PathSpecifiers, ValidationRefusesWhatCannotUseTheSpecifier)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Dir"));
    auto& file = AddFile(dir, QStringLiteral("a.txt"), "a");
    auto& custom = m_script.Create<vkit::TPathSpecifier>(QStringLiteral("Custom"));
    auto& loose = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("Loose"));
    // Cleared so that loose is an install object without a container, the case that both container
    // specifiers must refuse.
    loose.SetContainer(nullptr);
    const auto validate = [](vkit::TCustomPathSpecifier& specifier, vkit::TComponent* object) {
        return KitErrorOf([&] { specifier.Validate(object); });
    };
    EXPECT_EQ(validate(vkit::FindStandardSpecifier<vkit::TpsContainerArchiveFile>(), &custom),
              QStringLiteral("Custom must be a TInstallObject to use the psContainerArchiveFile path specifier"));
    EXPECT_EQ(validate(vkit::FindStandardSpecifier<vkit::TpsContainerArchiveFile>(), &loose),
              QStringLiteral("Cannot use ddContainerArchiveFile for Loose unless you assign a Container"));
    auto& grab = m_script.Create<vkit::TGrabCall>(QStringLiteral("Grab"));
    // Having a container is not enough: it must be file-related, and a grab call is not.
    loose.SetContainer(&grab);
    EXPECT_EQ(validate(vkit::FindStandardSpecifier<vkit::TpsContainerArchiveFile>(), &loose),
              QStringLiteral("Cannot use the ddContainerArchiveFile path specifier for Loose because the Container is "
                             "not a TFileRelated descendant"));
    loose.SetContainer(nullptr);
    EXPECT_EQ(validate(vkit::FindStandardSpecifier<vkit::TpsContainerDestDir>(), &loose),
              QStringLiteral("Cannot use ddContainerDestDir for Loose unless you assign a Container"));
    EXPECT_EQ(KitErrorOf([&] { m_install.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsMainInstall>()); }),
              QStringLiteral("Cannot use the ddMainInstallDir path specifier for a TInstall component"));
    // The same specifier is refused for a file and accepted for a registry component, so the
    // object's kind decides.
    EXPECT_EQ(validate(*dir.OwnSpecifier(), &file),
              QStringLiteral("A file container cannot reference another file container or group"));
    EXPECT_EQ(validate(*dir.OwnSpecifier(), &loose), QStringLiteral("no error"));
    EXPECT_EQ(custom.Description(), QStringLiteral("My cool new path specifier"));
    // A custom specifier takes its path from this handler, which hands it back through the
    // reference.
    custom.OnGetPath = [](vkit::TCustomPathSpecifier&, QString& path) { path = QStringLiteral("/srv/menus"); };
    EXPECT_EQ(custom.GetPath(&file), QStringLiteral("/srv/menus"));
}

TEST_F(PathSpecifiers, DescriptionsNameTheContainer)
{
    auto& group = m_script.Create<vkit::TInstallGroup>(QStringLiteral("Samples"));
    group.Description = QStringLiteral("Sample menus");
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Dir"));
    // The text for psContainerDestDir depends on the container, so there is one file in the
    // install, one in a group and one in a directory. The group is named by its Description, not
    // by its component name Samples.
    auto& inInstall = AddFile(m_install, QStringLiteral("a.txt"), "a");
    auto& inGroup = AddFile(group, QStringLiteral("b.txt"), "b");
    // Copied now, because inGroup no longer refers to a live object once the group is freed below.
    const QString inGroupName = inGroup.Name();
    auto& inDir = AddFile(dir, QStringLiteral("c.txt"), "c");
    auto& destDir = vkit::FindStandardSpecifier<vkit::TpsContainerDestDir>();
    EXPECT_EQ(destDir.DescriptionFor(&inInstall), QStringLiteral("Main installation directory"));
    EXPECT_EQ(destDir.DescriptionFor(&inGroup), QStringLiteral("Path of the <Sample menus> group"));
    EXPECT_EQ(destDir.DescriptionFor(&inDir), QStringLiteral("Path of the <Install Directory 3> directory"));
    EXPECT_EQ(destDir.ShortDescriptionFor(&inGroup), QStringLiteral("<Sample menus>"));
    EXPECT_EQ(destDir.DescriptionFor(nullptr), QStringLiteral("Path of the group (container)"));
    EXPECT_EQ(group.OwnSpecifier()->Description(), QStringLiteral("Path into which Sample menus will be installed"));
    EXPECT_EQ(group.OwnSpecifier()->ShortDescription(), QStringLiteral("<Sample menus>"));
    const QString own = group.OwnSpecifier()->Name();
    m_script.Free(group); // its files and its own specifier go with it
    EXPECT_EQ(m_script.FindComponent(own), nullptr);
    EXPECT_EQ(m_script.FindComponent(inGroupName), nullptr);
    // The other container keeps its file.
    EXPECT_EQ(dir.FileCount(), 1);
}

} // namespace
