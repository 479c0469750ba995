/*
 * Builds and runs the editor window for one order or one quote; what differs between the two comes
 * from the kind. The constructor makes the tables, binds the pages' editors to them, wires the
 * handlers and opens the tables. The first show then opens the record named by the launch
 * information or starts a new one, prefilled from the calling window. Editors write into Header,
 * and lines, phone numbers and deposits follow it through table links. EditorActive and ShownOnce
 * tell handlers whether the window is in use and its record loaded. Closing cancels open edits,
 * releases locks and closes the tables.
 */
#include "orders/windows/OrderEditor.h"

#include "clients/windows/HeaderClientSection.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/GroupTotals.h"
#include "orders/windows/OrderEditorBinding.h"
#include "orders/engine/OrderEditorTimes.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "orders/windows/PackagePricingCombo.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorders {

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;

// The posted group-totals message: the kind's message id over the user event range.
class GroupTotalsEvent final : public QEvent {
public:
    explicit GroupTotalsEvent(int message) : QEvent(Type(message)) {}
    // Used both to make the event and to recognise it in event(), so the two cannot differ.
    // Message 5 becomes QEvent::User + 5, which is 1005.
    static QEvent::Type Type(int message) { return QEvent::Type(QEvent::User + message); }
};

moxNumericEdit* IntegerEditor(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = Bound<moxNumericEdit>(parent, table, field);
    editor->SetNumericType(moxNumericTypes::ntInteger);
    return editor;
}

// A number of guests: none below 0.
moxNumericEdit* CountEditor(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = IntegerEditor(parent, table, field);
    editor->SetRangeLo(vbase::Currency());
    return editor;
}

moxCTEdit* CodeEditor(QWidget* parent, moxTable* table, const char* field, moxCodeList& list)
{
    auto* editor = Bound<moxCTEdit>(parent, table, field);
    editor->SetCodeList(&list);
    return editor;
}

// Without a table the edit is made unbound and the field name is not looked at, so both may be
// null.
moxEdit* ReadOnlyEdit(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = table ? Bound<moxEdit>(parent, table, field) : new moxEdit(parent);
    editor->setReadOnly(true);
    return editor;
}

// Joins two tables: the list supplies the rows to choose from, and the chosen row's key goes into
// the header's field. The columns to show are one string, separated by semicolons.
moxLookUpCombo* Lookup(QWidget* parent, moxTable* header, const char* field, moxTable* list, const char* key,
                       const char* columns)
{
    auto* combo = new moxLookUpCombo(parent);
    combo->SetDataSource(header);
    combo->SetDataField(QString::fromLatin1(field));
    combo->SetListSource(list);
    combo->SetKeyField(QString::fromLatin1(key));
    combo->SetListField(QString::fromLatin1(columns));
    combo->SetDropDownWidth(360);
    return combo;
}

using vorders::FormBox;
using vorders::FormOf;

} // namespace

OrderEditor::OrderEditor(const OrderEditorKind& kind, QWidget* parent) : vui::Form(parent), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.className));
    // The tables come first, because the tool bar and the bound editors are handed Header while
    // they are made.
    MakeTables();

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave,
                              T::tbbCancel, T::tbbInsert, T::tbbInsertBefore, T::tbbInsertAfter, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // Desktop and Print are shown but not enabled here; OpenRecord enables them once it has found
    // a stored record.
    moxToolBarButtonSet enabled{T::tbbHelp,    T::tbbCPanel, T::tbbSave,  T::tbbCancel,
                                T::tbbRefresh, T::tbbClose,  T::tbbStatus};
    if (!kind.isOrder)
        enabled = enabled + T::tbbZoomOut;
    ToolBar->SetEnabledButtons(enabled);
    ToolBar->SetMonitorTable(Header);

    Pages = new QTabWidget(this);
    MakeSummaryPage();
    MakeDetailsPage();
    MakeAccountingPage();
    MakeMiscPage();
    MakeAdditionalClientPage();
    MakeTotalsPanel();
    // Has to follow the pages and the totals panel, since it goes through the pointers of editors
    // made there.
    SetMessageCodes();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);

    ToolBar->OnInsertBefore = [this](moxToolBar&) { ToolBarInsertBefore(); };
    ToolBar->OnInsertAfter = [this](moxToolBar&) { ToolBarInsertAfter(); };
    WireSaving();
    WireToolbar();
    WireBookingField();
    if (!kind.isOrder)
        MakeConversionItem();
    OnShow = [this] { FormShow(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
    OnDeactivate = [this] { HidePickers(); };

    // Create: the tax captions of the site.
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    Tax1Exemption->setVisible(site.UseTax1);
    Tax2Exemption->setVisible(site.UseTax2);
    // Hiding an editor does not hide its caption in the form layout, so the label is looked up and
    // hidden with it. It also takes the site's own name for the tax.
    if (auto* label = qobject_cast<QLabel*>(FormOf(Tax1Exemption->parentWidget())->labelForField(Tax1Exemption))) {
        label->setText(site.ShortTax1Name + QStringLiteral(" Exemption"));
        label->setVisible(site.UseTax1);
    }
    if (auto* label = qobject_cast<QLabel*>(FormOf(Tax2Exemption->parentWidget())->labelForField(Tax2Exemption))) {
        label->setText(site.ShortTax2Name + QStringLiteral(" Exemption"));
        label->setVisible(site.UseTax2);
    }

    // Loaded is called on the controls when their properties and handlers are set and before the
    // tables open. A control made after this point would miss the call.
    ToolBar->Loaded();
    for (moxBaseGrid* grid : findChildren<moxBaseGrid*>())
        grid->Loaded();
    // The bound editors are of several widget classes, so their common base is found by a cast on
    // each widget.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            editor->Loaded();
    }
    for (moxLookUpCombo* combo : findChildren<moxLookUpCombo*>())
        combo->Loaded();
    OpenFormTables(*this);
    Pages->setCurrentIndex(0);
    fnDate->setFocus();
    resize(900, 640);
}

