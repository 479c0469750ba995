/*
 * Edits one group over several tabs, or shows one from the register without changes. The
 * constructor makes the tables, then the pages whose editors are bound to their fields, and
 * finally opens everything. Detail tables are linked to Group and follow its row, while
 * GroupAfterScroll looks after the deposits. The first show goes to StartNewGroup or OpenGroup
 * according to the launch id, and the field rules hold back until the form is shown. ClientSection
 * handles the client for all pages; BeforePost and RecordSaved frame a save.
 */
#include "clients/windows/velGroupEditForm.h"

#include "clients/engine/velGroupSupport.h"
#include "clients/windows/HeaderClientSection.h"
#include "components/data/FieldNames.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxMessageCode.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using C = TGroupEditControl;

using vfields::TransactionNumber;
// Links bookings, contracts and quotes to the group. Phone numbers and guest rooms are linked by
// transaction number instead.
const QString GroupNumberField = QStringLiteral("Group Number");

template <class Editor>
Editor* Bound(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = new Editor(parent);
    // The name is the field without its blanks, so "Tax 1 Exemption" gives "Tax1Exemption". Two
    // editors on one field would share a name, which is why the twins on the Billing page are
    // renamed after this call.
    editor->setObjectName(QString::fromLatin1(field).remove(QLatin1Char(' ')));
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    return editor;
}

moxEdit* ReadOnlyEdit(QWidget* parent, moxTable* table, const char* field)
{
    auto* edit = Bound<moxEdit>(parent, table, field);
    edit->setReadOnly(true);
    return edit;
}

QGroupBox* FormBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    // The layout attaches itself to the box, which is where FormOf finds it again.
    new QFormLayout(box);
    return box;
}

QFormLayout* FormOf(QWidget* box)
{
    // The cast is unchecked, so this may only be given a box made by FormBox. A box with another
    // kind of layout would be misread.
    return static_cast<QFormLayout*>(box->layout());
}

moxSubTable* GroupLinked(QObject* owner, const QString& file, moxTable* group, const char* index,
                         const QString& ownerFields, moxTable* monitor)
{
    auto* table = new moxSubTable(RequireMainDatabase().db(), file, owner);
    // A null index leaves the index name unset, as for the guest rooms.
    if (index)
        table->SetIndexName(QString::fromLatin1(index));
    // The link makes the table show only the rows of the group that is current in the owner table,
    // so the lists need no filter of their own.
    table->SetLinkOwner(group);
    table->SetLinkOwnerFields(ownerFields);
    table->SetMonitor(monitor);
    return table;
}

// A read-only list of a table's rows with headings.
moxBaseGrid* ListGrid(QWidget* parent, const char* name, moxTable* table,
                      std::initializer_list<std::pair<const char*, int>> columns)
{
    auto* grid = new moxBaseGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetColCount(int(columns.size()));
    grid->SetLockedRowsCell(new moxColumnHeadings(grid));
    int col = 0;
    for (const auto& [field, width] : columns) {
        const QString column = QString::fromLatin1(field);
        // The field's name decides the cell: "Deposit Date" ends in Date and gets a date cell,
        // "Amount Total" starts with Amount and is shown as currency, "Order Number" matches
        // neither and stays plain text. The comparison is case-sensitive, and a field that fits
        // neither pattern but needs special display cannot come through here.
        if (column.endsWith(QLatin1String("Date")))
            AddGridColumn<moxDateCell>(*grid, col++, width, column, table);
        else if (column.startsWith(QLatin1String("Amount")))
            AddGridColumn<moxNumericCell>(*grid, col++, width, column, table)
                ->SetNumericType(moxNumericTypes::ntCurrency);
        else
            AddGridColumn<moxEditCell>(*grid, col++, width, column, table);
    }
    grid->SetDataTable(table);
    grid->SetAccess(vui::CellAccess::otxReadOnly);
    grid->setMinimumHeight(110);
    return grid;
}

