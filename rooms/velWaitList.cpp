/*
 * Shows the wait list in a read-only grid over a table cursor of its own, and opens, adds and
 * removes entries from the toolbar. Grid focus decides which record buttons are enabled: the event
 * filter turns focus changes into GridEnter and GridExit, which rebuild the button set from the
 * rows and the user's rights. Opening and removing first bring the table to the grid's active row,
 * as the two positions can differ. After an edit, a removal or a refresh, ResyncTo places the grid
 * anew.
 */
#include "rooms/velWaitList.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/velGeneralSupport.h"
#include "core/velMainDatabase.h"
#include "core/velUserRights.h"
#include "core/velWindowRegistry.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/RoomFormParts.h"
#include "rooms/RoomGridColumns.h"
#include "rooms/velWaitListEntryForm.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

using T = moxToolBarButtonTypes;

const QString TransactionNumber = QStringLiteral("Transaction Number");
const QString WaitListArea = QStringLiteral("Wait List");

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
    // The grid has no focus yet, so the three buttons that act on entries start disabled;
    // GridEnter adds them back as rows and rights allow.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);

    WaitList = new moxBaseGrid(this);
    WaitList->setObjectName(QStringLiteral("WaitList"));
    WaitList->SetLockedRowsCell(new moxColumnHeadings(WaitList));
    WaitList->SetColCount(8);
    WaitList->SetColWidth(0, 20);   // the selector
    vrooms::AddColumn<moxDateCell>(*WaitList, 1, 69, QStringLiteral("Date"), WaitListTable);
    vrooms::AddColumn<moxEditCell>(*WaitList, 2, 60, QStringLiteral("Time Client In"), WaitListTable);
    vrooms::AddColumn<moxEditCell>(*WaitList, 3, 72, QStringLiteral("Room Short Name"), WaitListTable);
    vrooms::AddColumn<moxNumericCell>(*WaitList, 4, 60, QStringLiteral("Expected Guests"), WaitListTable)
        ->SetNumericType(moxNumericTypes::ntInteger);
    vrooms::AddColumn<moxEditCell>(*WaitList, 5, 220, QStringLiteral("Company Name"), WaitListTable);
    vrooms::AddColumn<moxEditCell>(*WaitList, 6, 212, QStringLiteral("Contact"), WaitListTable);
    vrooms::AddColumn<moxFormattedTextCell>(*WaitList, 7, 494, QStringLiteral("Note"), WaitListTable);
    WaitList->SetAccess(vui::CellAccess::otxReadOnly);
    WaitList->SetDataTable(WaitListTable);
    // Focus events go to the grid, not to the form, so the form has to listen in to keep the
    // toolbar in step.
    WaitList->installEventFilter(this);

    Organizer = MakeListOrganizer(this, *WaitListTable, *WaitList);
    LayOutListWindow(*this, *ToolBar, *WaitList, Organizer);
    resize(900, 460);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { ResyncTo(0); };
    ToolBar->OnPrint = [](moxToolBar&) { vui::ShowMessage(QString::fromLatin1(NotAvailableYetText)); };
    OnShow = [this] { FormShow(); };

    // The toolbar, grid and organizer are loaded before the table opens, so they are fully set up
    // when its rows arrive.
    ToolBar->Loaded();
    WaitList->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TWaitListForm::~TWaitListForm()
{
    // The grid is a child and is deleted by the base class destructors, after this class's part is
    // gone. Without the removal its late events would still be sent to the half-destroyed form.
    WaitList->removeEventFilter(this);
}

void TWaitListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TWaitListForm::FormShow()
{
    RefreshFormTables(*this);
    // Fitting to the work area happens on the first show alone, so a size the user gives the
    // window survives hiding and showing it again.
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    ResyncTo(0);
}

bool TWaitListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WaitList) {
        // An event that is no real focus change yields no value and leaves the buttons alone. In
        // either case the event goes on to the base class, so the grid still handles it.
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*WaitList, *event))
            *entered ? GridEnter() : GridExit();
    }
    return vui::Form::eventFilter(watched, event);
}