// The child widgets are deleted by the base class, after this class's part is gone. Taking the
// event filters off first keeps the children's last events from reaching a half-destroyed editor.
OrderEditor::~OrderEditor()
{
    if (DetailList)
        DetailList->viewport()->removeEventFilter(this);
    for (moxTimeEdit* editor : findChildren<moxTimeEdit*>())
        editor->removeEventFilter(this);
    for (moxNumericEdit* editor : findChildren<moxNumericEdit*>())
        editor->removeEventFilter(this);
    for (moxLookUpCombo* combo : findChildren<moxLookUpCombo*>())
        combo->removeEventFilter(this);
    if (DetailList)
        DetailList->removeEventFilter(this);
    if (Booking)
        Booking->removeEventFilter(this);
}

// Hands out the one routine shared by all editors, by reference, so assigning through it changes
// it for every window. The namespace in the call matters: without it the name would mean this
// method, which would call itself without end.
std::function<void(int)>& OrderEditor::GroupTotalsRoutine()
{
    return vorders::GroupTotalsRoutine();
}

// Makes the window's own tables and links them. Header leads the lines, phone numbers and
// deposits, the client leads its groups, and the additional client leads its own phone numbers.
// Each leading table has to exist before the ones that follow it.
void OrderEditor::MakeTables()
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = module.db();
    Header = new moxTable(db, QString::fromLatin1(m_kind.headerFile), this);
    Header->setObjectName(QStringLiteral("Header"));
    Header->SetIndexName(QStringLiteral("by Transaction Number"));
    Header->SetMonitor(&m_kind.Monitor(module));
    Header->AfterScroll = [this](vdb::Table&) { ContractAfterScroll(); };

    Details = new moxOrderedTable(db, module.DetailLines.TableName(), this);
    Details->setObjectName(QStringLiteral("Details"));
    Details->SetMonitor(&module.DetailLines);
    // The lines follow the header's transaction number, not its order or quote number, which is
    // why one line table can serve both kinds.
    Details->SetLinkOwner(Header);
    Details->SetLinkOwnerFields(TransactionNumber);
    Details->SetDeleteWhenOwnerDeleted(true);
    Details->BeforePost = [this](vdb::Table& line) { DetailsBeforePost(line); };
    Details->AfterPost = [this](vdb::Table& line) { DetailsAfterPost(line); };
    Details->BeforeDelete = [this](vdb::Table& line) { DetailsBeforeDelete(line); };

    PhoneNumbers = new moxSubTable(db, module.PhoneNumbers.TableName(), this);
    PhoneNumbers->SetIndexName(QStringLiteral("by Owner"));
    PhoneNumbers->SetMonitor(&module.PhoneNumbers);
    PhoneNumbers->SetLinkOwner(Header);
    PhoneNumbers->SetLinkOwnerFields(TransactionNumber);

    Room = new moxTable(db, module.Rooms.TableName(), this);
    Room->SetMonitor(&module.Rooms);
    SeatCaps = new moxTable(db, module.SeatingCapacities.TableName(), this);

    // The section takes references to Header and PhoneNumbers, so it is made after both and before
    // Groups, which needs its client table.
    ClientSection = std::make_unique<vclients::THeaderClientSection>(*Header, *PhoneNumbers, *this);
    ClientSection->NoClientMessage = NoClientMessage;
    ClientSection->AccountHoldMessage = AccountHoldMessage;
    ClientSection->ShowsDefaultErrors = m_kind.showsClientDefaultErrors;
    // Reads the flag at each call, so the section learns of FormShow and FormClose without being
    // told.
    ClientSection->Active = [this] { return EditorActive; };
    ClientSection->CaptionChanged = [this] { UpdateCaption(); };
    // These are plain pointers to the section's tables, kept so that both work on the same client
    // and billing records.
    Client = ClientSection->Client;
    BillingCustomer = ClientSection->BillingCustomer;
    BillingPhones = ClientSection->BillingPhones;

    auto* groups = new moxSubTable(db, module.Groups.TableName(), this);
    // Linked to the client, so the group look-up on the Summary page works on the groups of the
    // header's customer.
    groups->SetIndexName(QStringLiteral("by Customer Number"));
    groups->SetLinkOwner(Client);
    groups->SetLinkOwnerFields(QStringLiteral("Customer Number"));
    if (!m_kind.isOrder)
        groups->SetMonitor(&module.Groups);
    Groups = groups;

    addClient = new moxTable(db, module.Clients.TableName(), this);
    addClient->SetIndexName(QStringLiteral("by Company Name"));
    addPhones = new moxSubTable(db, module.PhoneNumbers.TableName(), this);
    addPhones->SetIndexName(QStringLiteral("by Owner"));
    addPhones->SetLinkOwner(addClient);
    addPhones->SetLinkOwnerFields(TransactionNumber);

    // Only a kind with deposits gets this table. It is linked by the order or quote number, unlike
    // the lines and phone numbers, and each change of the link brings the deposit state up to
    // date.
    if (m_kind.hasDeposits) {
        Deposits = new moxSubTable(db, module.Deposits.TableName(), this);
        Deposits->SetMonitor(&module.Deposits);
        Deposits->SetLinkOwner(Header);
        Deposits->SetLinkOwnerFields(QString::fromLatin1(m_kind.numberField));
        Deposits->OnLinkChange = [this](moxTable&) { UpdateDepositState(); };
    }
    Bookings = new moxTable(db, module.Bookings.TableName(), this);
    Bookings->SetMonitor(&module.Bookings);

    TaxCalculator = new moxTaxCalculator(this);
    TaxCalculator->SetTaxTable(&module.TaxDefs);
}