QLabel* DateLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TGroupEditForm::TGroupEditForm(Mode mode, QWidget* parent)
    : TRecordEditor({.RightsArea = QStringLiteral("Groups"),
                     .Records = QStringLiteral("groups"),
                     .Record = QStringLiteral("group"),
                     .ClosesOnSave = false},
                    parent),
      m_mode(mode)
{
    setObjectName(mode == Mode::Edit ? QStringLiteral("GroupEditForm") : QStringLiteral("GroupEditRegisterForm"));
    setWindowTitle(mode == Mode::Edit ? QStringLiteral("New Group") : QStringLiteral("Group"));
    // Has to come before the pages: their editors and grids take the table pointers, and the
    // General and Billing pages call ClientSection, which is made here too.
    MakeTables();
    SetRecord(*Group);

    moxToolBarButtonSet shown{T::tbbHelp, T::tbbNote,   T::tbbPrint, T::tbbZoomIn,
                              T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus};
    // The register view gets no buttons for inserting, voiding or refreshing.
    if (mode == Mode::Edit)
        shown = shown + T::tbbInsert + T::tbbVoid + T::tbbRefresh;
    ToolBar->SetShownButtons(shown);
    ToolBar->SetMonitorTable(Group);
    ToolBar->OnInsert = [this](moxToolBar&) { ToolBarInsert(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ToolBarZoomIn(); };
    ToolBar->OnVoid = [this](moxToolBar&) { ToolBarVoid(); };
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { ToolBarRefresh(); };

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // The order of these calls gives the tabs their indexes, and the Page values are used as such
    // indexes, so a page must not be moved here without changing them too.
    MakeGeneralPage();
    MakeBillingPage();
    MakeSpacePage();
    MakeContractsPage();
    MakeQuotesPage();
    MakeSalesPage();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(1180, 700);

    Group->AfterScroll = [this](vdb::Table&) { GroupAfterScroll(); };
    OnShow = [this] { FormShow(); };

    LoadControls();
    OpenFormTables(*this);
    // The editors' long dates follow what is typed.
    for (moxDateEdit* date : {groupInOn, groupOutOn})
        connect(date, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires when code fills the editor, for instance while the record is
            // loaded, and those changes are not to be judged before the form is shown.
            if (Shown())
                ValidateDates();
        });
    // The tax exemptions are captioned and shown by the site's taxes.
    const VelmoraGlobals& globals = VelmoraGlobals::Instance();
    // Pairs each exemption editor with the tax's short name and whether the site uses it. A tax
    // named "City" gets the caption "City Exemption"; an unused one loses both editor and caption.
    const std::pair<moxEdit*, std::pair<QString, bool>> taxes[] = {
        {Tax1Exemption, {globals.ShortTax1Name, globals.UseTax1}},
        {Tax2Exemption, {globals.ShortTax2Name, globals.UseTax2}}};
    for (const auto& [editor, tax] : taxes) {
        if (auto* label = qobject_cast<QLabel*>(FormOf(editor->parentWidget())->labelForField(editor)))
            label->setText(tax.first + QStringLiteral(" Exemption"));
        editor->setVisible(tax.second);
        // The caption is a widget of its own in the form layout and would stay behind if only the
        // editor were hidden.
        if (QWidget* label = FormOf(editor->parentWidget())->labelForField(editor))
            label->setVisible(tax.second);
    }
}

TGroupEditForm::~TGroupEditForm() = default;

void TGroupEditForm::MakeTables()
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = module.db();
    // The mode picks the source: current groups for editing, the register for viewing. The form
    // reads it through a table object of its own, so moving to another group here does not move
    // the central table, which is only monitored.
    moxTable& central = m_mode == Mode::Edit ? module.Groups : module.GroupRegister;
    Group = new moxTable(db, central.TableName(), this);
    Group->setObjectName(QStringLiteral("Group"));
    Group->SetMonitor(&central);

    PhoneNumbers =
        GroupLinked(this, module.PhoneNumbers.TableName(), Group, "by Owner", TransactionNumber, &module.PhoneNumbers);
    PhoneNumbers->setObjectName(QStringLiteral("PhoneNumbers"));
    GuestRooms = GroupLinked(this, QStringLiteral("GroupGuestRooms.db"), Group, nullptr, TransactionNumber, nullptr);
    GuestRooms->setObjectName(QStringLiteral("GuestRooms"));
    // The register view takes its bookings from the register's file, the editor from the current
    // bookings. Both are linked by group number.
    RoomBookings =
        GroupLinked(this, m_mode == Mode::Edit ? module.Bookings.TableName() : QStringLiteral("RoomBookRegister.DB"),
                    Group, "by Group", GroupNumberField, &module.Bookings);
    RoomBookings->setObjectName(QStringLiteral("RoomBookings"));
    CurrentContracts =
        GroupLinked(this, module.Orders.TableName(), Group, "by Group", GroupNumberField, &module.Orders);
    CurrentContracts->setObjectName(QStringLiteral("Contracts"));
    // Invoiced contracts lie in a different file from the current ones, so they need a second
    // table and a second grid, with the same link to the group.
    HistoricalContracts =
        GroupLinked(this, QStringLiteral("OrderHeadersHistory.DB"), Group, "by Group", GroupNumberField, nullptr);
    HistoricalContracts->setObjectName(QStringLiteral("HistoricalContracts"));
    GroupQuotes = GroupLinked(this, module.Quotes.TableName(), Group, "by Group", GroupNumberField, &module.Quotes);
    GroupQuotes->setObjectName(QStringLiteral("Quotes"));
    // Ranged on the negated group number by GroupAfterScroll, open at its end.
    Deposits = new moxTable(db, module.Deposits.TableName(), this);
    Deposits->setObjectName(QStringLiteral("Deposits"));
    Deposits->SetMonitor(&module.Deposits);

    // Takes Group and PhoneNumbers by reference, so both must already exist. The messages and
    // callbacks are set at once, before a page asks the section for controls.
    ClientSection = std::make_unique<vclients::THeaderClientSection>(*Group, *PhoneNumbers, *this);
    ClientSection->NoClientMessage = NoClientMessage;
    ClientSection->AccountHoldMessage = AccountHoldMessage;
    ClientSection->Active = [this] { return Shown(); };
    ClientSection->CaptionChanged = [this] { RefreshCaption(); };
}