void TWaitListForm::GridEnter()
{
    const bool hasRows = WaitListTable->Active() && WaitListTable->RecordCount() > 0;
    // Starts from the current set without the three entry buttons, so the state of the others is
    // kept. On an empty list a user with rights 2 and 3 gets Insert but not Void.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid - T::tbbInsert;
    if (hasRows)
        enabled = enabled + T::tbbZoomIn;
    if (hasRows && UserHasRight(WaitListArea, 3))
        enabled = enabled + T::tbbVoid;
    if (UserHasRight(WaitListArea, 2))
        enabled = enabled + T::tbbInsert;
    ToolBar->SetEnabledButtons(enabled);
}

void TWaitListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

// Puts the table on the record of the grid's active row, and returns false when there is no record
// to act on. Callers must do this before they read a field or delete, or they may hit another
// entry.
bool TWaitListForm::MoveToActiveEntry()
{
    if (!WaitListTable->Active() || WaitListTable->RecordCount() == 0)
        return false;
    // Locked rows come first in the grid while record numbers start at 1: with one locked row,
    // grid row 3 is record 3 - 1 + 1 = 3. A row inside the locked area gives less than 1 and does
    // not move the table.
    const int recNo = WaitList->ActiveRow() - WaitList->LockedRows() + 1;
    if (recNo >= 1 && recNo != WaitListTable->RecNo())
        WaitListTable->SetRecNo(recNo);
    return true;
}

void TWaitListForm::ResyncTo(int recNo)
{
    // The reverse of the sum in MoveToActiveEntry: with one locked row, record 3 is grid row 3 + 1
    // - 1 = 3. A recNo of 0 means no particular record and is passed on as 0.
    WaitList->PostResync(recNo > 0 ? recNo + WaitList->LockedRows() - 1 : 0);
}

// Runs the entry editor modally for the transaction number in id, or for a new entry when id is
// -1.
void TWaitListForm::OpenEditor(int id)
{
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = WaitListTable;
    const int result = ShowModalForm(FormClassOf<TWaitListEntryForm>(), options);
    // The editor works apart from this cursor, so the rows are read again before the search; a new
    // entry could otherwise be missed.
    WaitListTable->Refresh();
    // A positive result is taken as the transaction number of the entry to show. Its record number
    // is read after Locate, because a changed date can move the entry to another place in the
    // order.
    if (result > 0 && WaitListTable->Locate(TransactionNumber, result))
        ResyncTo(WaitListTable->RecNo());
    else
        ResyncTo(0);
    // The row count may have changed without a focus event: a first entry, for example, must
    // enable Zoom In at once.
    if (WaitList->hasFocus())
        GridEnter();
}

void TWaitListForm::ZoomIn()
{
    if (UserHasRight(WaitListArea, 1) && MoveToActiveEntry())
        OpenEditor(WaitListTable->FieldByName(TransactionNumber).AsInteger());
}

void TWaitListForm::InsertNew()
{
    if (UserHasRight(WaitListArea, 2))
        OpenEditor(-1);
}

void TWaitListForm::Void()
{
    // The right is tested first, so without it neither the table nor the screen changes. The move
    // to the active row makes the question name the same entry that Delete removes.
    if (!UserHasRight(WaitListArea, 3) || !MoveToActiveEntry())
        return;
    const QString question =
        QStringLiteral("Remove wait list entry for ") + WaitListTable->FieldByName(QStringLiteral("Company Name")).AsString() +
        QStringLiteral(" on ") +
        vbase::FormatDateAs(WaitListTable->FieldByName(QStringLiteral("Date")).AsDateTime(),
                            QStringLiteral("dddd, MMMM d, yyyy")) +
        QLatin1Char('?');
    if (!vui::Confirm(question, vui::MessageButtons::YesNoCancel))
        return;
    try {
        WaitListTable->Delete();
    } catch (const std::exception& error) {
        // A refused delete is shown to the user and goes no further; the grid and buttons are
        // still brought up to date below.
        vui::ShowError(error);
    }
    ResyncTo(0);
    // The question box may have taken the focus, so the buttons are set by where it is now.
    // GridEnter also drops Zoom In and Void when the last entry has gone.
    if (WaitList->hasFocus())
        GridEnter();
    else
        GridExit();
}