// Makes the first page: customer and delivery instructions on the left, the function in the
// middle, counts and times on the right. The handlers are attached at the end, when the editors
// they belong to exist.
void OrderEditor::MakeSummaryPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("&Summary"));
    auto* columns = new QHBoxLayout(page);

    auto* client = FormBox(QStringLiteral("Customer"), page);
    CompanyName = ClientSection->MakeSelector(client, QStringLiteral("Company Name;Primary Contact;Customer Number"));
    CustomerNumber = ReadOnlyEdit(client, Header, "Customer Number");
    ContactName = Bound<moxEdit>(client, Header, "Customer Contact");
    ContactSalutation = Bound<moxEdit>(client, Header, "Customer Contact Sal");
    lAccountStatus = ClientSection->MakeAccountStatus(client);
    PhoneList = vclients::PhoneNumberGrid(client, PhoneNumbers, lists, true);
    ClientSection->PhoneList = PhoneList;
    Salesperson = Bound<moxEdit>(client, Header, "Salesperson");
    FormOf(client)->addRow(QStringLiteral("C&ustomer"), CompanyName);
    FormOf(client)->addRow(QStringLiteral("Customer #"), CustomerNumber);
    FormOf(client)->addRow(QStringLiteral("C&ontact"), ContactName);
    FormOf(client)->addRow(QStringLiteral("Salutation"), ContactSalutation);
    FormOf(client)->addRow(lAccountStatus);
    FormOf(client)->addRow(PhoneList);
    FormOf(client)->addRow(QStringLiteral("Sales&person"), Salesperson);

    auto* function = FormBox(QStringLiteral("Function"), page);
    FNName = Bound<moxEdit>(function, Header, "Function Name");
    fnDate = Bound<moxDateEdit>(function, Header, "Function Date");
    fnDateLabel = new QLabel(function);
    FNStatus = CodeEditor(function, Header, "Status", lists.clQuoteOrderStatus);
    OrderNumber = ReadOnlyEdit(function, Header, m_kind.numberField);
    GroupName =
        Lookup(function, Header, "Group Number", Groups, "Group Number", "Group Name;Start Date;End Date;Group Number");
    GroupNumber = ReadOnlyEdit(function, Header, "Group Number");
    Booking = Bound<moxEdit>(function, Header, "Booking Number");
    RoomShortName = Lookup(function, Header, "Room Short Name", Room, "Room Short Name", "Room Short Name;Name");
    // Name and capacity are not bound, as the header stores only the room's short name and
    // facility.
    RoomName = ReadOnlyEdit(function, nullptr, nullptr);
    SeatingStyle = CodeEditor(function, Header, "Seating Style", lists.clSeatingStyles);
    RoomCapacity = new moxNumericEdit(function);
    RoomCapacity->SetNumericType(moxNumericTypes::ntInteger);
    RoomCapacity->setReadOnly(true);
    PriceList = CodeEditor(function, Header, "Price List", lists.clPriceList);
    BarType = CodeEditor(function, Header, "Bar", lists.clBarTypes);
    FormOf(function)->addRow(QStringLiteral("Function &Name"), FNName);
    FormOf(function)->addRow(QStringLiteral("Function &Date"), fnDate);
    FormOf(function)->addRow(QString(), fnDateLabel);
    FormOf(function)->addRow(QStringLiteral("S&tatus"), FNStatus);
    FormOf(function)->addRow(m_kind.isOrder ? QStringLiteral("Order #") : QStringLiteral("Quote #"), OrderNumber);
    FormOf(function)->addRow(QStringLiteral("&Group"), GroupName);
    FormOf(function)->addRow(QStringLiteral("Group #"), GroupNumber);
    FormOf(function)->addRow(QStringLiteral("Booking"), Booking);
    // The label exists only after the row was added. It is kept so that OpenRecord can show and
    // hide it together with the field.
    BookingLabel = qobject_cast<QLabel*>(FormOf(function)->labelForField(Booking));
    FormOf(function)->addRow(QStringLiteral("&Room"), RoomShortName);
    FormOf(function)->addRow(QStringLiteral("Room Name"), RoomName);
    FormOf(function)->addRow(QStringLiteral("Seating St&yle"), SeatingStyle);
    FormOf(function)->addRow(QStringLiteral("Capacity"), RoomCapacity);
    FormOf(function)->addRow(QStringLiteral("Price &List"), PriceList);
    FormOf(function)->addRow(QStringLiteral("&Bar"), BarType);

    auto* right = new QVBoxLayout;
    auto* counts = FormBox(QStringLiteral("Counts"), page);
    GuestTotal = CountEditor(counts, Header, "Expected Guest Total");
    Guaranty = CountEditor(counts, Header, "Guaranteed Guest Count");
    HeadTable = CountEditor(counts, Header, "Expected Guest HeadTbl");
    Children = CountEditor(counts, Header, "Expected Guest Children");
    OtherGuests = CountEditor(counts, Header, "Expected Guest Other");
    FormOf(counts)->addRow(QStringLiteral("Total"), GuestTotal);
    FormOf(counts)->addRow(QStringLiteral("Guaranty"), Guaranty);
    FormOf(counts)->addRow(QStringLiteral("Head Table"), HeadTable);
    FormOf(counts)->addRow(QStringLiteral("Children"), Children);
    FormOf(counts)->addRow(QStringLiteral("Other"), OtherGuests);
    auto* times = FormBox(QStringLiteral("Times"), page);
    right->addWidget(counts);
    right->addWidget(times);
    right->addStretch();

    auto* left = new QVBoxLayout;
    auto* delivery = new QGroupBox(QStringLiteral("Deli&very Instructions"), page);
    DeliveryInstructions = Bound<moxFormattedText>(delivery, Header, "Delivery Instructions");
    (new QVBoxLayout(delivery))->addWidget(DeliveryInstructions);
    left->addWidget(client);
    left->addWidget(delivery, 1);

    columns->addLayout(left, 3);
    columns->addWidget(function, 3);
    columns->addLayout(right, 2);

    // Fills the times box with this page's own editors; the Details page gets a second set on the
    // same fields.
    MakeTimes(times, SummaryTimes);

    CompanyName->OnValidate = [this](QObject*) { CompanyNameValidate(); };
    // The activated signal comes only from a choice made by the user, not from an index set in
    // code. Choosing a customer and clearing the box run the same method.
    connect(CompanyName, qOverload<int>(&QComboBox::activated), this, [this] { CompanyNameClear(); });
    CompanyName->OnClear = [this](QObject*) { CompanyNameClear(); };
    connect(GroupName, qOverload<int>(&QComboBox::activated), this, [this] { GroupNameClick(); });
    // A cleared group shows as 0, and GroupTotals works only on numbers from 1.
    GroupName->OnClear = [this](QObject*) { GroupNumber->setText(QStringLiteral("0")); };
    connect(RoomShortName, qOverload<int>(&QComboBox::activated), this, [this] { RoomShortNameClear(); });
    RoomShortName->OnClear = [this](QObject*) { RoomShortNameClear(); };
    RoomShortName->OnValidate = [this](QObject*) { SetRoomStates(); };
    RoomShortName->installEventFilter(this);
    connect(SeatingStyle, qOverload<int>(&QComboBox::activated), this, [this] { SeatingStyleChange(); });
    FNName->OnValidate = [this](QObject*) { ValidateFunctionName(); };
    Salesperson->OnValidate = [this](QObject*) { ValidateSalesperson(); };
    OrderNumber->OnValidate = [this](QObject*) { ValidateNumber(); };
    fnDate->OnValidate = [this](QObject*) { FNDateSetDate(); };
    // Both counts run one handler and share their message codes, so a change to either leads to
    // the same check.
    Guaranty->OnValidate = [this](QObject*) { GuarantyChange(); };
    GuestTotal->OnValidate = [this](QObject*) { GuarantyChange(); };
}

