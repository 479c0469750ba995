/*
 * Shows the mailing lists in one grid and the members of the active list in another, with one
 * toolbar that serves whichever of the two last took the focus. A row's position below the locked
 * rows of the lists grid is the list's number, and that number drives the member filter, the code
 * list entry and the definition record. A change of active row runs SelectList, which refilters
 * the members. Inserting, editing and deleting work through Lists, after which ReloadLists and
 * then SelectList bring both grids back in step with what was stored.
 */
#include "clients/windows/velMailingListForm.h"

#include "clients/engine/ClientMailingLists.h"
#include "clients/engine/MailingListCodes.h"
#include "clients/windows/ClientNameCell.h"
#include "clients/windows/MailingListMemberGrid.h"
#include "clients/windows/velMailingListDefinition.h"
#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/editors/mxLabels.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxCodeListGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxNumericCell.h"
#include "components/grid/mxTableSearcher.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// Used both to set the member table's index and to recognise that order again later, so the two
// uses must stay the same text.
const QString ByCompanyName = QStringLiteral("by Company Name");

} // namespace

TMailingListForm::TMailingListForm(QWidget* parent)
    : TListWindow({.RightsArea = QString::fromLatin1(SecurityArea),
                   .ZoomLevel = 2,
                   .NewRecordId = -1,
                   .ReportClass = QString::fromLatin1(SecurityArea),
                   .Organized = false},
                  parent),
      Lists(RequireMainDatabase())
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Mailing Lists"));
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbClose, T::tbbStatus});

    MailingLists = new moxCodeListGrid(this);
    MailingLists->setObjectName(QStringLiteral("MailingLists"));
    MailingLists->SetCodeList(&module.CodeLists().clMailingLists);
    // Names change through the definition editor, which saves them to the code list.
    MailingLists->SetAccess(vui::CellAccess::otxReadOnly);
    MailingLists->Rebuild();
    MailingLists->setFixedWidth(MailingLists->width());
    MailingLists->installEventFilter(this);
    // SelectList moves the active row only when it differs from the wanted one, so a call that
    // starts here does not set the row again.
    MailingLists->OnActiveCellChanged = [this](vui::TableGrid&, int, int) { SelectList(SelectedList()); };

    Members = new moxTable(module.db(), QStringLiteral("MailingListEntries.DB"), this);
    Members->setObjectName(QStringLiteral("Members"));
    Members->SetIndexName(ByCompanyName);
    Members->SetMonitor(&module.MailingLists);

    MemberList = new moxBaseGrid(this);
    MemberList->setObjectName(QStringLiteral("MemberList"));
    Headings = new moxColumnHeadings(MemberList);
    MemberList->SetColCount(4);
    MemberList->SetLockedRowsCell(Headings);
    AddGridColumn<vclients::ClientNameCell>(*MemberList, 0, 220, QStringLiteral("Company Name"), Members);
    AddGridColumn<moxEditCell>(*MemberList, 1, 170, QStringLiteral("Contact Name"), Members);
    AddGridColumn<moxNumericCell>(*MemberList, 2, 90, QStringLiteral("Customer Number"), Members);
    AddGridColumn<moxCheckBoxCell>(*MemberList, 3, 80, QStringLiteral("Active Entry"), Members);
    MemberList->SetAccess(vui::CellAccess::otxReadOnly);
    lblMembers = new QLabel(this);
    lblMembers->setObjectName(QStringLiteral("lblMembers"));

    Organizer = MakeListOrganizer(this, *Members, *MemberList);
    Organizer.OrderList->SetEsLabelCaption(QStringLiteral("List Order"));
    Organizer.SearchFor->SetEsLabelCaption(QStringLiteral("Search For Company Name"));
    // True at the start because Members was put on the company-name index above; the handler below
    // resets it whenever another order is chosen.
    Organizer.SearchFor->SetFirstFieldIsPrefix(true);
    // The list's own number leads only the company-name order.
    connect(Organizer.OrderList, &QComboBox::currentIndexChanged, this, [this] {
        Organizer.SearchFor->SetFirstFieldIsPrefix(Members->IndexName().compare(ByCompanyName, Qt::CaseInsensitive) ==
                                                   0);
    });

    auto* membersColumn = new QVBoxLayout;
    membersColumn->setSpacing(2);
    membersColumn->addWidget(lblMembers);
    membersColumn->addWidget(MemberList, 1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(8);
    body->addWidget(MailingLists);
    body->addLayout(membersColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addLayout(body, 1);
    layout->addWidget(Organizer.Panel);

    // The list and its name are passed as functions, not values, so they give the list selected at
    // the moment they are called.
    MemberDrops = new vclients::MemberGrid(*this, *MemberList, *Members,
                                           {.list = [this] { return SelectedList(); },
                                            .listName = [this] { return ListName(SelectedList()); },
                                            .mayAdd = [this] { return HasListRight(2); },
                                            .mayShowPicker = [this] { return isActiveWindow(); },
                                            .added = {}},
                                           {MailingLists, ToolBar, Organizer.Panel});
    // The list number goes in as the launch id. The result is the saved list's number, or -1 when
    // nothing was saved, so callers take anything above zero as a save.
    EditDefinition = [this](int code) {
        TFormLaunchOptions options;
        options.Caller = this;
        options.Id = code;
        return ShowModalForm(FormClassOf<TMailingListDefinition>(), options);
    };

    FinishList(*Members, *MemberList);
    Organizer.Loaded();
    resize(900, 560);
}

TMailingListForm::~TMailingListForm()
{
    // The grid is a child widget and outlives this class's own part of the object, so the filter
    // is taken off while the window is still whole.
    MailingLists->removeEventFilter(this);
}

bool TMailingListForm::HasListRight(int level) const
{
    // A level below 1 asks for no right at all and passes without a lookup.
    return level < 1 || UserHasRight(QString::fromLatin1(SecurityArea), quint8(level));
}

int TMailingListForm::SelectedList() const
{
    // With one locked row, active row 3 is list 2. A row inside the locked ones, or none, gives a
    // negative number and is reported as -1.
    const int code = MailingLists->ActiveRow() - MailingLists->LockedRows();
    return code >= 0 ? code : -1;
}

QString TMailingListForm::ListName(int code) const
{
    // A number outside the code list, -1 included, gives an empty name, so callers need no range
    // check of their own.
    moxCodeList* lists = MailingLists->CodeList();
    return lists && code >= 0 && code < lists->MaxEntries() ? lists->GetDescription(code) : QString();
}

bool TMailingListForm::AnyListInUse() const
{
    moxCodeList* lists = MailingLists->CodeList();
    for (int code = 0; lists && code < lists->MaxEntries(); ++code)
        if (vclients::IsListInUse(*lists, code))
            return true;
    return false;
}

void TMailingListForm::SelectList(int code)
{
    // Callers such as AfterDefinition pass a number that need not be the active row, so the grid
    // is moved to it first. A negative number leaves the row alone.
    if (code >= 0 && MailingLists->ActiveRow() != code + MailingLists->LockedRows())
        MailingLists->SetActiveRow(code + MailingLists->LockedRows());
    m_shownList = code;
    lblMembers->setText(QStringLiteral("Members of ") + ListName(code));
    // Before the member table is open, only the row and the caption can be set; there is nothing
    // to filter yet.
    if (!Members->Active())
        return;
    Members->SetFilter(QStringLiteral("[Mailing List] = %1").arg(code));
    Members->SetFiltered(true);
    Members->Refresh();
    MemberList->PostResync(0);
}

void TMailingListForm::Shown()
{
    // With no active row, SelectedList gives -1 and list 0 is shown instead.
    SelectList(std::max(SelectedList(), 0));
}

void TMailingListForm::ReloadLists()
{
    moxCodeList& lists = RequireMainDatabase().CodeLists().clMailingLists;
    lists.Reload();
    MailingLists->SetCodeList(&lists);
}

// ---- The toolbar's buttons follow the grid that has the focus

bool TMailingListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MailingLists) {
        if (event->type() == QEvent::FocusIn) {
            ListsEnter();
        } else if (event->type() == QEvent::FocusOut) {
            // Switching to another window or opening a popup is not leaving the grid, so the list
            // buttons stay as they are in those two cases.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ListsExit();
        }
    } else if (watched == MemberList && event->type() == QEvent::FocusIn) {
        // Losing the focus does not reset m_side, so a toolbar command still knows which grid it
        // was meant for.
        m_side = Side::Members;
    }
    return TListWindow::eventFilter(watched, event);
}

