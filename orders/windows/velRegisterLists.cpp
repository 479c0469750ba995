/*
 * Builds a read-only list window over one register table, with a RegisterListKind supplying the
 * table, columns, texts, rights area and report, so the same class serves lists that differ only
 * in that data. The constructor sets up table, toolbar, grid and saved settings, and opens the
 * tables as its last step. Focus moving in and out of the grid then switches Tools and Zoom In.
 * Zoom In and Copy first move Register to the grid's active row, because they read their fields
 * from Register's current record.
 */
#include "orders/windows/velRegisterLists.h"

#include "clients/windows/ClientNameCell.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/OrderListSupport.h"
#include "orders/windows/OrderListActions.h"
#include "orders/engine/RegisterListKind.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "components/data/FieldNames.h"

#include <QMenu>

using vorders::RegisterCell;
using vorders::RegisterListKind;

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
using vorders::KindText;

// Picks the cell class and width from the column's kind. A column without a heading passes an
// empty string on, and Text leaves the switch for the plain edit cell at the end.
moxBaseTableCell* AddRegisterColumn(moxBaseGrid& grid, int col, const vorders::RegisterColumn& column, moxTable* table,
                                    TCodeLists& lists)
{
    using vrooms::AddColumn;
    const QString field = KindText(column.field);
    const QString heading = column.heading ? KindText(column.heading) : QString();
    switch (column.cell) {
    case RegisterCell::Name: return AddColumn<vclients::ClientNameCell>(grid, col, 170, field, table, heading);
    case RegisterCell::Date: return AddColumn<moxDateCell>(grid, col, 90, field, table, heading);
    case RegisterCell::Time: return AddColumn<moxTimeCell>(grid, col, 80, field, table, heading);
    case RegisterCell::Integer:
    case RegisterCell::Currency: {
        auto* cell = AddColumn<moxNumericCell>(grid, col, 90, field, table, heading);
        // Two kinds share this branch, so whatever is not Integer here is Currency; a third kind
        // added to the branch would be formatted as money.
        cell->SetNumericType(column.cell == RegisterCell::Integer ? moxNumericTypes::ntInteger
                                                                  : moxNumericTypes::ntCurrency);
        cell->SetBlankIfZero(true);
        return cell;
    }
    case RegisterCell::State:
    case RegisterCell::VoidReason: {
        auto* cell = AddColumn<moxCTEditCell>(grid, col, 100, field, table, heading);
        cell->SetCodeList(column.cell == RegisterCell::State ? &lists.clQuoteOrderStates : &lists.clVoidReasons);
        return cell;
    }
    case RegisterCell::Text: break;
    }
    return AddColumn<moxEditCell>(grid, col, 120, field, table, heading);
}

} // namespace

TRegisterListForm::TRegisterListForm(const RegisterListKind& kind, QWidget* parent) : vui::Form(parent), m_kind(kind)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(KindText(kind.className));
    setWindowTitle(KindText(kind.caption));
    SetEscapeCancels(true);

    moxTable& central = kind.table(module);
    // The window works on its own table object over the central table's name, so the voided filter
    // below is set on this object and not on the shared one.
    Register = new moxTable(module.db(), central.TableName(), this);
    // The saved setting "oRegister.IndexName" further down refers to this object name, so the two
    // must change together. An unmonitored list is named oHistory and saves no index.
    Register->setObjectName(kind.monitored ? QStringLiteral("oRegister") : QStringLiteral("oHistory"));
    if (kind.monitored)
        Register->SetMonitor(&central);
    if (kind.voidedOnly) {
        // In the storage's own query, so the list reads only the voided rows.
        Register->SetFilter(QStringLiteral("[State] = 1"));
        Register->SetFiltered(true);
    }

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});
    // Tools and Zoom In start disabled because the grid does not have focus yet; GridEnter turns
    // them on.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbDesktop - T::tbbZoomIn);
    ToolBar->ButtonAction(T::tbbDesktop)->setText(QStringLiteral("Tools"));
    mnuTools = new QMenu(this);
    // The chosen entry's index goes straight to Copy, which takes 0 as a new order and anything
    // else as a new quote.
    vorders::AddCopyEntries(*mnuTools, kind.copyEntries, miCopy, [this](int entry) { Copy(entry); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);

    oList = new moxBaseGrid(this);
    oList->setObjectName(QStringLiteral("oList"));
    oList->SetLockedRowsCell(new moxColumnHeadings(oList));
    // Column 0 is the selector, hence the extra one: five register columns give a count of 6 and
    // fill grid columns 1 to 5.
    oList->SetColCount(int(kind.columns.size()) + 1);
    oList->SetColWidth(0, 20); // the selector
    int col = 1;
    for (const vorders::RegisterColumn& column : kind.columns)
        AddRegisterColumn(*oList, col++, column, Register, module.CodeLists());
    oList->SetAccess(vui::CellAccess::otxReadOnly);
    oList->SetDataTable(Register);
    oList->installEventFilter(this);

    Organizer = MakeListOrganizer(this, *Register, *oList);
    FormSettings = new moxFormSettings(this);
    QStringList settings{QStringLiteral("oList.ColumnFormatInfo")};
    if (kind.monitored)
        settings << QStringLiteral("oRegister.IndexName");
    FormSettings->SetSettings(settings);
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    LayOutListWindow(*this, *ToolBar, *oList, Organizer);
    resize(1000, 520);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    oList->Loaded();
    Organizer.Loaded();
    // Comes last so that the filter, columns and handlers are in place before any rows are read.
    OpenFormTables(*this);
}