// Makes one set of time editors and adds them to the box. It runs once per page on the same header
// fields, so each time has two editors.
void OrderEditor::MakeTimes(QWidget* box, TimeEditors& set)
{
    set.inAt = Bound<moxTimeEdit>(box, Header, "Client In At");
    set.outAt = Bound<moxTimeEdit>(box, Header, "Client Out At");
    set.start = Bound<moxTimeEdit>(box, Header, "Start Time");
    set.end = Bound<moxTimeEdit>(box, Header, "End Time");
    set.appetizer = Bound<moxTimeEdit>(box, Header, "Appetizer Service Time");
    set.meal = Bound<moxTimeEdit>(box, Header, "Meal Service Time");
    set.bar = Bound<moxTimeEdit>(box, Header, "Bar Service Time");
    set.speeches = Bound<moxTimeEdit>(box, Header, "Speeches Service Time");
    set.setup = IntegerEditor(box, Header, "Setup Minutes");
    set.tearDown = IntegerEditor(box, Header, "Tear Down Minutes");
    // Setup and tear-down may take from none to one whole day.
    for (moxNumericEdit* minutes : {set.setup, set.tearDown}) {
        minutes->SetRangeLo(vbase::Currency::FromInt(0));
        minutes->SetRangeHi(vbase::Currency::FromInt(MinutesPerDay));
    }
    // The rows follow the order they are shown in, not the one they were made in. The array copies
    // the editors' pointers, so it has to come after all of them are made.
    const std::pair<const char*, QWidget*> rows[] = {
        {"In At", set.inAt},  {"Out At", set.outAt},     {"Setup", set.setup},           {"Tear Down", set.tearDown},
        {"Start", set.start}, {"End", set.end},          {"H. d'Oeuvre", set.appetizer}, {"Meal", set.meal},
        {"Bar", set.bar},     {"Speeches", set.speeches}};
    for (const auto& [label, editor] : rows)
        FormOf(box)->addRow(QString::fromLatin1(label), editor);
}

void OrderEditor::SetMessageCodes()
{
    // The message texts come from the shared code list; the editors get only code numbers into it.
    moxCodeList* messages = &RequireMainDatabase().CodeLists().clErrorsAndWarnings;
    struct Codes {
        std::initializer_list<moxDataEditor*> editors;
        int warn, error;
    };
    // The Customer lookup and the setup and tear-down take their code with each state; the look-ups
    // keep the protocol to themselves.
    const Codes codes[] = {
        {{FNName, Salesperson}, EmptyWarning, -1},
        {{fnDate}, PastDateMessage, DateMessage},
        {{OrderNumber}, NoNumberMessage, SaveFailedMessage},
        {{RoomCapacity}, CapacityMessage, NegativeCapacityMessage},
        {{GuestTotal, DetailGuestTotal, Guaranty, DetailGuaranty}, NoGuestsMessage, BelowGuarantyMessage},
        {{SummaryTimes.inAt, DetailTimes.inAt, SummaryTimes.outAt, DetailTimes.outAt},
         NoTimeMessage,
         RoomBookTimeMessage},
        {{SummaryTimes.setup, DetailTimes.setup, SummaryTimes.tearDown, DetailTimes.tearDown},
         LongerThanEventMessage,
         -1},
        {{Tax1Exemption, Tax2Exemption, dtTax1, dtTax2}, TaxExemptMessage, -1},
    };
    CompanyName->SetMsgTable(messages);
    RoomShortName->SetMsgTable(messages);
    RoomShortName->SetMsgError(RequiredMessage);
    // A state set later picks its message by these codes: a new record without a function name
    // sets FNName to warn, which shows EmptyWarning, and a missing in time is set to error, which
    // shows RoomBookTimeMessage.
    for (const Codes& group : codes)
        for (moxDataEditor* editor : group.editors) {
            editor->SetMsgTable(messages);
            editor->SetMsgWarn(group.warn);
            editor->SetMsgError(group.error);
        }
}

