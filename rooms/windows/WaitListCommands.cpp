/*
 * Runs the wait-list actions on a table and grid borrowed from the hosting form. Opening, adding
 * and removing test the user's level first; opening and removing then move the table to the grid's
 * active row, so the record acted on is the one the user sees. After a change the grid is
 * resynchronised and the toolbar buttons are worked out again. The members are references, so
 * form, table, grid and toolbar must outlive this object.
 */
#include "rooms/windows/WaitListCommands.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/RoomBookCommands.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/velWaitListEntryForm.h"

namespace vrooms {

namespace {

using T = moxToolBarButtonTypes;

} // namespace

WaitListCommands::WaitListCommands(vui::Form& form, moxTable& table, moxBaseGrid& grid, moxToolBar& toolBar)
    : m_form(form), m_table(table), m_grid(grid), m_toolBar(toolBar)
{
    // The callback captures this object, so it must stay at the same address while the grid can
    // raise the event.
    m_grid.OnDoneEdit = [this](vui::TableGrid&, int, int col) { DoneEdit(col); };
}

void WaitListCommands::GridEnter()
{
    const bool hasRows = m_table.Active() && m_table.RecordCount() > 0;
    // The three buttons are taken out first and added back by right, so the others keep their
    // state. With an empty table, a user holding levels 1 to 3 gets only Insert of the three.
    moxToolBarButtonSet enabled = m_toolBar.EnabledButtons() - T::tbbZoomIn - T::tbbVoid - T::tbbInsert;
    if (hasRows && UserHasRight(WaitListArea, 1))
        enabled = enabled + T::tbbZoomIn;
    if (hasRows && UserHasRight(WaitListArea, 3))
        enabled = enabled + T::tbbVoid;
    if (UserHasRight(WaitListArea, 2))
        enabled = enabled + T::tbbInsert;
    m_toolBar.SetEnabledButtons(enabled);
}

void WaitListCommands::ApplyAccess()
{
    m_grid.SetAccess(UserHasRight(WaitListArea, 2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
}

void WaitListCommands::DoneEdit(int col)
{
    if (UserHasRight(WaitListArea, 2))
        WriteCellEdit(m_grid, m_table, col);
    else if (m_table.Editing())
        m_table.Cancel();
}

void WaitListCommands::GridExit()
{
    m_toolBar.SetEnabledButtons(m_toolBar.EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

bool WaitListCommands::MoveToActiveEntry()
{
    if (!m_table.Active() || m_table.RecordCount() == 0)
        return false;
    MoveTableToActiveRow(m_grid, m_table);
    return true;
}

void WaitListCommands::ResyncTo(int recNo)
{
    m_grid.PostResyncToRecNo(recNo);
}

void WaitListCommands::OpenEditor(int id)
{
    TFormLaunchOptions options;
    options.Caller = &m_form;
    options.Id = id;
    options.MonitorTable = &m_table;
    const int result = ShowModalForm(FormClassOf<TWaitListEntryForm>(), options);
    // Refreshing comes before the search, so that an entry just saved by the editor can be found.
    m_table.Refresh();
    // A result of 0 or less, or a number that is not found, leaves the grid on its present row.
    if (result > 0 && m_table.Locate(TransactionNumber, result))
        ResyncTo(m_table.RecNo());
    else
        ResyncTo(0);
    if (m_grid.hasFocus())
        GridEnter();
}

void WaitListCommands::ZoomIn()
{
    if (UserHasRight(WaitListArea, 1) && MoveToActiveEntry())
        OpenEditor(m_table.FieldByName(TransactionNumber).AsInteger());
}

void WaitListCommands::InsertNew()
{
    // -1 stands in for a transaction number, and no active row is needed, so this works on an
    // empty table too.
    if (UserHasRight(WaitListArea, 2))
        OpenEditor(-1);
}

void WaitListCommands::Void()
{
    if (!UserHasRight(WaitListArea, 3) || !MoveToActiveEntry())
        return;
    const QString question = QStringLiteral("Remove wait list entry for ") +
                             m_table.FieldByName(QStringLiteral("Company Name")).AsString() + QStringLiteral(" on ") +
                             vbase::FormatDateAs(m_table.FieldByName(QStringLiteral("Date")).AsDateTime(),
                                                 QStringLiteral("dddd, MMMM d, yyyy")) +
                             QLatin1Char('?');
    if (!vui::Confirm(question, vui::MessageButtons::YesNoCancel))
        return;
    try {
        m_table.Delete();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Reached after a failed delete as well, so grid and buttons are brought up to date either
    // way.
    ResyncTo(0);
    if (m_grid.hasFocus())
        GridEnter();
    else
        GridExit();
}

} // namespace vrooms