void TMailingListForm::ListsEnter()
{
    m_side = Side::Lists;
    // The three buttons are taken out first and added back by right, while the others keep their
    // state. Insert needs no existing list; Zoom In and Void need at least one in use.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    if (HasListRight(2))
        enabled = enabled + T::tbbInsert;
    if (HasListRight(2) && AnyListInUse())
        enabled = enabled + T::tbbZoomIn;
    if (HasListRight(3) && AnyListInUse())
        enabled = enabled + T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled);
}

void TMailingListForm::ListsExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

moxToolBarButtonSet TMailingListForm::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    // Zoom In and Insert are not offered for members. Void needs a row to remove, level 3 and a
    // list numbered above Everyone.
    enabled = enabled - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    if (hasRows && SelectedList() > vclients::EveryoneMailingList && HasListRight(3))
        enabled = enabled + T::tbbVoid;
    return enabled;
}

void TMailingListForm::ZoomIn()
{
    if (m_side == Side::Lists)
        EditList();
}

void TMailingListForm::Void()
{
    if (m_side == Side::Lists)
        DeleteList();
    else
        RemoveMember();
}

// ---- Lists

void TMailingListForm::OpenEditor(int, const QString&)
{
    // The id and caption are ignored, because a new list's number comes from Codes.Reserve and not
    // from the caller.
    InsertList();
}

