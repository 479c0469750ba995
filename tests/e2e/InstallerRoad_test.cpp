// The main installer as a user runs it: its self-extracting setup on the desktop, its pages answered
// by the keyboard alone, into a prefix below the case's own directory (machine-wide there, whoever
// runs it), read through the X server and the files it installed (the installer carries no probe).
#include "tests/e2e/Desktop.h"
#include "tests/e2e/Site.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace e2e {
namespace {

struct InstallerCase {
    const char* name;
    const char* locale;
    bool unitedStates; // the day names chosen on the welcome page; else Canada's, untouched
};

class InstallerRoad : public ::testing::TestWithParam<InstallerCase> {
protected:
    void TearDown() override
    {
        const bool keep = qEnvironmentVariableIsSet("VELMORA_E2E_KEEP") || HasFailure();
        m_dir.setAutoRemove(!keep);
        if (keep)
            std::fprintf(stderr, "desktop directory kept: %s\n", qPrintable(m_dir.path()));
    }
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    // The distribution as scripts/package builds it: the installer's -b beside a BUILD.INF.
    void Build()
    {
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("dev"))));
        const QString installer = Path(QStringLiteral("dev/VelmoraInstaller"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_INSTALLER_PROGRAM), installer));
        QFile inf(Path(QStringLiteral("dev/BUILD.INF")));
        ASSERT_TRUE(inf.open(QIODevice::WriteOnly));
        inf.write(QFile::encodeName(Path(QStringLiteral("dist"))) + "\n");
        inf.close();
        QProcess build;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("dev")));
        build.setProcessEnvironment(environment);
        build.setProcessChannelMode(QProcess::MergedChannels);
        build.start(installer, {QStringLiteral("-b")});
        // A build compresses every program: it takes what it takes, and the case's own time-out
        // bounds it.
        ASSERT_TRUE(build.waitForFinished(-1));
        ASSERT_EQ(build.exitCode(), 0) << build.readAll().toStdString();
        ASSERT_TRUE(QFileInfo(Path(QStringLiteral("dist/setup"))).isExecutable());
    }

    QTemporaryDir m_dir;
};

TEST_P(InstallerRoad, ThePagesByKeyboardInstallIntoTheTypedFolder)
{
    ASSERT_TRUE(m_dir.isValid());
    Build();
    const QString root = Path(QStringLiteral("root"));
    const QString typed = root + QStringLiteral("/opt/catering");

    Desktop::Options options;
    options.dir = Path(QStringLiteral("desktop"));
    options.locale = QLatin1String(GetParam().locale);
    options.program = Path(QStringLiteral("dist/setup"));
    options.arguments = {QStringLiteral("-p") + root + QStringLiteral("/opt/velmora")};
    Desktop desk(options);
    desk.StartProgram();
    // Each page once it has the keyboard: a key pressed before would go to the window behind.
    const auto page = [&](const QString& title) {
        desk.WaitUntil([&] { return desk.ActiveXWindowTitle() == title; }, QStringLiteral("the page ") + title);
    };

    page(QStringLiteral("Welcome"));
    desk.Shot(QStringLiteral("installer-welcome-") + QLatin1String(GetParam().name));
    if (GetParam().unitedStates)
        desk.Key(QStringLiteral("alt+u"));
    desk.Key(QStringLiteral("Return"));
    page(QStringLiteral("Software license agreement"));
    desk.Key(QStringLiteral("Return"));
    page(QStringLiteral("Choose Destination Location"));
    desk.Key(QStringLiteral("alt+d"));
    desk.Key(QStringLiteral("ctrl+a"));
    desk.Type(typed);
    desk.Shot(QStringLiteral("installer-destination-") + QLatin1String(GetParam().name));
    desk.Key(QStringLiteral("Return"));
    page(QStringLiteral("Select folder in start menu"));
    desk.Key(QStringLiteral("alt+p"));
    desk.Key(QStringLiteral("ctrl+a"));
    desk.Type(QStringLiteral("Catering"));
    desk.Key(QStringLiteral("Return"));
    page(QStringLiteral("Setup complete"));
    desk.Shot(QStringLiteral("installer-complete-") + QLatin1String(GetParam().name));
    desk.Key(QStringLiteral("Return"));
    desk.WaitUntil([&] { return desk.ProgramExited().has_value(); }, QStringLiteral("the installer to end"));
    EXPECT_EQ(*desk.ProgramExited(), 0);

    // The programs went to the typed folder, the menu to the typed submenu, the database and its
    // alias below the prefix's root; the day names of the welcome page's choice.
    for (const char* program : {"Velmora", "ConfigureVelmora", "Dayseed", "Reprinta", "Uninstall/uninstall"})
        EXPECT_TRUE(QFileInfo(typed + u'/' + QLatin1String(program)).isExecutable()) << program;
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/opt/velmora"))) << "installed where it was not told";
    const QString menu = root + QStringLiteral("/usr/local/share/applications/Catering/Velmora.desktop");
    QFile entry(menu);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << qPrintable(menu);
    EXPECT_TRUE(entry.readAll().contains(QFile::encodeName("Exec=" + typed + "/Velmora Velmora")));
    QFile aliases(root + QStringLiteral("/etc/velmora/aliases.ini"));
    ASSERT_TRUE(aliases.open(QIODevice::ReadOnly));
    const QString database = root + QStringLiteral("/var/lib/velmora/Play");
    EXPECT_TRUE(aliases.readAll().contains(QFile::encodeName(database)));
    const Site site(database + QStringLiteral("/velmora.sqlite"));
    EXPECT_EQ(site.Count(QStringLiteral("SpecialDays"), QStringLiteral("Name = 'Memorial Day'")) > 0,
              GetParam().unitedStates);
    EXPECT_EQ(site.Count(QStringLiteral("SpecialDays"), QStringLiteral("Name = 'Victoria Day'")) > 0,
              !GetParam().unitedStates);
}

INSTANTIATE_TEST_SUITE_P(Locales, InstallerRoad,
                         ::testing::Values(InstallerCase{"en_US", "en_US.UTF-8", false},
                                           InstallerCase{"de_DE", "de_DE.UTF-8", true}),
                         [](const ::testing::TestParamInfo<InstallerCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace e2e
