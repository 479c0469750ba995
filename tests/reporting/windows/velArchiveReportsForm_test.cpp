/*
 * Drives the window that opens saved report archives, from choosing a file to viewing, previewing
 * and printing it. The fixture writes small archives to a temporary directory, and Choose makes
 * the file dialog answer with one of them, so a click on the select button runs the window's own
 * loading path. The tests then compare the labels, buttons and viewer with the archive that should
 * be open. Message boxes, the preview and the print dialog are replaced or made non-modal, so that
 * no click waits for a user.
 */
#include "core/windows/velWindowRegistry.h"
#include "platform/preview/PageSpinner.h"
#include "platform/preview/PageViewer.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/report/Archive.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "reporting/windows/velArchiveReportsForm.h"
#include "reporting/windows/velRepRegistration.h"
#include "tests/support/WindowShot.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Archives of a few pages, each page naming itself, in a directory of the test's own. (The pages
// of a real report printed to an archive are checked with the engine's archive reader.)
class ArchivedReportsFormTest : public ::testing::Test {
protected:
    // The chooser is static, so it is cleared to keep one test's answer from reaching the next.
    void TearDown() override { vrep::ArchiveFileDialog::SetChooser({}); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Each page's text holds the file name and page number, so archives written under different
    // names differ in content as well as in length. The full path is returned, ready for Choose.
    QString WriteArchive(int pages, const QString& name) const
    {
        vrep::Document document;
        document.pageCount = pages;
        for (int number = 1; number <= pages; ++number) {
            vrep::Page page;
            page.number = number;
            page.width = document.setup.paperWidth;
            page.height = document.setup.paperHeight;
            vrep::DrawCommand text;
            text.text = QStringLiteral("%1, page %2").arg(name).arg(number);
            text.rect = QRect(20000, 20000, 100000, 6000);
            page.commands.push_back(text);
            document.pages.push_back(std::move(page));
        }
        vrep::SaveArchive(document, Path(name));
        return Path(name);
    }

    // A file that cannot be opened gives an empty array, so a missing file shows up as a failed
    // comparison in the caller.
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A failed assertion leaves only this function; the calling test goes on.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_dir;

    // The dialog answers with the file (a cancel for an empty one).
    static void Choose(const QString& path)
    {
        // The path is captured by value because the dialog asks for it later, after Choose has
        // returned.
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

    const QString first = WriteArchive(4, "first.raf");
    Choose(first);
    form.btnSelectReport->click();
    EXPECT_EQ(form.lblFileName->text(), "File: " + first);
    EXPECT_TRUE(form.btnPrint->isEnabled());
    EXPECT_TRUE(form.btnPreview->isEnabled());
    EXPECT_FALSE(form.Spinner->isHidden());
    EXPECT_EQ(form.Viewer->PageCount(), 4);
    // The viewer's document is compared with a fresh load of the same file, so its content is
    // checked and not just the page count.
    EXPECT_EQ(form.Viewer->GetDocument(), vrep::LoadArchive(first));
    EXPECT_EQ(form.Viewer->Mode(), vrep::PageViewer::ZoomMode::WholePage);
    EXPECT_EQ(form.pnlStatus->text(), form.Viewer->StatusText());
    EXPECT_TRUE(form.pnlStatus->text().startsWith(QLatin1String("Page 1 of ")));

    // Zoomed in from the spinner, the status follows.
    form.Spinner->btnUp->click();
    form.Spinner->btnUp->click();
    EXPECT_EQ(form.pnlStatus->text(), form.Viewer->StatusText());
    vtest::SaveWindowShot(form, QStringLiteral("archived-reports-zoomed"));

    // A second archive replaces the first.
    form.Viewer->NextPage();
    // The viewer is now zoomed in and past the first page. Opening another archive has to bring
    // back both page 1 and the whole-page view.
    const QString second = WriteArchive(2, "second.raf");
    Choose(second);
    form.btnSelectReport->click();
    EXPECT_EQ(form.lblFileName->text(), "File: " + second);
    EXPECT_EQ(form.Viewer->PageCount(), 2);
    EXPECT_EQ(form.Viewer->CurrentPage(), 1);
    EXPECT_EQ(form.Viewer->Mode(), vrep::PageViewer::ZoomMode::WholePage);
    EXPECT_EQ(form.Reader.ArchiveFileName(), second);
}

TEST_F(ArchivedReportsFormTest, ARefusedFileIsNamedAndTheWindowKeepsTheArchiveItHad)
{
    const QString good = WriteArchive(3, "good.raf");
    const QString cut = Path("cut.raf");
    // Only the first 100 bytes are kept, which gives a file that exists but cannot be read as an
    // archive.
    Write(cut, Bytes(good).left(100));
    TArchivedReportsForm form;
    form.show();
    // Has to exist before the first refused file, because it catches the message that would
    // otherwise wait for an answer.
    vui::ScriptedMessageBoxes boxes;
    Choose(cut); // before any archive: nothing offered yet, nothing offered after
    form.btnSelectReport->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(form.btnPrint->isEnabled());
    EXPECT_TRUE(form.Spinner->isHidden());

    Choose(good);
    form.btnSelectReport->click();
    // The count and the move to page 2 record a state that a reload would lose, so the checks
    // below show that the refused file left the viewer untouched.
    const int pages = form.Viewer->PageCount();
    form.Viewer->NextPage();
    Choose(cut);
    form.btnSelectReport->click();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // The message names the refused file, while the label and the reader still name the good one.
    EXPECT_TRUE(boxes.LastText().contains(cut));
    EXPECT_TRUE(boxes.LastText().contains(QLatin1String("The report archive is damaged")));
    EXPECT_EQ(form.lblFileName->text(), "File: " + good);
    EXPECT_EQ(form.Reader.ArchiveFileName(), good);
    EXPECT_EQ(form.Viewer->PageCount(), pages);
    EXPECT_EQ(form.Viewer->CurrentPage(), 2);
    EXPECT_TRUE(form.btnPrint->isEnabled());
}

TEST_F(ArchivedReportsFormTest, PreviewOpensThePreviewAtPageWidthAndPrintUsesThePrinter)
{
    TArchivedReportsForm form;
    form.show();
    // Opens the archive directly, without the dialog, and reports success by its return value.
    ASSERT_TRUE(form.OpenArchive(WriteArchive(3, "list.raf")));
    // A modal preview would hold the click until it was closed; non-modal, the window can be
    // examined while it is open.
    form.Reader.Screen().SetModal(false);
    form.btnPreview->click();
    vrep::PreviewWindow* preview = form.Reader.Screen().Window();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Viewer().Mode(), vrep::PageViewer::ZoomMode::PageWidth);
    EXPECT_EQ(preview->Viewer().GetDocument(), form.Reader.GetDocument());
    // The preview uses the screen device, but the reader must stand on the printer afterwards, or
    // a later print would go to the wrong device.
    EXPECT_EQ(form.Reader.GetDeviceType(), vrep::DeviceType::Printer);
    preview->close();

    form.Reader.Printer().SetShowCancelWindow(false);
    // Takes the place of the print dialog: it sends the output to a PDF file in the test's
    // directory, and returning true goes ahead with the printing.
    form.Reader.Printer().SetChooser([this](QPrinter&, vrep::PrintChoice& choice) {
        choice.printToFile = true;
        choice.fileName = Path("printed.pdf");
        return true;
    });
    form.btnPrint->click();
    // A PDF file begins with these characters, so this shows that the file was written and has the
    // right format.
    EXPECT_TRUE(Bytes(Path("printed.pdf")).startsWith("%PDF-"));
    EXPECT_EQ(form.Reader.GetDeviceType(), vrep::DeviceType::Printer);
}

TEST_F(ArchivedReportsFormTest, TheControlPanelOpensTheWindowByItsClass)
{
    // The registry finds the window by its class name, so the registration has to come before
    // CreateForm.
    RegisterReportingWindows();
    std::unique_ptr<vui::Form> form = WindowRegistry().CreateForm(QStringLiteral("TArchivedReportsForm"));
    // The pointer cast gives null both for a missing form and for one of another class, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<TArchivedReportsForm*>(form.get()), nullptr);
}

} // namespace
