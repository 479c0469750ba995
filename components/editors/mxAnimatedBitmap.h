#pragma once

#include "platform/ui/Timer.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

// Plays an animation from one picture strip cut into Rows x Columns equal frames, numbered row by
// row from the top-left one: every Interval milliseconds the next frame (or, with ReversePlay, the
// previous one) is stretched over the whole control. An Interval of 0 stops it on its frame.
class TAnimatedBitmap final : public QWidget {
    Q_OBJECT
public:
    explicit TAnimatedBitmap(QWidget* parent = nullptr);
    ~TAnimatedBitmap() override;

    const QPixmap& Bitmap() const { return m_bitmap; }
    // Copies the strip; a strip exactly the control's size makes the control opaque.
    void SetBitmap(const QPixmap& bitmap);

    // Forwards, an index past the last frame goes back to 0 when the frame is drawn; backwards it
    // shows the last frame.
    quint16 ActivePicture() const { return m_activePicture; }
    // Paints at once.
    void SetActivePicture(quint16 index);
    quint16 Columns() const { return m_columns; }
    // 0 counts as 1: there would be no frame to show.
    void SetColumns(quint16 count);
    quint16 Rows() const { return m_rows; }
    void SetRows(quint16 count);
    quint16 Interval() const { return m_interval; }
    void SetInterval(quint16 milliseconds);
    bool ReversePlay() const { return m_reversePlay; }
    void SetReversePlay(bool reverse) { m_reversePlay = reverse; }

    // The part of the strip drawn last; empty before anything was drawn.
    QRect SourceRect() const { return m_source; }
    // Its OnTimer steps the frame.
    const vui::Timer& FrameTimer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void StepFrame();
    void ChooseFrame();
    int FrameCount() const { return m_columns * m_rows; }

    vui::Timer m_timer;
    QPixmap m_bitmap;
    quint16 m_activePicture = 0;
    quint16 m_columns = 1;
    quint16 m_interval = 0;
    bool m_reversePlay = false;
    quint16 m_rows = 1;
    QRect m_source;
};
