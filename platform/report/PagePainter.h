#pragma once

#include "platform/report/PageModel.h"

#include <QImage>

class QPainter;

namespace vrep {

// Draws a page's commands on a painter whose device has dpi dots per inch (the painter's
// coordinates are the device's, the page's top-left at its origin).
void PaintPage(QPainter& painter, const Page& page, double dpi);
// The page as a white image at dpi.
QImage RenderPage(const Page& page, double dpi);

} // namespace vrep
