#include "rooms/windows/velSpecialEventsList.h"

#include "rooms/windows/RoomFormParts.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/engine/velSpecialEventSupport.h"
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
const QString EventsArea = QStringLiteral("Special Events");
constexpr char EventEditorClass[] = "TSpecialEventProperties";

} // namespace

TSpecialEventsList::TSpecialEventsList(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Special Events List"));

    SpecialEvents = new moxTable(module.db(), module.SpecialEvents.TableName(), this);
    SpecialEvents->setObjectName(QStringLiteral("SpecialEvents"));
    SpecialEvents->SetMonitor(&module.SpecialEvents);
    SpecialEvents->SetIndexName(QStringLiteral("by Descending Date"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbPrint - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);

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
    AddGridColumn<moxNumericCell>(*grdEvents, 4, 60, QStringLiteral("Guests"), SpecialEvents)->SetBlankIfZero(true);
    AddGridColumn<moxEditCell>(*grdEvents, 5, 180, QStringLiteral("Company Name"), SpecialEvents)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    AddGridColumn<moxEditCell>(*grdEvents, 6, 150, QStringLiteral("Contact Name"), SpecialEvents);
    AddGridColumn<moxEditCell>(*grdEvents, 7, 180, QStringLiteral("Event Name"), SpecialEvents);
    AddGridColumn<moxCTEditCell>(*grdEvents, 8, 120, QStringLiteral("Event Type"), SpecialEvents)
        ->SetCodeList(&module.CodeLists().clSpecialEventTypes);
    AddGridColumn<moxEditCell>(*grdEvents, 9, 110, QStringLiteral("Salesperson"), SpecialEvents);
    AddGridColumn<moxNumericCell>(*grdEvents, 10, 70, QStringLiteral("Event Number"), SpecialEvents)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    grdEvents->SetAccess(vui::CellAccess::otxReadOnly);
    // A list: Enter opens the current event; typing or F2 edits a cell in place.
    vui::TableOptions options = grdEvents->Options();
    options.enterToArrow = false;
    grdEvents->SetOptions(options);
    grdEvents->SetDataTable(SpecialEvents);
    grdEvents->installEventFilter(this);
    grdEvents->OnDoneEdit = [this](vui::TableGrid&, int, int col) { GridDoneEdit(col); };

    Organizer = MakeListOrganizer(this, *SpecialEvents, *grdEvents);
    LayOutListWindow(*this, *ToolBar, *grdEvents, Organizer);
    resize(980, 460);

    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    grdEvents->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TSpecialEventsList::~TSpecialEventsList()
{
    grdEvents->removeEventFilter(this);
}

void TSpecialEventsList::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TSpecialEventsList::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    // Editing in place needs the right to change special events.
    grdEvents->SetAccess(UserHasRight(EventsArea, 2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
    ToolBar->SetShownButtons(UserHasRight(EventsArea, 3) ? ToolBar->ShownButtons() + T::tbbVoid
                                                         : ToolBar->ShownButtons() - T::tbbVoid);
    ResyncTo(0);
}

bool TSpecialEventsList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdEvents) {
        if (event->type() == QEvent::FocusIn) {
            GridEnter();
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* focus = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && grdEvents->isAncestorOf(focus)))
                GridExit();
        }
    }
    return vui::Form::eventFilter(watched, event);
}

void TSpecialEventsList::GridEnter()
{
    const bool hasRows = SpecialEvents->Active() && SpecialEvents->RecordCount() > 0;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbPrint - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    if (UserHasRight(EventsArea, 2))
        enabled = enabled + T::tbbInsert;
    if (hasRows)
        enabled = enabled + T::tbbPrint + T::tbbZoomIn;
    if (hasRows && UserHasRight(EventsArea, 3))
        enabled = enabled + T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled);
}

void TSpecialEventsList::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

void TSpecialEventsList::GridDoneEdit(int col)
{
    vrooms::WriteCellEdit(*grdEvents, *SpecialEvents, col);
}

bool TSpecialEventsList::MoveToActiveEvent()
{
    if (!SpecialEvents->Active() || SpecialEvents->RecordCount() == 0)
        return false;
    const int recNo = grdEvents->ActiveRecNo();
    if (recNo >= 1 && recNo != SpecialEvents->RecNo())
        SpecialEvents->SetRecNo(recNo);
    return true;
}

void TSpecialEventsList::ResyncTo(int recNo)
{
    grdEvents->PostResyncToRecNo(recNo);
}

void TSpecialEventsList::OpenEditor(int id)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = SpecialEvents;
    options.Callback = [this](vui::Form&, int result) { EventFormClosed(result); };
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::Calendar) : nullptr;
    options.Caption = QStringLiteral("New Event");
    options.ImageIndex = SpecialEventImage;
    ShowRegisteredFormInWindowMenu(QString::fromLatin1(EventEditorClass), options);
}

void TSpecialEventsList::ZoomIn()
{
    if (UserHasRight(EventsArea, 1) && MoveToActiveEvent())
        OpenEditor(SpecialEvents->FieldByName(TransactionNumber).AsInteger());
}

void TSpecialEventsList::InsertNew()
{
    if (UserHasRight(EventsArea, 2))
        OpenEditor(-1);
}

void TSpecialEventsList::EventFormClosed(int result)
{
    if (result <= 0)
        return;
    SpecialEvents->Refresh();
    if (SpecialEvents->Locate(TransactionNumber, result))
        ResyncTo(SpecialEvents->RecNo());
    GridEnter();
}

void TSpecialEventsList::Void()
{
    if (!UserHasRight(EventsArea, 3) || !MoveToActiveEvent())
        return;
    if (!vui::Confirm(vrooms::RemoveSpecialEventQuestion(*SpecialEvents)))
        return;
    try {
        vrooms::DeleteSpecialEvent(*SpecialEvents);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ResyncTo(SpecialEvents->IsEmpty() ? 0 : SpecialEvents->RecNo());
    if (SpecialEvents->IsEmpty())
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint - T::tbbZoomIn - T::tbbVoid);
}

void TSpecialEventsList::Print()
{
    vcore::PrintReportClass(*this, QStringLiteral("Special Events"));
}

void TSpecialEventsList::RefreshList()
{
    SpecialEvents->Refresh();
    ResyncTo(0);
}

#include "moc_velSpecialEventsList.cpp"
