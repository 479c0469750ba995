/*
 * Shell links are installed as desktop entries and then read back from disk. The first tests check
 * argument quoting and the rules that give a link its name; the large one installs a program
 * group, desktop links and an uninstaller, then compares the written entries, the menu files and
 * the uninstall record. For that to work, files are shipped before Run, and the links are written
 * by the order codes processed inside it. The last test covers the errors for a missing or second
 * group and for a link without a name.
 */
#include "installers/kit/cmp_TInstallShellLink.h"
#include "installers/kit/cmp_TUninstallEXE.h"
#include "platform/os/IniFile.h"
#include "tests/kit/LinuxFixture.h"

namespace {

class ShellLinks : public LinuxScriptFixture {
protected:
    QString Entry(const QString& relative) const { return Data(relative); }
    static QString Value(const QString& file, const QString& key)
    {
        return vos::IniFile(file).ReadString(QStringLiteral("Desktop Entry"), key, QStringLiteral("<none>"));
    }
    // The validator's complaints about the file; empty when it passes.
    static QString Validate(const QString& file)
    {
        QProcess validator;
        validator.start(QStringLiteral("desktop-file-validate"), {file});
        // The wait fails if the tool does not start or takes over 30 seconds. The exit code is
        // added to the text, so a failure without any output still gives a non-empty result.
        if (!validator.waitForFinished(30000) || validator.exitCode() != 0)
            return QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError()) +
                   QStringLiteral(" (exit %1)").arg(validator.exitCode());
        return {};
    }
};

