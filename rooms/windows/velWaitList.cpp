/*
 * Shows the room wait list in a grid with a toolbar and a list organizer. The form builds the
 * table and the controls, then leaves the work on entries to m_commands, which uses the same
 * table, grid and toolbar. Toolbar clicks, focus changes of the grid and each show of the window
 * are passed on to it; of the handlers set here, only printing goes elsewhere.
 */
#include "rooms/windows/velWaitList.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/RoomBookCommands.h"
#include "rooms/windows/WaitListCommands.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

using T = moxToolBarButtonTypes;

} // namespace

TWaitListForm::TWaitListForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Wait List"));
    SetHelpContext(this, HelpContextNumber);

    WaitListTable = new moxTable(module.db(), module.WaitListEntries.TableName(), this);
    WaitListTable->setObjectName(QStringLiteral("WaitListTable"));
    WaitListTable->SetMonitor(&module.WaitListEntries);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // The buttons that act on an entry start off; the grid's focus changes are reported to
    // m_commands.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);

    WaitList = new moxBaseGrid(this);
    WaitList->setObjectName(QStringLiteral("WaitList"));
    WaitList->SetLockedRowsCell(new moxColumnHeadings(WaitList));
    WaitList->SetColCount(8);
    WaitList->SetColWidth(0, 20); // the selector
    vrooms::AddColumn<moxDateCell>(*WaitList, 1, 69, QStringLiteral("Date"), WaitListTable);
    vrooms::AddColumn<moxTimeCell>(*WaitList, 2, 60, QStringLiteral("Time Client In"), WaitListTable);
    vrooms::AddColumn<moxEditCell>(*WaitList, 3, 72, QStringLiteral("Room Short Name"), WaitListTable);
    vrooms::AddColumn<moxNumericCell>(*WaitList, 4, 60, QStringLiteral("Expected Guests"), WaitListTable)
        ->SetNumericType(moxNumericTypes::ntInteger);
    vrooms::AddColumn<moxEditCell>(*WaitList, 5, 220, QStringLiteral("Company Name"), WaitListTable);
    vrooms::AddColumn<moxEditCell>(*WaitList, 6, 212, QStringLiteral("Contact"), WaitListTable);
    vrooms::AddColumn<moxFormattedTextCell>(*WaitList, 7, 494, QStringLiteral("Note"), WaitListTable);
    // Read-only until FormShow calls ApplyAccess.
    WaitList->SetAccess(vui::CellAccess::otxReadOnly);
    WaitList->SetDataTable(WaitListTable);
    // The filter uses m_commands when the grid's focus changes, so the commands must exist before
    // the form can be shown.
    WaitList->installEventFilter(this);
    // Made once the table, grid and toolbar exist, as it takes all three, and before the toolbar
    // handlers that call it.
    m_commands = std::make_unique<vrooms::WaitListCommands>(*this, *WaitListTable, *WaitList, *ToolBar);

    Organizer = MakeListOrganizer(this, *WaitListTable, *WaitList);
    LayOutListWindow(*this, *ToolBar, *WaitList, Organizer);
    resize(900, 460);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { m_commands->ResyncTo(0); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Room Book Wait List")); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    WaitList->Loaded();
    Organizer.Loaded();
    // Comes last, so that the grid and organizer are already loaded when the data arrives.
    OpenFormTables(*this);
}

// Stops the grid's events from reaching this form before teardown: m_commands is destroyed with
// the members, while the grid, a child widget, goes later in the base class.
TWaitListForm::~TWaitListForm()
{
    WaitList->removeEventFilter(this);
}

// The panel also enters into fitting the window to the work area, which happens only once, so it
// has to be set before the first show.
void TWaitListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

// Data, access and grid position are renewed on each show. The window is fitted only the first
// time, so a size or place the user gave it later is kept.
void TWaitListForm::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    m_commands->ApplyAccess();
    m_commands->ResyncTo(0);
}

bool TWaitListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WaitList) {
        // The optional is empty for events that are not focus changes; a value of true means the
        // grid was entered, false that it was left. The test is therefore for presence, and the
        // value is read separately.
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*WaitList, *event))
            *entered ? m_commands->GridEnter() : m_commands->GridExit();
    }
    // The event goes on to the base class in each case, so the grid still handles its own focus.
    return vui::Form::eventFilter(watched, event);
}

// ZoomIn, InsertNew and Void only pass the call on, so a change to what they do belongs in
// WaitListCommands.
void TWaitListForm::ZoomIn()
{
    m_commands->ZoomIn();
}

void TWaitListForm::InsertNew()
{
    m_commands->InsertNew();
}

void TWaitListForm::Void()
{
    m_commands->Void();
}

#include "moc_velWaitList.cpp"
