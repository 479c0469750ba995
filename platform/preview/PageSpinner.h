#pragma once

#include <QWidget>

class QToolButton;

namespace vrep {

class PageViewer;

// The four-way spinner of a page viewer: up and down zoom in and out by 20 percent (never past
// 204 or below 16 percent), left and right go to the prior and next page. The keys of the window
// it sits on do the same: Page Up and Page Down, Ctrl++ and Ctrl+-.
class PageSpinner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ZoomStep = 20;
    static constexpr int LastZoomInFrom = 184;
    static constexpr int LastZoomOutAbove = 35;

    explicit PageSpinner(PageViewer& viewer, QWidget* parent = nullptr);

    void ZoomIn();
    void ZoomOut();
    void PriorPage();
    void NextPage();

    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;
    QToolButton* btnLeft = nullptr;
    QToolButton* btnRight = nullptr;

private:
    QToolButton* AddButton(Qt::ArrowType arrow, const QString& tip, const QList<QKeySequence>& keys,
                           void (PageSpinner::*step)());

    PageViewer& m_viewer;
};

} // namespace vrep