void TMailingListForm::InsertList()
{
    if (!HasListRight(2))
        return;
    int code = -1;
    try {
        // The number is reserved before the editor opens, since the editor is launched by list
        // number. Every way out below must therefore either keep the number or release it.
        code = Lists.Codes.Reserve();
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return;
    }
    ReloadLists();
    if (code < 0) {
        vui::ShowMessage(vclients::TooManyListsText);
        return;
    }
    const int result = EditDefinition(code);
    if (result <= 0) {
        // A new list left without a definition gives its number back.
        Lists.Definitions.Refresh();
        // The table is looked up even though the editor reported no save: if a definition exists
        // for the number, the number is kept and handled like a saved one.
        if (!Lists.Definitions.Locate(QStringLiteral("List Number"), code)) {
            try {
                Lists.Codes.Release(code);
            } catch (const std::exception& error) {
                vui::ShowError(error);
            }
            ReloadLists();
            // The entry just released is free again, so the one before it is selected: giving back
            // 7 selects 6, and 0 stays at 0.
            SelectList(code > 0 ? code - 1 : 0);
            return;
        }
    }
    AfterDefinition(result > 0 ? result : code);
}

void TMailingListForm::EditList()
{
    if (!HasListRight(2))
        return;
    // Reloaded first so that the tests below see the stored name of the entry and not an older
    // copy.
    ReloadLists();
    const int code = SelectedList();
    if (code <= vclients::EveryoneMailingList) {
        vui::ShowMessage(QStringLiteral("You cannot edit the Everyone list."));
        return;
    }
    // InsertList reserves a number of its own, which need not be that of the free row chosen here.
    if (vclients::IsFreeListText(ListName(code))) {
        InsertList();
        return;
    }
    const int result = EditDefinition(code);
    if (result > 0)
        AfterDefinition(result);
    else
        SelectList(code);
}

// The editor saved the definition: its name is the list's entry.
void TMailingListForm::AfterDefinition(int result)
{
    // The editor writes through its own table, so this one is refreshed before the record is
    // looked up.
    Lists.Definitions.Refresh();
    if (Lists.Definitions.Locate(QStringLiteral("List Number"), result)) {
        try {
            // A failed rename is reported, but the reload and selection below still run, so the
            // grid shows the name actually stored.
            Lists.Codes.Rename(result, Lists.Definitions.FieldByName(QStringLiteral("List Name")).AsString());
        } catch (const std::exception& error) {
            vui::ShowError(error);
        }
    }
    ReloadLists();
    SelectList(result);
}

void TMailingListForm::DeleteList()
{
    if (!HasListRight(3))
        return;
    const int code = SelectedList();
    const QString name = ListName(code);
    if (code <= vclients::EveryoneMailingList || vclients::IsFreeListText(name))
        return;
    if (!vui::Confirm(QStringLiteral("Delete list ") + name + QStringLiteral("?"), vui::MessageButtons::YesNoCancel))
        return;
    // Starts as the current list, so a failed delete leaves the selection where it was; a
    // successful one returns the list to select.
    int reached = code;
    MemberList->setUpdatesEnabled(false);
    try {
        reached = Lists.Delete(code);
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The list ") + name + QStringLiteral(" was not deleted: "));
    }
    MemberList->setUpdatesEnabled(true);
    ReloadLists();
    SelectList(reached);
    // Deleting the last list in use must also turn off Zoom In and Void, so the buttons are worked
    // out again.
    ListsEnter();
}

// ---- Members

void TMailingListForm::RemoveMember()
{
    if (!HasListRight(3) || SelectedList() <= vclients::EveryoneMailingList)
        return;
    // The removed member may have been the last row, in which case Void must no longer be offered.
    if (MemberDrops->RemoveActiveMember())
        UpdateGridButtons();
}

bool TMailingListForm::DropClient(const vdb::Table& client)
{
    return MemberDrops->Drop(client);
}

void TMailingListForm::Print()
{
    if (HasListRight(1))
        vcore::PrintReportClass(*this, QString::fromLatin1(SecurityArea));
}

#include "moc_velMailingListForm.cpp"
