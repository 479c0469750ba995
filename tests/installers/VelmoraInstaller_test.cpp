/*
 * Takes an install project from its build to its removal and checks what each step leaves on disk.
 * One build serves two passes, per user and machine-wide; each installs, checks programs, alias,
 * database and menu entries, reinstalls over changed files, then uninstalls. Both passes share one
 * home folder, so the first must clear its desktop entries before the second checks its own. A
 * last install runs with an empty program path and must still succeed while naming what it could
 * not do.
 */
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/os/IniFile.h"
#include "tests/installers/SetupFixture.h"

#include <QStandardPaths>

#include <sys/stat.h>

namespace {

class VelmoraInstaller : public SetupFixture {
protected:
    VelmoraInstaller() : SetupFixture(QStringLiteral(VELMORA_INSTALLER)) {}

    static QString Entry(const QString& file, const QString& key)
    {
        // The default stands for a missing entry. No expected value equals it, so the comparison
        // then fails with a readable text.
        return vos::IniFile(file).ReadString(QStringLiteral("Desktop Entry"), key, QStringLiteral("<none>"));
    }
    static int DayCount(const QString& folder)
    {
        // The table is declared after the database it works on and so is destroyed before it.
        vdb::Database db{vdb::DatabaseLocation(folder)};
        vdb::Table table(db, QStringLiteral("SpecialDays.db"));
        table.Open();
        return table.RecordCount();
    }
    static unsigned Mode(const QString& path)
    {
        struct stat info {};
        // The mask drops the file type and keeps the permission, set-id and sticky bits: a folder
        // with mode 042770 gives 02770. A path that cannot be examined gives 0.
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777U : 0U;
    }
};

// One pass of the test. The prefix and country are the answers given to the setup; the other
// members are what the install must make of them.
struct Case {
    const char* name;
    QString prefix;
    QString data;       // menus, entries and file types
    QString aliases;    // the alias file the install writes
    QString database;   // where "Play" goes
    QByteArray country; // the answer, and whether days are written
    bool days;
    // Set for the machine-wide pass: the alias is marked as shared, the database folder is checked
    // for its group mode, and the desktop lookups are left out.
    bool shared;
};

TEST_F(VelmoraInstaller, InstallsReinstallsAndUninstallsPerUserAndMachineWideListingWhatItCouldNotDo)
{
    // The setup is told only the prefix, and has to find the other places from it. The
    // machine-wide paths hang below "root" in the temporary folder, so that pass needs no rights
    // on the real system folders.
    const Case cases[] = {
        {"per user", Path(QStringLiteral("home/.local/opt/velmora")), Path(QStringLiteral("home/.local/share")),
         Path(QStringLiteral("home/.config/velmora/aliases.ini")), Path(QStringLiteral("home/.local/opt/velmora/Play")),
         "USA", true, false},
        {"machine-wide", Path(QStringLiteral("root/opt/velmora")), Path(QStringLiteral("root/usr/local/share")),
         Path(QStringLiteral("root/etc/velmora/aliases.ini")), Path(QStringLiteral("root/var/lib/velmora/Play")),
         "Neither", false, true},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answers = "Prefix=" + QFile::encodeName(c.prefix) + "\nCountry=" + c.country + "\n";
        const auto [status, output] = Install(answers);
        ASSERT_EQ(status, 0) << output.toStdString();
        // The exit code is not enough: an install that could not do some step still ends with 0
        // and lists the step in its output, as the last part of this test shows.
        EXPECT_FALSE(output.contains(QStringLiteral("Unable to"))) << output.toStdString();
        EXPECT_TRUE(QDir(Path(QStringLiteral("tmp"))).isEmpty()) << "the loader left what it unpacked";

        for (const char* program :
             {"Velmora", "ConfigureVelmora", "Dayseed", "Reprinta", "ReprintaSetup", "Uninstall/uninstall"})
            EXPECT_TRUE(QFileInfo(c.prefix + u'/' + QLatin1String(program)).isExecutable()) << program;
        const QString guide = c.prefix + QStringLiteral("/Velmora Getting Started Guide.pdf");
        QFile pdf(guide);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5) == "%PDF-");

