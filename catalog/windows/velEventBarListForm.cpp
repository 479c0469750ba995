/*
 * Shows the current event bars in a read-only grid over a table object of the window's own, and
 * starts copying and posting from the grid's active row. The constructor describes the list to
 * TListWindow in one structure, then builds the toolbar, menus and columns and hands table and
 * grid to FinishList. Copying and posting run in modal forms found by class name; they get the
 * bar's transaction number as launch id and answer with an integer that decides whether the list
 * is read again. Rights are tested when buttons are offered and once more when an action runs.
 */
#include "catalog/windows/velEventBarListForm.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/EventBarRegister.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/RoomGridColumns.h"

#include <QMenu>
#include <QToolButton>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::EventBarsRight;
using vfields::TransactionNumber;
using vrooms::AddColumn;
constexpr int EventBarImage = 40;

} // namespace

// The structure passed to TListWindow carries what differs from list to list: the rights area, the
// editor's class, the texts and how a row is removed. NewRecordId 0 makes the editor start a bar
// whose order the user still has to pick; a negated order number would tie it to that order.
TEventBarListForm::TEventBarListForm(QWidget* parent)
    : TListWindow({.RightsArea = EventBarsRight,
                   .EditorClass = QStringLiteral("TEventBarForm"),
                   .WindowMenu = TPanelMenu::EventBars,
                   .ImageIndex = EventBarImage,
                   .NewRecordId = 0,
                   .NewCaption = QStringLiteral("New Event Bar"),
                   .RemoveQuestion = QStringLiteral("Delete event bar #"),
                   .NameField = QStringLiteral("Bar Number"),
                   .Removal = {.refusal = {},
                               .remove =
                                   [](moxTable& bar) {
                                       // The number is taken from the row the table stands on, so
                                       // it has to be read before Refresh, which may leave the
                                       // table on another row.
                                       const bool deleted = vcatalog::DeleteCurrentEventBar(
                                           bar.FieldByName(TransactionNumber).AsInteger());
                                       // Runs whether or not the deletion worked. When the bar was
                                       // already gone, the stale row leaves the list before the
                                       // exception reports it; throwing first would skip the
                                       // refresh.
                                       bar.Refresh();
                                       if (!deleted)
                                           throw velmoraException(QStringLiteral(
                                               "The event bar has been posted or deleted at another workstation."));
                                   }},
                   .ReportClass = QStringLiteral("Event Bars")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("EventBarListForm"));
    setWindowTitle(QStringLiteral("Event Bar List"));

    // A separate table object on the central table's name, so the index set here belongs to this
    // list and not to module.EventBars.
    Bars = new moxTable(module.db(), module.EventBars.TableName(), this);
    Bars->setObjectName(QStringLiteral("Bars"));
    Bars->SetIndexName(QStringLiteral("by Date & Setup time"));
    UseCentralRules(*Bars, module.EventBars);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    mnuTools = new QMenu(this);
    miCopyBar = mnuTools->addAction(QStringLiteral("Copy To New Event Bar"));
    miPostBar = mnuTools->addAction(QStringLiteral("Post (Close) Event Bar"));
    connect(miCopyBar, &QAction::triggered, this, [this] { CopyBar(); });
    connect(miPostBar, &QAction::triggered, this, [this] { PostBar(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);
    mnuPrint = new QMenu(this);
    miPrintSheets = mnuPrint->addAction(QStringLiteral("Lists, Work Sheets, Pre-Closing"));
    miWeeklyRequirements = mnuPrint->addAction(QStringLiteral("Weekly Requirements"));
    miPeriodRequirements = mnuPrint->addAction(QStringLiteral("Any Period Requirements"));
    connect(miPrintSheets, &QAction::triggered, this, [this] { Print(); });
    connect(miWeeklyRequirements, &QAction::triggered, this,
            [this] { ShowRequirements(QStringLiteral("TBarRequirementsParametersForm")); });
    connect(miPeriodRequirements, &QAction::triggered, this,
            [this] { ShowRequirements(QStringLiteral("TBarRequirementsParametersAnyPeriodForm")); });
    ToolBar->SetDropDownMenu(T::tbbPrint, mnuPrint);
    // The button has no print action of its own: pressing it opens the same menu as its drop-down
    // arrow, so the user picks one of the three kinds of printout.
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBar->Button(T::tbbPrint)->showMenu(); };

    BarList = new moxBaseGrid(this);
    BarList->setObjectName(QStringLiteral("BarList"));
    // Columns 1 to 11 are added below and column 0 takes no field, hence 12. A further column
    // needs a higher count as well as its own number.
    BarList->SetColCount(12);
    BarList->SetLockedRowsCell(new moxColumnHeadings(BarList));
    AddColumn<moxDateCell>(*BarList, 1, 90, QStringLiteral("Function Date"), Bars);
    // Adds a whole-number column in which 0 shows as an empty cell, so a bar with order number 0
    // has a blank "Order #" and not a 0.
    const auto number = [&](int col, const char* field, const char* heading) {
        auto* cell = AddColumn<moxNumericCell>(*BarList, col, 70, QString::fromLatin1(field), Bars,
                                               QString::fromLatin1(heading));
        cell->SetNumericType(moxNumericTypes::ntInteger);
        cell->SetBlankIfZero(true);
    };
    number(2, "Order Number", "Order #");
    number(3, "Bar Number", "Bar #");
    AddColumn<moxEditCell>(*BarList, 4, 200, QStringLiteral("Description"), Bars);
    number(5, "Expected Guests", "Expected Guests");
    AddColumn<moxEditCell>(*BarList, 6, 170, QStringLiteral("Company Name"), Bars, QStringLiteral("Customer Name"));
    AddColumn<moxEditCell>(*BarList, 7, 110, QStringLiteral("Bartender"), Bars);
    AddColumn<moxTimeCell>(*BarList, 8, 70, QStringLiteral("Bar Set-Up Time"), Bars, QStringLiteral("Setup At"));
    AddColumn<moxTimeCell>(*BarList, 9, 70, QStringLiteral("Bar Service Time"), Bars,
                           QStringLiteral("Start Service At"));
    AddColumn<moxTimeCell>(*BarList, 10, 70, QStringLiteral("Bar Close Time"), Bars, QStringLiteral("Close At"));
    AddColumn<moxEditCell>(*BarList, 11, 110, QStringLiteral("Room Short Name"), Bars, QStringLiteral("Room"));
    BarList->SetAccess(vui::CellAccess::otxReadOnly);
    // The cells are read-only, so a double-click is free to open the bar's editor.
    BarList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("EventBarList.ColumnFormatInfo"), QStringLiteral("Bars.IndexName")});
    FinishList(*Bars, *BarList);
    resize(1180, 520);
}