void OrderEditor::MakeDetailsPage()
{
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("D&etails"));
    auto* layout = new QHBoxLayout(page);
    auto* side = new QVBoxLayout;
    auto* method = FormBox(QStringLiteral("Per Person Lines"), page);
    // This box is not bound to the header. FormShow fills its list, and NewRecord writes the code
    // of the chosen method into the record.
    PackagePricing = new QComboBox(method);
    FormOf(method)->addRow(QStringLiteral("&Method"), PackagePricing);
    auto* counts = FormBox(QStringLiteral("Counts"), page);
    DetailGuaranty = CountEditor(counts, Header, "Guaranteed Guest Count");
    FormOf(counts)->addRow(QStringLiteral("Guaranty"), DetailGuaranty);
    auto* times = FormBox(QStringLiteral("Times"), page);
    MakeTimes(times, DetailTimes);
    side->addWidget(method);
    side->addWidget(counts);
    side->addWidget(times);
    side->addStretch();
    MakeLinesGrid(page);
    layout->addWidget(DetailList, 1);
    layout->addLayout(side);
    // The two calls link the sets in both directions, so a time typed on either page reaches the
    // other.
    WireTimes(SummaryTimes, DetailTimes);
    WireTimes(DetailTimes, SummaryTimes);
    // A time is judged when it is written, so a time the user gives clears the error the new
    // record starts with; leaving either page's editor has copied it to the Summary page's first.
    for (const TimeEditors* set : {&SummaryTimes, &DetailTimes}) {
        set->inAt->OnValidate = [this](QObject*) { ValidateInAt(); };
        set->outAt->OnValidate = [this](QObject*) { ValidateOutAt(); };
        for (moxNumericEdit* minutes : {set->setup, set->tearDown})
            minutes->OnValidate = [this](QObject*) { ValidateMargins(); };
    }
    // Only a choice by the user redraws the lines; filling or presetting the list from code does
    // not send this signal.
    connect(PackagePricing, qOverload<int>(&QComboBox::activated), this, [this] {
        if (DetailList)
            DetailList->InvalidateTable();
    });
}

// Makes the purchase, account and tax exemption fields and, beside them, the billing box, which
// the client section builds.
void OrderEditor::MakeAccountingPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("&Accounting"));
    auto* layout = new QHBoxLayout(page);
    auto* fields = FormBox(QStringLiteral("Billing"), page);
    PurchaseOrder = Bound<moxEdit>(fields, Header, "Purchase Order Number");
    BillToAccount = Bound<moxEdit>(fields, Header, "Bill To Account");
    Tax1Exemption = Bound<moxEdit>(fields, Header, "Tax 1 Exemption");
    Tax2Exemption = Bound<moxEdit>(fields, Header, "Tax 2 Exemption");
    FormOf(fields)->addRow(QStringLiteral("&Purchase Order"), PurchaseOrder);
    FormOf(fields)->addRow(QStringLiteral("&Bill To Account"), BillToAccount);
    FormOf(fields)->addRow(QStringLiteral("Tax 1 Exemption"), Tax1Exemption);
    FormOf(fields)->addRow(QStringLiteral("Tax 2 Exemption"), Tax2Exemption);
    auto* billing = ClientSection->MakeBillingBox(page, lists);
    BillingBox = billing;
    BillingCompany = ClientSection->BillingCompany;
    BillingNumber = ClientSection->BillingNumber;
    BillingContact = ClientSection->BillingContact;
    // The list includes editors of the Summary page, so that page has to be made before this one;
    // until then their pointers hold nothing usable.
    ClientSection->Reloaded = {ContactName,   ContactSalutation, CustomerNumber, Salesperson,
                               Tax1Exemption, Tax2Exemption,     PurchaseOrder,  BillToAccount};
    layout->addWidget(fields, 1);
    layout->addWidget(billing, 1);
}

void OrderEditor::MakeMiscPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = FormBox(QString(), Pages);
    Pages->addTab(page, QStringLiteral("&Miscellaneous"));
    NonPrintingComments = Bound<moxFormattedText>(page, Header, "Non Printing Comments");
    FixedComments = FixedCommentsEditor(page, Header);
    for (moxFormattedText* comments : {NonPrintingComments, FixedComments})
        comments->setMinimumHeight(60);
    FormOf(page)->addRow(QStringLiteral("&Non Printing Comments"), NonPrintingComments);
    // The row takes the parent, because this editor comes inside a widget of its own; adding the
    // editor alone would pull it out of there.
    FormOf(page)->addRow(QStringLiteral("&Fixed Comments"), FixedComments->parentWidget());
    FunctionCategory = CodeEditor(page, Header, "Function Category", lists.clFunctionCategories);
    FunctionType = CodeEditor(page, Header, "Function Type", lists.clFunctionType);
    FormOf(page)->addRow(QStringLiteral("Function &Category"), FunctionCategory);
    FormOf(page)->addRow(QStringLiteral("Function T&ype"), FunctionType);
}

void OrderEditor::MakeAdditionalClientPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = FormBox(QString(), Pages);
    Pages->addTab(page, QStringLiteral("Additional &Client"));
    // Looks up in addClient, a table of its own, so choosing the additional customer does not move
    // the main customer's record.
    addCustName = Lookup(page, Header, "Add Customer Number", addClient, "Customer Number",
                         "Company Name;Primary Contact;Customer Number");
    addContact = Bound<moxEdit>(page, Header, "Add Company Contact");
    addCustNo = ReadOnlyEdit(page, Header, "Add Customer Number");
    addPhoneNumbers = vclients::PhoneNumberGrid(page, addPhones, lists, false);
    FormOf(page)->addRow(QStringLiteral("C&ustomer"), addCustName);
    FormOf(page)->addRow(QStringLiteral("C&ontact"), addContact);
    FormOf(page)->addRow(QStringLiteral("Customer #"), addCustNo);
    FormOf(page)->addRow(addPhoneNumbers);
    connect(addCustName, qOverload<int>(&QComboBox::activated), this, [this] { addCustNameClick(); });
    addCustName->OnClear = [this](QObject*) { addCustNameClear(); };
}

// ---- Show, close and the group-totals message

void OrderEditor::FormShow()
{
    // Runs on each show, not only the first: tables and the pricing list may have changed while
    // the window was away.
    RefreshFormTables(*this);
    ReloadPackagePricingList(*PackagePricing);
    EditorActive = true;
    // On a repeated show the header is read again only while browsing, so an edit under way keeps
    // its unsaved values. After a FormClose the flag is down again and the next show counts as the
    // first.
    if (ShownOnce) {
        if (Header->State() == vdb::DataSetState::Browse) {
            Header->Refresh();
            Header->RefreshControls();
        }
    } else {
        FirstShow();
    }
    UpdateCaption();
    RefreshAccountBanner();
    const QString area = QString::fromLatin1(m_kind.rightsArea);
    // With security off the user's rights are not asked and changes are allowed.
    MayChange = !VelmoraGlobals::Instance().UseSecurity || UserHasRight(area, 2);
    if (!MayChange)
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSave);
    // Hides the list's parent and with it everything around the list. The null test is for a
    // window without deposits.
    if (DepositList)
        DepositList->parentWidget()->setVisible(!VelmoraGlobals::Instance().UseSecurity ||
                                                UserHasRight(QStringLiteral("Deposits"), 1));
    for (moxBaseGrid* grid : {PhoneList, DetailList, DepositList})
        if (grid)
            grid->PostResync(0);
    // If the calculator cannot be loaded the error is shown, but the window still finishes
    // opening.
    if (HeaderOnRecord())
        RunGuarded([this] { LoadCalculator(); }, true);
    ShowComplete = true;
    TotalsShown();
}

