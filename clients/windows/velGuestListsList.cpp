/*
 * Shows the guest lists in a read-only grid and connects them to the shared list window. The
 * constructor hands the window its rights area, editor class and captions, then binds a table of
 * its own and ten columns to the guest-list data. The base class calls back through Shown, Print
 * and EditorCaption, and a closing editor reports through EditorClosed, which refreshes the table
 * and returns to the saved record. The order matters in the constructor: table first, then the
 * columns bound to it, then the stored settings, and FinishList last.
 */
#include "clients/windows/velGuestListsList.h"

#include "clients/engine/GuestSeating.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

namespace {

using T = moxToolBarButtonTypes;

constexpr int GuestListImage = 38;

} // namespace

TGuestListsLists::TGuestListsLists(QWidget* parent)
    : TListWindow({.RightsArea = QString::fromLatin1(vclients::GuestListsRight),
                   .EditorClass = QStringLiteral("TGuestListForm"),
                   .WindowMenu = TPanelMenu::Contracts,
                   .ImageIndex = GuestListImage,
                   .NewRecordId = 0,
                   .NewCaption = QStringLiteral("New Guest List")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("GuestListsLists"));
    setWindowTitle(QStringLiteral("Guest Lists"));

    GuestLists = new moxTable(module.db(), module.GuestLists.TableName(), this);
    GuestLists->setObjectName(QStringLiteral("GuestLists"));
    GuestLists->SetMonitor(&module.GuestLists);

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    grdGuestLists = new moxBaseGrid(this);
    grdGuestLists->setObjectName(QStringLiteral("grdGuestLists"));
    Headings = new moxColumnHeadings(grdGuestLists);
    // Date and name take columns 0 and 1, and the loop below fills 2 to 9 with its eight fields. A
    // field added to the loop needs this count raised too.
    grdGuestLists->SetColCount(10);
    grdGuestLists->SetLockedRowsCell(Headings);
    AddGridColumn<moxDateCell>(*grdGuestLists, 0, 90, QStringLiteral("Function Date"), GuestLists);
    AddGridColumn<moxEditCell>(*grdGuestLists, 1, 220, QStringLiteral("Function Name"), GuestLists);
    int col = 2;
    for (const char* field : {"Order Number", "Total Seats", "Total Seats Assigned", "Guests Maximum", "Guests Total",
                              "Guests Wait Listed", "Guests Cancelled", "Guests No Shows"})
        AddGridColumn<moxNumericCell>(*grdGuestLists, col++, 80, QString::fromLatin1(field), GuestLists)
            ->SetBlankIfZero(true);
    grdGuestLists->SetAccess(vui::CellAccess::otxReadOnly);
    // The options are read, changed and set back as a whole, so the other options keep their
    // values.
    vui::TableOptions options = grdGuestLists->Options();
    options.enterToArrow = false;
    grdGuestLists->SetOptions(options);

    FormSettings = new moxFormSettings(this);
    // Both paths begin with object names set above; renaming the grid or the table means changing
    // these as well.
    FormSettings->SetSettings(
        {QStringLiteral("grdGuestLists.ColumnFormatInfo"), QStringLiteral("GuestLists.IndexName")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    FinishList(*GuestLists, *grdGuestLists);
    resize(1000, 460);
}

void TGuestListsLists::Shown()
{
    ShowWhatRightsAllow({});
}

void TGuestListsLists::Print()
{
    // Every list, with the selection palette; the interface adds the guests and hosts.
    try {
        velRSIOGuestLists report(this, true);
        report.RunReport(*this);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

QString TGuestListsLists::EditorCaption() const
{
    return QStringLiteral("Guest List");
}

// A result of zero or less means that nothing was saved, so grid and position stay as they are.
// Otherwise the refresh has to come before the resync: a newly added list must be in the table
// before the window can move to it.
void TGuestListsLists::EditorClosed(int result)
{
    if (result <= 0)
        return;
    GuestLists->Refresh();
    ResyncToRecord(result);
    GridEnter();
}

#include "moc_velGuestListsList.cpp"
