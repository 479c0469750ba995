/*
 * Paints a two-colour gradient as a row of solid bands and keeps track of which backdrop is the
 * main one. Each paint works the bands out again from the direction, the colours and the current
 * size, so the setters only store a value and ask for a repaint. The main backdrop is a pointer
 * shared by all instances, which SetTag and the destructor keep up to date.
 */
#include "installers/kit/dialogs/cmp_Backdrop.h"

#include <QPainter>

#include <cstdlib>

namespace vkit {

namespace {

TBackdrop* g_mainBackdrop = nullptr;

} // namespace

// Works on absolute values and puts the sign back last, so halves round away from zero on both
// sides: MulDiv(-5, 1, 2) is -((5 + 1) / 2) = -3. A zero divisor gives -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const long long rounded = (product >= 0) == (c > 0) ? (std::llabs(product) + half) / std::llabs(c)
                                                        : -((std::llabs(product) + half) / std::llabs(c));
    return static_cast<int>(rounded);
}

std::vector<TBackdropBand> BackdropBands(TDirection direction, const QColor& start, const QColor& end,
                                         const QSize& size)
{
    struct Plan {
        bool fromStart;
        bool mirrored;
        bool acrossHeight;
    };
    Plan plan{true, false, true};
    switch (direction) {
    case TDirection::bdUp: plan = {true, false, true}; break;
    case TDirection::bdDown: plan = {false, false, true}; break;
    case TDirection::bdLeft: plan = {true, false, false}; break;
    case TDirection::bdRight: plan = {false, false, false}; break;
    case TDirection::bdHorzIn: plan = {false, true, true}; break;
    case TDirection::bdHorzOut: plan = {true, true, true}; break;
    case TDirection::bdVertIn: plan = {true, true, false}; break;
    case TDirection::bdVertOut: plan = {false, true, false}; break;
    }
    const QColor from = plan.fromStart ? start : end;
    const QColor to = plan.fromStart ? end : start;
    // A mirrored gradient paints two bands a step, so 128 steps fill the same 256 bands. With
    // bdHorzIn the end colour lies at the top and bottom edges and the start colour in the middle.
    const int steps = plan.mirrored ? 127 : 255;
    const int length = plan.acrossHeight ? size.height() : size.width();
    const auto band = [&](int n, const QColor& color) {
        // Each band ends where the next begins, so rounding leaves no gaps: at length 600 the
        // first three cover 0-2, 2-4 and 4-7, and the last ends at 600. Below 256 some bands are
        // empty.
        const int first = n * length / 256;
        const int last = (n + 1) * length / 256;
        const QRect rect = plan.acrossHeight ? QRect(0, first, size.width(), last - first)
                                             : QRect(first, 0, last - first, size.height());
        return TBackdropBand{rect, color};
    };
    std::vector<TBackdropBand> bands;
    for (int n = 0; n <= steps; ++n) {
        const QColor color(from.red() + MulDiv(n, to.red() - from.red(), steps),
                           from.green() + MulDiv(n, to.green() - from.green(), steps),
                           from.blue() + MulDiv(n, to.blue() - from.blue(), steps));
        bands.push_back(band(n, color));
        if (plan.mirrored)
            bands.push_back(band(255 - n, color));
    }
    return bands;
}

TBackdrop::TBackdrop(QWidget* parent) : QWidget(parent)
{
    // The bands cover the whole widget, so Qt need not clear the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TBackdrop::~TBackdrop()
{
    // Without this, MainBackdrop would go on returning a destroyed widget.
    if (g_mainBackdrop == this)
        g_mainBackdrop = nullptr;
}

void TBackdrop::SetDirection(TDirection direction)
{
    m_direction = direction;
    update();
}

void TBackdrop::SetStartColor(const QColor& color)
{
    m_start = color;
    update();
}

void TBackdrop::SetEndColor(const QColor& color)
{
    m_end = color;
    update();
}

void TBackdrop::SetTag(int tag)
{
    if (tag == -1) {
        // Only one backdrop may hold -1, so the previous main one drops to 0. Giving the main
        // backdrop another tag leaves none.
        if (g_mainBackdrop && g_mainBackdrop != this)
            g_mainBackdrop->m_tag = 0;
        g_mainBackdrop = this;
    } else if (g_mainBackdrop == this) {
        g_mainBackdrop = nullptr;
    }
    m_tag = tag;
}

void TBackdrop::Assign(const TBackdrop& other)
{
    // The tag is not copied, so the main backdrop stays the same.
    m_direction = other.m_direction;
    m_end = other.m_end;
    m_start = other.m_start;
    update();
}

TBackdrop* TBackdrop::MainBackdrop()
{
    return g_mainBackdrop;
}

void TBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const TBackdropBand& band : BackdropBands(m_direction, m_start, m_end, size()))
        painter.fillRect(band.Rect, band.Color);
}

} // namespace vkit
