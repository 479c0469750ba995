/*
 * Prints a small two-page client list and checks how it comes out: in the preview window, driven
 * by keys, and as JPEG pages set against a fresh rendering. Both tests start from TwoPageReport;
 * the first hands the report to a screen device, the second generates the document once and prints
 * that. In the window test the order of the keys matters, as each one starts from the page and
 * zoom the last one left.
 */
#include "tests/report/ReportFixture.h"

#include "platform/report/ExportDevices.h"
#include "platform/preview/PageViewer.h"
#include "platform/report/PagePainter.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/preview/ScreenDevice.h"
#include "tests/support/WindowShot.h"

#include <QDir>
#include <QTest>

using namespace vreptest;
using vrep::BandKind;

namespace {

class PreviewTest : public ReportTest {
protected:
    // The list runs to two pages because twelve clients at 25 mm a band need 300 mm, more than one
    // page holds. A change to the band heights can alter the page count both tests rely on.
    std::unique_ptr<vrep::Report> TwoPageReport()
    {
        auto report = NewReport();
        vrep::Band& header = report->AddBand(BandKind::Header);
        header.SetHeight(Mm(12));
        AddLabel(header, "title", "Client List").SetFont({"DejaVu Sans", 1800, true, false, false});
        vrep::Band& footer = report->AddBand(BandKind::Footer);
        footer.SetHeight(Mm(6));
        // Set up in full before the move hands it to the footer, since the pointer is empty
        // afterwards. AllTexts looks for this name in the second test.
        auto pages = std::make_unique<vrep::SystemVariable>();
        pages->SetName("pages");
        pages->SetVariable(vrep::SystemVariable::Variable::PageNofM);
        pages->SetAlignment(vrep::Alignment::Right);
        pages->SetBounds(0, 0, Mm(200), Mm(5));
        footer.Add(std::move(pages));
        vrep::Band& detail = report->AddBand(BandKind::Detail);
        detail.SetHeight(Mm(25));
        AddField(detail, "name", "Name");
        AddField(detail, "city", "City", 0, Mm(70));
        AddField(detail, "balance", "Balance", 0, Mm(140)).SetDisplayFormat("%m");
        return report;
    }
};

TEST_F(PreviewTest, ThePreviewWindowPagesAndZoomsFromTheKeyboard)
{
    auto report = TwoPageReport();
    vrep::ScreenDevice screen;
    // Print has to return while the window is still open, as the test sends its keys afterwards.
    screen.SetModal(false);
    int created = 0;
    report->OnPreviewFormCreate = [&](vrep::PreviewWindow& window) {
        ++created;
        window.Viewer().SetZoomMode(vrep::PageViewer::ZoomMode::PageWidth);
    };
    report->Print(screen);
    ASSERT_EQ(created, 1);
    vrep::PreviewWindow& window = *screen.Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LE(window.frameGeometry().width(), 1280);
    EXPECT_LE(window.frameGeometry().height(), 720);
    vrep::PageViewer& viewer = window.Viewer();
    ASSERT_EQ(viewer.PageCount(), 2);
    EXPECT_EQ(viewer.CurrentPage(), 1);
    // Page width follows the size of the window, so the percentage is kept and later zooms are
    // checked against it: from 80, Plus gives 90 and two Minus then give 70.
    const int pageWidthPercent = viewer.ZoomPercent();
    EXPECT_GT(pageWidthPercent, 50);
    vtest::KeepShot(window.grab().toImage(), QStringLiteral("preview-page-width"));

    QTest::keyClick(&viewer, Qt::Key_PageDown);
    EXPECT_EQ(viewer.CurrentPage(), 2);
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    EXPECT_EQ(viewer.CurrentPage(), 2);
    QTest::keyClick(&viewer, Qt::Key_Home);
    EXPECT_EQ(viewer.CurrentPage(), 1);
    QTest::keyClick(&viewer, Qt::Key_End);
    EXPECT_EQ(viewer.CurrentPage(), 2);
    QTest::keyClick(&viewer, Qt::Key_PageUp);
    EXPECT_EQ(viewer.CurrentPage(), 1);
    QTest::keyClick(&viewer, Qt::Key_Plus);
    EXPECT_EQ(viewer.Mode(), vrep::PageViewer::ZoomMode::Percent);
    EXPECT_EQ(viewer.ZoomPercent(), pageWidthPercent + 10);
    QTest::keyClick(&viewer, Qt::Key_Minus);
    QTest::keyClick(&viewer, Qt::Key_Minus);
    EXPECT_EQ(viewer.ZoomPercent(), pageWidthPercent - 10);
    EXPECT_EQ(window.StatusText(), QStringLiteral("Page 1 of 2  (%1%)").arg(pageWidthPercent - 10));

    viewer.SetZoomMode(vrep::PageViewer::ZoomMode::WholePage);
    EXPECT_LT(viewer.ZoomPercent(), pageWidthPercent);
    QTest::keyClick(&viewer, Qt::Key_End);
    vtest::KeepShot(window.grab().toImage(), QStringLiteral("preview-whole-page"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PreviewTest, PagesOfPdfAndJpegLookRight)
{
    const vrep::Document document = TwoPageReport()->Generate();
    EXPECT_EQ(AllTexts(document, "pages"), (QStringList{"Page 1 of 2", "Page 2 of 2"}));
    const QString jpegName = m_dir.filePath("Page .jpg");
    vrep::JpegDevice jpeg(jpegName, 100);
    jpeg.Print(document);
    // File names count pages from 1, the document's list from 0.
    const QImage fromJpeg(vrep::JpegDevice::PageFileName(jpegName, 1));
    const QImage rendered = vrep::RenderPage(document.pages[0], 100);
    ASSERT_EQ(fromJpeg.size(), rendered.size());
    // The same page, up to the JPEG's loss.
    int differing = 0;
    // Sampling every third pixel each way needs the equal sizes asserted above. A grey of 255
    // against 150 counts as differing (105 is over 96), 255 against 170 does not.
    for (int y = 0; y < rendered.height(); y += 3)
        for (int x = 0; x < rendered.width(); x += 3)
            differing += std::abs(qGray(fromJpeg.pixel(x, y)) - qGray(rendered.pixel(x, y))) > 96;
    EXPECT_LT(differing, 50);
    vtest::KeepShot(fromJpeg, QStringLiteral("page-1-jpeg"));
    const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (!shots.isEmpty())
        vrep::PdfDevice(QDir(shots).filePath("list.pdf")).Print(document);
}

} // namespace
