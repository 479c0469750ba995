#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace vkit {

enum class TDirection { bdUp, bdDown, bdLeft, bdRight, bdHorzIn, bdHorzOut, bdVertIn, bdVertOut };

// One band of a backdrop's gradient.
struct TBackdropBand {
    QRect Rect;
    QColor Color;
};
// The bands a backdrop of that size paints, in painting order: 256 along its height or width (a
// mirrored direction fills both ends of each colour step, from the edges to the middle).
std::vector<TBackdropBand> BackdropBands(TDirection direction, const QColor& start, const QColor& end,
                                         const QSize& size);

// The full-screen gradient behind an install program's pages. The one whose Tag is -1 is the main
// backdrop.
class TBackdrop : public QWidget {
public:
    explicit TBackdrop(QWidget* parent = nullptr);
    ~TBackdrop() override;

    TDirection Direction() const { return m_direction; }
    void SetDirection(TDirection direction);
    QColor StartColor() const { return m_start; }
    void SetStartColor(const QColor& color);
    QColor EndColor() const { return m_end; }
    void SetEndColor(const QColor& color);
    int Tag() const { return m_tag; }
    void SetTag(int tag);
    void Assign(const TBackdrop& other);

    static TBackdrop* MainBackdrop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDirection m_direction = TDirection::bdUp;
    QColor m_start{0, 0, 255};
    QColor m_end{0, 0, 0};
    int m_tag = 0;
};

// Windows' MulDiv: a × b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c);

} // namespace vkit
