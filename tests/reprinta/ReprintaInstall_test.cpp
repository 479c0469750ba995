/*
 * Installs the reprinta component into a prefix in the test's own folder and checks what a desktop
 * would find there: launcher entry, icon, executable and file type. Each test calls Install, which
 * runs CMake through Run, and then hands an installed file to the matching desktop tool. The
 * second test goes on to ask Qt's file type database about sample archives and opens a mislabelled
 * file in the program's window. A test whose tool path is empty skips its remaining checks.
 */
#include "tests/report/ArchiveFixture.h"

#include "platform/ui/ScriptedMessageBoxes.h"
#include "utilities/reprinta/windows/ReprintaUnit.h"

#include <QFile>
#include <QLabel>
#include <QMimeDatabase>
#include <QProcess>

using namespace vreptest;

namespace {

constexpr char ArchiveType[] = "application/x-velmora-report-archive";

// The program's component installed under a prefix of the test's own, as an installer would.
class ReprintaInstallTest : public ArchiveTest {
protected:
    // A program that cannot start, runs past 120 seconds or crashes gives status -1, so a caller
    // comparing with 0 sees a failure there too. Error output is merged into the returned text,
    // which lets callers print it as the failure message.
    static QString Run(const QString& program, const QStringList& arguments, int* status = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(120000);
        const QString output = QString::fromLocal8Bit(process.readAll());
        if (status)
            *status = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return output;
    }

    QString Install()
    {
        const QString prefix = Path("prefix");
        int status = 0;
        const QString output =
            Run(QStringLiteral(VELMORA_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR), QStringLiteral("--prefix"), prefix,
                 QStringLiteral("--component"), QStringLiteral("reprinta")},
                &status);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function returning QString. The prefix comes back even after a failed install.
        EXPECT_EQ(status, 0) << output.toStdString();
        return prefix;
    }
};

TEST_F(ReprintaInstallTest, TheDesktopEntryIsValidAndStartsTheInstalledProgramWithTheFile)
{
    const QString prefix = Install();
    const QString entry = prefix + QStringLiteral("/share/applications/velmora-reprinta.desktop");
    ASSERT_TRUE(QFile::exists(entry));
    ASSERT_TRUE(QFile::exists(prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/velmora-reprinta.svg")));
    if (QStringLiteral(VELMORA_DESKTOP_FILE_VALIDATE).isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps)";
    int status = 0;
    const QString output = Run(QStringLiteral(VELMORA_DESKTOP_FILE_VALIDATE), {entry}, &status);
    EXPECT_EQ(status, 0) << output.toStdString();
    // The validator can exit with 0 and still print warnings, so its output has to be empty as
    // well.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    const QStringList lines = QString::fromUtf8(Bytes(entry)).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Reprinta")));
    // The entry holds the program's full path, so it depends on the prefix given at install time;
    // the launcher puts one file's path in place of %f.
    EXPECT_TRUE(lines.contains("Exec=\"" + prefix + "/bin/Reprinta\" %f"));
    EXPECT_TRUE(lines.contains("MimeType=" + QString::fromLatin1(ArchiveType) + ";"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Categories=Office;Viewer;")));
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/Reprinta")).isExecutable());
}

TEST_F(ReprintaInstallTest, TheFileTypeKnowsArchivesByNameInAnyCaseOrBySignature)
{
    const QString prefix = Install();
    if (QStringLiteral(VELMORA_UPDATE_MIME_DATABASE).isEmpty())
        GTEST_SKIP() << "update-mime-database is not installed (scripts/install-deps)";
    // The tests' private data folder is the user's: the type installed there is seen by the
    // desktop's file type database.
    const QString mime = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/mime");
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(prefix + QStringLiteral("/share/mime/packages/velmora-report-archive.xml"),
                            mime + QStringLiteral("/packages/velmora-report-archive.xml")));
    int status = 0;
    // Builds the database from the package copied above, so the copy has to come first.
    const QString output = Run(QStringLiteral(VELMORA_UPDATE_MIME_DATABASE), {mime}, &status);
    ASSERT_EQ(status, 0) << output.toStdString();

    auto report = ListReport();
    const QString archive = WriteArchive(*report, "report.raf");
    // The upper-case copy tries the name pattern in another case; the copy without an extension
    // leaves just the content to recognise it by.
    ASSERT_TRUE(QFile::copy(archive, Path("REPORT.RAF")));
    ASSERT_TRUE(QFile::copy(archive, Path("renamed")));
    Write(Path("x.raf"), "Only a text file\n");
    const QMimeDatabase types;
    EXPECT_EQ(types.mimeTypeForFile(archive).name(), ArchiveType);
    EXPECT_EQ(types.mimeTypeForFile(archive).comment(), "Archived Report");
    EXPECT_EQ(types.mimeTypeForFile(Path("REPORT.RAF")).name(), ArchiveType);
    EXPECT_EQ(types.mimeTypeForFile(Path("renamed")).name(), ArchiveType);

    // A text file with the archive's name is the type by its name, and refused for its content.
    vui::ScriptedMessageBoxes boxes;
    TRAFPrinter window;
    window.Start({Path("x.raf")});
    EXPECT_EQ(window.Label1->text(), "Select A File To Print");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.LastText().contains(QLatin1String("This is not a report archive.")));
}

} // namespace
