#pragma once

#include "platform/ui/Form.h"
#include "rooms/engine/RoomBookRebuild.h"

class QCalendarWidget;
class QLabel;
class QProgressBar;
class QPushButton;
class moxToolBar;

// "Re-Build Room Book": the maintenance window that rebuilds the minute vectors from the bookings
// on file, for the sole user of the database. While it works the control panel stays disabled,
// Stop ends the run between steps and closing asks first.
class TReBuildRoomBookForm final : public vui::Form, private vrooms::RebuildProgress {
    Q_OBJECT
public:
    static constexpr char InterruptQuestion[] =
        "Do you really want to interrupt this process? \n(If you do, you will have to re-start it and run it to "
        "completion before you can use the room book.)";

    explicit TReBuildRoomBookForm(QWidget* parent = nullptr);
    ~TReBuildRoomBookForm() override;

    bool Busy() const { return m_busy; }
    // "START WORK".
    void StartWork();
    // Ends a run at its next step.
    void RequestStop() { m_stopRequested = true; }

    moxToolBar* ToolBar = nullptr;
    QLabel* moxLabel1 = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QCalendarWidget* Progress = nullptr;
    QProgressBar* pBar = nullptr;
    QLabel* lStatus = nullptr;

private:
    void ToolBarClose();
    void Reset();

    void Phase(const QString& status, int steps) override;
    void Step() override;
    void ShowDate(vbase::TDateTime date) override;
    bool StopRequested() override;

    bool m_busy = false;
    bool m_stopRequested = false;
    bool m_closeWhenStopped = false;
};
