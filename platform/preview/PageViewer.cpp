/*
 * Draws the current page of its document as a pixmap on a label inside the scroll area. The
 * setters change the page, mode or percent and then call Refresh, which works out the scale,
 * renders the page and emits StatusChanged. Refresh also writes the percent it arrived at back to
 * m_percent, so the status text and later zoom steps start from what is shown.
 */
#include "platform/preview/PageViewer.h"

#include "platform/report/PagePainter.h"
#include "platform/report/Units.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace vrep {

namespace {

constexpr double ScreenDpi = 96.0;
constexpr int MinPercent = 10;
constexpr int MaxPercent = 400;
constexpr int Border = 8;

} // namespace

PageViewer::PageViewer(QWidget* parent) : QScrollArea(parent), m_canvas(new QLabel)
{
    m_canvas->setAlignment(Qt::AlignCenter);
    m_canvas->setBackgroundRole(QPalette::Dark);
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(m_canvas);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
}

void PageViewer::SetDocument(Document document)
{
    m_document = std::move(document);
    m_page = m_document.pages.empty() ? 0 : 1;
    Refresh();
}

void PageViewer::GotoPage(int page)
{
    // std::clamp needs a low bound no higher than the high one, and without pages the range would
    // be 1 to 0.
    if (PageCount() == 0)
        return;
    const int clamped = std::clamp(page, 1, PageCount());
    if (clamped == m_page)
        return;
    m_page = clamped;
    Refresh();
    verticalScrollBar()->setValue(0);
}

void PageViewer::SetZoomMode(ZoomMode mode)
{
    m_mode = mode;
    Refresh();
}

void PageViewer::SetZoomPercent(int percent)
{
    m_mode = ZoomMode::Percent;
    m_percent = std::clamp(percent, MinPercent, MaxPercent);
    Refresh();
}

QString PageViewer::StatusText() const
{
    if (m_page == 0)
        return tr("No pages");
    return tr("Page %1 of %2  (%3%)").arg(m_page).arg(PageCount()).arg(m_percent);
}

void PageViewer::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A fixed percent does not depend on the viewport, so only the fitting modes render again.
    if (m_mode != ZoomMode::Percent)
        Refresh();
}

void PageViewer::Refresh()
{
    if (m_page == 0) {
        m_canvas->clear();
        m_canvas->resize(viewport()->size());
        emit StatusChanged(StatusText());
        return;
    }
    const Page& page = m_document.pages[static_cast<size_t>(m_page - 1)];
    const double pageWidth = UnitsToDots(page.width, ScreenDpi);
    const double pageHeight = UnitsToDots(page.height, ScreenDpi);
    const QSize room = viewport()->size() - QSize(2 * Border, 2 * Border);
    double scale = m_percent / 100.0;
    // Page width leaves room for the vertical scroll bar even while it is hidden, so the page
    // still fits across once the bar appears. A page 794 dots wide in a viewport of 1000 with a
    // bar of 14 gives (984 - 14) / 794, about 122 percent.
    if (m_mode == ZoomMode::WholePage)
        scale = std::min(room.width() / pageWidth, room.height() / pageHeight);
    else if (m_mode == ZoomMode::PageWidth)
        scale = (room.width() - verticalScrollBar()->sizeHint().width()) / pageWidth;
    // A viewport smaller than the borders gives a scale of zero or less, which ends up at 10
    // percent.
    scale = std::clamp(scale, MinPercent / 100.0, MaxPercent / 100.0);
    m_percent = static_cast<int>(std::lround(scale * 100));
    // Rendered in physical pixels to stay sharp: at 100 percent and a device ratio of 2 that is
    // 192 dpi, and the label's size is divided by the ratio again below.
    const QImage image = RenderPage(page, ScreenDpi * scale * devicePixelRatioF());
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    m_canvas->setPixmap(pixmap);
    const QSize shown = (QSizeF(pixmap.size()) / devicePixelRatioF()).toSize() + QSize(2 * Border, 2 * Border);
    m_canvas->resize(shown.expandedTo(viewport()->size()));
    emit StatusChanged(StatusText());
}

} // namespace vrep

#include "moc_PageViewer.cpp"
