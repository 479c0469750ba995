/*
 * Shows one frame of a picture strip and steps through the frames by timer. StepFrame only moves
 * m_activePicture and repaints; paintEvent then has ChooseFrame bring the index into range and
 * work out the source rectangle, which is stretched over the widget.
 */
#include "components/editors/mxAnimatedBitmap.h"

#include <QPainter>
#include <algorithm>

TAnimatedBitmap::TAnimatedBitmap(QWidget* parent) : QWidget(parent)
{
    resize(30, 30);
    m_timer.SetEnabled(false);
    m_timer.OnTimer = [this] { StepFrame(); };
}

TAnimatedBitmap::~TAnimatedBitmap() = default;

void TAnimatedBitmap::SetBitmap(const QPixmap& bitmap)
{
    m_bitmap = bitmap;
    // A null strip paints nothing, so Qt must still erase the background then.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_bitmap.isNull() && m_bitmap.size() == size());
    update();
}

void TAnimatedBitmap::SetActivePicture(quint16 index)
{
    m_activePicture = index;
    repaint();
}

void TAnimatedBitmap::SetColumns(quint16 count)
{
    count = std::max<quint16>(count, 1);
    if (count == m_columns)
        return;
    m_columns = count;
    update();
}

void TAnimatedBitmap::SetRows(quint16 count)
{
    count = std::max<quint16>(count, 1);
    if (count == m_rows)
        return;
    m_rows = count;
    update();
}

void TAnimatedBitmap::SetInterval(quint16 milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    if (m_interval > 0) {
        m_timer.SetInterval(m_interval);
        m_timer.SetEnabled(true);
    } else {
        m_timer.SetEnabled(false);
    }
}

void TAnimatedBitmap::StepFrame()
{
    // Forwards, the index may run one past the last frame; ChooseFrame turns it back to 0 when
    // painting. Backwards, 0 has to wrap here because the index is unsigned.
    if (!m_reversePlay)
        ++m_activePicture;
    else if (m_activePicture == 0)
        m_activePicture = static_cast<quint16>(std::min(FrameCount() - 1, 0xFFFF));
    else
        --m_activePicture;
    repaint();
}

void TAnimatedBitmap::ChooseFrame()
{
    int index = m_activePicture;
    if (!m_reversePlay) {
        if (index >= FrameCount())
            m_activePicture = 0;
        index = m_activePicture;
    } else {
        // Only the drawn frame is limited, not m_activePicture: with 6 frames, index 9 shows frame
        // 5 until the steps have counted down below it.
        index = std::min(index, FrameCount() - 1);
    }
    // Whole-number division leaves spare pixels unused: 100 pixels in 3 columns give frames of 33.
    // Index 4 is then column 1, row 1, starting at x = 33.
    const int frameWidth = m_bitmap.width() / m_columns;
    const int frameHeight = m_bitmap.height() / m_rows;
    m_source = QRect(index % m_columns * frameWidth, index / m_columns * frameHeight, frameWidth, frameHeight);
}

void TAnimatedBitmap::paintEvent(QPaintEvent*)
{
    if (m_bitmap.isNull())
        return;
    ChooseFrame();
    // A strip narrower than its columns has nothing to show (the painter would take the whole strip).
    if (m_source.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(rect(), m_bitmap, m_source);
}

#include "moc_mxAnimatedBitmap.cpp"