void TGroupEditForm::MakeGeneralPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("&General"));
    auto* columns = new QHBoxLayout(page);

    auto* client = FormBox(QStringLiteral("Client"), page);
    // Company Name has to stay first in both lists, because BeforePost takes the text before the
    // first semicolon as the company's name.
    CompanyName = ClientSection->MakeSelector(
        client, m_mode == Mode::Edit ? QStringLiteral("Company Name;Primary Contact;Customer Number")
                                     : QStringLiteral("Company Name;Customer Number"));
    CompanyName->SetMsgTable(&lists.clErrorsAndWarnings);
    CustomerNumber = ReadOnlyEdit(client, Group, "Customer Number");
    ContactName = Bound<moxEdit>(client, Group, "Customer Contact");
    ContactSalutation = Bound<moxEdit>(client, Group, "Customer Contact Sal");
    lAccountStatus = ClientSection->MakeAccountStatus(client);
    PhoneList = vclients::PhoneNumberGrid(client, PhoneNumbers, lists, true);
    PhoneList->setObjectName(QStringLiteral("PhoneList"));
    ClientSection->PhoneList = PhoneList;
    FormOf(client)->addRow(QStringLiteral("C&lient"), CompanyName);
    FormOf(client)->addRow(QStringLiteral("Client #"), CustomerNumber);
    FormOf(client)->addRow(QStringLiteral("C&ontact"), ContactName);
    FormOf(client)->addRow(QStringLiteral("Salutation"), ContactSalutation);
    FormOf(client)->addRow(lAccountStatus);
    FormOf(client)->addRow(PhoneList);

    auto* group = FormBox(QStringLiteral("Group"), page);
    groupName = Bound<moxEdit>(group, Group, "Group Name");
    groupNumber = ReadOnlyEdit(group, Group, "Group Number");
    groupInOn = Bound<moxDateEdit>(group, Group, "Start Date");
    groupInOn->setObjectName(QStringLiteral("groupInOn"));
    lInOn = DateLabel(group, "lInOn");
    groupOutOn = Bound<moxDateEdit>(group, Group, "End Date");
    groupOutOn->setObjectName(QStringLiteral("groupOutOn"));
    lOutOn = DateLabel(group, "lOutOn");
    ExpectedGuests = Bound<moxNumericEdit>(group, Group, "Total Expected Guests");
    ExpectedGuests->SetNumericType(moxNumericTypes::ntInteger);
    ExpectedSalesPerGuest = Bound<moxNumericEdit>(group, Group, "Exp Sales Per Guest");
    ExpectedSalesPerGuest->SetNumericType(moxNumericTypes::ntCurrency);
    TotalExpectedSales = Bound<moxNumericEdit>(group, Group, "Total Expected Sales");
    TotalExpectedSales->SetNumericType(moxNumericTypes::ntCurrency);
    // Not for typing: ExpectedGuestsChanged works this amount out from the two editors above it.
    TotalExpectedSales->setReadOnly(true);
    Salesperson = Bound<moxEdit>(group, Group, "Salesperson");
    FormOf(group)->addRow(QStringLiteral("Group &Name"), groupName);
    FormOf(group)->addRow(QStringLiteral("Group #"), groupNumber);
    FormOf(group)->addRow(QStringLiteral("&In On"), groupInOn);
    FormOf(group)->addRow(QString(), lInOn);
    FormOf(group)->addRow(QStringLiteral("O&ut On"), groupOutOn);
    FormOf(group)->addRow(QString(), lOutOn);
    FormOf(group)->addRow(QStringLiteral("Expected &Guests"), ExpectedGuests);
    FormOf(group)->addRow(QStringLiteral("Expected &Sales/Guest"), ExpectedSalesPerGuest);
    FormOf(group)->addRow(QStringLiteral("Total Expected Sales"), TotalExpectedSales);
    FormOf(group)->addRow(QStringLiteral("Sales&person"), Salesperson);

    auto* defaults = FormBox(QStringLiteral("Defaults"), page);
    PurchaseOrder = Bound<moxEdit>(defaults, Group, "Purchase Order Number");
    PurchaseOrder->setObjectName(QStringLiteral("PurchaseOrder"));
    billToAccount = Bound<moxEdit>(defaults, Group, "Bill To Account");
    billToAccount->setObjectName(QStringLiteral("billToAccount"));
    Tax1Exemption = Bound<moxEdit>(defaults, Group, "Tax 1 Exemption");
    Tax2Exemption = Bound<moxEdit>(defaults, Group, "Tax 2 Exemption");
    FormOf(defaults)->addRow(QStringLiteral("Default &Purchase Order #"), PurchaseOrder);
    FormOf(defaults)->addRow(QStringLiteral("&Billing Account"), billToAccount);
    FormOf(defaults)->addRow(QStringLiteral("Tax 1 Exemption"), Tax1Exemption);
    FormOf(defaults)->addRow(QStringLiteral("Tax 2 Exemption"), Tax2Exemption);

    auto* right = new QVBoxLayout;
    right->addWidget(group);
    right->addWidget(defaults);
    right->addStretch();
    columns->addWidget(client, 1);
    columns->addLayout(right, 1);

    CompanyName->OnValidate = [this](QObject*) { ClientSection->Validate(); };
    // activated comes from a choice made by the user and not from a selection set by code, so
    // loading a record does not count as choosing a client. Emptying the selector ends in the same
    // handler.
    connect(CompanyName, qOverload<int>(&QComboBox::activated), this, [this] { CompanyNameClear(); });
    CompanyName->OnClear = [this](QObject*) { CompanyNameClear(); };
    groupNumber->OnValidate = [this](QObject*) { ValidateNumber(); };
    groupName->OnValidate = [this](QObject*) { ValidateName(); };
    groupInOn->OnValidate = [this](QObject*) { ValidateDates(); };
    groupOutOn->OnValidate = [this](QObject*) { ValidateDates(); };
    // Either factor changes the product, so both editors lead to the same calculation.
    for (moxNumericEdit* editor : {ExpectedGuests, ExpectedSalesPerGuest})
        editor->OnValidate = [this](QObject*) { ExpectedGuestsChanged(); };
    WatchControl(PhoneList, C::Phones);
    WatchControl(CompanyName, C::Client);
}

