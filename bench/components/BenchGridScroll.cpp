#include "tests/components/mxBaseGridFixture.h"

#include <QElapsedTimer>

#include <cstdio>

namespace mxgridtest {
namespace {

class GridScrollBench : public GridTest {};

// Paging down 20 rows a step through a 100,000-row table, as the tests do for a stretch of it.
TEST_F(GridScrollBench, PagingDownAHundredThousandRows)
{
    AddRows(100000);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    DeliverPosted();
    QElapsedTimer timer;
    timer.start();
    int painted = 0;
    int pages = 0;
    for (int top = 1; top < 100000 && pages < 2000; top += 20, ++pages) {
        grid.SetTopRow(top);
        Paint();
        painted += int(m_cell->drawn.size());
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    ASSERT_GT(painted, 0);
    std::printf("grid scrolling: %d pages, %d rows painted in %.0f ms (%.0f rows/s, %.2f ms a page)\n", pages, painted,
                ms, painted * 1000.0 / ms, ms / pages);
}

} // namespace
} // namespace mxgridtest
