/*
 * Runs what the list windows have in common: one table shown in one grid, with toolbar actions
 * that open, add, remove, print and refresh its records. A derived list's constructor must end in
 * FinishList, which binds table and grid; nearly all the rest uses those two pointers. Actions on
 * a record first move the table to the grid's active row, then read or change it, and finish by
 * resyncing the grid. Rights and the presence of rows decide which buttons are enabled, worked out
 * again when the grid gets the focus, at a show or after a removal.
 */
#include "core/windows/ListWindow.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"

#include <QApplication>
#include <QFocusEvent>

#include <algorithm>

namespace {

using T = moxToolBarButtonTypes;

} // namespace

// Zoom In, Insert and Void start disabled until GridEnter has looked at rights and rows. Table and
// grid are still null here.
TListWindow::TListWindow(TListWindowKind kind, QWidget* parent) : vui::Form(parent), m_kind(std::move(kind))
{
    ToolBar = new moxToolBar(this);
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

// Child widgets are deleted by the QWidget base destructor, after this one, so a grid owned that
// way could still send events to a window already half gone. The grid is null if FinishList did
// not run.
TListWindow::~TListWindow()
{
    if (m_grid)
        m_grid->removeEventFilter(this);
}

void TListWindow::FinishList(moxTable& table, moxBaseGrid& grid)
{
    m_table = &table;
    m_grid = &grid;
    grid.SetDataTable(&table);
    if (m_kind.ButtonsFollowFocus)
        grid.installEventFilter(this);
    if (m_kind.Organized) {
        Organizer = MakeListOrganizer(this, table, grid);
        LayOutListWindow(*this, *ToolBar, grid, Organizer);
    }
    // The handlers call the methods when they fire, so a derived list's override of a virtual one,
    // such as ZoomIn or Void, gets the click.
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    OnShow = [this] { FormShow(); };
    OnActivate = [this] { ShowChangesMadeElsewhere(); };

    ToolBar->Loaded();
    grid.Loaded();
    if (m_kind.Organized)
        Organizer.Loaded();
    OpenFormTables(*this);
    FollowRegistry(*this, [this] { UpdateGridButtons(); });
}

void TListWindow::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

bool TListWindow::HasListRight(int level) const
{
    // Levels below 1 are granted before the cast to quint8, which would turn -1 into 255.
    return level < 1 || m_kind.RightsArea.isEmpty() || UserHasRight(m_kind.RightsArea, quint8(level));
}

bool TListWindow::HasRows() const
{
    return m_table->Active() && m_table->RecordCount() > 0;
}

// The table's current record need not be the grid's active row, so whatever reads or deletes a
// record calls this first. ActiveNumber and EditorCaption rely on the caller having done so.
bool TListWindow::MoveToActiveRow()
{
    if (!HasRows())
        return false;
    MoveTableToActiveRow(*m_grid, *m_table);
    return true;
}

int TListWindow::ActiveNumber() const
{
    return m_table->FieldByName(vfields::TransactionNumber).AsInteger();
}

void TListWindow::ResyncTo(int recNo)
{
    m_grid->PostResyncToRecNo(recNo);
}

// Searches by number because a record's position can change with a refresh while its number stays.
bool TListWindow::ResyncToRecord(int number)
{
    if (number < 1 || !m_table->Locate(vfields::TransactionNumber, number))
        return false;
    ResyncTo(m_table->RecNo());
    return true;
}

// ---- Showing

// A record saved in another window, or by another workstation, shows once the list is back in use;
// the active row stays on its record. A row edited in place is left alone.
void TListWindow::ShowChangesMadeElsewhere()
{
    if (!m_shown || !m_table->Active() || m_table->State() != vdb::DataSetState::Browse)
        return;
    // A table without that field leaves number at 0, and the grid is simply resynced.
    const bool numbered = m_table->FindField(vfields::TransactionNumber) != nullptr;
    // Taken before the refresh, to compare with afterwards. If the active row was 5 and another
    // workstation removed a row above it, the record is now found at row 4, and the grid is moved
    // there.
    const int row = m_grid->ActiveRow();
    const int number = numbered && MoveToActiveRow() ? ActiveNumber() : 0;
    m_table->Refresh();
    // Moved only when rows came or went before it; otherwise the resync takes the row active when
    // it runs, so a row chosen meanwhile stays chosen.
    if (number > 0 && m_table->Locate(vfields::TransactionNumber, number) &&
        m_grid->RowOfRecNo(m_table->RecNo()) != row)
        ResyncTo(m_table->RecNo());
    else
        m_grid->PostResync(0);
}

bool TListWindow::FirstShow()
{
    if (m_shown)
        return false;
    // Set before FirstShown runs, so HasBeenShown is already true inside it.
    m_shown = true;
    return true;
}

void TListWindow::FormShow()
{
    // Read again before FirstShown and Shown, so an override of either works on current rows.
    RefreshFormTables(*this);
    if (FirstShow())
        FirstShown();
    Shown();
    // Where the buttons follow the focus, the grid's FocusIn does this instead.
    if (!m_kind.ButtonsFollowFocus)
        GridEnter();
    ResyncTo(0);
}

void TListWindow::FirstShown()
{
    FitFormToWorkArea(this, ToolBar->ControlPanel());
}

void TListWindow::ShowWhatRightsAllow(moxToolBarButtonSet changeButtons)
{
    const bool mayChange = HasListRight(2);
    if (m_kind.EditsInPlace)
        m_grid->SetAccess(mayChange ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
    // Works from the buttons shown now and takes the restricted ones off before adding back what
    // is allowed, so it can run again after rights change. With level 2 but not 3, changeButtons
    // return and Void stays hidden.
    moxToolBarButtonSet shown = ToolBar->ShownButtons() - changeButtons - T::tbbVoid;
    if (mayChange)
        shown = shown + changeButtons;
    if (HasListRight(3))
        shown = shown + T::tbbVoid;
    ToolBar->SetShownButtons(shown);
}

// ---- The grid's buttons

// The form sees its children's events for its key preview too, so the grid's are told apart here.
bool TListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_kind.ButtonsFollowFocus && watched == m_grid) {
        if (event->type() == QEvent::FocusIn) {
            GridEnter();
        } else if (event->type() == QEvent::FocusOut) {
            // Qt has already set the new focus widget when FocusOut arrives, so a cell editor
            // inside the grid is recognised and the buttons stay. No focus widget at all counts as
            // leaving, unless the reason says otherwise.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The grid's own cell editor taking the focus, another window or a pop-up is no leaving.
            const QWidget* focus = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && m_grid->isAncestorOf(focus)))
                GridExit();
        }
    }
    return vui::Form::eventFilter(watched, event);
}

