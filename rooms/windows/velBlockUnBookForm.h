#pragma once

#include "platform/ui/Form.h"
#include "rooms/engine/BlockFreeing.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class moxDateEdit;
class moxIntIdEdit;
class moxLookUpCombo;
class moxTable;
class moxTimeEdit;
class moxToolBar;

// "Block Free Booked Space": voids every booking of one client in one room over a date range, on
// the ticked weekdays, whose span lies inside the time window, with their orders and quotes.
// Modal; needs "Room Book" level 3 to free.
class TBlockUnBookForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int RequiredMessage = 5;
    static constexpr int DateOrderMessage = 36;

    explicit TBlockUnBookForm(QWidget* parent = nullptr);
    ~TBlockUnBookForm() override;

    // The void reason is asked through this provider (the void-reason dialog unless replaced).
    void SetVoidReasons(vrooms::VoidReasonProvider* reasons) { m_reasons = reasons; }
    vrooms::BlockFreeing Request() const;
    // "Free (Void) Bookings"; the bookings left because another user holds them are named.
    void DoWork();

    moxToolBar* ToolBar = nullptr;
    moxTable* Rooms = nullptr;
    moxTable* Clients = nullptr;
    QComboBox* Room = nullptr;
    moxDateEdit* startDate = nullptr;
    moxTimeEdit* startTime = nullptr;
    QLabel* startLabel = nullptr;
    QLabel* sTimeLabel = nullptr;
    moxDateEdit* endDate = nullptr;
    moxTimeEdit* endTime = nullptr;
    QLabel* endLabel = nullptr;
    QLabel* eTimeLabel = nullptr;
    std::array<QCheckBox*, 7> Weekdays{};
    moxLookUpCombo* Client = nullptr;
    moxIntIdEdit* ClientNo = nullptr;
    QPushButton* btnDoWork = nullptr;

private:
    void FormShow();
    void Validate();
    void UpdateDoWork();

    vrooms::VoidReasonProvider* m_reasons = nullptr;
    bool m_shown = false;
};