// Loads the record the window was launched for. A positive Id opens that transaction; zero or less
// starts a new record, where the size of the number names the caller's record: 42 opens
// transaction 42, while -42 starts a new one prefilled from the caller's record 42.
void OrderEditor::FirstShow()
{
    FitFormToWorkArea(this, ToolBar->ControlPanel());
    if (TFormLaunchInfo* info = FormLaunchInfo(*this)) {
        if (info->Id > 0)
            OpenRecord(info->Id);
        else
            NewRecord(info->Id);
        ShowAdditionalClient();
    }
    Pages->setCurrentIndex(0);
    fnDate->setFocus();
    // Set only after the record is loaded, so ContractAfterScroll does nothing while OpenRecord or
    // NewRecord moves the header. That is why the billing customer is looked up here by hand.
    ShownOnce = true;
    if (HeaderOnRecord() && Header->FieldByName(QStringLiteral("Customer Number")).AsInteger() > 0)
        FindBillingCustomer();
}

void OrderEditor::OpenRecord(int id)
{
    // An id no header has opens nothing: the editor says so and closes.
    if (!Header->Locate(TransactionNumber, id)) {
        vui::ShowMessage(QStringLiteral("%1 %2 was not found.")
                             .arg(QString::fromLatin1(m_kind.isOrder ? "Contract" : "Quote"))
                             .arg(id));
        // With the header closed HeaderOnRecord answers false, so the rest of the show skips the
        // steps that need a record.
        Header->Close();
        // The window is still being shown at this point, so the close is queued and runs when
        // control is back in the event loop.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // These values are the starting point that later changes are measured from.
    // ContractAfterScroll takes the same ones when the header moves to another record.
    ClientSection->AppliedCustomerNumber = Header->FieldByName(QStringLiteral("Customer Number")).AsInteger();
    LoadedSeatingStyle = Header->FieldByName(QStringLiteral("Seating Style")).AsInteger();
    StartWaitsForInAt = false;
    EndWaitsForOutAt = false;
    EnteredRoomShortName = Header->FieldByName(QStringLiteral("Room Short Name")).AsString();
    // The booking field is shown only for a room kept in the room book. If the room is not found,
    // the field stays as it was.
    if (Room->Locate(QStringLiteral("Room Short Name"), EnteredRoomShortName, {.caseInsensitive = true})) {
        const bool inBook = Room->FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
        Booking->setVisible(inBook);
        BookingLabel->setVisible(inBook);
    }
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbDesktop + T::tbbPrint);
    // When no client has the number the client table does not move, so its controls are refreshed
    // by hand.
    if (!Client->Locate(QStringLiteral("Customer Number"), ClientSection->AppliedCustomerNumber))
        Client->RefreshControls();
    SeatingStyleChange();
}

// Starts a new record: insert, default pricing method, values from the calling window, then the
// marks for what is still missing. The marks come last, because they depend on what the caller
// filled in.
void OrderEditor::NewRecord(int id)
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbDesktop);
    Header->Insert();
    // The site's default method is found by its name. A name not in the list gives -1, and the
    // first entry is taken instead.
    int position = PackagePricing->findText(VelmoraGlobals::Instance().PricePerPersonCalcMethod);
    PackagePricing->setCurrentIndex(position < 0 ? 0 : position);
    // The box is not bound, so its code has to be written to the header here.
    Header->FieldByName(QStringLiteral("Package Pricing")).SetAsInteger(PackagePricingCode());
    EnteredRoomShortName.clear();
    TFormLaunchInfo* info = FormLaunchInfo(*this);
    // Without a caller there is nothing to copy from and the record stays as inserted.
    if (info && info->Caller)
        PrefillByCaller(QString::fromLatin1(info->Caller->metaObject()->className()), std::abs(id));
    Header->RefreshControls();
    SetNewRecordStates();
}

// The caller's class by its name alone, so a caller in any namespace (or a test's stand-in) counts.
void OrderEditor::PrefillByCaller(const QString& callerClass, int n)
{
    TMainDatabase& module = RequireMainDatabase();
    // Takes the part after the last "::", so "vclients::TClientForm" and "TClientForm" both give
    // "TClientForm". A name that matches no branch below prefills nothing.
    const QString name = callerClass.section(QStringLiteral("::"), -1);
    if (name == QLatin1String("TClientForm")) {
        if (Client->Locate(TransactionNumber, n))
            Header->FieldByName(QStringLiteral("Customer Number"))
                .SetAsVariant(Client->FieldByName(QStringLiteral("Customer Number")).AsVariant());
    } else if (name == QLatin1String("TGuestListHostForm")) {
        PrefillHostCharges(n);
    } else if (name == QLatin1String("TRoomBookingForm")) {
        if (Bookings->Locate(TransactionNumber, n)) {
            Booking->setText(Bookings->FieldByName(QStringLiteral("Booking Number")).AsString());
            Header->FieldByName(QStringLiteral("Booking Number"))
                .SetAsVariant(Bookings->FieldByName(QStringLiteral("Booking Number")).AsVariant());
            CopyBookingToHeader(*Bookings, *Header, PhoneNumbers);
            // The values were written to the header by code, so the editors have to read them
            // again.
            ToolBar->ReloadFormControls(*this);
        }
    } else if (name == QLatin1String("TGroupEditForm")) {
        // A group that is not found leaves the new record without any prefilled value.
        if (!module.Groups.Locate(TransactionNumber, n))
            return;
        // Both values are read before any table is changed, so the steps that follow cannot alter
        // them.
        const vbase::Variant customer = module.Groups.FieldByName(QStringLiteral("Customer Number")).AsVariant();
        const vbase::Variant group = module.Groups.FieldByName(QStringLiteral("Group Number")).AsVariant();
        Header->FieldByName(QStringLiteral("Customer Number")).SetAsVariant(customer);
        Client->Locate(QStringLiteral("Customer Number"), customer);
        CompanyName->SetKeyValue(customer);
        // The order matters: Groups follows the client, so the client has to be on the group's
        // customer before the group can be found and chosen in the look-up.
        Groups->Refresh();
        Groups->Locate(TransactionNumber, n);
        GroupName->SetKeyValue(group);
        Header->FieldByName(QStringLiteral("Group Number")).SetAsVariant(group);
        ApplyGroupToHeader();
        SetRoomStates();
    } else if (name == QLatin1String("TEventCalendar")) {
        // The calendar hands over the date of its active cell as the property "CellDate".
        const QVariant date = FormLaunchInfo(*this)->Caller->property("CellDate");
        // A caller without that property gives an invalid value, and the function date stays
        // empty.
        if (date.isValid())
            Header->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(date.toDouble());
        Header->SetMonitor(&m_kind.Monitor(module));
    }
}

