#include "tests/report/ArchiveFixture.h"

#include "core/windows/velWindowRegistry.h"
#include "platform/preview/PageSpinner.h"
#include "platform/preview/PageViewer.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "reporting/windows/velArchiveReportsForm.h"
#include "reporting/windows/velRepRegistration.h"
#include "tests/support/WindowShot.h"

#include <QFileDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace vreptest;

namespace {

class ArchivedReportsFormTest : public ArchiveTest {
protected:
    void TearDown() override { vrep::ArchiveFileDialog::SetChooser({}); }

    // The dialog answers with the file (a cancel for an empty one).
    static void Choose(const QString& path)
    {
        vrep::ArchiveFileDialog::SetChooser([path](QFileDialog&) { return path; });
    }
};

TEST_F(ArchivedReportsFormTest, ASelectedArchiveIsShownWithPrintPreviewAndTheSpinner)
{
    TArchivedReportsForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.btnPrint->isEnabled());
    EXPECT_FALSE(form.btnPreview->isEnabled());
    EXPECT_TRUE(form.btnSelectReport->isEnabled());
    EXPECT_TRUE(form.Spinner->isHidden());
    EXPECT_EQ(form.pnlStatus->text(), "Select Report To Print/Preview");
    EXPECT_EQ(form.Spinner->toolTip(), "Prior/Next Page, Zoom In/Out");

    Choose(QString()); // cancelled: the window as it was
    form.btnSelectReport->click();
    EXPECT_FALSE(form.btnPrint->isEnabled());
    EXPECT_EQ(form.lblFileName->text(), QString());
    EXPECT_EQ(form.pnlStatus->text(), "Select Report To Print/Preview");

    auto report = SeveralPagesReport();
    const QString first = WriteArchive(*report, "first.raf");
    Choose(first);
    form.btnSelectReport->click();
    EXPECT_EQ(form.lblFileName->text(), "File: " + first);
    EXPECT_TRUE(form.btnPrint->isEnabled());
    EXPECT_TRUE(form.btnPreview->isEnabled());
    EXPECT_FALSE(form.Spinner->isHidden());
    const vrep::Document direct = report->Generate(vrep::DeviceType::Printer);
    EXPECT_EQ(form.Viewer->PageCount(), static_cast<int>(direct.pages.size()));
    EXPECT_EQ(form.Viewer->GetDocument().pages, direct.pages);
    EXPECT_EQ(form.Viewer->Mode(), vrep::PageViewer::ZoomMode::WholePage);
    EXPECT_EQ(form.pnlStatus->text(), form.Viewer->StatusText());
    EXPECT_TRUE(form.pnlStatus->text().startsWith(QLatin1String("Page 1 of ")));

    // Zoomed in from the spinner, the status follows.
    form.Spinner->btnUp->click();
    form.Spinner->btnUp->click();
    EXPECT_EQ(form.pnlStatus->text(), form.Viewer->StatusText());
    vtest::SaveWindowShot(form, QStringLiteral("archived-reports-zoomed"));

    // A second archive replaces the first.
    auto shorter = ListReport();
    const QString second = WriteArchive(*shorter, "second.raf");
    Choose(second);
    form.btnSelectReport->click();
    EXPECT_EQ(form.lblFileName->text(), "File: " + second);
    EXPECT_EQ(form.Viewer->PageCount(), static_cast<int>(shorter->Generate().pages.size()));
    EXPECT_EQ(form.Viewer->CurrentPage(), 1);
    EXPECT_EQ(form.Viewer->Mode(), vrep::PageViewer::ZoomMode::WholePage);
    EXPECT_EQ(form.Reader.ArchiveFileName(), second);
}

TEST_F(ArchivedReportsFormTest, ARefusedFileIsNamedAndTheWindowKeepsTheArchiveItHad)
{
    auto report = SeveralPagesReport();
    const QString good = WriteArchive(*report, "good.raf");
    const QString cut = Path("cut.raf");
    Write(cut, Bytes(good).left(100));
    TArchivedReportsForm form;
    form.show();
    vui::ScriptedMessageBoxes boxes;
    Choose(cut); // before any archive: nothing offered yet, nothing offered after
    form.btnSelectReport->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(form.btnPrint->isEnabled());
    EXPECT_TRUE(form.Spinner->isHidden());

    Choose(good);
    form.btnSelectReport->click();
    const int pages = form.Viewer->PageCount();
    form.Viewer->NextPage();
    Choose(cut);
    form.btnSelectReport->click();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.LastText().contains(cut));
    EXPECT_TRUE(boxes.LastText().contains(QLatin1String("cut short")));
    EXPECT_EQ(form.lblFileName->text(), "File: " + good);
    EXPECT_EQ(form.Reader.ArchiveFileName(), good);
    EXPECT_EQ(form.Viewer->PageCount(), pages);
    EXPECT_EQ(form.Viewer->CurrentPage(), 2);
    EXPECT_TRUE(form.btnPrint->isEnabled());
}

TEST_F(ArchivedReportsFormTest, PreviewOpensThePreviewAtPageWidthAndPrintUsesThePrinter)
{
    auto report = SeveralPagesReport();
    TArchivedReportsForm form;
    form.show();
    ASSERT_TRUE(form.OpenArchive(WriteArchive(*report, "list.raf")));
    form.Reader.Screen().SetModal(false);
    form.btnPreview->click();
    vrep::PreviewWindow* preview = form.Reader.Screen().Window();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Viewer().Mode(), vrep::PageViewer::ZoomMode::PageWidth);
    EXPECT_EQ(preview->Viewer().GetDocument(), form.Reader.GetDocument());
    EXPECT_EQ(form.Reader.GetDeviceType(), vrep::DeviceType::Printer);
    preview->close();

    form.Reader.Printer().SetShowCancelWindow(false);
    form.Reader.Printer().SetChooser(PdfChoice(Path("printed.pdf")));
    form.btnPrint->click();
    EXPECT_EQ(Rasterise(Path("printed.pdf")).size(), form.Reader.GetDocument().pages.size());
}

TEST_F(ArchivedReportsFormTest, TheControlPanelOpensTheWindowByItsClass)
{
    RegisterReportingWindows();
    std::unique_ptr<vui::Form> form = WindowRegistry().CreateForm(QStringLiteral("TArchivedReportsForm"));
    EXPECT_NE(dynamic_cast<TArchivedReportsForm*>(form.get()), nullptr);
}

} // namespace
