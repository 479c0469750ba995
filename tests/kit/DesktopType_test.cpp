/*
 * Installs a desktop file type with the program that opens it, and checks the MIME package, the
 * desktop entry, the default application and their removal by the uninstall. The fixture ships a
 * shell script as the viewer and ties the type to it; Install then runs the one pass that handles
 * the type. Where xdg-mime or gio is present, the desktop's own tools are asked as well, so that
 * the written files are also judged by their real readers.
 */
#include "installers/kit/KitUninstall.h"
#include "installers/kit/cmp_TInstallDesktopType.h"
#include "installers/kit/cmp_TInstallShellLink.h"
#include "platform/os/IniFile.h"
#include "tests/kit/LinuxFixture.h"

#include <QTest>

namespace {

// The archive type and its viewer: a stand-in viewer that notes the path it was opened with.
class DesktopType : public LinuxScriptFixture {
protected:
    DesktopType()
    {
        auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
        // The viewer writes its arguments to the file named opened, which is how the test learns
        // what path the desktop handed it.
        m_viewer = &AddFile(dir, QStringLiteral("Reprinta"),
                            "#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(Path(QStringLiteral("opened"))) + "'\n");
        m_viewer->Executable = true;
        Ship({m_viewer});
        m_type = &m_script.Create<vkit::TInstallDesktopType>(QStringLiteral("RafType"));
        m_type->Extension = QStringLiteral(".raf");
        m_type->MimeType = QStringLiteral("application/x-velmora-raf");
        m_type->Description = QStringLiteral("Archived Report");
        m_type->Program = m_viewer;
        m_type->ProgramName = QStringLiteral("Reprinta");
    }
    void Install()
    {
        // Runs a single order code instead of a whole install, so the checks see the work of this
        // pass alone.
        Run([this] { m_install.ProcessOrderCode(8500, QString()); });
    }

    vkit::TCustomInstallFile* m_viewer = nullptr;
    vkit::TInstallDesktopType* m_type = nullptr;
};

TEST_F(DesktopType, TheTypeItsDefaultApplicationAndTheUninstall)
{
    Install();
    EXPECT_TRUE(m_install.Failures.isEmpty()) << m_install.Failures.join(u'\n').toStdString();
    EXPECT_TRUE(Read(Data(QStringLiteral("mime/packages/application-x-velmora-raf.xml"))).contains("*.raf"));
    const QString entry = Data(QStringLiteral("applications/reprinta.desktop"));
    // The entry's file name is the program name in lower case, Reprinta giving reprinta.desktop,
    // and the default application must name that same file.
    EXPECT_EQ(vos::IniFile(Path(QStringLiteral("config/mimeapps.list")))
                  .ReadString(QStringLiteral("Default Applications"), QStringLiteral("application/x-velmora-raf"), {}),
              QStringLiteral("reprinta.desktop"));
    // In a desktop entry %f stands for one file path. It has to stay outside the quoted program
    // path, or the desktop would not replace it.
    EXPECT_EQ(vos::IniFile(entry).ReadString(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), {}),
              vkit::QuoteExecArgument(Target(QStringLiteral("Reprinta"))) + QStringLiteral(" %f"));

    const QString archive = MakeFile(QStringLiteral("reports/March.raf"), "RAF");
    // These checks need tools that a machine may lack; without them the test still covers the
    // files written above. The gio answer is compared by its end because gio prints other text
    // ahead of the type.
    if (Have("xdg-mime")) {
        EXPECT_EQ(ToolOutput(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                          QStringLiteral("application/x-velmora-raf")}),
                  QStringLiteral("reprinta.desktop"));
    }
    if (Have("gio")) {
        // Opened by its type: the desktop starts the viewer with the file's path.
        EXPECT_TRUE(ToolOutput(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                       QStringLiteral("standard::content-type"), archive})
                        .endsWith(QStringLiteral("application/x-velmora-raf")));
        // gio starts the viewer and returns: wait for the viewer's note.
        ToolOutput(QStringLiteral("gio"), {QStringLiteral("launch"), entry, archive});
        // The shell creates the note before echo fills it, so its existence proves nothing. The
        // newline is the last byte echo writes; once it is there, the path is complete. The wait
        // gives up after 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Read(Path(QStringLiteral("opened"))).endsWith('\n'); }, 30000));
        EXPECT_EQ(Read(Path(QStringLiteral("opened"))).trimmed(), QFile::encodeName(archive));
    }

    vkit::TUninstallPlan plan = vkit::ReadUninstallPlan(QStringLiteral("Velmora"));
    EXPECT_TRUE(plan.Describe(false).contains(QStringLiteral("File type application/x-velmora-raf")));
    const vkit::TUninstallResult result = vkit::RunUninstall(plan, false);
    EXPECT_TRUE(result.Failures.isEmpty()) << result.Failures.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(vos::IniFile(Path(QStringLiteral("config/mimeapps.list")))
                  .ReadString(QStringLiteral("Default Applications"), QStringLiteral("application/x-velmora-raf"),
                              QStringLiteral("<none>")),
              QStringLiteral("<none>"));
}

TEST_F(DesktopType, AMissingCacheToolIsAFailureOfTheRunNotAnError)
{
    QDir().mkpath(Path(QStringLiteral("nothing")));
    // PATH holds one empty directory, so neither cache tool can be found. Each missing tool adds
    // its own line to Failures, and the desktop entry must be written all the same.
    ScopedEnv path("PATH", QFile::encodeName(Path(QStringLiteral("nothing"))).toStdString());
    Install();
    EXPECT_EQ(m_install.Failures,
              (QStringList{QStringLiteral("update-mime-database is not installed, so the desktop shows the change only "
                                          "once it refreshes its caches itself"),
                           QStringLiteral("update-desktop-database is not installed, so the desktop shows the change "
                                          "only once it refreshes its caches itself")}));
    EXPECT_TRUE(QFile::exists(Data(QStringLiteral("applications/reprinta.desktop"))));
}

} // namespace
