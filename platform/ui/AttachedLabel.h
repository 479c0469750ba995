#pragma once

#include <QLabel>
#include <QPointer>

namespace vui {

// A caption kept beside a control: its left edge at the control's left plus OffsetX, its bottom edge
// at the control's top plus OffsetY (both 0: directly above), as wide as the control, shown while the
// control is. It lives on the control's parent and goes away with the control.
class AttachedLabel final : public QLabel {
    Q_OBJECT
public:
    AttachedLabel(QWidget& control, const QString& caption);
    ~AttachedLabel() override;

    QWidget* Control() const { return m_control; }
    int OffsetX() const { return m_offsetX; }
    int OffsetY() const { return m_offsetY; }
    void SetOffsets(int offsetX, int offsetY);
    // Places the label again from the control's bounds (done by itself on every move and resize).
    void Reposition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_control;
    int m_offsetX = 0;
    int m_offsetY = 0;
};

} // namespace vui