// An override of OfferGridButtons that enables further buttons needs them named here too, since
// GridExit takes away just this set.
moxToolBarButtonSet TListWindow::GridButtons() const
{
    return {T::tbbZoomIn, T::tbbInsert, T::tbbVoid};
}

moxToolBarButtonSet TListWindow::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    // Cleared first, so a button enabled earlier goes when its condition no longer holds. An empty
    // list with level 2 offers Insert alone.
    enabled = enabled - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    if (HasListRight(2))
        enabled = enabled + T::tbbInsert;
    if (hasRows)
        enabled = enabled + T::tbbZoomIn;
    if (hasRows && HasListRight(3))
        enabled = enabled + T::tbbVoid;
    return enabled;
}

void TListWindow::GridEnter()
{
    // Zoom In and Insert/New open the editor's registered window.
    ToolBar->SetEnabledButtons(OfferRegistered(*ToolBar, OfferGridButtons(ToolBar->EnabledButtons(), HasRows()),
                                               m_kind.EditorClass, {T::tbbZoomIn, T::tbbInsert}));
}

void TListWindow::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - GridButtons());
}

void TListWindow::UpdateGridButtons()
{
    // With the focus elsewhere nothing is done; the next FocusIn works the buttons out afresh.
    if (!m_kind.ButtonsFollowFocus || m_grid->hasFocus())
        GridEnter();
}

