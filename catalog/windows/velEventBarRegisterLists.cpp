/*
 * Lists saved event bars, read-only, in two variants built by one class: the register, and the
 * history of posted bars. A single flag given to the constructor picks the central table, filter,
 * columns, report and settings names, and the two small classes at the end only pass the flag and
 * set their titles. Saved bars can be viewed, printed and copied to a new bar, but not added or
 * removed from here. Zooming in leads to the register form, which shows the bar without letting it
 * be changed.
 */
#include "catalog/windows/velEventBarRegisterLists.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "catalog/engine/CatalogTexts.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/RoomGridColumns.h"

#include <QMenu>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::EventBarsRight;
using vfields::TransactionNumber;
using vrooms::AddColumn;
constexpr int SavedBarImage = 40;

// Describes the list to TListWindow. No texts for a new record and no removal are given, unlike in
// the list of current bars; only the report differs between the two variants.
TListWindowKind SavedListKind(bool posted)
{
    return {.RightsArea = EventBarsRight,
            .EditorClass = QStringLiteral("TEventBarRegisterForm"),
            .WindowMenu = TPanelMenu::EventBars,
            .ImageIndex = SavedBarImage,
            .ReportClass = posted ? QStringLiteral("Event Bars History") : QStringLiteral("Event Bars Register")};
}

} // namespace

// The flag is used before the body too, as the base class needs its description first. Table,
// toolbar, columns and settings follow, and FinishList comes once table and grid are complete.
TEventBarSavedList::TEventBarSavedList(bool posted, QWidget* parent) : TListWindow(SavedListKind(posted), parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    moxTable& central = posted ? module.EventBarHistory : module.EventBarsRegister;
    Bars = new moxTable(module.db(), central.TableName(), this);
    Bars->setObjectName(QStringLiteral("Bars"));
    // Only the register is given this index; the history starts without one being set here.
    if (!posted)
        Bars->SetIndexName(QStringLiteral("by Date & Setup time"));
    UseCentralRules(*Bars, central);
    if (posted) {
        // Narrows the history to rows in state 1. As they would all show the same state, the State
        // column is left out of that variant below.
        Bars->SetFilter(QStringLiteral("[State] = 1"));
        Bars->SetFiltered(true);
    }

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});
    mnuTools = new QMenu(this);
    miCopyBar = mnuTools->addAction(QStringLiteral("Copy To New Event Bar"));
    connect(miCopyBar, &QAction::triggered, this, [this] { CopyBar(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);

    BarList = new moxBaseGrid(this);
    BarList->setObjectName(QStringLiteral("BarList"));
    // Column 0 takes no field, so the history has 9 columns of data and the register 11: the two
    // extra ones are State and Bar Type. Adding a column below means raising the count here.
    BarList->SetColCount(posted ? 10 : 12);
    BarList->SetLockedRowsCell(new moxColumnHeadings(BarList));
    int col = 0;
    // Each call takes the next column number, as do the direct AddColumn calls, so the order of
    // these statements is the order on screen. Skipped columns leave no gap: Function Date is
    // column 3 in the register and 2 in the history, and Order Number ends up as 11 or 9.
    const auto number = [&](const char* field, const char* heading) {
        auto* cell = AddColumn<moxNumericCell>(*BarList, ++col, 70, QString::fromLatin1(field), Bars,
                                               QString::fromLatin1(heading));
        cell->SetNumericType(moxNumericTypes::ntInteger);
        cell->SetBlankIfZero(true);
    };
    number("Bar Number", "Bar #");
    if (!posted)
        AddColumn<moxCTEditCell>(*BarList, ++col, 80, QStringLiteral("State"), Bars)
            ->SetCodeList(&lists.clEventBarStates);
    AddColumn<moxDateCell>(*BarList, ++col, 90, QStringLiteral("Function Date"), Bars);
    AddColumn<moxTimeCell>(*BarList, ++col, 70, QStringLiteral("Bar Service Time"), Bars);
    AddColumn<moxEditCell>(*BarList, ++col, 200, QStringLiteral("Description"), Bars);
    number("Customer Number", "Customer Number");
    AddColumn<moxEditCell>(*BarList, ++col, 170, QStringLiteral("Company Name"), Bars);
    AddColumn<moxEditCell>(*BarList, ++col, 110, QStringLiteral("Bartender"), Bars);
    number("Expected Guests", "Guests");
    if (!posted)
        AddColumn<moxCTEditCell>(*BarList, ++col, 90, QStringLiteral("Bar Type"), Bars)->SetCodeList(&lists.clBarTypes);
    number("Order Number", "Order Number");
    BarList->SetAccess(vui::CellAccess::otxReadOnly);
    BarList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    // The variants keep their column formats under different names, because a layout for 11
    // columns would not fit the one with 9.
    const QString name = posted ? QStringLiteral("EventBarHistory") : QStringLiteral("EventBarRegister");
    FormSettings->SetSettings({name + QStringLiteral(".ColumnFormatInfo"), QStringLiteral("Bars.IndexName")});
    FinishList(*Bars, *BarList);
    resize(1180, 520);
}

void TEventBarSavedList::Shown()
{
    UpdateGridButtons();
}

moxToolBarButtonSet TEventBarSavedList::GridButtons() const
{
    return TListWindow::GridButtons() + T::tbbDesktop + T::tbbPrint;
}

// Starts from the base class's answer, removes Insert for good, since no bar is created in a saved
// list, and gives Print and Tools back only when there is a row and the right for it: level 1 to
// print, level 2 to copy.
moxToolBarButtonSet TEventBarSavedList::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    enabled = TListWindow::OfferGridButtons(enabled, hasRows) - T::tbbDesktop - T::tbbPrint - T::tbbInsert;
    if (hasRows && UserHasRight(EventBarsRight, 1))
        enabled = enabled + T::tbbPrint;
    if (hasRows && UserHasRight(EventBarsRight, 2))
        enabled = enabled + T::tbbDesktop;
    return enabled;
}

