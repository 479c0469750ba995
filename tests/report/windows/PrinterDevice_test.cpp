#include "tests/report/DevicesFixture.h"

#include "platform/preview/PrinterDevice.h"
#include "platform/report/Archive.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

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