// ---- The toolbar's actions

void TListWindow::OpenEditor(int id, const QString& caption)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = m_table;
    options.Callback = [this](vui::Form&, int result) { EditorClosed(result); };
    options.WindowMenu = panel ? panel->Menu(m_kind.WindowMenu) : nullptr;
    options.Caption = caption;
    options.ImageIndex = m_kind.ImageIndex;
    ShowRegisteredFormInWindowMenu(m_kind.EditorClass, options);
}

QString TListWindow::EditorCaption() const
{
    QString caption;
    m_table->GetNoteDescription(ActiveNumber(), caption);
    // A single ampersand in a menu text marks a shortcut key, so "Smith & Sons" has to be passed
    // as "Smith && Sons" to read correctly.
    return DoubleAmpersands(caption);
}

void TListWindow::ZoomIn()
{
    if (!HasListRight(m_kind.ZoomLevel) || !MoveToActiveRow())
        return;
    OpenEditor(ActiveNumber(), EditorCaption());
}

void TListWindow::InsertNew()
{
    // Needs no active row, so it works on an empty list too.
    if (HasListRight(2))
        OpenEditor(m_kind.NewRecordId, m_kind.NewCaption);
}

void TListWindow::EditorClosed(int result)
{
    if (result > 0) {
        // The refresh comes first so that a newly added record can be found. If it cannot be, the
        // grid is resynced to its active record as when nothing was saved.
        m_table->Refresh();
        if (ResyncToRecord(result))
            return;
    }
    ResyncTo(m_grid->ActiveRecNo());
}

bool TListWindow::ConfirmRemoval()
{
    // The rule and the name below both read the table's current record, which Void has moved to
    // the active row.
    if (m_kind.Removal.refusal) {
        if (const QString refusal = m_kind.Removal.refusal(*m_table); !refusal.isEmpty()) {
            vui::ShowMessage(refusal);
            return false;
        }
    }
    const QString name = m_table->FieldByName(m_kind.NameField).AsString();
    return vui::Confirm(m_kind.RemoveQuestion + name + QStringLiteral("?"), vui::MessageButtons::YesNoCancel);
}

void TListWindow::RemoveActiveRow()
{
    // Remembered before the removal, after which the next row has this number. Of 5 rows, removing
    // row 3 resyncs to 3, and removing row 5 to min(5, 4) = 4.
    const int recNo = m_table->RecNo();
    if (!m_kind.Removal.remove) {
        m_table->Delete();
    } else {
        try {
            m_kind.Removal.remove(*m_table);
        } catch (const std::exception& error) {
            // The removal rule raises when the record came into use after the question was asked;
            // the user is told and the rows are read again.
            vui::ShowError(error);
            m_table->Refresh();
        }
    }
    ResyncTo(std::min(recNo, m_table->RecordCount()));
}

void TListWindow::Void()
{
    // The order counts: right, then row, then question, so nobody is asked about a removal they
    // may not make or a row that is not there.
    if (!HasListRight(3) || !MoveToActiveRow() || !ConfirmRemoval())
        return;
    RemoveActiveRow();
    // Removing the last row has to disable Zoom In and Void.
    UpdateGridButtons();
}

void TListWindow::Print()
{
    if (!m_kind.ReportClass.isEmpty())
        vcore::PrintReportClass(*this, m_kind.ReportClass);
}

void TListWindow::RefreshList()
{
    m_table->Refresh();
    ResyncTo(0);
}

void TListWindow::PostCellEdit(int col)
{
    vui::TableCell* cell = m_grid->ColDefaultCell(col);
    auto* editor = cell ? dynamic_cast<moxDataEditor*>(cell->EditorControl()) : nullptr;
    m_grid->RunUserAction([&] {
        // Written before the post, or the text just typed would miss it. A column without a data
        // editor skips this step, and a table not in edit state posts nothing.
        if (editor)
            editor->WriteToField();
        if (m_table->State() == vdb::DataSetState::Edit)
            m_table->Post();
    });
}

#include "moc_ListWindow.cpp"