void TGroupEditForm::MakeBillingPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("&Billing"));
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* fields = FormBox(QStringLiteral("Billing"), page);
    // Twins of the General page's editors on the same fields, kept equal as either is typed in.
    dtPONumber = Bound<moxEdit>(fields, Group, "Purchase Order Number");
    dtPONumber->setObjectName(QStringLiteral("dtPONumber"));
    dtCBAccount = Bound<moxEdit>(fields, Group, "Bill To Account");
    dtCBAccount->setObjectName(QStringLiteral("dtCBAccount"));
    dtTax1 = ReadOnlyEdit(fields, Group, "Tax 1 Exemption");
    dtTax1->setObjectName(QStringLiteral("dtTax1"));
    dtTax2 = ReadOnlyEdit(fields, Group, "Tax 2 Exemption");
    dtTax2->setObjectName(QStringLiteral("dtTax2"));
    FormOf(fields)->addRow(QStringLiteral("Purchase &Order"), dtPONumber);
    FormOf(fields)->addRow(QStringLiteral("Client Billing &Account"), dtCBAccount);
    FormOf(fields)->addRow(QStringLiteral("Tax 1 Exemption"), dtTax1);
    FormOf(fields)->addRow(QStringLiteral("Tax 2 Exemption"), dtTax2);
    left->addWidget(fields);
    left->addWidget(ClientSection->MakeBillingBox(page, lists));
    left->addStretch();

    auto* deposits = new QGroupBox(QStringLiteral("&Deposits"), page);
    // Kept so that the whole box can be hidden for a new group and shown again once it is saved.
    m_depositBox = deposits;
    DepositList =
        ListGrid(deposits, "DepositList", Deposits, {{"Deposit Date", 90}, {"Amount", 110}, {"Reference", 200}});
    DepositList->OnGetCellAttributes = [this](vui::TableGrid&, int row, int, moxCellAttributes& attributes) {
        DepositCellAttributes(row, attributes);
    };
    DepositList->OnBeginEdit = [this](vui::TableGrid&, int, int, bool& allowIt) { allowIt = DepositCellEditable(); };
    (new QVBoxLayout(deposits))->addWidget(DepositList);
    columns->addLayout(left, 1);
    columns->addWidget(deposits, 1);

    // Both twins of each pair are listed, because values set by code raise no textEdited signal
    // and so would not be carried across by Mirror.
    ClientSection->Reloaded = {ContactName,   ContactSalutation, CustomerNumber, Salesperson,
                               Tax1Exemption, Tax2Exemption,     PurchaseOrder,  billToAccount,
                               dtPONumber,    dtCBAccount,       dtTax1,         dtTax2};
    // Order number and billing account are copied in both directions, the taxes only from the
    // General page, as their twins are read-only. textEdited comes from typing alone, so the text
    // Mirror sets does not trigger the opposite copy and the two directions cannot chase each
    // other.
    for (const auto& [from, to] : {std::pair{PurchaseOrder, dtPONumber},
                                   {dtPONumber, PurchaseOrder},
                                   {billToAccount, dtCBAccount},
                                   {dtCBAccount, billToAccount},
                                   {Tax1Exemption, dtTax1},
                                   {Tax2Exemption, dtTax2}})
        connect(from, &QLineEdit::textEdited, this, [this, from, to] { Mirror(*from, *to); });
    // The text on the General page is what counts; its twin is only given the same marking.
    Tax1Exemption->OnValidate = [this](QObject*) { ValidateTax(*Tax1Exemption, *dtTax1); };
    Tax2Exemption->OnValidate = [this](QObject*) { ValidateTax(*Tax2Exemption, *dtTax2); };
    WatchControl(DepositList, C::Deposits);
}

