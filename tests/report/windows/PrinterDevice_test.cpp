#include "tests/report/DevicesFixture.h"

#include "platform/preview/PrinterDevice.h"
#include "platform/report/Archive.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace vreptest;

namespace {

TEST_F(DevicesTest, ThePrinterPrintsToAFileOrToAnArchiveAsChosen)
{
    auto report = ListReport();
    vrep::PrinterDevice printer;
    printer.SetShowCancelWindow(false);
    printer.SetChooser([&](QPrinter&, vrep::PrintChoice& choice) {
        choice.printToArchive = true;
        choice.archiveFileName = Path("printed.raf");
        return true;
    });
    report->Print(printer);
    EXPECT_EQ(vrep::LoadArchive(Path("printed.raf")).pages.size(), 2u);

    printer.SetChooser([&](QPrinter&, vrep::PrintChoice& choice) {
        choice.printToFile = true;
        choice.fileName = Path("printed.pdf");
        return true;
    });
    report->Print(printer);
    QFile file(Path("printed.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));

    printer.SetChooser([](QPrinter&, vrep::PrintChoice&) { return false; });
    report->Print(printer);
    EXPECT_TRUE(printer.Cancelled());
}

// Printing to a file saves it like every export: the file is replaced whole (a second name for the
// old file keeps the old pages), a new one takes the umask's permissions, and a link another account
// planted under the name is refused, leaving the file it points at as it was.
TEST_F(DevicesTest, PrintingToAFileReplacesItWholeAndNeverThroughAnotherAccountsLink)
{
    auto report = ListReport();
    vrep::PrinterDevice printer;
    printer.SetShowCancelWindow(false);
    QString chosen;
    printer.SetChooser([&](QPrinter&, vrep::PrintChoice& choice) {
        choice.printToFile = true;
        choice.fileName = chosen;
        return true;
    });
    const auto read = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto write = [](const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };

    chosen = Path("printed.pdf");
    write(chosen, "old pages");
    const QString secondName = Path("second name.pdf");
    ASSERT_EQ(link(QFile::encodeName(chosen).constData(), QFile::encodeName(secondName).constData()), 0);
    report->Print(printer);
    EXPECT_TRUE(read(chosen).startsWith("%PDF-"));
    EXPECT_EQ(read(secondName), QByteArray("old pages")) << "written in place";

    const QString shared = Path("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    chosen = shared + QStringLiteral("/new.pdf");
    const mode_t before = umask(077);
    report->Print(printer);
    umask(before);
    struct stat made {};
    ASSERT_EQ(stat(QFile::encodeName(chosen).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, mode_t(0600));

    const QString victim = Path("victim.txt");
    write(victim, "mine");
    chosen = shared + QStringLiteral("/planted.pdf");
    ASSERT_TRUE(QFile::link(victim, chosen));
    if (lchown(QFile::encodeName(chosen).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "links of another account need the superuser to make";
    try {
        report->Print(printer);
        ADD_FAILURE() << "printed through the planted link";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("another account"), std::string::npos) << error.what();
    }
    EXPECT_EQ(read(victim), QByteArray("mine"));
}

// A layout wider than high (Letter across, as the weekly requirements print) reaches the print
// dialog as a named paper turned across, which the dialog keeps: given as a paper of no name, the
// dialog put it back upright and the right-hand columns fell off the page.
TEST_F(DevicesTest, APageWiderThanHighPrintsAcross)
{
    auto report = ListReport();
    report->PrinterSetup().paperWidth = Mm(279.4);
    report->PrinterSetup().paperHeight = Mm(215.9);
    vrep::PrinterDevice printer;
    printer.SetShowCancelWindow(false);
    printer.SetChooser([&](QPrinter& chosen, vrep::PrintChoice& choice) {
        EXPECT_EQ(chosen.pageLayout().pageSize().id(), QPageSize::Letter);
        EXPECT_EQ(chosen.pageLayout().orientation(), QPageLayout::Landscape);
        choice.printToFile = true;
        choice.fileName = Path("across.pdf");
        return true;
    });
    report->Print(printer);
    QFile file(Path("across.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[\\s*0 0 ([\\d.]+) ([\\d.]+)")).match(pdf);
    ASSERT_TRUE(box.hasMatch());
    EXPECT_NEAR(box.captured(1).toDouble(), 792, 1); // 11 inches across
    EXPECT_NEAR(box.captured(2).toDouble(), 612, 1);
}

} // namespace
