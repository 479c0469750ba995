#pragma once

#include "rooms/windows/velRoomBookGrid.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <utility>
#include <vector>

namespace vtest {

// The middle of a room's row (counted from the top row shown) at x.
inline QPoint RowPoint(int row, int x)
{
    return {x, TRoomBookGrid::HeadingHeight + row * TRoomBookGrid::RowHeight + TRoomBookGrid::RowHeight / 2};
}

// The runs of pixels in the colour along the middle of the row in day column col, as the grid
// paints itself: the grid's x of the first and the last pixel of each run.
inline std::vector<std::pair<int, int>> PaintedRuns(TRoomBookGrid& grid, int row, int col, const QColor& colour)
{
    const QImage image = grid.grab().toImage();
    const int left = TRoomBookGrid::RoomColumnWidth + (col - grid.LeftCol()) * grid.DayWidth();
    const int y = RowPoint(row, 0).y();
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int x = left; x < left + grid.DayWidth(); ++x) {
        const bool painted = image.pixelColor(x, y) == colour;
        if (painted && !inRun)
            runs.emplace_back(x, x);
        if (painted)
            runs.back().second = x;
        inRun = painted;
    }
    return runs;
}

} // namespace vtest