void TGroupEditForm::MakeSpacePage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("&Space"));
    auto* layout = new QVBoxLayout(page);
    auto* rooms = new QGroupBox(QStringLiteral("&Meeting Rooms"), page);
    MeetingRoomList = ListGrid(rooms, "MeetingRoomList", RoomBookings,
                               {{"Booking Number", 80},
                                {"Function Date", 90},
                                {"Room Short Name", 110},
                                {"Company Name", 220},
                                {"Reference", 200}});
    (new QVBoxLayout(rooms))->addWidget(MeetingRoomList);
    auto* guests = new QGroupBox(QStringLiteral("G&uest Rooms"), page);
    // Built by hand instead of through ListGrid, whose naming rule would make plain text cells of
    // "Room Type", "Count" and "Rate". These need a code list, whole numbers and currency.
    GuestRoomList = new moxBaseGrid(guests);
    GuestRoomList->setObjectName(QStringLiteral("GuestRoomList"));
    GuestRoomList->SetColCount(5);
    GuestRoomList->SetLockedRowsCell(new moxColumnHeadings(GuestRoomList));
    AddGridColumn<moxDateCell>(*GuestRoomList, 0, 100, QStringLiteral("Date"), GuestRooms);
    AddGridColumn<moxCTEditCell>(*GuestRoomList, 1, 130, QStringLiteral("Room Type"), GuestRooms)
        ->SetCodeList(&lists.clGuestRoom);
    AddGridColumn<moxNumericCell>(*GuestRoomList, 2, 70, QStringLiteral("Count"), GuestRooms)
        ->SetNumericType(moxNumericTypes::ntInteger);
    AddGridColumn<moxNumericCell>(*GuestRoomList, 3, 100, QStringLiteral("Rate"), GuestRooms)
        ->SetNumericType(moxNumericTypes::ntCurrency);
    AddGridColumn<moxEditCell>(*GuestRoomList, 4, 200, QStringLiteral("Reference"), GuestRooms);
    GuestRoomList->SetDataTable(GuestRooms);
    GuestRoomList->SetAccess(vui::CellAccess::otxReadOnly);
    (new QVBoxLayout(guests))->addWidget(GuestRoomList);
    layout->addWidget(rooms, 1);
    layout->addWidget(guests, 1);
    WatchControl(MeetingRoomList, C::MeetingRooms);
    WatchControl(GuestRoomList, C::GuestRooms);
}

void TGroupEditForm::MakeContractsPage()
{
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("&Contracts"));
    auto* splitter = new QSplitter(Qt::Vertical, page);
    auto* current = new QGroupBox(QStringLiteral("Current Contracts"), splitter);
    // Remembered for OpenGroup, which hides this half of the splitter for an invoiced group.
    CurrentContractsPanel = current;
    ContractList = ListGrid(current, "ContractList", CurrentContracts,
                            {{"Order Number", 80},
                             {"Function Date", 90},
                             {"Function Name", 220},
                             {"Room Short Name", 110},
                             {"Amount Total", 110}});
    (new QVBoxLayout(current))->addWidget(ContractList);
    auto* invoiced = new QGroupBox(QStringLiteral("Invoiced Contracts"), splitter);
    InvoicedContractList = ListGrid(invoiced, "InvoicedContractList", HistoricalContracts,
                                    {{"Order Number", 80},
                                     {"Function Date", 90},
                                     {"Function Name", 220},
                                     {"Room Short Name", 110},
                                     {"Amount Total", 110}});
    (new QVBoxLayout(invoiced))->addWidget(InvoicedContractList);
    (new QVBoxLayout(page))->addWidget(splitter);
    WatchControl(ContractList, C::Contracts);
    WatchControl(InvoicedContractList, C::InvoicedContracts);
}

