#pragma once

#include "platform/ui/Form.h"

#include <functional>

class QDrag;
class moxBaseGrid;
class moxTable;

// What a drag from the room picker carries; the room is the picker's SelectedRoom.
inline constexpr char RoomPickerMimeType[] = "application/x-velmora-room-picker";

// "Room Picker": the rooms of the room book, dragged onto the room editor's also-books grid. A
// single instance, shown without activation.
class TRoomPicker final : public vui::Form {
    Q_OBJECT
public:
    explicit TRoomPicker(QWidget* parent = nullptr);
    ~TRoomPicker() override;

    void ShowInactive();
    // The room table on the grid's active data row; nullptr without one.
    moxTable* SelectedRoom();

    moxTable* Rooms = nullptr;
    moxBaseGrid* grdRooms = nullptr;
    // Runs a started drag in place of QDrag::exec (tests).
    std::function<void(QDrag& drag)> RunDrag;

private:
    void StartDrag(const QPoint& press);
};

TRoomPicker& RoomPicker();
TRoomPicker* ExistingRoomPicker();
void FreeRoomPicker();
