/*
 * Shows the booking register in a read-only grid, from which an entry can be opened or the
 * register printed. Showing the form refreshes its tables, and focus changes of the grid reach
 * GridEnter and GridExit through the event filter to switch Print and Zoom In. ZoomIn moves the
 * table to the grid's active row and launches the entry form with that record's number. No result
 * callback is passed, so closing an entry does not move the list.
 */
#include "rooms/windows/velRoomBookRegisterList.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/windows/velRoomBookingRegEntryForm.h"

namespace {

using T = moxToolBarButtonTypes;

} // namespace

TRoomBookRegisterForm::TRoomBookRegisterForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Room Book Register"));
    SetHelpContext(this, HelpContextNumber);

    bRegister = vrooms::MonitoredTable(this, module.db(), module.RoomBookRegister, "bRegister");
    bRegister->SetIndexName(QStringLiteral("by Descending Date & Time"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});
    // Print is held back here as well as Zoom In; both wait until the grid has focus and the
    // register has rows.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbPrint - T::tbbZoomIn);

    rList = new moxBaseGrid(this);
    rList->setObjectName(QStringLiteral("rList"));
    rList->SetLockedRowsCell(new moxColumnHeadings(rList));
    // Column 0 is the selector, and 1 to 12 hold fields. The count must grow with any column added
    // below.
    rList->SetColCount(13);
    rList->SetColWidth(0, 18);
    vrooms::AddColumn<moxEditCell>(*rList, 1, 47, QStringLiteral("Booking Number"), bRegister);
    vrooms::AddColumn<moxDateCell>(*rList, 2, 54, QStringLiteral("Function Date"), bRegister);
    vrooms::AddColumn<moxTimeCell>(*rList, 3, 54, QStringLiteral("Time Client In"), bRegister);
    vrooms::AddColumn<moxEditCell>(*rList, 4, 57, QStringLiteral("Room Short Name"), bRegister, QStringLiteral("Room"));
    vrooms::AddColumn<moxEditCell>(*rList, 5, 217, QStringLiteral("Company Name"), bRegister);
    vrooms::AddColumn<moxCheckBoxCell>(*rList, 6, 30, QStringLiteral("Confirmed"), bRegister, QStringLiteral("Conf."));
    vrooms::AddColumn<moxCTEditCell>(*rList, 7, 84, QStringLiteral("Booking Type"), bRegister)
        ->SetCodeList(&lists.clBookingTypes);
    // Both guest counts share one format, so they are added together. Each tuple carries its own
    // column number, which is why column 12 is set up before 9 to 11.
    for (auto [col, width, field] : {std::tuple{8, 53, "Expected Guests"}, std::tuple{12, 63, "Guaranteed Guests"}}) {
        auto* guests = vrooms::AddColumn<moxNumericCell>(*rList, col, width, QString::fromLatin1(field), bRegister);
        guests->SetNumericType(moxNumericTypes::ntInteger);
        guests->SetBlankIfZero(true);
    }
    vrooms::AddColumn<moxCheckBoxCell>(*rList, 9, 29, QStringLiteral("Voided"), bRegister, QStringLiteral("Void"));
    vrooms::AddColumn<moxEditCell>(*rList, 10, 219, QStringLiteral("Reference"), bRegister);
    vrooms::AddColumn<moxEditCell>(*rList, 11, 226, QStringLiteral("Contact"), bRegister);
    rList->SetAccess(vui::CellAccess::otxReadOnly);
    rList->SetDataTable(bRegister);
    // Without this filter GridEnter never runs, and Print and Zoom In stay disabled.
    rList->installEventFilter(this);

    Organizer = MakeListOrganizer(this, *bRegister, *rList);
    // Room for the longest index name, "by Descending Date & Time".
    Organizer.OrderList->setGeometry(8, 17, 240, 22);
    Organizer.SearchFor->move(260, 17);
    LayOutListWindow(*this, *ToolBar, *rList, Organizer);
    resize(1000, 460);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Room Book Register")); };
    OnShow = [this] { FormShow(); };

    // Callbacks, columns and index are in place before Loaded runs, and the tables open after
    // that.
    ToolBar->Loaded();
    rList->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

// Child widgets are destroyed after this body, so the filter comes off while the form is still
// whole.
TRoomBookRegisterForm::~TRoomBookRegisterForm()
{
    rList->removeEventFilter(this);
}

void TRoomBookRegisterForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

// The refresh is repeated at each show, because entries may have been posted while the window was
// hidden. Only the first show fits the window to the work area, using the toolbar's control panel;
// SetControlPanel therefore belongs before it.
void TRoomBookRegisterForm::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    rList->PostResync(0);
}

bool TRoomBookRegisterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rList) {
        // An empty optional means the event has nothing to do with focus; a held false is a real
        // leaving and must still reach GridExit.
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*rList, *event))
            *entered ? GridEnter() : GridExit();
    }
    return vui::Form::eventFilter(watched, event);
}

void TRoomBookRegisterForm::GridEnter()
{
    const bool hasRows = bRegister->Active() && bRegister->RecordCount() > 0;
    // Both buttons are taken out first and put back only when there are rows, so the outcome does
    // not depend on their earlier state. The other buttons are carried over unchanged.
    const moxToolBarButtonSet without = ToolBar->EnabledButtons() - T::tbbPrint - T::tbbZoomIn;
    ToolBar->SetEnabledButtons(hasRows ? without + T::tbbPrint + T::tbbZoomIn : without);
}

// Leaving disables both whatever the table holds; the next GridEnter counts the rows again.
void TRoomBookRegisterForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint - T::tbbZoomIn);
}

// The right and the table are checked here too and not left to the button state, since the method
// is public and can be called without the toolbar.
void TRoomBookRegisterForm::ZoomIn()
{
    if (!UserHasRight(QStringLiteral("Room Book"), 1) || !bRegister->Active() || bRegister->RecordCount() == 0)
        return;
    // The user may have moved in the grid since the table was last positioned. Reading the number
    // below without this step could open a different entry.
    MoveTableToActiveRow(*rList, *bRegister);
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = bRegister->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    options.MonitorTable = bRegister;
    // With no control panel open there is no menu to list the entry in, and the form is launched
    // without one.
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::RoomBook) : nullptr;
    options.Caption = QStringLiteral("Room Book Register Entry");
    options.ImageIndex = BookingImage;
    ShowFormInWindowMenu(FormClassOf<TRoomBookingRegEntryForm>(), options);
}

#include "moc_velRoomBookRegisterList.cpp"