void TGroupEditForm::MakeQuotesPage()
{
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("&Quotes"));
    QuoteList = ListGrid(page, "QuoteList", GroupQuotes,
                         {{"Quote Number", 80},
                          {"Function Date", 90},
                          {"Function Name", 220},
                          {"Room Short Name", 110},
                          {"Amount Total", 110}});
    (new QVBoxLayout(page))->addWidget(QuoteList);
    WatchControl(QuoteList, C::Quotes);
}

void TGroupEditForm::WatchControl(QWidget* control, TGroupEditControl kind)
{
    // The map and the filter belong together: events of the control now pass through this form,
    // and the control's pointer leads to the kind of list it is.
    m_controls.insert(control, kind);
    control->installEventFilter(this);
}

// ---- Opening

void TGroupEditForm::FormShow()
{
    // Happens at each show, so a window that was hidden comes back with current data. The choice
    // between a new and an existing group is made only when StartAtFirstShow reports the first
    // show.
    Group->Refresh();
    if (StartAtFirstShow(Placement::Fitted)) {
        // In Edit mode a launch id of 57 opens an existing group, while -1 and -57 both start a
        // new one. In View mode nothing is ever started: an id below 1 goes to OpenGroup, which
        // leaves the form empty.
        if (m_mode == Mode::Edit && LaunchId() < 1)
            StartNewGroup();
        else
            OpenGroup();
        Pages->setCurrentIndex(General);
        groupName->setFocus();
    }
    // Comes after the record is set up, so that the toolbar changes made while opening do not undo
    // the read-only state. A user without the right to change gets the same display as the
    // register view.
    if (m_mode == Mode::View || !MayChange())
        ShowReadOnly(*this, *ToolBar);
    RefreshCaption();
}

void TGroupEditForm::StartNewGroup()
{
    // A new group starts out with the logged-in user as its salesperson.
    Group->FieldByName(QStringLiteral("Salesperson")).SetAsString(LoggedInUser().FullName);
    ClientSection->AppliedCustomerNumber = 0;
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // The event calendar hands over the day of its active cell as the property "CellDate".
    const QVariant day = info && info->Caller ? info->Caller->property("CellDate") : QVariant();
    // With no launch information, no caller or no such property the value is invalid and the dates
    // are left alone; so they are for zero or less. Otherwise the one day goes into both fields,
    // which makes a group that starts and ends on the same day.
    if (day.isValid() && day.toDouble() > 0) {
        for (const char* field : {"Start Date", "End Date"})
            Group->FieldByName(QString::fromLatin1(field)).SetAsDateTime(day.toDouble());
    }
    // Brings the field values set above into the editors. It must precede ValidateAll, since the
    // rules judge what the editors show.
    Group->RefreshControls();
    // A client's own new group: that client with its defaults, when it is still there.
    if (LaunchId() <= -2)
        ClientSection->EditorClosed(-LaunchId());
    else
        ClientSection->Changed();
    ValidateAll();
    ShowAccountStatus();
    SetResult(-1);
    // Deposits, detail tabs, printing and refreshing all wait for a stored group. RecordSaved
    // gives them back, so anything withheld here has to be restored there.
    m_depositBox->setVisible(false);
    ShowDetailTabs(false);
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint - T::tbbRefresh);
}

void TGroupEditForm::OpenGroup()
{
    if (LaunchId() < 1) {
        // A view without a group shows nothing.
        Group->Close();
        // Returning here keeps the code below from reading fields of the table just closed.
        // FormShow still goes on to RefreshCaption, which asks whether the table is active first.
        ShowDetailTabs(false);
        return;
    }
    SetResult(LaunchId());
    // The section starts from the client stored with the group, and that number is then used for
    // the search on the next line.
    ClientSection->AppliedCustomerNumber = Group->FieldByName(QStringLiteral("Customer Number")).AsInteger();
    // When no client has this number, the client's controls are refreshed explicitly instead.
    if (!ClientSection->Client->Locate(QStringLiteral("Customer Number"), ClientSection->AppliedCustomerNumber))
        ClientSection->Client->RefreshControls();
    Group->RefreshControls();
    // Called directly in addition to the scroll event, so that the deposits fit this group even if
    // its row was reached earlier and does not move again.
    GroupAfterScroll();
    ValidateAll();
    ShowAccountStatus();
    ShowBillingCustomer();
    ShowDetailTabs(true);
    m_depositBox->setVisible(true);
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint + T::tbbRefresh);
    // An invoiced group has no current contracts left to show.
    if (m_mode == Mode::View && Group->FieldByName(QStringLiteral("State")).AsInteger() == 3)
        CurrentContractsPanel->setVisible(false);
}