void TEventBarListForm::Shown()
{
    ShowWhatRightsAllow({T::tbbInsert, T::tbbDesktop});
}

// Adds the two menu buttons to the base class's set, because they too depend on rows and rights;
// OfferGridButtons settles their state.
moxToolBarButtonSet TEventBarListForm::GridButtons() const
{
    return TListWindow::GridButtons() + T::tbbDesktop + T::tbbPrint;
}

// Takes Tools and Print out of the base class's answer and puts each back only on this list's own
// terms. With rows and level 1 but not level 2, Print is offered and Tools is not; with no rows
// neither is.
moxToolBarButtonSet TEventBarListForm::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    enabled = TListWindow::OfferGridButtons(enabled, hasRows) - T::tbbDesktop - T::tbbPrint;
    // The menu items follow rights alone, since the Tools button in front of them already needs a
    // row. Posting asks for the contracts right too because it changes the bar's order, so a user
    // may be able to copy and yet find posting greyed.
    miCopyBar->setEnabled(UserHasRight(EventBarsRight, 2));
    miPostBar->setEnabled(UserHasRight(EventBarsRight, 2) && UserHasRight(vcatalog::ContractsRight, 2));
    if (hasRows && UserHasRight(EventBarsRight, 1))
        enabled = enabled + T::tbbPrint;
    if (hasRows && UserHasRight(EventBarsRight, 2))
        enabled = enabled + T::tbbDesktop;
    return enabled;
}

// The buttons are worked out again after each reading, as the list may have become empty or got
// its first row.
void TEventBarListForm::RefreshList()
{
    TListWindow::RefreshList();
    UpdateGridButtons();
}

// Moves the table to the grid's active row and returns that bar's transaction number, or 0 when
// there is no row to move to. Callers take anything below 1 as nothing to do.
int TEventBarListForm::ActiveBar()
{
    return MoveToActiveRow() ? Bars->FieldByName(TransactionNumber).AsInteger() : 0;
}

void TEventBarListForm::CopyBar()
{
    if (!UserHasRight(EventBarsRight, 2)) {
        vui::ShowMessage(QStringLiteral("You may not create event bars."));
        return;
    }
    const int bar = ActiveBar();
    if (bar < 1)
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = bar;
    // The copy form answers with the new bar's number; 0 or less means no copy was made, and the
    // list is left as it was.
    const int copy = ShowRegisteredModalForm(QStringLiteral("TCopyEventBar"), options);
    if (copy > 0) {
        Bars->Refresh();
        // Puts the grid on the new bar. If it can't be found in the list, the grid is lined up
        // with the row that was active.
        if (!ResyncToRecord(copy))
            ResyncTo(BarList->ActiveRecNo());
    }
    UpdateGridButtons();
}

// Checks both rights itself, because the method is public and can be called without going through
// the menu item.
void TEventBarListForm::PostBar()
{
    if (!UserHasRight(EventBarsRight, 2) || !UserHasRight(vcatalog::ContractsRight, 2)) {
        vui::ShowMessage(QStringLiteral("Posting an event bar changes its order: you need the rights to change "
                                        "event bars and contracts."));
        return;
    }
    const int bar = ActiveBar();
    if (bar < 1)
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = bar;
    // The posting dialog sets 1 as soon as the bar is posted, even if its register report then
    // fails, so the list is read again in that case too. Closing the dialog without posting leaves
    // the list alone.
    if (ShowRegisteredModalForm(QStringLiteral("TEventBarPost"), options) == 1)
        RefreshList();
}

// Opens the parameter form of the given class for either requirements menu item. It needs no
// active bar, as the request is not about a single one, and it returns silently without level 1.
void TEventBarListForm::ShowRequirements(const QString& className)
{
    if (!UserHasRight(EventBarsRight, 1))
        return;
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    // Without a main control panel the form is launched with no window menu.
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::EventBars) : nullptr;
    options.Caption = QStringLiteral("Event Bar Item Requirements");
    ShowRegisteredFormInWindowMenu(className, options);
}

#include "moc_velEventBarListForm.cpp"
