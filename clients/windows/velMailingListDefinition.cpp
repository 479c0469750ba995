/*
 * Maintains one mailing list: its name and notes, the client, quote and order criteria, and the
 * members those criteria select. The criteria live in three report selectors, and LoadCriteria and
 * SaveCriteria move them to and from byte fields of the Definition record. FirstShow finds or
 * inserts the record for the launch id and narrows theList to the same number. UpdateList saves
 * the definition and then has Lists rebuild the members from it, while MemberDrops handles single
 * members added or removed by hand. The user's rights in the Area constant decide which of these
 * actions are open.
 */
#include "clients/windows/velMailingListDefinition.h"

#include "clients/engine/ClientMailingLists.h"
#include "clients/engine/MailingListCodes.h"
#include "clients/windows/ClientEditorControls.h"
#include "clients/windows/ClientNameCell.h"
#include "clients/windows/MailingListMemberGrid.h"
#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/velRepCodeListSupport.h"
#include "reporting/windows/moxReportSelector.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString ListNumberField = QStringLiteral("List Number");
const QString ListNameField = QStringLiteral("List Name");
// Names the rights area in the base class settings, in the level checks below (1 to print, 3 to
// remove a member) and in the report request. Changing the text changes which right is asked for.
const QString Area = QStringLiteral("Mailing Lists");

} // namespace