void TGroupEditForm::RefreshCaption()
{
    QString caption;
    // A closed table has no record to describe. It ends with the default caption, as does a group
    // whose description comes back empty.
    if (Group->Active())
        caption = GetTransactionDescription(*Group, m_mode == Mode::Edit ? QStringLiteral("New Group")
                                                                         : QStringLiteral("Group"));
    if (caption.isEmpty())
        caption = m_mode == Mode::Edit ? QStringLiteral("New Group") : QStringLiteral("Group");
    setWindowTitle(caption);
    // A menu reads a single ampersand as the mark of a shortcut key, so "Hall & Garden" goes in as
    // "Hall && Garden". The window title takes the caption unchanged.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

void TGroupEditForm::ShowDetailTabs(bool show)
{
    // Hiding a tab instead of removing it keeps the indexes of the others, so the Page values stay
    // valid in both states.
    for (Page page : {Space, Contracts, Quotes, SalesAnalysis})
        Pages->setTabVisible(page, show);
}

void TGroupEditForm::ShowAccountStatus()
{
    lAccountStatus->setVisible(ClientSection->HasClient());
    ClientSection->RefreshAccountBanner();
}

void TGroupEditForm::ShowBillingCustomer()
{
    ClientSection->FindBillingCustomer();
}

// ---- Client

void TGroupEditForm::CompanyNameClear()
{
    // Reached for a choice as well as for an emptied selector. The client is applied only on a
    // shown form in Edit mode and with right 2 for groups, so neither loading nor viewing can
    // replace it.
    if (!Shown() || m_mode != Mode::Edit || !Allowed("Groups", 2))
        return;
    ClientSection->Chosen();
}

// ---- Field rules

void TGroupEditForm::ValidateAll()
{
    // The out date needs no entry, because validating the in date judges both. The list's type is
    // spelled out because the editors are of different classes and have only the base in common.
    for (moxDataEditor* editor :
         std::initializer_list<moxDataEditor*>{groupNumber, groupName, groupInOn, Tax1Exemption, Tax2Exemption})
        editor->Validate();
    ClientSection->Validate();
}

void TGroupEditForm::ValidateNumber()
{
    if (!Shown())
        return;
    // Empty text and text that is no number both convert to 0, so each gets the warning. It stays
    // a warning and not an error.
    if (groupNumber->text().toInt() == 0)
        moxSetMsgStateWithCode(*groupNumber, S::msWarn, NoNumberMessage);
    else
        groupNumber->SetMsgState(S::msNormal);
}

void TGroupEditForm::ValidateName()
{
    if (!Shown())
        return;
    // A name made up of blanks counts as no name.
    if (groupName->text().trimmed().isEmpty())
        moxSetMsgStateWithCode(*groupName, S::msError, RequiredMessage);
    else
        groupName->SetMsgState(S::msNormal);
}

void TGroupEditForm::ValidateDates()
{
    if (!Shown())
        return;
    const vbase::TDateTime today = vbase::Clock::Today();
    // Judges one date and returns it for the comparison below. No date is an error and empties the
    // label, a day before today is only a warning, and today or later is normal.
    const auto judge = [today](moxDateEdit& editor, QLabel& label) {
        const vbase::TDateTime date = editor.Date();
        if (date <= 0)
            moxSetMsgStateWithCode(editor, S::msError, DateMessage);
        else if (date < today)
            moxSetMsgStateWithCode(editor, S::msWarn, PastDateMessage);
        else
            editor.SetMsgState(S::msNormal);
        label.setText(date <= 0 ? QString() : QStringLiteral(" ") + moxDateLabel::FormatDate(dlFormats::dlLong, date));
        return date;
    };
    const vbase::TDateTime inOn = judge(*groupInOn, *lInOn);
    const vbase::TDateTime outOn = judge(*groupOutOn, *lOutOn);
    // Must follow both calls of judge, which would otherwise write their own state over this one.
    // In on the 12th with out on the 11th is an error, even where judge found the 11th normal or
    // merely past; the same day for both is accepted. Without an in date nothing is compared.
    if (inOn > 0 && outOn < inOn)
        moxSetMsgStateWithCode(*groupOutOn, S::msError, DateMessage);
}

void TGroupEditForm::ExpectedGuestsChanged()
{
    if (!Shown() || m_mode == Mode::View || !Group->Active())
        return;
    // 40 guests at 25.00 each give 1000.00. The guest count goes in as a whole number, so the
    // product stays an amount of currency.
    const vbase::Currency total = ExpectedSalesPerGuest->GetAsCurrency() * std::int64_t(ExpectedGuests->GetAsInteger());
    // An unchanged total stops here, so validating alone does not put the group into editing. An
    // empty box is the exception: it still receives its total, even when that is zero.
    if (total == TotalExpectedSales->GetAsCurrency() && !TotalExpectedSales->text().isEmpty())
        return;
    TotalExpectedSales->SetAsCurrency(total);
    // The display is already up to date at this point; a user without the right to change sees the
    // total, but the record is not touched.
    if (!MayChange())
        return;
    // The field can be set only while the record is being edited, and an edit already under way
    // must not be begun a second time.
    if (!Group->Editing())
        Group->Edit();
    Group->FieldByName(QStringLiteral("Total Expected Sales")).SetAsCurrency(total);
}

void TGroupEditForm::ValidateTax(moxEdit& editor, moxEdit& twin)
{
    if (!Shown())
        return;
    // Any text in the exemption is worth a warning, as the group is then treated as exempt; an
    // empty one is normal. Both editors get the same state, so the two pages agree.
    const S state = editor.text().isEmpty() ? S::msNormal : S::msWarn;
    if (state == S::msWarn) {
        moxSetMsgStateWithCode(editor, state, TaxExemptMessage);
        moxSetMsgStateWithCode(twin, state, TaxExemptMessage);
    } else {
        editor.SetMsgState(state);
        twin.SetMsgState(state);
    }
}

void TGroupEditForm::Mirror(moxEdit& from, moxEdit& to)
{
    // Equal texts end the matter, so a twin that already agrees is not marked as modified.
    if (to.text() == from.text())
        return;
    to.setText(from.text());
    // setText resets the modified mark of a line editor, so it has to be set again afterwards for
    // the twin to count as changed.
    to.setModified(true);
    // Typing in a tax editor changes whether a warning is due, so the pair is judged again at
    // once. Here the source is the editor on the General page, as ValidateTax expects.
    if (&to == dtTax1 || &to == dtTax2)
        ValidateTax(from, to);
}

void TGroupEditForm::ReloadGroup()
{
    // The editors are reloaded first, since the rules that follow read their text and not the
    // fields.
    ToolBar->ReloadFormControls(*this);
    ValidateAll();
    GroupAfterScroll();
}

// ---- Saving

bool TGroupEditForm::MaySave() const
{
    // The register view cannot save, whatever rights the user has.
    return m_mode == Mode::Edit && MayChange();
}

// The stored company name follows the selector's.
void TGroupEditForm::BeforePost()
{
    // Takes the part before the first semicolon: "Blue Hall;Reception;1042" gives "Blue Hall".
    const QString shown = CompanyName->currentText().section(QLatin1Char(';'), 0, 0).trimmed();
    vdb::Field& company = Group->FieldByName(QStringLiteral("Customer Company Name"));
    if (ClientSection->HasClient()) {
        const QString name = ClientSection->Client->FieldByName(QStringLiteral("Company Name")).AsString();
        // Names that differ only in upper and lower case count as equal, so a stored "BLUE HALL"
        // is kept when the client is called "Blue Hall". A real difference is replaced by the
        // client's own name, not by the text in the selector.
        if (company.AsString().compare(name, Qt::CaseInsensitive) != 0)
            company.SetAsString(name);
    } else if (shown.isEmpty() && !company.IsNull()) {
        // Without a client the stored name is emptied only if the selector is empty too. Text that
        // belongs to no client leaves the stored name as it was.
        company.SetAsString(QString());
    }
}

void TGroupEditForm::RecordSaved()
{
    // The window stays open after a save, so a new group now gets what StartNewGroup withheld. For
    // a group that was already stored these steps change nothing.
    m_depositBox->setVisible(true);
    ShowDetailTabs(true);
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint + T::tbbRefresh);
    // A save need not move the row, so the scroll handler is called by hand to bring the deposits
    // in line with the saved group.
    GroupAfterScroll();
    RefreshCaption();
}

void TGroupEditForm::ShowRecord()
{
    // The editors have to show the record before the rules look at them.
    Group->RefreshControls();
    ValidateAll();
}

#include "moc_velGroupEditForm.cpp"
