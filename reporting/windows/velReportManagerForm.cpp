/*
 * Shows the report layouts in an editable grid and guards each save. TReportManager binds the
 * grid's columns to one TManagedLayouts table, whose Post checks the pending row and then writes
 * it together with a rename's consequences in one transaction. The name check and the old name
 * come from Lookups, a second cursor on the same table, which Shown opens and refreshes and Post
 * opens if it is still closed. Rights decide whether the grid can be edited and whether removal is
 * offered.
 */
#include "reporting/windows/velReportManagerForm.h"

#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/velRepLayoutRules.h"

#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

const QString ManagerClassField = QStringLiteral("Report Class");
const QString ManagerNameField = QStringLiteral("Report Name");
const QString ManagerNumberField = QStringLiteral("Transaction Number");

} // namespace

TManagedLayouts::TManagedLayouts(vdb::Database& database, QObject* owner)
    : moxTable(database, QStringLiteral("ReportLayouts.DB"), owner)
{
    // A cursor of its own lets Post search the stored rows without moving the row being edited.
    Lookups = new moxTable(database, QStringLiteral("ReportLayouts.DB"), this);
    Lookups->SetIndexName(QStringLiteral("by Unique Name"));
}

void TManagedLayouts::Post()
{
    // Outside an edit or insert nothing happens; the inherited Post is not called either.
    if (!Editing())
        return;
    const QString reportClass = FieldByName(ManagerClassField).AsString();
    const QString newName = FieldByName(ManagerNameField).AsString();
    // The row's own number lets the name check tell this layout from another one with the same
    // name.
    const int own = FieldByName(ManagerNumberField).AsInteger();
    // The unique name is rebuilt from class and name at each post, so it cannot lag behind a
    // changed name.
    FieldByName(QStringLiteral("Unique Name")).SetAsString(vlayouts::UniqueName(reportClass, newName));
    vlayouts::KeepCopiesInRange(*this);
    if (!Lookups->Active())
        Lookups->Open();
    // The refusal comes before the transaction starts and raises no exception; a caller can notice
    // it only by the table still being in edit.
    if (vlayouts::NameTaken(*Lookups, reportClass, newName, own)) {
        vui::ShowMessage(QString::fromLatin1(vlayouts::NotUniqueText));
        return;
    }
    // The old name has to be fetched before the inherited Post, while Lookups still finds the
    // stored row; the edit buffer already holds the new name. An inserted row has no old name. The
    // flag is set for any edit whose row is found, so changing only the copies from 1 to 2 calls
    // CarryRename with two equal names.
    const bool renamed = State() == vdb::DataSetState::Edit && Lookups->Locate(ManagerNumberField, own);
    const QString oldName = renamed ? Lookups->FieldByName(ManagerNameField).AsString() : QString();
    // Commit is reached only when both the row and the carried rename went through; an exception
    // from either skips it.
    vdb::Transaction transaction(*GetDatabase());
    moxTable::Post();
    if (renamed)
        vlayouts::CarryRename(*GetDatabase(), reportClass, oldName, newName);
    transaction.Commit();
}

TReportManager::TReportManager(QWidget* parent)
    : TListWindow({.RightsArea = QStringLiteral("Blank Reports"),
                   .ZoomLevel = 0,
                   .EditorClass = {},
                   .ReportClass = QStringLiteral("Report Layouts"),
                   .Organized = false},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("ReportManager"));
    setWindowTitle(QStringLiteral("Report Manager"));

    Layouts = new TManagedLayouts(module.db(), this);
    Layouts->setObjectName(QStringLiteral("Layouts"));
    Layouts->SetIndexName(QStringLiteral("by Report Class and Name"));
    Layouts->SetMonitor(&module.ReportLayouts);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbPrint, T::tbbVoid, T::tbbClose, T::tbbStatus});

    LayoutGrid = new moxBaseGrid(this);
    LayoutGrid->setObjectName(QStringLiteral("LayoutGrid"));
    LayoutGrid->SetColCount(7);
    LayoutGrid->SetLockedRowsCell(new moxColumnHeadings(LayoutGrid));
    auto* selector = new moxSelectionColumnCell(LayoutGrid);
    selector->SetImageList(GlobalImages().iList);
    selector->SetImageIndexCurrent(0);
    LayoutGrid->SetColDefaultCell(0, selector);
    LayoutGrid->SetColWidth(0, 24);
    // The class cannot be changed in the grid, so a rename stays within one class, which is what
    // CarryRename is given.
    AddGridColumn<moxEditCell>(*LayoutGrid, 1, 140, ManagerClassField, Layouts)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    AddGridColumn<moxEditCell>(*LayoutGrid, 2, 200, ManagerNameField, Layouts);
    auto* copies = AddGridColumn<moxNumericCell>(*LayoutGrid, 3, 60, QStringLiteral("Copies"), Layouts);
    copies->SetNumericType(moxNumericTypes::ntInteger);
    // This limits what is entered in the cell; Post corrects the pending row separately, whatever
    // way its value came in.
    copies->SetRangeLo(vbase::Currency::FromInt(1));
    copies->SetRangeHi(vbase::Currency::FromInt(99));
    AddGridColumn<moxCheckBoxCell>(*LayoutGrid, 4, 60, QStringLiteral("Hidden"), Layouts);
    AddGridColumn<moxCheckBoxCell>(*LayoutGrid, 5, 70, QStringLiteral("Read Only"), Layouts);
    AddGridColumn<moxEditCell>(*LayoutGrid, 6, 300, QStringLiteral("Report Description"), Layouts);
    LayoutGrid->OnDoneEdit = [this](vui::TableGrid&, int, int col) { PostCellEdit(col); };

    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("LayoutGrid.ColumnFormatInfo")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(LayoutGrid, 1);
    FinishList(*Layouts, *LayoutGrid);
    resize(1000, 520);
}

// Refreshing Lookups makes the name checks start from the current rows. The grid's access is set
// here, so a changed right takes effect at the next showing.
void TReportManager::Shown()
{
    Layouts->Lookups->Open();
    Layouts->Lookups->Refresh();
    LayoutGrid->SetAccess(HasListRight(2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
}

moxToolBarButtonSet TReportManager::GridButtons() const
{
    return {T::tbbPrint, T::tbbVoid};
}

// Takes both buttons out first and adds them back by condition, leaving other buttons as they
// came. With no rows both stay off; with rows but without level 3, print alone returns.
moxToolBarButtonSet TReportManager::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    enabled = enabled - T::tbbPrint - T::tbbVoid;
    if (hasRows)
        enabled = enabled + T::tbbPrint;
    if (hasRows && HasListRight(3))
        enabled = enabled + T::tbbVoid;
    return enabled;
}

// The question names the table's current row, so the cursor must already stand on the layout to be
// removed.
bool TReportManager::ConfirmRemoval()
{
    return vui::Confirm(QStringLiteral("Remove report \"") + Layouts->FieldByName(ManagerNameField).AsString() +
                        QStringLiteral("\"?"));
}

#include "moc_velReportManagerForm.cpp"