// The order of construction matters: the tables and Link come first because the editors, criteria
// pages and member grid are bound to them. MemberDrops needs the finished member grid and tabs.
// The controls are loaded and the tables opened at the end.
TMailingListDefinition::TMailingListDefinition(QWidget* parent)
    : TRecordEditor({.RightsArea = Area,
                     .Records = QStringLiteral("mailing lists"),
                     .Record = QStringLiteral("mailing list"),
                     .ClosesOnSave = true,
                     .SaysVeto = true},
                    parent),
      Lists(RequireMainDatabase())
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("MailingListDefinition"));
    setWindowTitle(QStringLiteral("Mailing List Definition"));

    Definition = new moxTable(module.db(), QStringLiteral("MailingListDefinitions.db"), this);
    Definition->setObjectName(QStringLiteral("Definition"));
    SetRecord(*Definition);
    Clients = new moxTable(module.db(), QStringLiteral("ClientList.DB"), this);
    Clients->setObjectName(QStringLiteral("Clients"));
    Quotes = new moxTable(module.db(), QStringLiteral("QuoteHeadersRegister.DB"), this);
    Quotes->setObjectName(QStringLiteral("Quotes"));
    Quotes->SetIndexName(QStringLiteral("by Customer and Date"));
    Orders = new moxTable(module.db(), QStringLiteral("OrderHeadersRegister.DB"), this);
    Orders->setObjectName(QStringLiteral("Orders"));
    Orders->SetIndexName(QStringLiteral("by Customer and Date"));
    theList = new moxTable(module.db(), QStringLiteral("MailingListEntries.DB"), this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->SetIndexName(QStringLiteral("by Company Name"));
    theList->SetMonitor(&module.MailingLists);

    // Gives the selectors access to the code lists and phone data. It is shared by the three
    // criteria pages, so it must be complete before CriteriaPage runs.
    Link = new mogCLModuleLink(this);
    Link->CodeLists = &lists;
    Link->OnFindCodeList = ReportFieldCodeList;
    Link->PhoneTypeList = &lists.clPhoneTypes;
    Link->PhoneTable = &module.PhoneNumbers;

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbSave, T::tbbCancel, T::tbbVoid, T::tbbClose, T::tbbStatus});
    // Both buttons start disabled. Print needs a stored definition and is enabled by FirstShow or
    // RecordSaved; Void is enabled by eventFilter while the member grid has the focus.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint - T::tbbVoid);
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    ToolBar->OnVoid = [this](moxToolBar&) { RemoveMember(); };
    ToolBar->OnErrorCountChange = [this](moxToolBar&) { ErrorCountChange(); };

    // The Definition tab.
    auto* definition = new QWidget(this);
    auto* heading = new QWidget(definition);
    heading->setFixedSize(700, 150);
    using vclients::PlaceEditor;
    listName =
        PlaceEditor<moxEdit>(heading, Definition, ListNameField, QStringLiteral("List &Name"), QRect(10, 22, 300, 22));
    listName->SetMsgTable(&lists.clErrorsAndWarnings);
    listName->SetMsgError(RequiredMessage);
    // A name made of spaces counts as empty, since the text is trimmed before the test. The error
    // also disables the update button through HasErrors.
    listName->OnValidate = [this](QObject*) {
        listName->SetMsgState(listName->text().trimmed().isEmpty() ? S::msError : S::msNormal);
    };
    connect(listName, &QLineEdit::textChanged, this, [this] { ListNameChange(); });
    edtLastUpdated = PlaceEditor<moxDateEdit>(heading, Definition, QStringLiteral("Last Updated"),
                                              QStringLiteral("Last Updated"), QRect(320, 22, 110, 22));
    edtLastUpdated->setReadOnly(true);
    auto* entriesCaption = new QLabel(QStringLiteral("Entries On List"), heading);
    entriesCaption->setGeometry(440, 4, 110, 16);
    lblEntriesOnList = new QLabel(QStringLiteral("0"), heading);
    lblEntriesOnList->setObjectName(QStringLiteral("lblEntriesOnList"));
    lblEntriesOnList->setFrameShape(QFrame::StyledPanel);
    lblEntriesOnList->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblEntriesOnList->setGeometry(440, 22, 110, 22);
    btnUpdate = new QPushButton(QStringLiteral("&Update List"), heading);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setGeometry(570, 20, 120, 26);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { UpdateList(); });
    edtNotes = PlaceEditor<moxFormattedText>(heading, Definition, QStringLiteral("Notes"), QStringLiteral("N&otes"),
                                             QRect(10, 66, 680, 80));

    auto* explanation = new QLabel(
        QStringLiteral("All clients included on list must meet Client Selection Criteria.  If Quote and/or Order "
                       "Selection Criteria are specified, then clients must also have a quote or order that meet "
                       "the specifications."),
        definition);
    explanation->setWordWrap(true);
    CriteriaPages = new QTabWidget(definition);
    CriteriaPages->setObjectName(QStringLiteral("CriteriaPages"));
    // The call creates the selector and the check box and stores them in the two members passed by
    // reference, which are null before it.
    CriteriaPages->addTab(CriteriaPage(QStringLiteral("Client"), Clients, ClientSelector, cbxUseClientLimits),
                          QStringLiteral("&Client Criteria"));
    CriteriaPages->addTab(CriteriaPage(QStringLiteral("Quote"), Quotes, QuoteSelector, cbxUseQuoteLimits),
                          QStringLiteral("&Quote Criteria"));
    CriteriaPages->addTab(CriteriaPage(QStringLiteral("Order"), Orders, OrderSelector, cbxUseOrderLimits),
                          QStringLiteral("O&rder Criteria"));
    auto* definitionLayout = new QVBoxLayout(definition);
    definitionLayout->addWidget(heading);
    definitionLayout->addWidget(explanation);
    definitionLayout->addWidget(CriteriaPages, 1);

    // The Members tab.
    auto* members = new QWidget(this);
    MemberList = new moxBaseGrid(members);
    MemberList->setObjectName(QStringLiteral("MemberList"));
    Headings = new moxColumnHeadings(MemberList);
    MemberList->SetColCount(4);
    MemberList->SetLockedRowsCell(Headings);
    AddGridColumn<moxNumericCell>(*MemberList, 0, 90, QStringLiteral("Customer Number"), theList);
    AddGridColumn<vclients::ClientNameCell>(*MemberList, 1, 240, QStringLiteral("Company Name"), theList);
    AddGridColumn<moxEditCell>(*MemberList, 2, 180, QStringLiteral("Contact Name"), theList);
    AddGridColumn<moxCheckBoxCell>(*MemberList, 3, 80, QStringLiteral("Active Entry"), theList);
    MemberList->SetAccess(vui::CellAccess::otxReadOnly);
    MemberList->SetDataTable(theList);
    // Focus events of the grid reach the form this way, and eventFilter uses them to switch the
    // Void button.
    MemberList->installEventFilter(this);
    (new QVBoxLayout(members))->addWidget(MemberList);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(definition, QStringLiteral("&Definition"));
    Pages->addTab(members, QStringLiteral("&Members"));
    MessageBar = new moxMessageBar(this);
    ToolBar->SetMessageBar(MessageBar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    layout->addWidget(MessageBar);
    resize(740, 600);

    // The member grid asks through these callbacks each time, so it works with the current list,
    // name and rights and not with copies from construction. While Definition is closed the list
    // is -1, because ListNumber would have no record to read. After an addition ShowMembers brings
    // the grid and the count up to date.
    MemberDrops = new vclients::MemberGrid(*this, *MemberList, *theList,
                                           {.list = [this] { return Definition->Active() ? ListNumber() : -1; },
                                            .listName = [this] { return listName->text(); },
                                            .mayAdd = [this] { return MayChange(); },
                                            .mayShowPicker = {},
                                            .added = [this] { ShowMembers(); }},
                                           {ToolBar, Pages->tabBar(), definition});
    connect(Pages, &QTabWidget::currentChanged, this, [this] { MemberDrops->HidePicker(); });

    OnShow = [this] { FormShow(); };
    LoadControls();
    OpenFormTables(*this);
}