        // The alias names the installed database; machine-wide it is shared by its group.
        const vos::IniFile aliases(c.aliases);
        EXPECT_EQ(aliases.ReadString(QStringLiteral("VELMORA"), QStringLiteral("PATH"), {}), c.database);
        // Per user the value must be absent or empty; a null and an empty QString compare equal.
        EXPECT_EQ(aliases.ReadString(QStringLiteral("VELMORA"), QStringLiteral("SHARED"), {}),
                  c.shared ? QStringLiteral("TRUE") : QString());
        EXPECT_TRUE(QFileInfo::exists(c.database + QStringLiteral("/velmora.sqlite")));
        if (c.shared) {
            // Full access for owner and group, none for others. The set-group-id bit makes new
            // files in the folder take the folder's group, so members of the group can share them.
            EXPECT_EQ(Mode(c.database), 02770U);
        }
        // Dayseed ran on the database this run made: the U.S. days, or none at all.
        EXPECT_EQ(DayCount(c.database) > 0, c.days);

        // The menu: the programs on the alias, the guide in the desktop's viewer, the uninstaller;
        // the desktop: Velmora and the guide, executable as file managers want.
        const QString menu = c.data + QStringLiteral("/applications/Velmora/");
        const QString desktop = Path(QStringLiteral("home/Desktop/"));
        EXPECT_EQ(Entry(menu + QStringLiteral("Velmora.desktop"), QStringLiteral("Exec")),
                  c.prefix + QStringLiteral("/Velmora Velmora"));
        EXPECT_EQ(Entry(menu + QStringLiteral("Configure Velmora.desktop"), QStringLiteral("Exec")),
                  c.prefix + QStringLiteral("/ConfigureVelmora Velmora"));
        // The quotes are needed because the guide's file name has spaces; without them the viewer
        // would get several arguments.
        EXPECT_EQ(Entry(desktop + QStringLiteral("Velmora Getting Started Guide.desktop"), QStringLiteral("Exec")),
                  QStringLiteral("xdg-open \"%1\"").arg(guide));
        EXPECT_TRUE(QFileInfo(desktop + QStringLiteral("Velmora.desktop")).isExecutable());
        // Used twice: these entries must pass the validator now and be gone after the uninstall.
        const QStringList entries{menu + QStringLiteral("Velmora.desktop"),
                                  menu + QStringLiteral("Configure Velmora.desktop"),
                                  menu + QStringLiteral("Velmora Getting Started Guide.desktop"),
                                  menu + QStringLiteral("Uninstall Velmora.desktop"),
                                  desktop + QStringLiteral("Velmora.desktop"),
                                  desktop + QStringLiteral("Velmora Getting Started Guide.desktop"),
                                  c.data + QStringLiteral("/applications/velmora-reprinta.desktop")};
        // Reprinta opens the archives' type with the file's path; gio (where installed) finds the
        // type of a ".raf" file from the installed package (xdg-mime only guesses without a desktop).
        const QString raf = QStringLiteral("application/x-velmora-report-archive");
        // In a desktop entry %f stands for the path of a single file, filled in by the desktop
        // when the user opens one.
        EXPECT_EQ(Entry(c.data + QStringLiteral("/applications/velmora-reprinta.desktop"), QStringLiteral("Exec")),
                  c.prefix + QStringLiteral("/Reprinta %f"));
        // Only the per-user pass can ask this: the environment's XDG search lists name the home
        // folders, so tools looking there would not find entries below "root".
        if (!c.shared && !QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
            EXPECT_EQ(Run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), raf})
                          .second.trimmed(),
                      QStringLiteral("velmora-reprinta.desktop"));
        }
        if (!c.shared && !QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
            QFile archive(Path(QStringLiteral("home/Week 12.raf")));
            ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
            archive.write("RAF1");
            archive.close();
            // The tool prints other text before the value, so only the end of its trimmed output
            // is compared.
            EXPECT_TRUE(Run(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                    QStringLiteral("standard::content-type"), archive.fileName()})
                            .second.trimmed()
                            .endsWith(raf));
        }
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            for (const QString& entry : entries) {
                const auto [valid, said] = Run(QStringLiteral("desktop-file-validate"), {entry});
                EXPECT_EQ(valid, 0) << entry.toStdString() << ": " << said.toStdString();
            }
        }

        // A reinstall over a database in use keeps every file of it and replaces the programs.
        QFile used(c.database + QStringLiteral("/clTax1Categories"));
        // Gives a file of the database contents that no install would bring, so a reinstall that
        // wrote its own over it would change the digest.
        ASSERT_TRUE(used.open(QIODevice::WriteOnly | QIODevice::Truncate));
        used.write("the site's own tax categories\n");
        used.close();
        QFile program(c.prefix + QStringLiteral("/Velmora"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
        program.write("an older program");
        program.close();
        // Taken after the site's file was written, so it covers that change too. It is compared
        // twice, after the reinstall and after the uninstall.
        const auto before = Digests(c.database);
        const auto [again, said] = Install(answers);
        EXPECT_EQ(again, 0) << said.toStdString();
        EXPECT_TRUE(Digests(c.database) == before) << "a reinstall changed the database";
        EXPECT_EQ(QFileInfo(c.prefix + QStringLiteral("/Velmora")).size(),
                  QFileInfo(QStringLiteral(VELMORA_PROGRAM)).size());

        // The uninstaller removes all it recorded and keeps the database; a second run finds nothing.
        const QString keep = QFileInfo(c.prefix).absolutePath() + QStringLiteral("/kept/uninstall");
        QDir().mkpath(QFileInfo(keep).absolutePath());
        ASSERT_TRUE(QFile::copy(c.prefix + QStringLiteral("/Uninstall/uninstall"), keep));
        const auto [removed, listed] = Run(c.prefix + QStringLiteral("/Uninstall/uninstall"),
                                           {QStringLiteral("Velmora"), QStringLiteral("--yes")});
        EXPECT_EQ(removed, 0) << listed.toStdString();
        for (const QString& entry : entries)
            EXPECT_FALSE(QFileInfo::exists(entry)) << entry.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.prefix + QStringLiteral("/Velmora")));
        EXPECT_FALSE(QFileInfo::exists(guide));
        EXPECT_TRUE(Digests(c.database) == before) << "the uninstaller touched the database";
        // The alias entry has to go although the database it named stays. A missing alias file
        // passes as well, since the default is empty.
        EXPECT_TRUE(
            vos::IniFile(c.aliases).ReadString(QStringLiteral("VELMORA"), QStringLiteral("PATH"), {}).isEmpty());
        const auto [none, nothing] = Run(keep, {QStringLiteral("Velmora"), QStringLiteral("--yes")});
        // Finding nothing to remove counts as success, not as an error.
        EXPECT_EQ(none, 0);
        EXPECT_TRUE(nothing.contains(QStringLiteral("Nothing of Velmora is installed here."))) << nothing.toStdString();
    }

    // Without the desktop's cache tools the install still finishes and lists what it could not do;
    // answers naming no country give the Canadian days.
    QDir().mkpath(Path(QStringLiteral("bare")));
    // Run adds this to the environment of the programs it starts. The folder is empty, so a tool
    // looked up by name is not found, while the setup itself still starts because it is called by
    // its full path.
    m_extra[QStringLiteral("PATH")] = Path(QStringLiteral("bare"));
    const QString prefix = Path(QStringLiteral("home/.local/opt/velmora"));
    // The uninstall kept the database of the first pass below this prefix. Left there, its U.S.
    // days would satisfy the count at the end even if this install wrote none.
    QDir(prefix).removeRecursively();
    const auto [status, output] = Install("Prefix=" + QFile::encodeName(prefix) + "\n");
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("update-desktop-database"))) << output.toStdString();
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/Velmora")).isExecutable());
    EXPECT_GT(DayCount(prefix + QStringLiteral("/Play")), 0);
}

} // namespace
