/*
 * Links an order selector and a searcher to the rooms table and carries their results over to the
 * room-book grid. A change of order calls readRooms, which has to refill the grid, since a found
 * record is turned into a row by its number alone. MakeRoomBookOrganizer creates and wires the
 * controls, AddRoomBookOrganizer lays them out, and Loaded passes the call on to both.
 */
#include "rooms/windows/RoomBookOrganizer.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "rooms/windows/velRoomBookGrid.h"

#include <QBoxLayout>
#include <QLabel>

void RoomBookOrganizer::Loaded()
{
    OrderList->Loaded();
    SearchFor->Loaded();
}

RoomBookOrganizer MakeRoomBookOrganizer(QWidget* form, moxTable& rooms, TRoomBookGrid& grid,
                                        std::function<void()> readRooms)
{
    // The struct holds plain pointers and may be copied freely; the form owns the controls.
    RoomBookOrganizer organizer;
    organizer.OrderList = new moxIndexSelector(form);
    organizer.OrderList->setObjectName(QStringLiteral("moxIndexSelector1"));
    organizer.SearchFor = new moxTableSearcher(form);
    organizer.SearchFor->setObjectName(QStringLiteral("moxTableSearcher1"));
    organizer.OrderList->SetDataTable(&rooms);
    organizer.OrderList->SetLinkedSearcher(organizer.SearchFor);
    organizer.SearchFor->SetDataTable(&rooms);
    organizer.OrderList->OnAfterChange = [readRooms = std::move(readRooms)](QObject*) { readRooms(); };
    // The rows are the rooms in the table's order, so a record number is a row.
    organizer.SearchFor->OnFound = [&grid](int recNo) {
        // Records count from 1 and rows from 0, so record 3 is row 2. A number beyond the rooms
        // the grid holds is ignored. The grid is captured by reference and must outlive the
        // searcher.
        if (recNo >= 1 && recNo <= grid.Rooms().size())
            grid.SetActiveCell(recNo - 1, grid.ActiveCol());
    };
    return organizer;
}

void AddRoomBookOrganizer(QWidget* form, QBoxLayout& controls, const RoomBookOrganizer& organizer)
{
    const auto labelled = [&](const QString& caption, QWidget* editor) {
        auto* label = new QLabel(caption, form);
        label->setBuddy(editor);
        controls.addWidget(label);
        controls.addWidget(editor);
    };
    // The index names are known only once the table is open; the longest is never cut.
    organizer.OrderList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    organizer.SearchFor->setMinimumWidth(120);
    labelled(QStringLiteral("&Order List"), organizer.OrderList);
    controls.addSpacing(8);
    labelled(QStringLiteral("&Search For"), organizer.SearchFor);
}
