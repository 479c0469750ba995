/*
 * Lists the rows of "UserList.DB" in a grid that can be edited in place, and leaves adding and
 * opening users to a modal editor. The constructor builds table, toolbar and columns and then
 * passes table and grid to FinishList; the overrides after it supply what is particular to users,
 * such as the right needed, the editor to launch and the check before a removal. The right to edit
 * is asked for again at each show and each entry of the grid, so no level is stored here.
 */
#include "core/windows/velUserListForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxLabels.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velUserEnterEdit.h"
#include "platform/ui/MessageBoxes.h"

namespace {

using T = moxToolBarButtonTypes;

} // namespace

TUserListForm::TUserListForm(QWidget* parent) : TListWindow({.ZoomLevel = 0, .NewRecordId = -1}, parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("List Of Users"));
    SetHelpContext(this, HelpContextNumber);

    tblUsers = new moxTable(module.db(), QStringLiteral("UserList.DB"), this);
    tblUsers->setObjectName(QStringLiteral("tblUsers"));
    tblUsers->SetMonitor(&module.UserList);

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    grdUsers = new moxBaseGrid(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    Headings = new moxColumnHeadings(grdUsers);
    mgcSelector = new moxSelectionColumnCell(grdUsers);
    mgcSelector->setObjectName(QStringLiteral("mgcSelector"));
    mgcSelector->SetImageList(GlobalImages().iList);
    mgcSelector->SetImageIndexCurrent(0);
    grdUsers->SetColCount(7);
    grdUsers->SetLockedRowsCell(Headings);
    grdUsers->SetColDefaultCell(0, mgcSelector);
    grdUsers->SetColWidth(0, 20);
    mgcUsername = AddGridColumn<moxEditCell>(*grdUsers, 1, 110, QStringLiteral("Username"), tblUsers);
    mgcName = AddGridColumn<moxEditCell>(*grdUsers, 2, 170, QStringLiteral("Name"), tblUsers);
    mgcAllowLogin = AddGridColumn<moxCheckBoxCell>(*grdUsers, 3, 80, QStringLiteral("Allow Login"), tblUsers);
    mgcRequirePassword =
        AddGridColumn<moxCheckBoxCell>(*grdUsers, 4, 115, QStringLiteral("Require Password"), tblUsers);
    mgcCanEMail = AddGridColumn<moxCheckBoxCell>(*grdUsers, 5, 80, QStringLiteral("Can EMail"), tblUsers);
    mgcEMail = AddGridColumn<moxEditCell>(*grdUsers, 6, 190, QStringLiteral("EMail"), tblUsers);
    grdUsers->OnDoneEdit = [this](vui::TableGrid&, int, int col) { PostCellEdit(col); };

    FinishList(*tblUsers, *grdUsers);
    resize(800, 420);
}

bool TUserListForm::HasListRight(int level) const
{
    // Levels below 1 are granted without a look at the user's rights, which also keeps a negative
    // level from wrapping in the cast: -1 would become 255. Level 2, for example, is asked of
    // UserListLevelAtLeast.
    return level < 1 || UserListLevelAtLeast(quint8(level));
}

void TUserListForm::FormShow()
{
    if (FirstShow())
        FirstShown();
    grdUsers->SetAccess(HasListRight(2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
}

void TUserListForm::GridEnter()
{
    TListWindow::GridEnter();
    // Asked again here because the user's own level may have changed while the window stayed open,
    // for example through the editor it launches.
    grdUsers->SetAccess(HasListRight(2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
}

void TUserListForm::OpenEditor(int id, const QString&)
{
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = &RequireMainDatabase().UserList;
    const int result = ShowModalForm(FormClassOf<TUserEnterEdit>(), options);
    // The refresh comes first so that a user just added can be found by its number. A result of -1
    // means nothing was saved and skips the search; a saved user that cannot be found falls back
    // to ResyncTo(0).
    tblUsers->Refresh();
    if (result > 0 && !ResyncToRecord(result))
        ResyncTo(0);
    UpdateGridButtons();
}

bool TUserListForm::ConfirmRemoval()
{
    const QString username = tblUsers->FieldByName(QStringLiteral("Username")).AsString();
    // Case is ignored, so a row "ADMIN" counts as the logged-in user "Admin" and is refused.
    if (username.compare(CurrentUserName(), Qt::CaseInsensitive) != 0)
        return true;
    vui::MessageDlg(QStringLiteral("You cannot remove yourself."), vui::MessageIcon::Information,
                    vui::MessageButtons::Ok);
    return false;
}

void TUserListForm::RemoveActiveRow()
{
    tblUsers->Delete();
    ResyncTo(0);
}

void TUserListForm::RefreshList()
{
    tblUsers->Refresh();
    ResyncTo(tblUsers->RecNo());
}

#include "moc_velUserListForm.cpp"
