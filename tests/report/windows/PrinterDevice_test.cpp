#include "tests/report/DevicesFixture.h"

#include "platform/preview/PrinterDevice.h"
#include "platform/report/Archive.h"

#include <QFile>
#include <QPrinter>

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

} // namespace