// Qt deletes the child widgets in the base class destructor, after this body has run. Removing the
// filter here keeps late focus events of the grid from being passed to a form that is already
// being taken apart.
TMailingListDefinition::~TMailingListDefinition()
{
    MemberList->removeEventFilter(this);
}

// Builds one criteria page and derives its names from the group text. "Quote" gives the objects
// QuoteSelector and cbxUseQuoteLimits and the fields "Use Quote Limits" and "Quote Limits". The
// group is therefore part of the field names in the definitions table and can't be reworded as if
// it were a mere caption.
QWidget* TMailingListDefinition::CriteriaPage(const QString& group, moxTable* table, velReportSelector*& selector,
                                              moxCheckBox*& apply)
{
    TMainDatabase& module = RequireMainDatabase();
    auto* page = new QWidget(this);
    auto* caption = new QLabel(QStringLiteral(" ") + group +
                                   QStringLiteral(" Selection Criteria (right click to set or remove a limit)"),
                               page);
    caption->setAutoFillBackground(true);
    ApplyMessageStateStyle(*caption, S::msNone);
    selector = new velReportSelector(page);
    selector->setObjectName(group + QStringLiteral("Selector"));
    selector->SetCodedFieldTable(&module.CodeListFields);
    selector->SetPercentFieldTable(&module.PercentFields);
    selector->SetModuleLink(Link);
    selector->SetDataSet(table);
    selector->installEventFilter(this);
    apply = new moxCheckBox(page);
    apply->setObjectName(QStringLiteral("cbxUse") + group + QStringLiteral("Limits"));
    apply->SetDataTable(Definition);
    apply->SetDataField(QStringLiteral("Use ") + group + QStringLiteral(" Limits"));
    apply->SetCaption(QStringLiteral("Apply ") + group + QStringLiteral(" Selection Criteria"));
    apply->setMinimumHeight(22);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(caption);
    layout->addWidget(selector, 1);
    layout->addWidget(apply);
    // A limit set or removed is a change of the definition.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(selector->model(), signal, this, [this] {
            if (!m_loading)
                SaveCriteria();
        });
    // LoadCriteria, SaveCriteria, the rights and the focus colours all work through this list, so
    // a page added here takes part in each of them.
    m_criteria.push_back({selector, caption, group + QStringLiteral(" Limits")});
    return page;
}

// Reads the number from the current record, so Definition must be open and on the right record
// when this is called.
int TMailingListDefinition::ListNumber() const
{
    return Definition->FieldByName(ListNumberField).AsInteger();
}

int TMailingListDefinition::MemberCount() const
{
    return theList->Active() ? theList->RecordCount() : 0;
}

// ---- Showing

void TMailingListDefinition::FormShow()
{
    // Finding or inserting the record happens at the first show alone; repeating it would load the
    // stored criteria over the ones being edited.
    if (!m_shown) {
        m_shown = true;
        FirstShow();
    }
    moxCodeList& lists = RequireMainDatabase().CodeLists().clMailingLists;
    // The title first comes from the code list's description. If the record already has a name,
    // ListNameChange replaces it with that one.
    setWindowTitle(QStringLiteral("Definition Of ") + lists.GetDescription(LaunchId()));
    if (Definition->Active() && !listName->text().isEmpty())
        ListNameChange();
}

