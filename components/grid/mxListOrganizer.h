#pragma once

class QWidget;
class moxBaseGrid;
class moxIndexSelector;
class moxOrganizerPanel;
class moxTable;
class moxTableSearcher;

// The organizer panel under a list window's grid: "Order List" chooses the list's order among its
// table's indexes, "Search For" jumps to the first row starting with the typed text. Made before
// the table opens, so that both controls hear its opening; the form calls Loaded() on them with
// its other controls. The selector's choice is saved by the form settings as
// "moxIndexSelector1.ItemIndex".
struct moxListOrganizer {
    moxOrganizerPanel* Panel = nullptr;
    moxIndexSelector* OrderList = nullptr;
    moxTableSearcher* SearchFor = nullptr;

    void Loaded();
};

moxListOrganizer MakeListOrganizer(QWidget* form, moxTable& table, moxBaseGrid& grid);

// A list window's layout: its toolbar along the top, the grid taking the rest, the organizer panel
// along the bottom.
void LayOutListWindow(QWidget& form, QWidget& toolBar, QWidget& grid, const moxListOrganizer& organizer);