// Plain words stay bare, and a space or a reserved character brings double quotes with backslash
// escapes inside. A percent sign is doubled, since Exec lines use a single one for field codes,
// but needs no quotes itself. An empty argument becomes a pair of quotes, otherwise it would
// vanish from the command line.
TEST(ShellLinkQuoting, ExecArguments)
{
    struct Case {
        QString argument, quoted;
    } const cases[] = {
        {QStringLiteral("Velmora"), QStringLiteral("Velmora")},
        {QStringLiteral("/opt/My Site/velmora"), QStringLiteral("\"/opt/My Site/velmora\"")},
        {QStringLiteral("100%"), QStringLiteral("100%%")},
        {QStringLiteral("a\"b$c`d\\e"), QStringLiteral("\"a\\\"b\\$c\\`d\\\\e\"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vkit::QuoteExecArgument(c.argument), c.quoted) << c.argument.toStdString();
}

TEST_F(ShellLinks, TheNameRules)
{
    auto& link = m_script.Create<vkit::TInstallShellLink>(QStringLiteral("Link"));
    // The steps change one and the same link in turn, so each starts from the state the previous
    // one left; keep their order when adding a case. "Menu" has no extension and comes out as
    // "Menu.URL" right after the "Site.URL" step.
    struct Step {
        std::function<void()> change;
        QString name;
    } const steps[] = {
        {[&] { link.SetLinkName(QStringLiteral("Guide.pdf")); }, QStringLiteral("Guide.desktop")},
        {[&] { link.SetLinkName(QStringLiteral("Guide.doc")); }, QStringLiteral("Guide.desktop")},
        {[&] { link.SetLinkName(QStringLiteral("Site.URL")); }, QStringLiteral("Site.URL")},
        {[&] { link.SetLinkName(QStringLiteral("Menu")); }, QStringLiteral("Menu.URL")},
        {[&] {
             // The name is reduced to a bare extension first, so the location set next supplies
             // the rest. A web address loses its scheme, matched without regard to case, and ends
             // in ".URL".
             link.SetLinkName(QStringLiteral(".desktop"));
             link.SetObjectLocation(QStringLiteral("Http://example.org/menus/today"));
         },
         QStringLiteral("example.org/menus/today.URL")},
        {[&] {
             // For a local path only the file name is taken, without its folders, and the link
             // ends in ".desktop".
             link.SetLinkName(QStringLiteral(".desktop"));
             link.SetObjectLocation(QStringLiteral("/opt/velmora/velmora-config"));
         },
         QStringLiteral("velmora-config.desktop")},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(link.LinkName().toStdString(), step.name.toStdString());
    }
    EXPECT_TRUE(link.FullLinkPath().endsWith(QStringLiteral("/velmora-config.desktop")));
    link.SetObjectLocation(QStringLiteral("http://example.org/a/b"));
    // The name on disk differs from LinkName: slashes become underscores and the extension is
    // ".desktop" even for a web link, so "example.org/a/b.url" ends up as
    // "example.org_a_b.desktop".
    link.SetLinkName(QStringLiteral("example.org/a/b.url"));
    EXPECT_TRUE(link.FullLinkPath().endsWith(QStringLiteral("/example.org_a_b.desktop")));
}

TEST_F(ShellLinks, TheProgramGroupItsEntriesAndTheDesktop)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
    auto& program = AddFile(dir, QStringLiteral("velmora"), "#!/bin/sh\n");
    auto& guide = AddFile(dir, QStringLiteral("guide.pdf"), "%PDF");
    auto& skipped = AddFile(dir, QStringLiteral("extra"), "extra");
    // This file is left out of the install and of the archive below, so the link pointing at it
    // must not be written either.
    skipped.Include = false;
    auto& uninstaller = m_script.Create<vkit::TUninstallEXE>(QStringLiteral("Uninstaller"));
    uninstaller.SetContainer(&dir);
    uninstaller.SetSource(MakeFile(QStringLiteral("source/uninstall.exe"), "#!/bin/sh\n"));
    Ship({&program, &guide, &uninstaller});
    // The padding and the inner space are deliberate input: the shown name must come out as
    // "Velmora Catering", the one used in file names and categories as "velmoracatering".
    m_install.Information.ProductName = QStringLiteral("  Velmora Catering ");

    auto& group = m_script.Create<vkit::TMainLinkGroup>(QStringLiteral("Group"));
    group.SetDestDir(QStringLiteral("\\Velmora"));
    // No link name is given, so it comes from the linked file: velmora.desktop.
    auto& main = m_script.Create<vkit::TInstallMainLink>(QStringLiteral("MainLink"));
    main.SetObjectLink(&program);
    main.Parameters = QStringLiteral("Velmora \"-x 100%%\""); // "%%" is a plain "%"
    auto& remove = m_script.Create<vkit::TInstallMainLink>(QStringLiteral("UninstallLink"));
    remove.SetObjectLink(&uninstaller);
    remove.SetLinkName(QStringLiteral("Uninstall"));
    auto& none = m_script.Create<vkit::TInstallMainLink>(QStringLiteral("ExtraLink"));
    none.SetObjectLink(&skipped);
    auto& desktop = m_script.Create<vkit::TInstallShellLink>(QStringLiteral("DesktopGuide"));
    desktop.SetObjectLink(&guide);
    desktop.SetContainer(&m_install);
    desktop.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsDesktopMenu>());
    auto& web = m_script.Create<vkit::TInstallShellLink>(QStringLiteral("Web"));
    web.SetObjectLocation(QStringLiteral("https://example.org/velmora"));
    web.SetLinkName(QStringLiteral("Velmora on the web.url"));
    web.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsDesktopMenu>());
    // The links are written by these order codes, not by Process on each link, and this happens
    // while the install is still running.
    Run([this] {
        m_install.ProcessOrderCode(7000, QString());
        m_install.ProcessOrderCode(8000, QString());
    });

    const QString entry = Entry(QStringLiteral("applications/Velmora/velmora.desktop"));
    const QString exec =
        vkit::QuoteExecArgument(Target(QStringLiteral("velmora"))) + QStringLiteral(" Velmora \"-x 100%%\"");
    EXPECT_EQ(Value(entry, QStringLiteral("Exec")).toStdString(), exec.toStdString());
    // Target of an empty name ends in a slash, which is cut off because the entry holds the folder
    // without one.
    EXPECT_EQ(Value(entry, QStringLiteral("Path")), Target({}).chopped(1));
    EXPECT_EQ(Value(entry, QStringLiteral("Categories")), QStringLiteral("X-velmoracatering-Velmora;"));
    // A menu entry works without the executable bit. The entry placed on the desktop is checked
    // for it further down, as desktop environments may refuse to launch one that lacks it.
    EXPECT_FALSE(QFileInfo(entry).isExecutable());
    const QString uninstall = Entry(QStringLiteral("applications/Velmora/Uninstall.desktop"));
    // The uninstall link was given no parameters; the trimmed product name is added as its
    // argument, in quotes because of the space.
    EXPECT_TRUE(Value(uninstall, QStringLiteral("Exec")).endsWith(QStringLiteral(" \"Velmora Catering\"")));
    EXPECT_FALSE(QFile::exists(Entry(QStringLiteral("applications/Velmora/extra.desktop"))));

    const QString desk = Path(QStringLiteral("home/Desktop/guide.desktop"));
    EXPECT_TRUE(QFileInfo(desk).isExecutable());
    // The ".url" name gives a ".desktop" file here as well; the Type value Link and the URL key
    // make it a web link.
    const QString link = Path(QStringLiteral("home/Desktop/Velmora on the web.desktop"));
    EXPECT_EQ(Value(link, QStringLiteral("Type")), QStringLiteral("Link"));
    EXPECT_EQ(Value(link, QStringLiteral("URL")), QStringLiteral("https://example.org/velmora"));
    // The directory file, the menu file and the category share one identifier, made from the
    // product and the group name. The menu selects entries by that category, so a mismatch with
    // the entry's Categories would leave the group empty.
    const QString directory = Entry(QStringLiteral("desktop-directories/velmoracatering-Velmora.directory"));
    const QString menu = Path(QStringLiteral("config/menus/applications-merged/velmoracatering-Velmora.menu"));
    EXPECT_TRUE(Read(menu).contains("<Category>X-velmoracatering-Velmora</Category>"));
    EXPECT_TRUE(Read(menu).contains("<Directory>velmoracatering-Velmora.directory</Directory>"));

    // GTEST_SKIP leaves the test at once, so the checks above run on any machine and those below
    // only where the validator is installed.
    if (!Have("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps installs it)";
    // The menu file is not in this list, since it is XML and not a desktop entry.
    for (const QString& file : {entry, uninstall, desk, link, directory})
        EXPECT_EQ(Validate(file), QString()) << file.toStdString();

    // All of it is recorded for the uninstaller, and the product as an installed program.
    vos::RegistryStore& store = m_linux->Registry();
    const QString key = m_install.UninstallKey();
    QStringList recorded;
    // The uninstall key stores a count and then values File1, File2 and so on, starting at 1. With
    // no count the fallback "0" keeps the loop from running, and the checks below then report what
    // is missing.
    for (int n = 1; n <= store
                             .ReadString(vos::RegistryRoot::LocalMachine, key + QStringLiteral("\\Files"),
                                         QStringLiteral("Entries"), QStringLiteral("0"))
                             .toInt();
         ++n)
        recorded.append(store.ReadString(vos::RegistryRoot::LocalMachine, key + QStringLiteral("\\Files"),
                                         QStringLiteral("File%1").arg(n), {}));
    // Only membership is checked, so other recorded files and their order do not matter. The
    // uninstaller itself must be on the list.
    for (const QString& file : {entry, uninstall, desk, link, directory, menu, Target(QStringLiteral("uninstall.exe"))})
        EXPECT_TRUE(recorded.contains(file)) << file.toStdString();
    EXPECT_EQ(store.ReadString(vos::RegistryRoot::LocalMachine, key, QStringLiteral("DisplayName"), {}),
              QStringLiteral("Velmora Catering"));
    EXPECT_EQ(store.ReadString(vos::RegistryRoot::LocalMachine, key, QStringLiteral("UninstallString"), {}),
              vkit::UninstallCommand(Target(QStringLiteral("uninstall.exe")), QStringLiteral("Velmora Catering")));
}

TEST_F(ShellLinks, OneProgramGroupAndItsLinksOnly)
{
    // The group has to exist before a main link is created. The same kind of link is created
    // without trouble once the group is there.
    EXPECT_EQ(KitErrorOf([&] { m_script.Create<vkit::TInstallMainLink>(QStringLiteral("Early")); }),
              QStringLiteral("To create a TInstallMainLink you must first have a TMainLinkGroup component in your "
                             "project"));
    m_script.Create<vkit::TMainLinkGroup>(QStringLiteral("Group"));
    EXPECT_EQ(KitErrorOf([&] { m_script.Create<vkit::TMainLinkGroup>(QStringLiteral("Second")); }),
              QStringLiteral("You can only have one TMainLinkGroup component in your project"));
    auto& main = m_script.Create<vkit::TInstallMainLink>(QStringLiteral("Main"));
    // A main link belongs to the group, so even the install at the root is refused as its
    // container.
    EXPECT_EQ(KitErrorOf([&] { main.SetContainer(&m_install); }),
              QStringLiteral("The TMainLinkGroup component must be the Container for TInstallMainLink and "
                             "TSubLinkGroup components"));
    // Neither a name nor a linked object was set, so there is nothing to derive a file name from
    // and processing stops with an error that names the component.
    EXPECT_EQ(KitErrorOf([&] { main.Process(); }),
              QStringLiteral("The LinkName is blank for Main and therefore could not be installed"));
}

} // namespace