void TMailingListDefinition::FirstShow()
{
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const int id = LaunchId();
    // Until a stored definition is found or saved the result is -1, so an opener can tell that a
    // new list was given up.
    SetResult(-1);
    // The Everyone list and any number below it have no definition to edit. The return leaves the
    // record, criteria and members unloaded.
    if (id <= vclients::EveryoneMailingList) {
        RefuseOpening(QStringLiteral("You cannot edit the Everyone list."));
        return;
    }
    Definition->Refresh();
    if (Definition->Locate(ListNumberField, id)) {
        // Closed unchanged, the stored definition stands.
        SetResult(id);
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint);
    } else {
        moxCodeList& lists = RequireMainDatabase().CodeLists().clMailingLists;
        // No stored definition yet: a new record is started under the launch id, so its number
        // matches the code list entry it defines. It isn't stored until a save or UpdateList posts
        // it.
        Definition->Insert();
        Definition->FieldByName(ListNumberField).SetAsInteger(id);
        Definition->FieldByName(ListNameField).SetAsString(vclients::NewListName(id, lists.GetDescription(id)));
    }
    Definition->RefreshControls();
    LoadCriteria();
    // The same number at both ends narrows the table to the entries of this list. ShowMembers
    // counts what is in the table, so the range has to be set first.
    theList->SetRange({id}, {id});
    ShowMembers();
    ShowWhatRightsAllow();
    // The name is checked first, so that HasErrors is right when ErrorCountChange sets the update
    // button. That call is made directly because a form without errors may see no change in the
    // count that would trigger it.
    listName->Validate();
    ErrorCountChange();
}

// Fills the selectors from the stored bytes. Loading inserts rows, and each insertion would
// otherwise call SaveCriteria, which goes through all the selectors: while the client limits load,
// the quote selector is still empty and would overwrite the stored quote limits. m_loading
// prevents this. An empty field is skipped, and one that can't be read gives a message while the
// others still load.
void TMailingListDefinition::LoadCriteria()
{
    m_loading = true;
    for (const Criteria& criteria : m_criteria) {
        const QByteArray stored = Definition->FieldByName(criteria.field).AsBytes();
        if (!stored.isEmpty() && !criteria.selector->LoadLimits(stored))
            vui::ShowMessage(QStringLiteral("The stored ") + criteria.field.toLower() +
                             QStringLiteral(" could not be read; they start empty."));
    }
    m_loading = false;
}

// Called whenever the entries may have changed. The table is refreshed before the grid and the
// count are updated, as both read from it.
void TMailingListDefinition::ShowMembers()
{
    theList->Refresh();
    MemberList->PostResync(0);
    lblEntriesOnList->setText(QString::number(MemberCount()));
}

void TMailingListDefinition::ShowWhatRightsAllow()
{
    const bool mayChange = MayChange();
    for (QWidget* editor :
         std::initializer_list<QWidget*>{listName, edtNotes, cbxUseClientLimits, cbxUseQuoteLimits, cbxUseOrderLimits})
        editor->setEnabled(mayChange);
    // The limits are set and removed through the selector's right-click menu, so that menu is
    // closed off along with the selector itself.
    for (const Criteria& criteria : m_criteria)
        criteria.selector->setContextMenuPolicy(mayChange ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    for (const Criteria& criteria : m_criteria)
        criteria.selector->setEnabled(mayChange);
    // Buttons are taken away here but not given back, which is enough because the method runs
    // once, at the first show.
    if (!mayChange)
        ToolBar->SetShownButtons(ToolBar->ShownButtons() - T::tbbSave - T::tbbCancel);
}

// Runs at each change of the name, so the window title follows the typing and an emptied name is
// marked at once.
void TMailingListDefinition::ListNameChange()
{
    setWindowTitle(QStringLiteral("Definition Of ") + listName->text());
    listName->Validate();
}

// A rebuild saves the definition first, so it is offered just when the form has no errors and the
// user may change it.
void TMailingListDefinition::ErrorCountChange()
{
    btnUpdate->setEnabled(!HasErrors() && MayChange());
}

// Reacts to focus changes of the selectors and the member grid and passes the event on to the base
// class, so nothing is swallowed. The caption above a selector is coloured while that selector has
// the focus. Void is enabled when the grid gains the focus, has members and the user holds level
// 3, and is disabled again when the focus leaves.
bool TMailingListDefinition::eventFilter(QObject* watched, QEvent* event)
{
    for (const Criteria& criteria : m_criteria) {
        if (watched != criteria.selector)
            continue;
        if (event->type() == QEvent::FocusIn)
            ApplyMessageStateStyle(*criteria.caption, S::msNormal);
        else if (event->type() == QEvent::FocusOut)
            ApplyMessageStateStyle(*criteria.caption, S::msNone);
    }
    if (watched == MemberList) {
        if (event->type() == QEvent::FocusIn && MemberCount() > 0 && UserHasRight(Area, 3))
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbVoid);
        else if (event->type() == QEvent::FocusOut)
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbVoid);
    }
    return TRecordEditor::eventFilter(watched, event);
}

