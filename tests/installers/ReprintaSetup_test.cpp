#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ReprintaSetup as a user gets it: built with -b, then its self-extracting setup run unattended
// into a prefix, then the uninstaller it installed, all in a temporary HOME with XDG folders.
class ReprintaSetup : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), Path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), Path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("TMPDIR"), Path(QStringLiteral("tmp")));
        return environment;
    }

    // Exit code, standard output and error.
    std::pair<int, QString> Run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(120000))
            return {-1, QStringLiteral("did not finish")};
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    void SetUp() override
    {
        for (const char* folder : {"dev", "tmp", "home/Desktop", "home/.config"})
            QDir().mkpath(Path(QLatin1String(folder)));
        const QString setup = Path(QStringLiteral("dev/ReprintaSetup"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_REPRINTA_SETUP), setup));
        QFile inf(Path(QStringLiteral("dev/BUILD.INF")));
        ASSERT_TRUE(inf.open(QIODevice::WriteOnly));
        inf.write(QFile::encodeName(Path(QStringLiteral("dist"))) + "\n");
    }

    void Build() const
    {
        const auto [status, output] = Run(Path(QStringLiteral("dev/ReprintaSetup")), {QStringLiteral("-b")});
        ASSERT_EQ(status, 0) << output.toStdString();
        ASSERT_TRUE(QFileInfo(Path(QStringLiteral("dist/setup"))).isExecutable());
    }

    QTemporaryDir m_dir;
};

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
        QFile answers(Path(QStringLiteral("answers")));
        ASSERT_TRUE(answers.open(QIODevice::WriteOnly | QIODevice::Truncate));
        answers.write("# ReprintaSetup, unattended\nPrefix=" + QFile::encodeName(c.prefix) + "\n");
        answers.close();
        const auto [status, output] =
            Run(Path(QStringLiteral("dist/setup")), {QStringLiteral("-u") + Path(QStringLiteral("answers"))});
        ASSERT_EQ(status, 0) << output.toStdString();
        EXPECT_TRUE(QDir(Path(QStringLiteral("tmp"))).isEmpty()) << "the loader left what it unpacked";

        const QString viewer = c.prefix + QStringLiteral("/Reprinta");
        const QString uninstaller = c.prefix + QStringLiteral("/Uninstall/uninstall");
        EXPECT_TRUE(QFileInfo(viewer).isExecutable());
        EXPECT_TRUE(QFileInfo(uninstaller).isExecutable());
        const QString entry = c.data + QStringLiteral("/applications/velmora-reprinta.desktop");
        EXPECT_EQ(vos::IniFile(entry).ReadString(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), {}),
                  viewer + QStringLiteral(" %f"));
        EXPECT_EQ(vos::IniFile(c.config + QStringLiteral("/mimeapps.list"))
                      .ReadString(QStringLiteral("Default Applications"),
                                  QStringLiteral("application/x-velmora-report-archive"), {}),
                  QStringLiteral("velmora-reprinta.desktop"));
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            EXPECT_EQ(Run(QStringLiteral("desktop-file-validate"), {entry}).first, 0);
        }

        // A reinstall replaces the programs.
        EXPECT_EQ(
            Run(Path(QStringLiteral("dist/setup")), {QStringLiteral("-u") + Path(QStringLiteral("answers"))}).first, 0);

        const auto [removed, said] = Run(uninstaller, {QStringLiteral("Reprinta"), QStringLiteral("--yes")});
        EXPECT_EQ(removed, 0) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("File %1").arg(viewer))) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(viewer));
        EXPECT_FALSE(QFileInfo::exists(entry));
        EXPECT_FALSE(QFileInfo::exists(c.prefix)) << "the emptied install folder stays";
        EXPECT_TRUE(vos::IniFile(c.config + QStringLiteral("/mimeapps.list"))
                        .ReadString(QStringLiteral("Default Applications"),
                                    QStringLiteral("application/x-velmora-report-archive"), {})
                        .isEmpty());
    }
}

TEST_F(ReprintaSetup, WithoutAnswersItSaysThatOnlyTheUnattendedRunExists)
{
    const auto [status, output] =
        Run(Path(QStringLiteral("dev/ReprintaSetup")), {QStringLiteral("-s") + Path(QStringLiteral("dist"))});
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(output.contains(QStringLiteral("start it with -u<response file>"))) << output.toStdString();
}

} // namespace
