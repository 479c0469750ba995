/*
 * Checks the way from a written report archive back to pages: reading it, refusing bad files, and
 * showing or printing what was read. The archive tests write a generated report to a file, open it
 * with an ArchiveReader and compare its document, its preview window or a PDF printed from it with
 * the report. Other tests drive the page spinner, the open dialog and the lookup of the documents
 * folder without a reader. Choosers take the place of the dialogs that a user would answer, so
 * they have to be set before the call that would show one.
 */
#include "tests/report/ArchiveFixture.h"

#include "platform/preview/ArchiveReader.h"
#include "platform/preview/PageSpinner.h"
#include "platform/preview/PageViewer.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/report/FormatError.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vreptest;

namespace {

// The reader's refusal of a file, as the windows show it.
QString Refusal(vrep::ArchiveReader& reader, const QString& path)
{
    // Only a FormatError becomes text; another exception escapes and fails the test. An empty
    // result means that the file was accepted, and the reader then holds its document.
    try {
        reader.Open(path);
    } catch (const vrep::FormatError& error) {
        return error.Message();
    }
    return {};
}

TEST_F(ArchiveTest, AnArchiveShowsAndPrintsThePagesOfTheReportItWasPrintedFrom)
{
    auto report = SeveralPagesReport();
    // Generated for the printer so that its commands can be compared one by one with those stored
    // in the archive.
    const vrep::Document direct = report->Generate(vrep::DeviceType::Printer);
    ASSERT_GE(direct.pages.size(), 3u);
    vrep::ArchiveReader reader;
    reader.Open(WriteArchive(*report, "list.raf"));
    const vrep::Document& read = reader.GetDocument();
    ASSERT_EQ(read.pages.size(), direct.pages.size());
    for (size_t page = 0; page < read.pages.size(); ++page)
        EXPECT_EQ(read.pages[page].commands, direct.pages[page].commands) << "page " << page + 1;

    vrep::PdfDevice engine(Path("engine.pdf"));
    report->Print(engine);
    reader.SetDeviceType(vrep::DeviceType::Printer);
    reader.Printer().SetShowCancelWindow(false);
    // Answers the print dialog with a PDF file as the target, so the run needs neither a user nor
    // a printer.
    reader.Printer().SetChooser(PdfChoice(Path("reprinted.pdf")));
    reader.Print();
    // Compares pixels rather than file bytes, as two PDF files can differ inside and still look
    // the same. Less than 0.2 percent of a page may differ.
    const std::vector<QImage> expected = Rasterise(Path("engine.pdf"));
    const std::vector<QImage> printed = Rasterise(Path("reprinted.pdf"));
    ASSERT_EQ(printed.size(), direct.pages.size());
    ASSERT_EQ(expected.size(), printed.size());
    for (size_t page = 0; page < printed.size(); ++page)
        EXPECT_LT(DifferentShare(printed[page], expected[page]), 0.002) << "page " << page + 1;

    // The copies chosen in the print dialog, which a PDF file does not make by itself.
    reader.Printer().SetChooser(PdfChoice(Path("twice.pdf"), 2));
    reader.Print();
    const std::vector<QImage> twice = Rasterise(Path("twice.pdf"));
    ASSERT_EQ(twice.size(), 2 * printed.size());
    // The second copy starts after the whole first one: with 3 pages, index 3 must look like index
    // 0.
    EXPECT_LT(DifferentShare(twice[printed.size()], printed[0]), 0.002);
}

TEST_F(ArchiveTest, AFileThatCannotBeReadIsRefusedNamingItAndTheReaderKeepsWhatItHad)
{
    auto report = SeveralPagesReport();
    const QString good = WriteArchive(*report, "good.raf");
    const QByteArray bytes = Bytes(good);
    QByteArray otherVersion = bytes;
    // The version is the byte right after the four letters VRAF, as the refusal naming version 7
    // confirms.
    otherVersion[4] = 7;
    QByteArray damaged = bytes;
    // Spoils only the closing mark. The content before it is whole, so the reader must check the
    // end to notice.
    damaged[damaged.size() - 2] = 'X';
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    const Case cases[] = {
        {"cut.raf", bytes.left(bytes.size() / 2), "The report archive is damaged ("},
        {"damaged.raf", damaged, "damaged (no proper end)"},
        {"version.raf", otherVersion, "unsupported version (7)"},
        {"x.raf", "Just some text\n", "This is not a report archive."},
    };
    vrep::ArchiveReader reader;
    // A good archive is opened first, so that each refusal below can be shown to leave both its
    // name and its pages in place.
    reader.Open(good);
    for (const Case& c : cases) {
        const QString path = Path(c.name);
        Write(path, c.content);
        const QString message = Refusal(reader, path);
        EXPECT_TRUE(message.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_EQ(reader.ArchiveFileName(), good) << c.name;
        EXPECT_EQ(reader.GetDocument().pages.size(), report->Generate().pages.size()) << c.name;
    }
    EXPECT_TRUE(Refusal(reader, Path("missing.raf")).contains(QLatin1String("No such file")));
    // Larger than any archive may be: refused by its size, before a byte is read (a sparse file).
    QFile huge(Path("huge.raf"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Begins like a real archive, so the refusal cannot come from a missing mark. The resize then
    // extends the file to one byte over the limit without writing the data.
    huge.write("VRAF");
    ASSERT_TRUE(huge.resize(vrep::MaxArchiveBytes + 1));
    huge.close();
    EXPECT_TRUE(Refusal(reader, huge.fileName()).contains(QLatin1String("too large")));
    EXPECT_EQ(reader.ArchiveFileName(), good);
}

TEST_F(ArchiveTest, PagesComeFromWhatWasReadSoAChangedOrRemovedFileChangesNothing)
{
    auto report = SeveralPagesReport();
    const QString path = WriteArchive(*report, "list.raf");
    vrep::ArchiveReader reader;
    reader.Open(path);
    // A copy, not a reference: the document compared below would otherwise be compared with
    // itself.
    const vrep::Document read = reader.GetDocument();
    Write(path, "overwritten");
    EXPECT_EQ(reader.GetDocument(), read);
    ASSERT_TRUE(QFile::remove(path));
    reader.SetDeviceType(vrep::DeviceType::Printer);
    reader.Printer().SetShowCancelWindow(false);
    reader.Printer().SetChooser(PdfChoice(Path("after.pdf")));
    reader.Print();
    EXPECT_EQ(Rasterise(Path("after.pdf")).size(), read.pages.size());
}

TEST_F(ArchiveTest, ThePreviewIsTheEnginesWindowMaximisedAtPageWidth)
{
    auto report = SeveralPagesReport();
    vrep::ArchiveReader reader;
    reader.Print(); // nothing open: nothing to show
    EXPECT_EQ(reader.Screen().Window(), nullptr);
    reader.Open(WriteArchive(*report, "list.raf"));
    // A modal preview would hold Print until someone closed the window; this way Print returns
    // with the window open for inspection.
    reader.Screen().SetModal(false);
    reader.Print();
    vrep::PreviewWindow* preview = reader.Screen().Window();
    ASSERT_NE(preview, nullptr);
    // Tests the one bit, because the window state can carry other flags at the same time.
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview->Viewer().Mode(), vrep::PageViewer::ZoomMode::PageWidth);
    EXPECT_EQ(preview->Viewer().PageCount(), static_cast<int>(reader.GetDocument().pages.size()));
    EXPECT_THROW(reader.SetDeviceType(vrep::DeviceType::Pdf), std::invalid_argument);
}

TEST_F(ArchiveTest, TheSpinnerZoomsBetweenItsLimitsAndTurnsPagesWithinTheDocument)
{
    auto report = SeveralPagesReport();
    QWidget window;
    // Both widgets and the layout are children of the window, which deletes them when it goes out
    // of scope.
    auto* viewer = new vrep::PageViewer(&window);
    auto* spinner = new vrep::PageSpinner(*viewer, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(spinner);
    layout->addWidget(viewer);
    window.resize(800, 600);
    viewer->SetDocument(report->Generate());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Zoom {
        int from;
        void (vrep::PageSpinner::*step)();
        int to;
    };
    // A step is 20 percent and the limits are 16 and 204. A step that would pass a limit is
    // dropped, not cut short: 185 stays 185 because 205 is too much, and 35 stays 35 because 15 is
    // too little.
    const Zoom zooms[] = {{184, &vrep::PageSpinner::ZoomIn, 204}, {204, &vrep::PageSpinner::ZoomIn, 204},
                          {185, &vrep::PageSpinner::ZoomIn, 185}, {36, &vrep::PageSpinner::ZoomOut, 16},
                          {16, &vrep::PageSpinner::ZoomOut, 16},  {35, &vrep::PageSpinner::ZoomOut, 35},
                          {100, &vrep::PageSpinner::ZoomIn, 120}, {100, &vrep::PageSpinner::ZoomOut, 80}};
    for (const Zoom& zoom : zooms) {
        viewer->SetZoomPercent(zoom.from);
        (spinner->*zoom.step)();
        EXPECT_EQ(viewer->ZoomPercent(), zoom.to) << "from " << zoom.from;
    }

    const int last = viewer->PageCount();
    // Turning back on the first page does nothing, and neither does turning on from the last;
    // there is no wrapping round.
    spinner->PriorPage();
    EXPECT_EQ(viewer->CurrentPage(), 1);
    spinner->btnRight->click();
    EXPECT_EQ(viewer->CurrentPage(), 2);
    viewer->LastPage();
    spinner->NextPage();
    EXPECT_EQ(viewer->CurrentPage(), last);
    spinner->btnLeft->click();
    EXPECT_EQ(viewer->CurrentPage(), last - 1);

    // The keys, wherever the focus is in the window.
    viewer->setFocus();
    viewer->SetZoomPercent(100);
    // The viewer has the focus, not the spinner, yet the keys make the same steps of 20 percent
    // and one page. The page keys start from last - 1, so the document needs at least three pages.
    QTest::keyClick(viewer, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(viewer->ZoomPercent(), 120);
    QTest::keyClick(viewer, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(viewer->ZoomPercent(), 100);
    QTest::keyClick(viewer, Qt::Key_PageUp);
    EXPECT_EQ(viewer->CurrentPage(), last - 2);
    QTest::keyClick(viewer, Qt::Key_PageDown);
    EXPECT_EQ(viewer->CurrentPage(), last - 1);
}

TEST_F(ArchiveTest, TheOpenDialogMatchesArchivesInAnyLetterCaseAndAddsTheExtension)
{
    vrep::ArchiveFileDialog dialog(QStringLiteral("Select Report To Print"), QStringLiteral("Report Archive File"));
    dialog.SetFolder(m_dir.path());
    const QStringList filters = dialog.NameFilters();
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(QLatin1String("Report Archive File (")));
    const QRegularExpression inBrackets(QStringLiteral("\\(([^)]*)\\)"));
    QStringList patterns = inBrackets.match(filters[0]).captured(1).split(QLatin1Char(' '));
    const auto matches = [&patterns](const QString& name) {
        // Expressions match letter case exactly here, so the patterns themselves must cover
        // REPORT.RAF. The converted wildcard is anchored at both ends, which is why report.rafx
        // fails.
        for (const QString& pattern : patterns)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                return true;
        return false;
    };
    for (const char* name : {"report.raf", "REPORT.RAF", "Mixed.Raf"})
        EXPECT_TRUE(matches(QString::fromLatin1(name))) << name;
    for (const char* name : {"report.pdf", "raf", "report.rafx"})
        EXPECT_FALSE(matches(QString::fromLatin1(name))) << name;

    QString title;
    QString suffix;
    QString folder;
    // The chooser is static and so applies to every such dialog. Returning an empty name plays the
    // part of a cancel.
    vrep::ArchiveFileDialog::SetChooser([&](QFileDialog& shown) {
        title = shown.windowTitle();
        suffix = shown.defaultSuffix();
        folder = shown.directory().absolutePath();
        EXPECT_EQ(shown.fileMode(), QFileDialog::ExistingFile);
        return QString();
    });
    EXPECT_EQ(dialog.Execute(nullptr), QString());
    EXPECT_EQ(dialog.FileName(), QString()); // a cancel keeps what it had
    vrep::ArchiveFileDialog::SetChooser([this](QFileDialog&) { return Path("chosen.raf"); });
    EXPECT_EQ(dialog.Execute(nullptr), Path("chosen.raf"));
    EXPECT_EQ(dialog.FileName(), Path("chosen.raf"));
    // Taken out again because the setting outlives this test, while the lambda refers to the
    // fixture.
    vrep::ArchiveFileDialog::SetChooser({});
    EXPECT_EQ(title, "Select Report To Print");
    EXPECT_EQ(suffix, "raf");
    EXPECT_EQ(folder, QDir(m_dir.path()).absolutePath());
}

TEST_F(ArchiveTest, TheDocumentsFolderIsTheUsersWhenItExists)
{
    // The user's folders as the desktop names them, in the tests' private configuration folder.
    const QString documents = Path("My Documents");
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    Write(userDirs, "XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    // The folder is configured but does not exist yet, which gives an empty result. The same call
    // succeeds after mkpath, so the answer must not be remembered between calls.
    EXPECT_EQ(vrep::DocumentsFolder(), QString());
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(vrep::DocumentsFolder(), documents);
    // Removes the setting so that later tests do not find a documents folder pointing into this
    // one's directory.
    QFile::remove(userDirs);
}

} // namespace
