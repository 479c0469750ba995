#pragma once

#include "core/engine/NamedLocks.h"
#include "platform/ui/Form.h"

#include <QString>

#include <memory>
#include <vector>

class QFrame;
class QHideEvent;
class QLabel;
class QPushButton;
class TAnimatedBitmap;

// The "Wait for lock release" window: what the program waits for, who holds it, a busy animation
// and the "Stop Waiting" button. It stays on top and has no close button: stopping is the way out.
class TSpinLockMsg final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int AnimationInterval = 200;

    explicit TSpinLockMsg(QWidget* parent = nullptr);
    ~TSpinLockMsg() override;

    // Shown in msgText whenever the window is shown.
    QString WaitText;
    // Cleared when the window is shown.
    bool StopRequested = false;
    bool Animating() const { return m_animating; }

    void SetUserText(const QString& text);
    void SetAnimating(bool on);

    QFrame* pnlMessage = nullptr;
    QLabel* msgText = nullptr;
    QLabel* usrText = nullptr;
    QFrame* pnlButtons = nullptr;
    QPushButton* btnStop = nullptr;
    TAnimatedBitmap* Animation = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void btnStopClick();

    bool m_animating = false;
};

// The program's own wait: the real window, window messages handled between tries and during the
// pause, which is slept in short steps so that "Stop Waiting" is seen at once. While a wait handles
// window messages the user may start another one (open an order from another window); the waits
// nest, each with its own window, the latest answering.
class TSpinLockWait final : public TLockWaiter {
public:
    TSpinLockWait();
    ~TSpinLockWait() override;

    void ProcessMessages() override;
    void ShowWaitWindow(const QString& waitText, const QString& userText) override;
    bool StopRequested() override;
    void Pause() override;
    void CloseWaitWindow() override;

    // The window of the latest wait; nullptr while none is shown.
    TSpinLockMsg* Window() const { return m_windows.empty() ? nullptr : m_windows.back().get(); }

private:
    std::vector<std::unique_ptr<TSpinLockMsg>> m_windows;
};
