/*
 * Builds a list window's order selector and search box, wires both to one table and grid, and
 * stacks their panel under the grid.
 */
#include "components/grid/mxListOrganizer.h"

#include "components/editors/mxLabels.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"

#include <QVBoxLayout>

void moxListOrganizer::Loaded()
{
    OrderList->Loaded();
    SearchFor->Loaded();
}

moxListOrganizer MakeListOrganizer(QWidget* form, moxTable& table, moxBaseGrid& grid)
{
    // The struct holds plain pointers and the widgets belong to their Qt parents, so it can be
    // copied or dropped without affecting them.
    moxListOrganizer organizer;
    organizer.Panel = new moxOrganizerPanel(form);

    organizer.OrderList = new moxIndexSelector(organizer.Panel);
    organizer.OrderList->setObjectName(QStringLiteral("moxIndexSelector1"));
    organizer.OrderList->setGeometry(8, 17, 190, 22);
    organizer.OrderList->SetEsLabelVisible(true);
    organizer.OrderList->SetEsLabelCaption(QStringLiteral("Order List"));

    organizer.SearchFor = new moxTableSearcher(organizer.Panel);
    organizer.SearchFor->setObjectName(QStringLiteral("moxTableSearcher1"));
    organizer.SearchFor->setGeometry(210, 17, 240, 22);
    organizer.SearchFor->SetEsLabelVisible(true);
    organizer.SearchFor->SetEsLabelCaption(QStringLiteral("Search For"));

    // Both controls are bound to the table and the grid; the selector alone also knows the other
    // control, which it resets when the order changes.
    organizer.OrderList->SetDataTable(&table);
    organizer.OrderList->SetLinkedGrid(&grid);
    organizer.OrderList->SetLinkedSearcher(organizer.SearchFor);
    organizer.SearchFor->SetDataTable(&table);
    organizer.SearchFor->SetLinkedGrid(&grid);
    return organizer;
}

void LayOutListWindow(QWidget& form, QWidget& toolBar, QWidget& grid, const moxListOrganizer& organizer)
{
    // Built on the form, the layout installs itself and takes over the placing of the three
    // widgets; a form that already has a layout would keep the old one.
    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&toolBar);
    layout->addWidget(&grid, 1);
    layout->addWidget(organizer.Panel);
}