// ---- Saving

void TMailingListDefinition::SaveCriteria()
{
    if (!Definition->Active() || !MayChange())
        return;
    for (const Criteria& criteria : m_criteria) {
        const QByteArray limits = criteria.selector->SaveLimits();
        vdb::Field& field = Definition->FieldByName(criteria.field);
        // Unchanged limits are skipped. Without this comparison, looking at a definition and
        // closing it would put the record into edit state and make it seem modified.
        if (limits == field.AsBytes())
            continue;
        // A record being inserted or edited already stays in its state; a browsed one must enter
        // edit state before a field can be set.
        if (!Definition->Editing())
            Definition->Edit();
        Definition->FieldByName(criteria.field).SetAsBytes(limits);
    }
}

bool TMailingListDefinition::MaySave() const
{
    return MayChange();
}

// Compares the selectors with the record once more just before it is stored, so the posted
// definition holds the limits as they are on screen.
void TMailingListDefinition::BeforePost()
{
    SaveCriteria();
}

int TMailingListDefinition::SavedNumber() const
{
    return ListNumber();
}

// The definition is now stored, so it can be printed. UpdateList posts the record itself and
// therefore calls this method directly.
void TMailingListDefinition::RecordSaved()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint);
}

void TMailingListDefinition::Closing()
{
    MemberDrops->HidePicker();
}

// ---- The rebuild, the members, printing

bool TMailingListDefinition::UpdateList()
{
    // Returns true after a complete rebuild. A missing right, an error in the form, a closed
    // table, a declined question or a failed save or rebuild gives false.
    if (!MayChange() || HasErrors() || !Definition->Active())
        return false;
    if (!vui::Confirm(QStringLiteral("Update list based on selection criteria?"), vui::MessageButtons::YesNoCancel))
        return false;
    // Saved first, the form staying open whatever "Close On Save" says: the rebuild reads the stored
    // definition.
    try {
        // Text still in the focused editor must reach the record before it is posted, or the
        // rebuild would work with the old value.
        ToolBar->CommitActiveEditor();
        SaveCriteria();
        if (Definition->Editing())
            Definition->Post();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The mailing list was not saved: "));
        return false;
    }
    // The definition is stored from here on, so the result is set before the rebuild: if that
    // fails, the opener still learns that the list was saved.
    SetResult(ListNumber());
    RecordSaved();
    try {
        Lists.Rebuild(ListNumber());
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The list was not updated: "));
        // The save stands even though the rebuild failed, so the grid and the count are read again
        // to show what the table holds now.
        ShowMembers();
        return false;
    }
    // The number is kept because the refresh may leave the table on another record. Locate then
    // returns to this list, and the editors are reloaded from it.
    const int number = ListNumber();
    SetResult(number);
    Definition->Refresh();
    Definition->Locate(ListNumberField, number);
    Definition->RefreshControls();
    ShowMembers();
    return true;
}

void TMailingListDefinition::RemoveMember()
{
    // The level is checked here as well as when the button is enabled, so the action doesn't
    // depend on the button's state alone.
    if (!UserHasRight(Area, 3))
        return;
    // The count is renewed only when a member was really removed; otherwise the label is still
    // right.
    if (MemberDrops->RemoveActiveMember())
        lblEntriesOnList->setText(QString::number(MemberCount()));
}

bool TMailingListDefinition::DropClient(const vdb::Table& client)
{
    return MemberDrops->Drop(client);
}

void TMailingListDefinition::Print()
{
    // A definition still being inserted isn't stored, so there would be no record for the report
    // to read. Level 1 is enough to print.
    if (!UserHasRight(Area, 1) || Definition->State() == vdb::DataSetState::Insert)
        return;
    const int number = ListNumber();
    // The report is narrowed to this list and labelled with number and name: list 12 called Gala
    // becomes "Mail List #12(Gala)". The last argument limits it to active entries, so the
    // printout can be shorter than the Members tab, which shows inactive ones too.
    vcore::ReportPrint print{
        Area, vcore::NarrowedRecord{number,
                                    QStringLiteral("Mail List #") + QString::number(number) + QStringLiteral("(") +
                                        listName->text() + QStringLiteral(")"),
                                    QStringLiteral("by Company Name"), QStringLiteral("[Active Entry] = TRUE")}};
    vcore::PrintReport(*this, print);
}

#include "moc_velMailingListDefinition.cpp"