// The grid is a child widget, destroyed by the base class after this destructor has run. Removing
// the filter first keeps grid events during that teardown from being sent to the form.
TRegisterListForm::~TRegisterListForm()
{
    oList->removeEventFilter(this);
}

// FormShow reads the panel back from the toolbar and fits the window just once, so a panel set
// after the first show has no part in that fit.
void TRegisterListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

// Rows are refreshed on every show, but the fit to the work area happens on the first one only, so
// a size the user chose survives hiding and showing again.
void TRegisterListForm::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    oList->PostResync(0);
}

bool TRegisterListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == oList) {
        // The optional has three outcomes: true for focus entering, false for leaving, and empty
        // for unrelated events. The condition tests only that a value is present; the value itself
        // picks the handler.
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*oList, *event))
            *entered ? GridEnter() : GridExit();
    }
    // Focus events are only observed here and still go on to the base class.
    return vui::Form::eventFilter(watched, event);
}

// Adds or removes just the two row-dependent buttons, leaving the others as they were. An inactive
// or empty table has no row to open or copy, so both go off even though the grid has focus.
void TRegisterListForm::GridEnter()
{
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(Register->Active() && !Register->IsEmpty() ? enabled + T::tbbDesktop + T::tbbZoomIn
                                                                          : enabled - T::tbbDesktop - T::tbbZoomIn);
}

void TRegisterListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbDesktop - T::tbbZoomIn);
}

void TRegisterListForm::ZoomIn()
{
    // The right is tested first, so a user without it does not cause the row to move.
    if (!UserHasRight(KindText(m_kind.rightArea), 1) || !vorders::MoveToActiveRow(*oList, *Register))
        return;
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    // Must follow the move to the active row, or the id could belong to another record.
    options.Id = Register->FieldByName(TransactionNumber).AsInteger();
    options.MonitorTable = Register;
    // Without a main control panel the entry window is launched with no window menu.
    options.WindowMenu = panel ? panel->Menu(m_kind.entryMenu) : nullptr;
    options.Caption = KindText(m_kind.entryCaption);
    options.ImageIndex = m_kind.entryImage;
    ShowRegisteredFormInWindowMenu(KindText(m_kind.entryClass), options);
}

void TRegisterListForm::Print()
{
    if (UserHasRight(KindText(m_kind.rightArea), 1))
        vorders::RunListReport(*this, KindText(m_kind.printInterface), m_kind.printThroughPanel);
}

void TRegisterListForm::Copy(int entry)
{
    const bool toOrder = entry == 0;
    if (!vorders::MoveToActiveRow(*oList, *Register))
        return;
    TMainDatabase& module = RequireMainDatabase();
    // The flag, target table and wording all follow toOrder and must agree. With number 1234, the
    // question is the kind's copyQuestion text followed by "1234 as new order?".
    vorders::CopyCurrentRecord(*this, *Register, toOrder, toOrder ? module.Orders : module.Quotes,
                               KindText(m_kind.copyQuestion) +
                                   Register->FieldByName(KindText(m_kind.numberField)).AsString() +
                                   (toOrder ? QStringLiteral(" as new order?") : QStringLiteral(" as new quote?")),
                               KindText(m_kind.sourceDetailTable), KindText(m_kind.sourceKind));
}

#include "moc_velRegisterLists.cpp"