// An emptied or newly filled list changes which buttons make sense, so they are set again after
// each reading.
void TEventBarSavedList::RefreshList()
{
    TListWindow::RefreshList();
    UpdateGridButtons();
}

// Hands the active row's transaction number to the same copy form as the list of current bars, but
// opens it through the window menu. No result is taken from it, so the list does not move to the
// copy.
void TEventBarSavedList::CopyBar()
{
    if (!UserHasRight(EventBarsRight, 2)) {
        vui::ShowMessage(QStringLiteral("You may not create event bars."));
        return;
    }
    // Besides telling whether there is a row, this puts the table on it; the number read below
    // belongs to the active bar only because of that.
    if (!MoveToActiveRow())
        return;
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = Bars->FieldByName(TransactionNumber).AsInteger();
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::EventBars) : nullptr;
    options.Caption = QStringLiteral("Posted Bar");
    options.ImageIndex = SavedBarImage;
    ShowRegisteredFormInWindowMenu(QStringLiteral("TCopyEventBar"), options);
}

// False selects the register: no filter, so bars in different states can stand side by side, told
// apart by the State column.
TEventBarRegisterList::TEventBarRegisterList(QWidget* parent) : TEventBarSavedList(false, parent)
{
    setObjectName(QStringLiteral("EventBarRegisterList"));
    setWindowTitle(QStringLiteral("Event Bar Register"));
}

// True selects the history table with its filter on state 1 and the shorter set of columns.
TEventBarHistoryList::TEventBarHistoryList(QWidget* parent) : TEventBarSavedList(true, parent)
{
    setObjectName(QStringLiteral("EventBarHistoryList"));
    setWindowTitle(QStringLiteral("Posted (Closed) Event Bars"));
}

#include "moc_velEventBarRegisterLists.cpp"