// A guest-list host's charges: the host's client, a guest-list room of the function's facility
// (made once per facility), and the function's date, times and categories. A guest list or
// function that cannot be found leaves those fields empty, and the message states flag them.
void OrderEditor::PrefillHostCharges(int n)
{
    // Follows a chain of three records: the host, the guest list that owns it, and the function
    // the guest list names. Each step that finds nothing ends the method and keeps what was filled
    // in before it.
    TMainDatabase& module = RequireMainDatabase();
    if (!module.Hosts.Locate(TransactionNumber, n))
        return;
    // Written before the guest list is looked for, so the customer stays even if the list or its
    // function is missing.
    Header->FieldByName(QStringLiteral("Customer Number"))
        .SetAsVariant(module.Hosts.FieldByName(QStringLiteral("Customer Number")).AsVariant());
    if (!module.GuestLists.Locate(TransactionNumber,
                                  module.Hosts.FieldByName(QStringLiteral("Owner Transaction Number")).AsVariant()))
        return;
    moxTable& functions = m_kind.Monitor(module);
    const QString number = QString::fromLatin1(m_kind.numberField);
    // Guest lists keep their function's number in "Order Number" only; the quote twin finds its
    // quote by that number.
    if (!functions.Locate(number, module.GuestLists.FieldByName(QStringLiteral("Order Number")).AsVariant()))
        return;
    const int facility = functions.FieldByName(QStringLiteral("Room Facility")).AsInteger();
    // Facility 3 gives the room "Guests (F3)". The name is also the test for whether the room
    // exists, so changing its form would make a second room for each facility.
    const QString room = QStringLiteral("Guests (F%1)").arg(facility);
    if (!module.Rooms.Locate(QStringLiteral("Room Short Name"), room)) {
        module.Rooms.Insert();
        module.Rooms.FieldByName(QStringLiteral("Room Short Name")).SetAsString(room);
        module.Rooms.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Guest List Sales"));
        module.Rooms.FieldByName(QStringLiteral("Facility")).SetAsInteger(facility);
        module.Rooms.FieldByName(QStringLiteral("Override Site Gratuity")).SetAsBoolean(false);
        // Kept out of the room book, which also makes OpenRecord hide the booking field for such a
        // record later.
        module.Rooms.FieldByName(QStringLiteral("Include In Room Book")).SetAsBoolean(false);
        module.Rooms.Post();
    }
    // The room was added through the module's table. The window's own room table is refreshed so
    // that the look-up can find it.
    Room->Refresh();
    Header->FieldByName(QStringLiteral("Room Short Name")).SetAsString(room);
    Header->FieldByName(QStringLiteral("Room Facility"))
        .SetAsVariant(module.Rooms.FieldByName(QStringLiteral("Facility")).AsVariant());
    Header->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Host Charges"));
    auto copy = [&](const char* from, const char* to) { CopyValue(functions, from, *Header, to); };
    // The new function spans the time the clients are in the house. In at 18:00 and out at 23:00
    // become start 18:00 and end 23:00, and the loop below copies the same two times into their
    // own fields as well. The source function's start and end are not used.
    copy("Client In At", "Start Time");
    copy("Client Out At", "End Time");
    for (const char* field : {"Function Date", "Client In At", "Client Out At", "Seating Style", "Group Number",
                              "Function Type", "Function Category", "Bar Service Time", "Meal Service Time",
                              "Appetizer Service Time", "Speeches Service Time"})
        copy(field, field);
    EnteredRoomShortName = room;
    ToolBar->ReloadFormControls(*this);
}

// Marks what a new record still lacks. It reads the header after the prefilling, so a field the
// caller supplied gets no mark. The room and the in and out times are marked as errors, the
// function name and guest total as warnings.
void OrderEditor::SetNewRecordStates()
{
    auto value = [this](const char* field) -> const vdb::Field& {
        return Header->FieldByName(QString::fromLatin1(field));
    };
    if (value("Room Short Name").AsString().isEmpty())
        RoomShortName->SetMsgState(moxMessageStates::msError);
    if (value("Function Name").AsString().isEmpty())
        FNName->SetMsgState(moxMessageStates::msWarn);
    if (value("Customer Number").AsInteger() <= 0)
        ShowClientState(false);
    if (value("Expected Guest Total").AsInteger() <= 0)
        GuestTotal->SetMsgState(moxMessageStates::msWarn);
    // Each time has an editor on both pages, so both are marked; otherwise the pages would
    // disagree about the same field.
    for (const auto& [field, editors] :
         {std::pair{"Client In At", std::pair{SummaryTimes.inAt, DetailTimes.inAt}},
          std::pair{"Client Out At", std::pair{SummaryTimes.outAt, DetailTimes.outAt}}}) {
        if (value(field).AsDateTime() <= 0) {
            editors.first->SetMsgState(moxMessageStates::msError);
            editors.second->SetMsgState(moxMessageStates::msError);
        }
    }
    // Marked without a test, since the record has only just been inserted; the warning's message
    // is NoNumberMessage.
    OrderNumber->SetMsgState(moxMessageStates::msWarn);
}

