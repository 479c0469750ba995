#pragma once

#include <functional>

class QBoxLayout;
class QWidget;
class moxIndexSelector;
class moxTable;
class moxTableSearcher;
class TRoomBookGrid;

// "Order List" and "Search For" over the rooms of a room-book grid, which is not bound to the
// table: a new order has the window read its rooms again, a room found becomes the active row.
// Made before the table opens, so that both controls hear its opening.
struct RoomBookOrganizer {
    moxIndexSelector* OrderList = nullptr;
    moxTableSearcher* SearchFor = nullptr;
    void Loaded();
};

RoomBookOrganizer MakeRoomBookOrganizer(QWidget* form, moxTable& rooms, TRoomBookGrid& grid,
                                        std::function<void()> readRooms);
// Both controls with their captions, at the end of the row of controls.
void AddRoomBookOrganizer(QWidget* form, QBoxLayout& controls, const RoomBookOrganizer& organizer);
