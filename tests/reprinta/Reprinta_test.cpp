#include "tests/report/ArchiveFixture.h"

#include "platform/preview/PageSpinner.h"
#include "platform/preview/PageViewer.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/support/WindowShot.h"
#include "utilities/reprinta/engine/ReprintaCommandLine.h"
#include "utilities/reprinta/windows/ReprintaUnit.h"

#include <QFileDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace vreptest;

namespace {

class ReprintaTest : public ArchiveTest {
protected:
    // The chooser is set on the class and so outlives the test, while the lambdas below capture
    // local variables by reference. Clearing it keeps a later test from calling one whose
    // variables are gone.
    void TearDown() override { vrep::ArchiveFileDialog::SetChooser({}); }

    static bool Offered(const TRAFPrinter& window)
    {
        return window.PrintBtn->isEnabled() && window.PreviewBtn->isEnabled();
    }
};

TEST_F(ReprintaTest, TheParameterIsAnExistingFilesPathOrFileUrlAndAnythingElseIsIgnored)
{
    const QString archive = Path("report with blanks.raf");
    Write(archive, "VRAF");
    struct Case {
        QStringList parameters;
        QString path;
    };
    // The blanks in the name make the two URL forms differ: the fully encoded one has %20 where
    // the other keeps blanks. A parameter after the first is ignored, and a folder, though it
    // exists, does not count as a file.
    const Case cases[] = {
        {{archive}, archive},
        {{QUrl::fromLocalFile(archive).toString()}, archive},
        {{QUrl::fromLocalFile(archive).toString(QUrl::FullyEncoded)}, archive},
        {{archive, QStringLiteral("extra")}, archive},
        {{Path("missing.raf")}, {}},
        {{QUrl::fromLocalFile(Path("missing.raf")).toString()}, {}},
        {{m_dir.path()}, {}},
        {{QStringLiteral("file://elsewhere/report.raf")}, {}},
        {{QString()}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vreprinta::ArchiveParameter(c.parameters), c.path)
            << c.parameters.join(QLatin1Char('|')).toStdString();
}

TEST_F(ReprintaTest, StartedWithAnArchiveItShowsItAndWithoutOneItWaitsForOne)
{
    auto report = SeveralPagesReport();
    const QString archive = WriteArchive(*report, "list.raf");
    struct Case {
        const char* name;
        QStringList parameters;
        bool opened;
    };
    const Case cases[] = {
        {"path", {archive}, true},
        {"file URL", {QUrl::fromLocalFile(archive).toString()}, true},
        {"missing path", {Path("missing.raf")}, false},
        {"no parameter", {}, false},
    };
    for (const Case& c : cases) {
        vui::ScriptedMessageBoxes boxes;
        TRAFPrinter window;
        window.Start(c.parameters);
        window.show();
        EXPECT_EQ(window.windowTitle(), "Reprinta");
        EXPECT_EQ(window.Label1->text(), c.opened ? archive : QStringLiteral("Select A File To Print")) << c.name;
        EXPECT_EQ(Offered(window), c.opened) << c.name;
        EXPECT_EQ(window.Spinner->isHidden(), !c.opened) << c.name;
        EXPECT_EQ(window.ppViewer1->PageCount(), c.opened ? int(report->Generate().pages.size()) : 0) << c.name;
        EXPECT_EQ(window.OpenDialog1.FileName(), c.opened ? archive : QString()) << c.name;
        // Holds for the missing path too: it is dropped without a message, and the window waits as
        // if started with no parameter.
        EXPECT_TRUE(boxes.Shown().empty()) << c.name;
        window.ExitBtn->click();
        EXPECT_FALSE(window.isVisible()) << c.name;
    }
}

TEST_F(ReprintaTest, PreviewAndPrintKeepTheirDeviceTypeUntilTheNextPreviewOrOpen)
{
    auto report = SeveralPagesReport();
    TRAFPrinter window;
    window.Start({WriteArchive(*report, "list.raf")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.ppArchiveReader1.GetDeviceType(), vrep::DeviceType::Screen);
    EXPECT_EQ(window.ppViewer1->Mode(), vrep::PageViewer::ZoomMode::WholePage);
    vtest::SaveWindowShot(window, QStringLiteral("reprinta-whole-page"));

    // Without this the key click would not return until the preview was closed, and the checks on
    // the open preview could not run.
    window.ppArchiveReader1.Screen().SetModal(false);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    vrep::PreviewWindow* preview = window.ppArchiveReader1.Screen().Window();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview->Viewer().Mode(), vrep::PageViewer::ZoomMode::PageWidth);
    EXPECT_EQ(window.ppArchiveReader1.GetDeviceType(), vrep::DeviceType::Screen);
    preview->resize(1366, 740);
    vtest::SaveWindowShot(*preview, QStringLiteral("reprinta-preview-page-width"));
    preview->close();
    // Shortcuts go to the active window, so the main window has to be active again after the
    // preview closes, or Ctrl+P would not reach it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // With no cancel window and the destination answered by the chooser, printing to the PDF file
    // runs through without a user.
    window.ppArchiveReader1.Printer().SetShowCancelWindow(false);
    window.ppArchiveReader1.Printer().SetChooser(PdfChoice(Path("printed.pdf")));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(window.ppArchiveReader1.GetDeviceType(), vrep::DeviceType::Printer);
    EXPECT_EQ(Rasterise(Path("printed.pdf")).size(), window.ppArchiveReader1.GetDocument().pages.size());

    // Open sets the screen again.
    const QString second = WriteArchive(*report, "second.raf");
    vrep::ArchiveFileDialog::SetChooser([&second](QFileDialog&) { return second; });
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window.Label1->text(), second);
    EXPECT_EQ(window.ppArchiveReader1.GetDeviceType(), vrep::DeviceType::Screen);
}

TEST_F(ReprintaTest, OpenStartsInTheFolderOfTheLastFileAndARefusedFileLeavesTheWindowAsItWas)
{
    auto report = ListReport();
    TRAFPrinter window;
    const QString first = WriteArchive(*report, "first.raf");
    window.Start({first});
    window.show();
    const QString other = Path("sub/other.raf");
    ASSERT_TRUE(QDir().mkpath(Path("sub")));
    // The first 40 bytes of a real archive: it begins like one but is cut short, so it is refused
    // after being chosen.
    Write(other, Bytes(first).left(40));
    QString folder;
    vrep::ArchiveFileDialog::SetChooser([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        return other;
    });
    vui::ScriptedMessageBoxes boxes;
    window.OpenBtn->click();
    // The folder is noted while the dialog is open, before the choice in "sub" takes effect, so it
    // comes from the first file.
    EXPECT_EQ(folder, QDir(m_dir.path()).absolutePath());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.LastText().contains(other));
    EXPECT_EQ(window.Label1->text(), first);
    EXPECT_EQ(window.ppArchiveReader1.ArchiveFileName(), first);
    EXPECT_TRUE(Offered(window));
    vtest::SaveWindowShot(window, QStringLiteral("reprinta-refused"));