// Shows the contact, number and phone list of the additional client only when the header names
// one. The look-up itself stays visible, so that a client can still be chosen.
void OrderEditor::ShowAdditionalClient()
{
    if (!HeaderOnRecord())
        return;
    const vdb::Field& number = Header->FieldByName(QStringLiteral("Add Customer Number"));
    const bool shown = !number.IsNull() && number.AsInteger() > 0;
    // A missing number may be null or 0; setting key 0 brings the look-up to the same state for
    // both.
    if (!shown)
        addCustName->SetKeyValue(0);
    for (QWidget* widget : std::initializer_list<QWidget*>{addContact, addCustNo, addPhoneNumbers})
        widget->setVisible(shown);
    if (shown)
        addPhoneNumbers->PostResync(0);
}

void OrderEditor::UpdateCaption()
{
    // Without an open header there is no record to describe, and the old caption stays.
    if (!Header->Active())
        return;
    const QString caption = GetTransactionDescription(*Header, QString::fromLatin1(m_kind.newCaption));
    setWindowTitle(caption);
    TFormLaunchInfo* info = FormLaunchInfo(*this);
    // A menu takes a single ampersand as the mark of a shortcut key, so "Smith & Co" has to be
    // given as "Smith && Co". The window title takes the text as it is.
    if (info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

// Brings the window into line with the record the header has moved to: first the remembered
// starting values, then customer, room, account banner, billing customer and seating.
void OrderEditor::ContractAfterScroll()
{
    // During the first load the show does this work itself, and after FormClose the window is no
    // longer in use.
    if (!ShownOnce || !HeaderOnRecord())
        return;
    LoadedSeatingStyle = Header->FieldByName(QStringLiteral("Seating Style")).AsInteger();
    StartWaitsForInAt = false;
    EndWaitsForOutAt = false;
    ClientSection->AppliedCustomerNumber = Header->FieldByName(QStringLiteral("Customer Number")).AsInteger();
    CompanyNameClear();
    RoomShortNameClear();
    RefreshAccountBanner();
    FindBillingCustomer();
    SeatingStyleChange();
}

// Asks for the group's totals to be brought up to date later, from the event loop, so that the
// current work can finish first.
void OrderEditor::PostGroupTotals()
{
    // Counts the messages under way so that several in a row lead to one calculation: after three
    // posts the count runs 3, 2, 1, 0 and only the last message does the work.
    ++m_pendingGroupMessages;
    // The event queue takes over the event and deletes it, so it has to be made with new.
    QCoreApplication::postEvent(this, new GroupTotalsEvent(m_kind.groupTotalsMessage));
}

bool OrderEditor::event(QEvent* event)
{
    if (event->type() == GroupTotalsEvent::Type(m_kind.groupTotalsMessage)) {
        // Counted down before the call, because GroupTotals works only when it finds no message
        // left.
        --m_pendingGroupMessages;
        GroupTotals();
        return true;
    }
    return vui::Form::event(event);
}

void OrderEditor::GroupTotals()
{
    // The number is remembered, so a message that arrives when the header is closed or has no
    // group still works on the last group seen.
    if (Header->Active() && !Header->FieldByName(QStringLiteral("Group Number")).IsNull())
        PostedGroupNumber = Header->FieldByName(QStringLiteral("Group Number")).AsInteger();
    // Three conditions: a real group, no further message waiting, and a routine that was set, as
    // calling an empty std::function throws.
    if (PostedGroupNumber >= 1 && m_pendingGroupMessages == 0 && GroupTotalsRoutine())
        GroupTotalsRoutine()(PostedGroupNumber);
}

// Ends the window's work in a fixed order: pickers, open edits, locks, tables. Changes not saved
// by now are dropped.
void OrderEditor::FormClose(vui::CloseAction& action)
{
    HidePickers();
    // Turned off before the edits are cancelled, so the client section already finds the window
    // inactive while the tables change.
    EditorActive = false;
    // The lines are cancelled before the header they belong to. The cast gives the list one
    // element type, as Details is of a derived class. Each table has its own try, so a failure in
    // one does not keep the others from being cancelled.
    for (moxTable* table : {static_cast<moxTable*>(Details), Header, Bookings}) {
        try {
            if (table->Active() && table->Editing())
                table->Cancel();
        } catch (const std::exception&) {
            // Closing goes on whatever a cancel raises.
        }
    }
    // Cleared before the tables close, which keeps ContractAfterScroll quiet and makes the next
    // show load its record anew.
    ShownOnce = false;
    TFormLaunchInfo* info = FormLaunchInfo(*this);
    // A modal window is not freed here, so whoever opened it can still read from it after it
    // closes.
    if (!info || !info->Modal)
        action = vui::CloseAction::Free;
    ReleaseLocks();
    CloseFormTables(*this);
}

// ---- Helpers

bool OrderEditor::HeaderOnRecord() const
{
    // An insert counts as a record even when the table holds no rows, so the methods that ask here
    // also work on the very first order or quote.
    return Header->Active() && (Header->State() == vdb::DataSetState::Insert || !Header->IsEmpty());
}

void OrderEditor::EditHeader()
{
    // Does nothing while an edit is under way, so it can be called ahead of any write to the
    // header.
    if (!Header->Editing())
        Header->Edit();
}

int OrderEditor::GuestCount() const
{
    // Taken from the Summary page's editor and not from the header's field.
    return GuestTotal->GetAsInteger();
}

void OrderEditor::RunGuarded(const std::function<void()>& step, bool showErrors)
{
    // Stops a standard exception here, shown or silently dropped as the caller chooses. What the
    // step did before it failed is not undone, and an exception of another type still passes
    // through.
    try {
        step();
    } catch (const std::exception& error) {
        if (showErrors)
            vui::ShowError(error, QStringLiteral("Error: "));
    }
}

} // namespace vorders

#include "moc_OrderEditor.cpp"
