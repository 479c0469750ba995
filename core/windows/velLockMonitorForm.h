#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QSpinBox;
class moxBaseGrid;
class moxColumnHeadings;
class moxEditCell;
class moxTable;
namespace vui {
class Timer;
}

// The "Lock Monitor" window: who holds which named lock, and how many users are connected,
// refreshed every few seconds. It frees itself when closed, so that a guarded pointer kept by
// the control panel empties and the next use makes a new one.
class TLockMonitor final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int DefaultSeconds = 5;

    // On the lock table of the program's central data module, which must outlive the window.
    explicit TLockMonitor(QWidget* parent = nullptr);
    ~TLockMonitor() override;

    moxTable* Semaphors = nullptr;
    moxBaseGrid* SemaphorGrid = nullptr;
    moxColumnHeadings* SemaphorHeadings = nullptr;
    moxEditCell* mgcOwner = nullptr;
    moxEditCell* mgcLock = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QLabel* lblUpdateEvery = nullptr;
    QSpinBox* LoggedUsers = nullptr;
    QLabel* lblLoggedUsers = nullptr;
    vui::Timer* Timer1 = nullptr;

    void Timer1Timer();
    void UpDown1Click();

private:
    void FormCreate();
    void FormClose(vui::CloseAction& action);
};
