#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

namespace vui {

// Watches a widget (a grid's viewport): a left press followed by a move of the platform's drag
// distance starts a drag from the press point. The move that starts it is consumed.
class DragStarter final : public QObject {
public:
    using Start = std::function<void(const QPoint& press)>;

    DragStarter(QWidget& watched, Start start);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Start m_start;
    QPoint m_press;
    bool m_armed = false;
};

} // namespace vui
