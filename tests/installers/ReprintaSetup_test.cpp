/*
 * Runs the Reprinta installer from an answers file, for a prefix under home and for one under
 * root, and follows each through install, reinstall and uninstall. The checks cover the programs,
 * the desktop entry and the default application for report archives. The cases run one after the
 * other on what a single Build has set up.
 */
#include "platform/os/IniFile.h"
#include "tests/installers/SetupFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReprintaSetup : public SetupFixture {
protected:
    ReprintaSetup() : SetupFixture(QStringLiteral(VELMORA_REPRINTA_SETUP)) {}
};

// The answers give only the prefix, so the data and config folders must follow from it:
// root/opt/reprinta leads to root/usr/local/share and root/etc/xdg.
TEST_F(ReprintaSetup, InstallsUnattendedPerUserAndMachineWideAndUninstallsAll)
{
    struct Case {
        QString prefix;
        QString data; // where the menus and types go
        QString config;
    } const cases[] = {
        {Path(QStringLiteral("home/.local/opt/reprinta")), Path(QStringLiteral("home/.local/share")),
         Path(QStringLiteral("home/.config"))},
        {Path(QStringLiteral("root/opt/reprinta")), Path(QStringLiteral("root/usr/local/share")),
         Path(QStringLiteral("root/etc/xdg"))},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        const QByteArray answers = "# ReprintaSetup, unattended\nPrefix=" + QFile::encodeName(c.prefix) + "\n";
        const auto [status, output] = Install(answers);
        // Stops the whole test on failure, as the checks below need an installed program.
        ASSERT_EQ(status, 0) << output.toStdString();
        EXPECT_TRUE(QDir(Path(QStringLiteral("tmp"))).isEmpty()) << "the loader left what it unpacked";

        const QString viewer = c.prefix + QStringLiteral("/Reprinta");
        const QString uninstaller = c.prefix + QStringLiteral("/Uninstall/uninstall");
        EXPECT_TRUE(QFileInfo(viewer).isExecutable());
        EXPECT_TRUE(QFileInfo(uninstaller).isExecutable());
        const QString entry = c.data + QStringLiteral("/applications/velmora-reprinta.desktop");
        // In a desktop entry %f stands for the one file being opened, so a report archive reaches
        // the viewer as its argument.
        EXPECT_EQ(vos::IniFile(entry).ReadString(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), {}),
                  viewer + QStringLiteral(" %f"));
        EXPECT_EQ(vos::IniFile(c.config + QStringLiteral("/mimeapps.list"))
                      .ReadString(QStringLiteral("Default Applications"),
                                  QStringLiteral("application/x-velmora-report-archive"), {}),
                  QStringLiteral("velmora-reprinta.desktop"));
        // The validator is an optional tool; without it this check is skipped and the test goes
        // on.
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            EXPECT_EQ(Run(QStringLiteral("desktop-file-validate"), {entry}).first, 0);
        }

        // A reinstall replaces the programs.
        EXPECT_EQ(Install(answers).first, 0);

        // Run after the reinstall, so it also shows that a second install leaves nothing the
        // uninstaller does not know of in the prefix.
        const auto [removed, said] = Run(uninstaller, {QStringLiteral("Reprinta"), QStringLiteral("--yes")});
        EXPECT_EQ(removed, 0) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("File %1").arg(viewer))) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(viewer));
        EXPECT_FALSE(QFileInfo::exists(entry));
        EXPECT_FALSE(QFileInfo::exists(c.prefix)) << "the emptied install folder stays";
        // An absent key reads as the empty default. The list itself may remain, but it must no
        // longer name Reprinta for this type.
        EXPECT_TRUE(vos::IniFile(c.config + QStringLiteral("/mimeapps.list"))
                        .ReadString(QStringLiteral("Default Applications"),
                                    QStringLiteral("application/x-velmora-report-archive"), {})
                        .isEmpty());
    }
}

} // namespace
