/*
 * Shows the code list of facilities in a grid under a toolbar. The constructor binds the grid to
 * the main database's list, so that database has to be there first, and hooks FormShow to the show
 * event. FormShow then sets the editing rights and rebuilds the grid.
 */
#include "rooms/velFacilityList.h"

#include "components/grid/mxCodeListGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/velCodeLists.h"
#include "core/velGeneralSupport.h"
#include "core/velMainDatabase.h"
#include "core/velUserRights.h"
#include "rooms/velRoomConfiguration.h"

#include <QVBoxLayout>

TFacilityListForm::TFacilityListForm(QWidget* parent) : vui::Form(parent)
{
    using T = moxToolBarButtonTypes;
    setWindowTitle(QStringLiteral("List Of Facilities"));
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});
    grdFacilities = new moxCodeListGrid(this);
    grdFacilities->setObjectName(QStringLiteral("grdFacilities"));
    grdFacilities->SetCodeList(&RequireMainDatabase().CodeLists().clFacilities);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(grdFacilities, 1);
    resize(420, 420);
    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    grdFacilities->Loaded();
}

TFacilityListForm::~TFacilityListForm() = default;

void TFacilityListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TFacilityListForm::FormShow()
{
    // Centred on the first show only, so a later show keeps the place the user gave the window.
    if (!m_shown) {
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    }
    // The right is asked for at each show, so a changed right takes effect when the window is next
    // shown.
    grdFacilities->SetAccess(UserHasRight(vrooms::RoomsArea, 2) ? vui::CellAccess::otxDefault
                                                                : vui::CellAccess::otxReadOnly);
    grdFacilities->Rebuild();
}

#include "moc_velFacilityList.cpp"
