#pragma once

#include <QObject>

#include <functional>

namespace vui {

// A timer on the event loop. It runs while Enabled and Interval > 0 (so an interval of 0 never
// fires); each change of either starts the interval again. Defaults: enabled, 1000 ms, repeating.
// A single-shot timer disables itself just before OnTimer runs, so the handler may enable it again.
class Timer final : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    int Interval() const { return m_interval; }
    // Throws std::out_of_range for a negative interval.
    void SetInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool SingleShot() const { return m_singleShot; }
    void SetSingleShot(bool singleShot);
    // True while a tick is scheduled.
    bool Running() const { return m_timerId != 0; }

    // Runs on every tick. Do not delete the timer inside it (deleteLater is fine).
    std::function<void()> OnTimer;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Restart();

    int m_interval = 1000;
    bool m_enabled = true;
    bool m_singleShot = false;
    int m_timerId = 0;
};

} // namespace vui
