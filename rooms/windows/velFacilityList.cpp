/*
 * Shows the facility code list of the main database in an editable grid, and decides on each show
 * whether the user may change it.
 */
#include "rooms/windows/velFacilityList.h"

#include "components/grid/mxCodeListGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "rooms/engine/velRoomConfiguration.h"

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
    // Called once the toolbar's buttons and the grid's code list are set.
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
    // Centred on the first show only, so that reopening the hidden window leaves it where the user
    // put it.
    if (!m_shown) {
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    }
    // Asked again on each show, because the window outlives its closing and the right may differ
    // by then.
    grdFacilities->SetAccess(UserHasRight(vrooms::RoomsArea, 2) ? vui::CellAccess::otxDefault
                                                                : vui::CellAccess::otxReadOnly);
    grdFacilities->Rebuild();
}

#include "moc_velFacilityList.cpp"
