// Reprinta opening a 200-page archive: the time until its first page is shown, until its last
// page is shown, and the memory the program then holds. Run offscreen (QT_QPA_PLATFORM=offscreen).
#include "bench/PeakMemory.h"
#include "platform/preview/PageViewer.h"
#include "platform/report/Archive.h"
#include "platform/ui/Application.h"
#include "utilities/reprinta/windows/ReprintaUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int PageCount = 200;
// The last line starts at 25000 + 44 * 5200 = 253800 and ends at 258600, just above the rule at
// 262000; more lines would run into it.
constexpr int LinesPerPage = 45;

// A list report's pages as the engine generates them: a heading, 45 lines of five fields, a rule
// and a footer on each Letter page.
vrep::Document ListDocument()
{
    vrep::Document document;
    document.setup.documentName = QStringLiteral("Clients");
    // The count is stored apart from the pages themselves, so it has to agree with the number of
    // pages the loop appends.
    document.pageCount = PageCount;
    for (int number = 1; number <= PageCount; ++number) {
        vrep::Page page;
        page.number = number;
        page.width = document.setup.paperWidth;
        page.height = document.setup.paperHeight;
        // The heading, the fields and the footer leave the command's kind at its default; the rule
        // is the one that sets it.
        vrep::DrawCommand heading;
        heading.text = QStringLiteral("Client list");
        heading.font.size = 1400;
        heading.font.bold = true;
        heading.rect = QRect(12700, 12700, 100000, 7000);
        page.commands.push_back(heading);
        for (int line = 0; line < LinesPerPage; ++line) {
            for (int field = 0; field < 5; ++field) {
                vrep::DrawCommand text;
                text.rect = QRect(12700 + field * 38000, 25000 + line * 5200, 36000, 4800);
                // Clients are numbered on across the pages: page 1 has 0 to 44, page 2 starts at
                // 45 and page 200 ends with 8999. The texts therefore differ throughout the
                // archive.
                text.text =
                    QStringLiteral("Field %1 of client %2").arg(field + 1).arg((number - 1) * LinesPerPage + line);
                page.commands.push_back(text);
            }
        }
        vrep::DrawCommand rule;
        rule.kind = vrep::DrawCommand::Kind::Line;
        // A height of zero makes the line horizontal.
        rule.rect = QRect(12700, 262000, 190000, 0);
        rule.penWidth = 300;
        page.commands.push_back(rule);
        vrep::DrawCommand footer;
        footer.text = QStringLiteral("Page %1 of %2").arg(number).arg(PageCount);
        footer.rect = QRect(12700, 264000, 60000, 5000);
        page.commands.push_back(footer);
        // Moved rather than copied, since a page carries 228 commands: 225 fields, the heading,
        // the rule and the footer.
        document.pages.push_back(std::move(page));
    }
    return document;
}

} // namespace

int main(int argc, char** argv)
{
    vui::Application application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clients.raf"));
    vrep::SaveArchive(ListDocument(), path);
    const long before = vbench::PeakMemoryKb();

    TRAFPrinter window;
    window.resize(1000, 700);
    window.show();
    // Lets the empty window handle its show events first, so they do not count as part of opening
    // the archive.
    QCoreApplication::processEvents();
    // The archive was built in this same process; the reset keeps that earlier peak out of the
    // figure taken after paging.
    vbench::ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    // A failed open ends with status 1 and prints no figures.
    if (!window.OpenArchive(path))
        return 1;
    // The events are handled before the time is read, so that the painting of the page is included
    // and not just the request for it.
    QCoreApplication::processEvents();
    const double first = double(timer.nsecsElapsed()) / 1e6;
    window.ppViewer1->LastPage();
    QCoreApplication::processEvents();
    // The timer has not been restarted, so this time runs from the opening and includes the first
    // page.
    const double last = double(timer.nsecsElapsed()) / 1e6;
    const long peak = vbench::PeakMemoryKb();
    std::printf("archive: %d pages, %lld bytes\n", window.ppViewer1->PageCount(),
                static_cast<long long>(QFileInfo(path).size()));
    std::printf("first page shown: %.1f ms\n", first);
    std::printf("last page shown: %.1f ms\n", last);
    std::printf("peak resident size: %ld kB before opening, %ld kB after\n", before, peak);
    // The exit status tells a script whether the viewer really reached page 200; the times mean
    // little otherwise.
    return window.ppViewer1->CurrentPage() == PageCount ? 0 : 1;
}
