/*
 * Lists the special events in a grid and fills in what the shared list window leaves to each kind
 * of list. The constructor passes the base class the rights area, editor class and captions,
 * builds the table and its columns, and ends with FinishList, which needs both complete. The
 * overrides then decide which buttons are offered, how a removal is asked and done, and what
 * happens after an editor closes. A removal and a saved edit both end by bringing the grid back in
 * step with the table.
 */
#include "rooms/windows/velSpecialEventsList.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/velSpecialEventSupport.h"
#include "components/data/FieldNames.h"

namespace {

using T = moxToolBarButtonTypes;

// Serves both as the rights area and as the report class, so a change here affects both.
const QString EventsArea = QStringLiteral("Special Events");

} // namespace

// The new-record id of -1 is below 1, which the special-event editor takes as a request to insert.
TSpecialEventsList::TSpecialEventsList(QWidget* parent)
    : TListWindow({.RightsArea = EventsArea,
                   .EditorClass = QStringLiteral("TSpecialEventProperties"),
                   .WindowMenu = TPanelMenu::Calendar,
                   .ImageIndex = SpecialEventImage,
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Event"),
                   .ReportClass = EventsArea,
                   .EditsInPlace = true},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Special Events List"));

    SpecialEvents = new moxTable(module.db(), module.SpecialEvents.TableName(), this);
    SpecialEvents->setObjectName(QStringLiteral("SpecialEvents"));
    SpecialEvents->SetMonitor(&module.SpecialEvents);
    SpecialEvents->SetIndexName(QStringLiteral("by Descending Date"));

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // Print waits for rows: OfferGridButtons adds it when the grid has some.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint);

    grdEvents = new moxBaseGrid(this);
    grdEvents->setObjectName(QStringLiteral("grdEvents"));
    Headings = new moxColumnHeadings(grdEvents);
    mgcSelector = new moxSelectionColumnCell(grdEvents);
    mgcSelector->SetImageList(GlobalImages().iList);
    mgcSelector->SetImageIndexCurrent(0);
    grdEvents->SetColCount(11);
    grdEvents->SetLockedRowsCell(Headings);
    grdEvents->SetColDefaultCell(0, mgcSelector);
    grdEvents->SetColWidth(0, 24);
    AddGridColumn<moxDateCell>(*grdEvents, 1, 80, QStringLiteral("Date"), SpecialEvents);
    AddGridColumn<moxTimeCell>(*grdEvents, 2, 70, QStringLiteral("Time In"), SpecialEvents);
    AddGridColumn<moxTimeCell>(*grdEvents, 3, 70, QStringLiteral("Time Out"), SpecialEvents);
    // An event with 0 guests shows an empty cell.
    AddGridColumn<moxNumericCell>(*grdEvents, 4, 60, QStringLiteral("Guests"), SpecialEvents)->SetBlankIfZero(true);
    // The company name is read-only in its own cell, as is the event number below, apart from the
    // access of the whole grid.
    AddGridColumn<moxEditCell>(*grdEvents, 5, 180, QStringLiteral("Company Name"), SpecialEvents)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    AddGridColumn<moxEditCell>(*grdEvents, 6, 150, QStringLiteral("Contact Name"), SpecialEvents);
    AddGridColumn<moxEditCell>(*grdEvents, 7, 180, QStringLiteral("Event Name"), SpecialEvents);
    AddGridColumn<moxCTEditCell>(*grdEvents, 8, 120, QStringLiteral("Event Type"), SpecialEvents)
        ->SetCodeList(&module.CodeLists().clSpecialEventTypes);
    AddGridColumn<moxEditCell>(*grdEvents, 9, 110, QStringLiteral("Salesperson"), SpecialEvents);
    AddGridColumn<moxNumericCell>(*grdEvents, 10, 70, QStringLiteral("Event Number"), SpecialEvents)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    // The grid starts read-only; Shown then sets what the user's rights allow.
    grdEvents->SetAccess(vui::CellAccess::otxReadOnly);
    // A list: Enter opens the current event; typing or F2 edits a cell in place.
    vui::TableOptions options = grdEvents->Options();
    options.enterToArrow = false;
    grdEvents->SetOptions(options);
    // Each finished cell edit is posted at once, by its column; there is no separate Save button
    // here.
    grdEvents->OnDoneEdit = [this](vui::TableGrid&, int, int col) { PostCellEdit(col); };

    FinishList(*SpecialEvents, *grdEvents);
    resize(980, 460);
}

// Editing in place needs the right to change special events.
void TSpecialEventsList::Shown()
{
    ShowWhatRightsAllow({});
}

// Print is taken out before the base class chooses and added back afterwards, so an earlier offer
// does not linger once the rows are gone.
moxToolBarButtonSet TSpecialEventsList::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    enabled = TListWindow::OfferGridButtons(enabled - T::tbbPrint, hasRows);
    return hasRows ? enabled + T::tbbPrint : enabled;
}

// The editor names itself in the window list once it shows its event.
QString TSpecialEventsList::EditorCaption() const
{
    return Kind().NewCaption;
}

// Zero or less means nothing was saved, and the list stays as it is. Otherwise the refresh comes
// first, since a newly added event must be among the rows before the grid can move to it.
void TSpecialEventsList::EditorClosed(int result)
{
    if (result <= 0)
        return;
    SpecialEvents->Refresh();
    ResyncToRecord(result);
    GridEnter();
}

bool TSpecialEventsList::ConfirmRemoval()
{
    return vui::Confirm(vrooms::RemoveSpecialEventQuestion(*SpecialEvents));
}

// A failed deletion is reported and not passed on, and the grid is resynced either way. The
// position is read after the deletion, with 0 for an empty table.
void TSpecialEventsList::RemoveActiveRow()
{
    try {
        vrooms::DeleteSpecialEvent(*SpecialEvents);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ResyncTo(SpecialEvents->IsEmpty() ? 0 : SpecialEvents->RecNo());
    // Without rows there is nothing to print, open or remove; Insert is left as it was.
    if (SpecialEvents->IsEmpty())
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint - T::tbbZoomIn - T::tbbVoid);
}

#include "moc_velSpecialEventsList.cpp"
