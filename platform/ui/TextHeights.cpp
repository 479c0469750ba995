#include "platform/ui/TextHeights.h"

#include <QFontMetrics>
#include <QRect>

#include <algorithm>

namespace vui {

namespace {

// Enough for the rows of every grid on screen many times over; past it the cache starts again.
constexpr qsizetype MostHeights = 20000;

} // namespace

int TextHeights::Height(const QFont& font, int width, int flags, const QString& text)
{
    width = std::max(1, width);
    Key key{font.key(), width, flags, text};
    const auto found = m_heights.constFind(key);
    if (found != m_heights.constEnd())
        return *found;
    ++m_measured;
    const int height = QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), flags, text).height();
    if (m_heights.size() >= MostHeights)
        m_heights.clear();
    m_heights.insert(std::move(key), height);
    return height;
}

TextHeights& TextHeights::Shared()
{
    static TextHeights heights;
    return heights;
}

} // namespace vui
