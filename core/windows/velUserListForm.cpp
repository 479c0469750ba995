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
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QFocusEvent>

#include <stdexcept>

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;

} // namespace

TUserListForm::TUserListForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("List Of Users"));
    SetHelpContext(this, HelpContextNumber);

    tblUsers = new moxTable(module.db(), QStringLiteral("UserList.DB"), this);
    tblUsers->setObjectName(QStringLiteral("tblUsers"));
    tblUsers->SetMonitor(&module.UserList);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);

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
    grdUsers->SetDataTable(tblUsers);
    grdUsers->installEventFilter(this);
    grdUsers->OnDoneEdit = [this](vui::TableGrid&, int, int col) { GridDoneEdit(col); };

    Organizer = MakeListOrganizer(this, *tblUsers, *grdUsers);

    LayOutListWindow(*this, *ToolBar, *grdUsers, Organizer);
    resize(800, 420);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    grdUsers->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TUserListForm::~TUserListForm()
{
    grdUsers->removeEventFilter(this);
}

void TUserListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TUserListForm::FormShow()
{
    if (!m_placed) {
        m_placed = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    grdUsers->SetAccess(UserListLevelAtLeast(2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
}

bool TUserListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdUsers) {
        if (event->type() == QEvent::FocusIn) {
            GridEnter();
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The grid's own cell editor taking the focus, another window or a pop-up is no leaving.
            const QWidget* focus = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && grdUsers->isAncestorOf(focus)))
                GridExit();
        }
    }
    return vui::Form::eventFilter(watched, event);
}

void TUserListForm::GridEnter()
{
    const bool hasRows = tblUsers->Active() && tblUsers->RecordCount() > 0;
    const bool mayChange = UserListLevelAtLeast(2);
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() + T::tbbInsert;
    enabled = hasRows ? enabled + T::tbbZoomIn + T::tbbVoid : enabled - T::tbbZoomIn - T::tbbVoid;
    if (!mayChange)
        enabled = enabled - T::tbbInsert;
    if (!UserListLevelAtLeast(3))
        enabled = enabled - T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled);
    grdUsers->SetAccess(mayChange ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
}

void TUserListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

bool TUserListForm::MoveToActiveUser()
{
    if (!tblUsers->Active() || tblUsers->RecordCount() == 0)
        return false;
    const int recNo = grdUsers->ActiveRecNo();
    if (recNo >= 1 && recNo != tblUsers->RecNo())
        tblUsers->SetRecNo(recNo);
    return true;
}

void TUserListForm::ResyncTo(int recNo)
{
    grdUsers->PostResyncToRecNo(recNo);
}

void TUserListForm::EditUser(int id)
{
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = &RequireMainDatabase().UserList;
    const int result = ShowModalForm(FormClassOf<TUserEnterEdit>(), options);
    tblUsers->Refresh();
    if (result > 0)
        ResyncTo(tblUsers->Locate(TransactionNumber, result) ? tblUsers->RecNo() : 0);
    if (grdUsers->hasFocus())
        GridEnter();
}

void TUserListForm::ZoomIn()
{
    if (MoveToActiveUser())
        EditUser(tblUsers->FieldByName(TransactionNumber).AsInteger());
}

void TUserListForm::InsertNew()
{
    if (UserListLevelAtLeast(2))
        EditUser(-1);
}

void TUserListForm::Void()
{
    if (!UserListLevelAtLeast(3) || !MoveToActiveUser())
        return;
    const QString username = tblUsers->FieldByName(QStringLiteral("Username")).AsString();
    if (username.compare(CurrentUserName(), Qt::CaseInsensitive) == 0) {
        vui::MessageDlg(QStringLiteral("You cannot remove yourself."), vui::MessageIcon::Information,
                        vui::MessageButtons::Ok);
        return;
    }
    tblUsers->Delete();
    grdUsers->PostResync(0);
    if (grdUsers->hasFocus())
        GridEnter();
}

void TUserListForm::RefreshList()
{
    tblUsers->Refresh();
    ResyncTo(tblUsers->RecNo());
}

void TUserListForm::GridDoneEdit(int col)
{
    vui::TableCell* cell = grdUsers->ColDefaultCell(col);
    auto* editor = cell ? dynamic_cast<moxDataEditor*>(cell->EditorControl()) : nullptr;
    grdUsers->RunUserAction([&] {
        if (editor)
            editor->WriteToField();
        if (tblUsers->State() == vdb::DataSetState::Edit)
            tblUsers->Post();
    });
}

#include "moc_velUserListForm.cpp"
