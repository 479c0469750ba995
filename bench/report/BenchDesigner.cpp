// Timings of the report designer: opening a layout of 300 components, and one repaint of the
// page while 50 selected components are dragged (each mouse move paints the moved selection).
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// An odd count gives the sorted times one middle element: with 7 runs, index 3 has three times on
// either side.
constexpr int Runs = 7;
constexpr int Rows = 30;
constexpr int Columns = 10;
// Must not exceed Rows * Columns, because main indexes the detail band's components up to this
// count without a range check. 50 covers the first five rows of ten.
constexpr int Selected = 50;

// Times each call of work separately and returns the middle time in milliseconds, so one slow run
// does not shift the result. The work is called seven times and has to be repeatable.
double Median(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

void BuildLayout(vrep::Report& report)
{
    vrep::Band& detail = report.AddBand(vrep::BandKind::Detail);
    detail.SetHeight(Rows * 6000);
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            auto text = std::make_unique<vrep::DataText>();
            text->SetName(QStringLiteral("Field%1_%2").arg(row).arg(column));
            text->SetDataPipeline(QStringLiteral("Clients"));
            text->SetDataField(QStringLiteral("Company Name"));
            // The pitch of 18000 by 6000 leaves a gap of 1000 between neighbours. The last column
            // ends at 179000 and the last row at 179000, inside the band height of 180000.
            text->SetBounds(column * 18000, row * 6000, 17000, 5000);
            detail.Add(std::move(text));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object exists, because Qt chooses its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vrep::Report report;
    BuildLayout(report);

    // The designer is local to the work, so each run pays for construction, showing, the pending
    // events and destruction.
    const double open = Median([&report] {
        vrep::ReportDesigner designer(report, {});
        designer.show();
        QApplication::processEvents();
    });

    vrep::ReportDesigner designer(report, {});
    designer.show();
    QApplication::processEvents();
    vrep::DesignerCanvas& canvas = *designer.Canvas();
    const vrep::Band& detail = *report.FindBand(vrep::BandKind::Detail);
    for (int index = 0; index < Selected; ++index)
        designer.Select(detail.Components()[std::size_t(index)].get(), index > 0);
    const vrep::Component& first = *detail.Components().front();
    // The grab point lies 1000 report units inside the first component. The horizontal sum
    // includes the left margin, while BandTop is already in pixels and is added after the
    // conversion.
    const QPoint grab(canvas.ToPixels(report.PrinterSetup().marginLeft + first.Left() + 1000),
                      canvas.BandTop(detail) + canvas.ToPixels(first.Top() + 1000));
    QMouseEvent press(QEvent::MouseButtonPress, grab, canvas.mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent returns after the canvas has handled the press, so the moves below find the drag
    // already begun.
    QApplication::sendEvent(&canvas, &press);
    QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    // Counts on across the runs, so that every move goes to a new place: step 55, for example,
    // gives an offset of 55 by 5 pixels.
    int step = 0;
    const double drag = Median([&] {
                            for (int move = 0; move < 10; ++move) {
                                ++step;
                                const QPoint to = grab + QPoint(step % 200, step % 50);
                                // A move has no button of its own, so the changed button is
                                // NoButton while the held buttons still include the left one.
                                QMouseEvent moved(QEvent::MouseMove, to, canvas.mapToGlobal(to), Qt::NoButton,
                                                  Qt::LeftButton, Qt::NoModifier);
                                QApplication::sendEvent(&canvas, &moved);
                                // Rendering paints at once, so each move costs one whole paint;
                                // updates left to the event loop could be merged into one. The ten
                                // moves of a run are divided out after the median.
                                canvas.render(&frame);
                            }
                        }) /
                        10;
    std::printf("open a layout of %d components: %.1f ms\n", Rows * Columns, open);
    std::printf("repaint while dragging %d selected: %.2f ms\n", Selected, drag);
    return 0;
}
