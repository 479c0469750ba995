/*
 * Shows the current groups, the register or the history in one window class, the kind choosing a
 * row of constant traits that names caption, source table, report and editor. The constructor
 * opens the window's own table on the chosen central table, builds the columns and hands both to
 * FinishList. After that the list window's overrides carry the work: showing, closing the editor
 * and removing a row lead to EnableRowButtons, so the toolbar follows the rows and the rights. A
 * kind without rights of its own loses Insert and Void in every place where they could be offered.
 */
#include "clients/windows/velGroupListForm.h"

#include "clients/engine/velGroupSupport.h"
#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <array>

namespace {

using T = moxToolBarButtonTypes;

// Image of the groups in the control panel's window list.
constexpr int GroupImage = 15;

// What tells the three lists apart.
struct GroupListTraits {
    const char* caption;
    // A pointer to member lets the traits stay constant: the constructor applies it to the main
    // database it finds at run time.
    moxTable TMainDatabase::*central;
    const char* reportClass;
    const char* editorClass;
    bool current; // rights, Insert and Void
};

// TraitsOf indexes this array with the enum's value, so the rows must keep the order of
// TGroupListKind: Current is 0, Register is 1 and History is 2.
const std::array<GroupListTraits, 3> Traits{{
    {"Groups", &TMainDatabase::Groups, "Groups", "TGroupEditForm", true},
    {"Group Register", &TMainDatabase::GroupRegister, "Groups Register", "TGroupEditRegisterForm", false},
    {"Group History (Invoiced Groups)", &TMainDatabase::GroupsHistory, "Groups History", "TGroupEditRegisterForm",
     false},
}};

const GroupListTraits& TraitsOf(TGroupListKind kind)
{
    return Traits[static_cast<std::size_t>(kind)];
}

// A free function of the kind alone, because the base class is initialised from its result before
// m_listKind exists.
TListWindowKind ListWindowKind(TGroupListKind kind)
{
    const GroupListTraits& traits = TraitsOf(kind);
    return {.RightsArea = traits.current ? QStringLiteral("Groups") : QString(),
            .EditorClass = QString::fromLatin1(traits.editorClass),
            .WindowMenu = TPanelMenu::Groups,
            .ImageIndex = GroupImage,
            .NewRecordId = -1,
            .NewCaption = QStringLiteral("New Group"),
            .ReportClass = QString::fromLatin1(traits.reportClass)};
}

} // namespace

TGroupListForm::TGroupListForm(TGroupListKind kind, QWidget* parent)
    : TListWindow(ListWindowKind(kind), parent), m_listKind(kind)
{
    TMainDatabase& module = RequireMainDatabase();
    const GroupListTraits& traits = TraitsOf(kind);
    setWindowTitle(QString::fromLatin1(traits.caption));

    moxTable& central = module.*traits.central;
    Groups = new moxTable(module.db(), central.TableName(), this);
    Groups->setObjectName(QStringLiteral("Groups"));
    Groups->SetMonitor(&central);

    moxToolBarButtonSet shown{T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbRefresh, T::tbbClose, T::tbbStatus};
    if (traits.current)
        shown = shown + T::tbbInsert + T::tbbVoid;
    ToolBar->SetShownButtons(shown);

    GroupList = new moxBaseGrid(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->SetLockedRowsCell(new moxColumnHeadings(GroupList));
    // Only the register has the State column, so the later columns are numbered through col. Group
    // Name is column 2 there and column 1 in the other lists; the counts 8 and 7 include the
    // selector in column 0.
    const bool withState = kind == TGroupListKind::Register;
    GroupList->SetColCount(withState ? 8 : 7);
    GroupList->SetColWidth(0, 20); // the selector
    int col = 1;
    if (withState)
        AddGridColumn<moxCTEditCell>(*GroupList, col++, 90, QStringLiteral("State"), Groups)
            ->SetCodeList(&module.CodeLists().clQuoteOrderStates);
    AddGridColumn<moxEditCell>(*GroupList, col++, 220, QStringLiteral("Group Name"), Groups);
    AddGridColumn<moxDateCell>(*GroupList, col++, 90, QStringLiteral("Start Date"), Groups);
    AddGridColumn<moxDateCell>(*GroupList, col++, 90, QStringLiteral("End Date"), Groups);
    AddGridColumn<moxEditCell>(*GroupList, col++, 200, QStringLiteral("Customer Company Name"), Groups);
    AddGridColumn<moxEditCell>(*GroupList, col++, 150, QStringLiteral("Customer Contact"), Groups);
    AddGridColumn<moxEditCell>(*GroupList, col, 90, QStringLiteral("Group Number"), Groups);
    GroupList->SetAccess(vui::CellAccess::otxReadOnly);

    FinishList(*Groups, *GroupList);
    // Done after FinishList, so that no handler set up to this point survives for the register and
    // the history.
    if (!traits.current) {
        ToolBar->OnInsert = nullptr;
        ToolBar->OnVoid = nullptr;
    }
    resize(960, 480);
}

// The base class decides first; the two buttons are then taken off for the register and the
// history whatever it granted.
moxToolBarButtonSet TGroupListForm::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    enabled = TListWindow::OfferGridButtons(enabled, hasRows);
    return TraitsOf(m_listKind).current ? enabled : enabled - T::tbbInsert - T::tbbVoid;
}

// The first show stands on a group that starts today, when there is one.
void TGroupListForm::FirstShown()
{
    TListWindow::FirstShown();
    if (Groups->Locate(QStringLiteral("Start Date"), vbase::Variant::FromDateTime(vbase::Clock::Today())))
        ResyncTo(Groups->RecNo());
}

void TGroupListForm::Shown()
{
    if (TraitsOf(m_listKind).current) {
        // The three buttons are removed before the rights are asked, so a right lost since the
        // last show takes its button away. With levels 1 and 2 held but not 3, Zoom In and Insert
        // come back and Void stays hidden.
        moxToolBarButtonSet shown = ToolBar->ShownButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
        for (const auto& [button, level] : {std::pair{T::tbbZoomIn, 1}, {T::tbbInsert, 2}, {T::tbbVoid, 3}})
            if (HasListRight(level))
                shown = shown + button;
        ToolBar->SetShownButtons(shown);
    }
    EnableRowButtons();
}

void TGroupListForm::EnableRowButtons()
{
    // Print is taken out and put back only when there are rows; the other enabled buttons keep
    // their state until UpdateGridButtons looks at them.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbPrint;
    if (HasRows())
        enabled = enabled + T::tbbPrint;
    ToolBar->SetEnabledButtons(enabled);
    UpdateGridButtons();
}

void TGroupListForm::EditorClosed(int result)
{
    TListWindow::EditorClosed(result);
    EnableRowButtons();
}

// The void asks its own reason.
bool TGroupListForm::ConfirmRemoval()
{
    // Asks nothing itself: the kind alone answers, and the register and the history answer no.
    return TraitsOf(m_listKind).current;
}

void TGroupListForm::RemoveActiveRow()
{
    // The list is resynchronised only when VoidGroup reports success, but the buttons are worked
    // out either way, since the last group may be gone.
    if (VoidGroup(*Groups, m_voidReasons ? *m_voidReasons : vrooms::RunVoidReasons()))
        ResyncTo(Groups->RecNo());
    EnableRowButtons();
}

#include "moc_velGroupListForm.cpp"