    // Cancelled: nothing changes.
    vrep::ArchiveFileDialog::SetChooser([](QFileDialog&) { return QString(); });
    window.OpenBtn->click();
    EXPECT_EQ(window.Label1->text(), first);
    // The count is still the one message of the refusal above; cancelling adds none.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(ReprintaTest, MutatedArchivesAreRefusedOrShownNeverMore)
{
    // The open path fed damaged copies of a real archive: every one is read whole or refused with
    // a message, and the window stays usable. Run longer (and under the sanitizers) with
    // VELMORA_FUZZ_ROUNDS, on other mutations with VELMORA_FUZZ_SEED.
    auto report = ListReport();
    const QByteArray original = Bytes(WriteArchive(*report, "seed.raf"));
    const int rounds =
        qEnvironmentVariableIsSet("VELMORA_FUZZ_ROUNDS") ? qEnvironmentVariableIntValue("VELMORA_FUZZ_ROUNDS") : 300;
    TRAFPrinter window;
    vui::ScriptedMessageBoxes boxes;
    // The fixed default seed makes each run draw the same numbers, so a failing round can be
    // repeated.
    quint32 state = qEnvironmentVariableIsSet("VELMORA_FUZZ_SEED")
                        ? quint32(qEnvironmentVariable("VELMORA_FUZZ_SEED").toUInt())
                        : 20240611u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before callers take small remainders.
        return state >> 8;
    };
    const QString path = Path("mutated.raf");
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        QByteArray bytes = original;
        const int edits = 1 + int(next() % 8);
        for (int e = 0; e < edits; ++e) {
            const int at = int(next() % quint32(bytes.size()));
            switch (next() % 4) {
            case 0: bytes[at] = char(next()); break;
            case 1: bytes.truncate(at); break;
            // Inserts 0 to 15 copies of one byte, which shifts what follows away from its expected
            // offset.
            case 2: bytes.insert(at, QByteArray(int(next() % 16), char(next()))); break;
            default: // a count or length made huge
                // The second condition stops at the end of the data: with 100 bytes and at = 98,
                // just bytes 98 and 99 are set.
                for (int b = 0; b < 4 && at + b < bytes.size(); ++b)
                    bytes[at + b] = char(0xff);
            }
            // Truncating at 0 leaves nothing, and the next edit would then take a remainder by a
            // size of 0.
            if (bytes.isEmpty())
                bytes = "V";
        }
        Write(path, bytes);
        // The boxes collect messages over the rounds, so each round compares with the count before
        // it: the same after an opened file, one more after a refused one.
        const size_t before = boxes.Shown().size();
        const bool opened = window.OpenArchive(path);
        EXPECT_EQ(boxes.Shown().size(), before + (opened ? 0 : 1));
        refused += opened ? 0 : 1;
    }
    // Shows that the damage really reached the checks of the reader. A round count of 0 fails
    // here, since nothing is refused.
    EXPECT_GT(refused, 0);
}

} // namespace
