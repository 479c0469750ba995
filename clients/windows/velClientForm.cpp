/*
 * Shows and edits one client over a set of tabbed pages. Client holds the edited record; the lists
 * around it are sub-tables linked to that record, so they follow it without code of their own. The
 * list that has the focus is kept in m_list, and EnterList, LeaveList and ClientListButtons turn
 * it into the toolbar's Zoom In, Insert and Void, whose handlers act on that same list. Editors
 * opened from a list return a transaction number, with which PositionGrid refreshes the grid and
 * finds the row. The constructor builds pages before it wires events, and opens the tables last.
 */
#include "clients/windows/velClientForm.h"

#include "clients/windows/ClientWindowLaunch.h"

#include "clients/engine/ClientMailingLists.h"
#include "clients/windows/ClientEditorControls.h"
#include "clients/windows/ClientNameCell.h"
#include "clients/windows/velClientContactForm.h"
#include "clients/engine/velClientSupport.h"
#include "clients/engine/velClientSupportFiles.h"
#include "clients/windows/velMailListPicker.h"
#include "clients/windows/velPhoneNumberForm.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxDiscountEditManager.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/forms/mxTypSup.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/base/DateTime.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "components/data/FieldNames.h"
#include "core/windows/velGlobalImages.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using L = TClientFormList;

using vfields::CustomerNumber;
using vfields::TransactionNumber;
// Holds the parent's Customer Number, not its Transaction Number, and 0 or less means no parent. A
// window is opened by Transaction Number, so ZoomIn has to look the parent up first.
const QString ParentCustomer = QStringLiteral("Parent Customer");
constexpr int PurgeWarningDays = 10;

bool Right(const char* area, quint8 level)
{
    return UserHasRight(QString::fromLatin1(area), level);
}

// Decides which cell class MakeGrid creates for a column. The switch there has no default, so a
// new kind needs a case of its own; without it the column would get no cell.
enum class Kind { Text, Name, Integer, Currency, Date, Time, Check, Code };

// One column of a grid as MakeGrid reads it. The last two members may be left out: {"Subject",
// nullptr, 300} is a text column under its field's name. The code list is read for Kind::Code
// alone and must be given there, as the stored code is shown through it.
struct Column {
    const char* field;
    const char* heading; // nullptr: the field's name
    int width;
    Kind kind = Kind::Text;
    moxCodeList* list = nullptr;
};

// The cell comes back with its own type, so that the caller can go on to set what that type needs,
// such as the currency format or the code list.
template <class Cell>
Cell* AddCell(moxBaseGrid& grid, int col, const Column& column, moxTable* table)
{
    Cell* cell = AddGridColumn<Cell>(grid, col, column.width, QString::fromLatin1(column.field), table);
    if (column.heading)
        cell->SetColumnHeading(QString::fromLatin1(column.heading));
    return cell;
}

constexpr const char* EveryoneStays = "Every client stays on the Everyone mailing list; it cannot be removed from it.";

// A list of the editor: the heading row over the columns, read-only unless the form opens it.
moxBaseGrid* MakeGrid(QWidget* parent, const char* name, moxTable* table, std::initializer_list<Column> columns)
{
    auto* grid = new moxBaseGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetColCount(int(columns.size()));
    grid->SetLockedRowsCell(new moxColumnHeadings(grid));
    int col = 0;
    // Columns are numbered from 0 in the order of the list. The constructor reaches the Expected
    // Guests cell of the bookings by number 3 and the Expected Guest Total cell of the orders by
    // number 4, so a column put in front of them means changing those numbers too.
    for (const Column& column : columns) {
        switch (column.kind) {
        case Kind::Text: AddCell<moxEditCell>(*grid, col, column, table); break;
        case Kind::Name: AddCell<vclients::ClientNameCell>(*grid, col, column, table); break;
        case Kind::Integer: AddCell<moxNumericCell>(*grid, col, column, table); break;
        case Kind::Currency:
            AddCell<moxNumericCell>(*grid, col, column, table)->SetNumericType(moxNumericTypes::ntCurrency);
            break;
        case Kind::Date: AddCell<moxDateCell>(*grid, col, column, table); break;
        case Kind::Time: AddCell<moxTimeCell>(*grid, col, column, table); break;
        case Kind::Check: AddCell<moxCheckBoxCell>(*grid, col, column, table); break;
        case Kind::Code: AddCell<moxCTEditCell>(*grid, col, column, table)->SetCodeList(column.list); break;
        }
        ++col;
    }
    // Grids start closed to editing. ApplyRights opens the phones and the contacts at each show
    // when the user may change clients; the other grids made here stay read-only.
    grid->SetAccess(vui::CellAccess::otxReadOnly);
    grid->SetDataTable(table);
    return grid;
}

// A page holding one grid, or grids under their captions.
void FillPage(QWidget* page, std::initializer_list<std::pair<const char*, QWidget*>> parts)
{
    auto* layout = new QVBoxLayout(page);
    // Each widget gets the stretch 1, so two grids on a page share its height equally, while the
    // captions keep their own height. A null caption adds no label at all.
    for (const auto& [caption, widget] : parts) {
        if (caption)
            layout->addWidget(new QLabel(QString::fromLatin1(caption), page));
        layout->addWidget(widget, 1);
    }
}

// The widget takes the font and colours of the message state, starting from the default look.
void ApplyStateLook(QWidget& widget, S state)
{
    const moxMessageStateStyle& style = MessageStateStyles(state);
    // Starting from the application's palette, and not from the widget's present one, keeps
    // colours of the previous state from lingering: a label that goes from error to normal would
    // otherwise keep the error background whenever the new style brings none.
    QPalette palette = QApplication::palette(&widget);
    palette.setColor(QPalette::Text, style.fontColour);
    palette.setColor(QPalette::WindowText, style.fontColour);
    if (style.background.isValid() && style.background.alpha() > 0) {
        palette.setColor(QPalette::Base, style.background);
        palette.setColor(QPalette::Window, style.background);
    }
    widget.setPalette(palette);
    widget.setFont(style.font);
    // A moxLabel is given its background separately, in addition to the palette.
    if (auto* label = qobject_cast<moxLabel*>(&widget))
        label->SetColor(palette.color(QPalette::Window));
}

int ShowModalEditor(const TFormClass& formClass, int id, vui::Form* caller)
{
    // The sign of the id carries the meaning: above 0 it opens an existing record, otherwise a new
    // one for the owner whose number is negated. The result is used by the callers as a
    // transaction number, with 0 or less for nothing to go to.
    TFormLaunchOptions options;
    options.Caller = caller;
    options.Id = id;
    return ShowModalForm(formClass, options);
}

int IntegerOf(const moxTable& table, const QString& field)
{
    // A record being inserted can be read although the table may still hold no rows, hence the
    // test of the state beside IsEmpty. A closed table, or an empty one without an insert under
    // way, gives 0, which the callers take as "no number yet" or "no parent".
    return table.Active() && (table.State() == vdb::DataSetState::Insert || !table.IsEmpty())
               ? table.FieldByName(field).AsInteger()
               : 0;
}

// The registered window a list's Zoom In opens; nullptr where it opens an editor of this subsystem.
const char* ZoomWindowClass(TClientFormList list)
{
    switch (list) {
    case L::Parent:
    case L::SubClients: return "TClientForm";
    case L::Orders: return "TContractForm";
    case L::Bookings: return "TRoomBookingForm";
    case L::Quotes: return "TQuoteForm";
    case L::HistoricalOrders: return "TContractRegisterEntryForm";
    case L::ARLedger: return "TARJournalEntry";
    case L::ARBatch: return "TArBatchEntry";
    case L::Contacts:
    case L::Phones:
    case L::MailingLists:
    case L::None: break;
    }
    return nullptr;
}

} // namespace

moxToolBarButtonSet ClientListButtons(TClientFormList list, bool hasRows, bool mayEdit)
{
    // Depends on its arguments and the user's rights alone, so ZoomIn, InsertNew and Void ask it
    // again before they act instead of relying on the state of the button. A new list needs a case
    // here as well as in ListTable, ListGrid and ZoomWindowClass. The Everyone row is not known
    // here; EnterList and Void look after it.
    moxToolBarButtonSet buttons;
    const auto add = [&](bool on, T button) {
        if (on)
            buttons = buttons + button;
    };
    switch (list) {
    case L::Phones:
        add(hasRows, T::tbbZoomIn);
        add(mayEdit, T::tbbInsert);
        // Three conditions meet here: there is a row, the client may be edited, and the user has
        // level 3 of the client right. Adding a phone gets by with the second.
        add(hasRows && mayEdit && Right("Clients", 3), T::tbbVoid);
        break;
    case L::Contacts:
        add(hasRows, T::tbbZoomIn);
        add(mayEdit, T::tbbInsert);
        add(hasRows && mayEdit && Right("Clients", 3), T::tbbVoid);
        break;
    case L::SubClients:
    case L::Parent:
    case L::HistoricalOrders:
    case L::ARLedger:
    case L::ARBatch: add(hasRows, T::tbbZoomIn); break;
    case L::Orders:
        add(hasRows, T::tbbZoomIn);
        // A new contract hangs on the right to contracts, not on the right to edit this client;
        // the bookings and quotes below follow the same pattern with their own rights.
        add(Right("Contracts", 2), T::tbbInsert);
        break;
    case L::Bookings:
        add(hasRows, T::tbbZoomIn);
        add(Right("Room Book", 2), T::tbbInsert);
        break;
    case L::Quotes:
        add(hasRows && Right("Quotes", 1), T::tbbZoomIn);
        add(Right("Quotes", 2), T::tbbInsert);
        break;
    // No Insert is offered here because a mailing list is joined by dragging it from the picker
    // onto the grid. Zoom In has no meaning for an entry, so Void is the one button left.
    case L::MailingLists: add(hasRows && Right("Mailing Lists", 3), T::tbbVoid); break;
    case L::None: break;
    }
    return buttons;
}

TClientForm::TClientForm(QWidget* parent) : vclients::RecordEditor(parent, QStringLiteral("client"))
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("New Customer"));

    // A table object of the form's own, so that several client windows can each stand on a
    // different client. Everything linked below takes it as the owner, so it has to exist first.
    Client = new moxTable(module.db(), module.Clients.TableName(), this);
    Client->setObjectName(QStringLiteral("Client"));
    UseCentralClientRules(*Client, module);
    SetEditedTable(Client);
    // The phones are linked by the client's Transaction Number, while the other linked tables
    // below use its Customer Number. InsertNew keeps to the same split when it passes the owner to
    // the phone editor and the contact editor. The index named for each table has to fit the
    // linking field and also sets the order of the rows in the grid.
    tPhones = LinkedTable(QStringLiteral("PhoneNumbers.DB"), QStringLiteral("by Owner"), TransactionNumber,
                          &module.PhoneNumbers);
    tYTDSales =
        LinkedTable(QStringLiteral("ClientYTDSales.DB"), QStringLiteral("by Descending Year"), CustomerNumber, nullptr);
    // The clients file once more, not linked to Client: looking up the parent must not move the
    // record being edited. It also feeds the drop-down list of cbxParent, which offers clients by
    // company name.
    tParentClient = new moxTable(module.db(), module.Clients.TableName(), this);
    tParentClient->setObjectName(QStringLiteral("tParentClient"));
    tParentClient->SetIndexName(QStringLiteral("by Company Name"));
    tChildren = LinkedTable(module.Clients.TableName(), QStringLiteral("by Parent Customer"), CustomerNumber, nullptr);
    tAR = LinkedTable(QStringLiteral("AccountsReceivableJournal.DB"), QStringLiteral("by Desc. Client # & Date"),
                      CustomerNumber, nullptr);
    ARBatch = LinkedTable(QStringLiteral("AccountsReceivableBatch.DB"), QStringLiteral("by Customer Number"),
                          CustomerNumber, nullptr);
    tMailingLists = LinkedTable(QStringLiteral("MailingListEntries.DB"), QStringLiteral("by Customer Number"),
                                CustomerNumber, &module.MailingLists);
    tContacts = LinkedTable(module.ClientContacts.TableName(), QStringLiteral("by Reverse Cust and Date"),
                            CustomerNumber, &module.ClientContacts);
    tBookings = LinkedTable(QStringLiteral("RoomBook.DB"), QStringLiteral("by Descending Date & Cust"), CustomerNumber,
                            nullptr);
    tOrders = LinkedTable(QStringLiteral("OrderHeaders.DB"), QStringLiteral("by Descending Cust Date"), CustomerNumber,
                          nullptr);
    tQuotes = LinkedTable(QStringLiteral("QuoteHeaders.DB"), QStringLiteral("by Descending Cust Date"), CustomerNumber,
                          nullptr);
    tHOrders = LinkedTable(QStringLiteral("OrderHeadersRegister.DB"), QStringLiteral("by Customer and Date"),
                           CustomerNumber, nullptr);
    // The filter belongs to the table, so it rules the grid and ListHasRows alike: a client whose
    // register rows all have another state counts as having no historical orders, and Zoom In is
    // not offered.
    tHOrders->SetFilter(QStringLiteral("[State] = 3"));
    tHOrders->SetFiltered(true);
    OCredits = LinkedTable(QStringLiteral("SalesCreditHeaders.db"), QStringLiteral("by Customer Number"),
                           CustomerNumber, nullptr);
    CCredits = LinkedTable(QStringLiteral("SalesCreditHeadersHistory.db"), QStringLiteral("by Customer Number"),
                           CustomerNumber, nullptr);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave, T::tbbCancel,
                              T::tbbInsert, T::tbbVoid, T::tbbClose, T::tbbStatus});
    // Four buttons start disabled. Print waits until the client is in the file, which FirstShow or
    // AfterPost finds out; Zoom In, Insert and Void wait until a list takes the focus.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbPrint - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
    // A list's Zoom In follows its window's registration.
    FollowRegistry(*this, [this] {
        if (m_list != L::None)
            EnterList(m_list);
    });
    Pages = new moxPageControl(this);
    // The order is fixed by the page numbers used below, such as Summary and SalesCredits: a title
    // moved here would put the contents of one page under the name of another.
    const char* const titles[] = {"Summary",        "Accounting",     "Accounts Receivable", "Miscellaneous",
                                  "Discounts",      "Contacts",       "Room Bookings",       "Current Orders",
                                  "Current Groups", "Current Quotes", "Historical Orders",   "Historical Groups",
                                  "Sales Credits"};
    for (const char* title : titles)
        Pages->addTab(new QWidget(Pages), QString::fromLatin1(title));
    BuildSummary(Pages->widget(Summary));
    BuildAccounting(Pages->widget(Accounting));
    BuildReceivables(Pages->widget(AccountsReceivable));
    BuildMiscellaneous(Pages->widget(Miscellaneous));
    BuildDiscounts(Pages->widget(Discounts));
    // Has to follow the building of the summary and accounting pages, since it reaches for editors
    // that are created there.
    SetMessageCodes();

    grdContacts = MakeGrid(Pages, "grdContacts", tContacts,
                           {{"Date", nullptr, 100, Kind::Date},
                            {"Subject", nullptr, 300},
                            {"Contact Type", nullptr, 150, Kind::Code, &lists.clClientContact},
                            {"Contact Response", nullptr, 150, Kind::Code, &lists.clClientResponse}});
    FillPage(Pages->widget(Contacts), {{nullptr, grdContacts}});
    grdBookings = MakeGrid(Pages, "grdBookings", tBookings,
                           {{"Function Date", nullptr, 90, Kind::Date},
                            {"Time Client In", nullptr, 70, Kind::Time},
                            {"Time Client Out", nullptr, 70, Kind::Time},
                            {"Expected Guests", nullptr, 70, Kind::Integer},
                            {"Guaranteed Guests", nullptr, 80, Kind::Integer},
                            {"Room Short Name", nullptr, 90},
                            {"Reference", nullptr, 140},
                            {"Seating Style", nullptr, 60, Kind::Integer},
                            {"Booking Type", nullptr, 60, Kind::Integer},
                            {"Time Start", nullptr, 70, Kind::Time},
                            {"Time End", nullptr, 70, Kind::Time}});
    FillPage(Pages->widget(RoomBookings), {{nullptr, grdBookings}});
    grdOrders = MakeGrid(Pages, "grdOrders", tOrders,
                         {{"Order Number", nullptr, 70, Kind::Integer},
                          {"Function Date", nullptr, 90, Kind::Date},
                          {"Client In At", nullptr, 70, Kind::Time},
                          {"Client Out At", nullptr, 70, Kind::Time},
                          {"Expected Guest Total", nullptr, 70, Kind::Integer},
                          {"Guaranteed Guest Count", nullptr, 80, Kind::Integer},
                          {"Function Type", nullptr, 100, Kind::Code, &lists.clFunctionType},
                          {"Room Short Name", nullptr, 90},
                          {"Function Name", nullptr, 180}});
    FillPage(Pages->widget(CurrentOrders), {{nullptr, grdOrders}});
    grdQuotes = MakeGrid(Pages, "grdQuotes", tQuotes,
                         {{"Quote Number", nullptr, 70, Kind::Integer},
                          {"Function Date", nullptr, 90, Kind::Date},
                          {"Client In At", nullptr, 70, Kind::Time},
                          {"Client Out At", nullptr, 70, Kind::Time},
                          {"Expected Guest Total", nullptr, 70, Kind::Integer},
                          {"Guaranteed Guest Count", nullptr, 80, Kind::Integer},
                          {"Room Short Name", nullptr, 90},
                          {"Function Type", nullptr, 100, Kind::Code, &lists.clFunctionType},
                          {"Function Name", nullptr, 180}});
    FillPage(Pages->widget(CurrentQuotes), {{nullptr, grdQuotes}});
    grdHOrders = MakeGrid(Pages, "grdHOrders", tHOrders,
                          {{"Function Date", nullptr, 90, Kind::Date},
                           {"Client In At", nullptr, 70, Kind::Time},
                           {"Client Out At", nullptr, 70, Kind::Time},
                           {"Expected Guest Total", nullptr, 70, Kind::Integer},
                           {"Guaranteed Guest Count", nullptr, 80, Kind::Integer},
                           {"Function Type", nullptr, 100, Kind::Code, &lists.clFunctionType},
                           {"Room Short Name", nullptr, 90},
                           {"Function Name", nullptr, 160},
                           {"Invoice Date", nullptr, 90, Kind::Date},
                           {"Invoice Number", nullptr, 70, Kind::Integer}});
    FillPage(Pages->widget(HistoricalOrders), {{nullptr, grdHOrders}});
    grdCCredits = MakeGrid(Pages, "grdCCredits", CCredits,
                           {{"Credit Number", nullptr, 80, Kind::Integer},
                            {"Issue Date", nullptr, 90, Kind::Date},
                            {"Reference", nullptr, 200},
                            {"Invoice Number", nullptr, 80, Kind::Integer},
                            {"Amount Total", "Total", 100, Kind::Currency}});
    grdOCredits = MakeGrid(Pages, "grdOCredits", OCredits,
                           {{"Credit Number", nullptr, 80, Kind::Integer},
                            {"Reference", nullptr, 200},
                            {"Invoice Number", nullptr, 80, Kind::Integer},
                            {"Amount Total", "Total", 100, Kind::Currency}});
    FillPage(Pages->widget(SalesCredits), {{"Closed Credits", grdCCredits}, {"Open Credits", grdOCredits}});
    // The groups are kept by the group editor: their tabs stay hidden.
    Pages->setTabVisible(CurrentGroups, false);
    Pages->setTabVisible(HistoricalGroups, false);

    // Expected guests out of line with the guarantee are flagged.
    static_cast<moxBaseTableCell*>(grdBookings->ColDefaultCell(3))->OnResolveAttributes =
        [this](QObject*, int row, int, moxCellAttributes& attributes) {
            // A row without a record behind it gives null, and the cell then keeps its ordinary
            // look.
            const moxTable* booking = grdBookings->RecordOfRow(row);
            if (!booking)
                return;
            const int expected = booking->FieldByName(QStringLiteral("Expected Guests")).AsInteger();
            const int guaranteed = booking->FieldByName(QStringLiteral("Guaranteed Guests")).AsInteger();
            // A guarantee of 0 means that there is nothing to compare with, so such a booking is
            // left alone. The warning colours are set for this one cell, not for the row.
            if (guaranteed > 0 && expected > guaranteed)
                SetCellStateColors(S::msWarn, attributes, attributes.color);
        };
    static_cast<moxBaseTableCell*>(grdOrders->ColDefaultCell(4))->OnResolveAttributes =
        [this](QObject*, int row, int, moxCellAttributes& attributes) {
            const moxTable* order = grdOrders->RecordOfRow(row);
            if (!order)
                return;
            const int expected = order->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger();
            const int guaranteed = order->FieldByName(QStringLiteral("Guaranteed Guest Count")).AsInteger();
            if (guaranteed > 0 && expected < guaranteed)
                SetCellStateColors(S::msWarn, attributes, attributes.color);
        };

    // Ties each widget that can hold the focus to the list it stands for. The parent is the odd
    // one: a combo box and not a grid, which is why ListGrid has nothing for it. The widgets come
    // from the build steps above, so this has to stay behind them.
    const std::pair<QWidget*, L> watched[] = {{grdPhones, L::Phones},
                                              {grdContacts, L::Contacts},
                                              {grdSubClients, L::SubClients},
                                              {cbxParent, L::Parent},
                                              {grdOrders, L::Orders},
                                              {grdBookings, L::Bookings},
                                              {grdQuotes, L::Quotes},
                                              {grdHOrders, L::HistoricalOrders},
                                              {grdAR, L::ARLedger},
                                              {grdARBatch, L::ARBatch},
                                              {grdMailingLists, L::MailingLists}};
    for (const auto& [widget, kind] : watched)
        WatchList(widget, kind);

    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(Client);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    layout->addWidget(AuditPanel);
    resize(800, 600);

    // The handlers take no list as an argument; they read m_list, which the focus has set.
    // Anything that clears m_list too early would therefore make these buttons do nothing.
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    OnShow = [this] { FormShow(); };
    OnActivate = [this] { FormActivate(); };
    connect(Pages, &QTabWidget::currentChanged, this, [this] {
        // The buttons of the old page's list go first. The search that follows climbs from the
        // focused widget through its parents, because the focus may lie in a cell editor inside a
        // grid while the grid itself is what m_lists knows.
        LeaveList();
        // The new page may have given its list the focus before saying it changed.
        for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
            if (const auto found = m_lists.constFind(focus); found != m_lists.constEnd()) {
                EnterList(*found);
                break;
            }
        HideMailingListPicker();
    });
    // The toolbar lies next to the pages, so a mouse that leaves the mailing lists upwards passes
    // over it. Without tracking, moves with no button pressed would not be reported and the picker
    // would stay open.
    ToolBar->setMouseTracking(true);
    ToolBar->installEventFilter(this);

    ToolBar->Loaded();
    // findChildren reaches the widgets that exist at this moment, so this pass has to stand after
    // the building of the pages. An editor added later would need its own call of Loaded.
    for (QWidget* widget : findChildren<QWidget*>())
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            editor->Loaded();
    cbxParent->Loaded();
    for (moxBaseGrid* grid : findChildren<moxBaseGrid*>())
        grid->Loaded();
    // These three displays are worked out from the client's record and are bound to no field by
    // themselves: the status label, the parent's contact and address, and the colour of the
    // balance. They are redrawn through the table's events, for which the callback is registered
    // before the tables open.
    const auto shown = [this](moxTable&, bool&) {
        ShowAccountStatus();
        ShowParent();
        ShowBalance();
    };
    Client->RegisterUser(this, shown, {}, shown, shown, {}, {});
    // Indexes, links, filters and callbacks have to be in place by now, because the tables are
    // opened here.
    OpenFormTables(*this);
}

TClientForm::~TClientForm()
{
    // The lists are child widgets and are destroyed after this destructor's body, in the base
    // class. Taking the filter off first keeps the focus events of that time away from a form that
    // is already half gone.
    for (QObject* list : m_lists.keys())
        list->removeEventFilter(this);
}

moxSubTable* TClientForm::LinkedTable(const QString& fileName, const QString& indexName, const QString& ownerFields,
                                      moxTable* monitor)
{
    // The table shows the rows that belong to the current record of Client, matched through
    // ownerFields, and is owned by the form. A monitor is passed where the central module has a
    // table object for the same file, as for the phones, the contacts and the mailing list
    // entries; the others pass nullptr.
    auto* table = new moxSubTable(RequireMainDatabase().db(), fileName, this);
    table->SetIndexName(indexName);
    table->SetLinkOwnerFields(ownerFields);
    table->SetLinkOwner(Client);
    if (monitor)
        table->SetMonitor(monitor);
    // The cast is sound because the callback is set on nothing but the moxSubTable made above.
    table->OnLinkChange = [](moxTable& sender) { WidenToLinkedFields(static_cast<moxSubTable&>(sender)); };
    return table;
}

void TClientForm::BuildSummary(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    using vclients::PlaceEditor;
    // Shortens the calls below; the rectangles are the positions of the design, measured on the
    // page. The layout built at the end of the method takes over the placing, so a new editor also
    // has to be entered in one of its rows.
    const auto text = [&](const char* field, const char* caption, QRect bounds) {
        return PlaceEditor<moxEdit>(page, Client, QString::fromLatin1(field), QString::fromLatin1(caption), bounds);
    };
    const auto coded = [&](const char* field, const char* caption, QRect bounds, moxCodeList& list) {
        auto* editor =
            PlaceEditor<moxCTEdit>(page, Client, QString::fromLatin1(field), QString::fromLatin1(caption), bounds);
        editor->SetCodeList(&list);
        return editor;
    };
    edtCompanyName = text("Company Name", "Company Name", QRect(10, 24, 330, 22));
    edtCustomerNumber =
        PlaceEditor<moxNumericEdit>(page, Client, CustomerNumber, QStringLiteral("Number"), QRect(350, 24, 100, 22));
    edtCustomerNumber->SetNumericType(moxNumericTypes::ntInteger);
    edtExternalId = text("External Customer Id", "External Id", QRect(460, 24, 150, 22));
    edtPurgeAfter = PlaceEditor<moxDateEdit>(page, Client, QStringLiteral("Purge After"), QStringLiteral("Purge After"),
                                             QRect(620, 24, 150, 22));
    edtPrimaryContact = text("Primary Contact", "Primary Contact", QRect(10, 68, 330, 22));
    edtSalutation = text("Primary Contact Sal", "Primary Contact Saluatation", QRect(350, 68, 260, 22));
    edtAddress = PlaceEditor<moxFormattedText>(page, Client, QStringLiteral("Address"), QStringLiteral("Address"),
                                               QRect(10, 112, 330, 110));
    grdPhones = MakeGrid(page, "grdPhones", tPhones,
                         {{"Phone Type", nullptr, 110, Kind::Code, &lists.clPhoneTypes},
                          {"Phone Number", nullptr, 170},
                          {"Note", nullptr, 130}});
    grdPhones->setGeometry(350, 112, 420, 110);
    cbxLanguage =
        coded("Language Preference", "Language Preference", QRect(10, 250, 180, 22), lists.clLanguagePreference);
    cbxCategory = coded("Customer Category", "Category", QRect(200, 250, 180, 22), lists.clCustomerCategory);
    cbxSource = coded("Customer Source", "Source", QRect(390, 250, 180, 22), lists.clCustomerSource);
    cbxType = coded("Customer Type", "Type", QRect(580, 250, 190, 22), lists.clCustomerType);
    edtSalesperson = text("Salesperson", "Salesperson", QRect(10, 294, 180, 22));
    edtBillingAccount = text("Billing Account Number", "Billing Account Number", QRect(200, 294, 180, 22));
    edtDefaultPO = text("Default Purchase Order No", "Default P.O. Number", QRect(390, 294, 180, 22));
    cbxPriceList = coded("Default Price List", "Default Price List", QRect(580, 294, 190, 22), lists.clPriceList);
    edtGeneralComments = PlaceEditor<moxFormattedText>(page, Client, QStringLiteral("General Comments"),
                                                       QStringLiteral("General Comments"), QRect(10, 338, 560, 120));
    lblAccountStatus = new moxLabel(page);
    lblAccountStatus->setObjectName(QStringLiteral("lblAccountStatus"));
    lblAccountStatus->setGeometry(580, 338, 190, 120);
    lblAccountStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    // The design's rows, stretched across the page; the address and phones, the comments and the
    // account status take the height to spare.
    using vclients::AddCaptionedRow;
    auto* column = new QVBoxLayout(page);
    AddCaptionedRow(*column, {edtCompanyName, edtCustomerNumber, edtExternalId, edtPurgeAfter});
    AddCaptionedRow(*column, {edtPrimaryContact, edtSalutation});
    // 110 is the height that the address and the phones have in the design, as 120 is for the
    // comments and the status further down.
    AddCaptionedRow(*column, {edtAddress, grdPhones}, 110);
    AddCaptionedRow(*column, {cbxLanguage, cbxCategory, cbxSource, cbxType});
    AddCaptionedRow(*column, {edtSalesperson, edtBillingAccount, edtDefaultPO, cbxPriceList});
    AddCaptionedRow(*column, {edtGeneralComments, lblAccountStatus}, 120);

    // The text is trimmed first, so a name made of blanks counts as missing and gives the error.
    edtCompanyName->OnValidate = [this](QObject*) {
        edtCompanyName->SetMsgState(edtCompanyName->text().trimmed().isEmpty() ? S::msError : S::msNormal);
    };
    connect(edtCompanyName, &QLineEdit::textChanged, this, [this] { edtCompanyName->Validate(); });
    // The full check looks for the number in other records, which is too much work for each
    // keystroke. So typing runs the short form and the validation proper runs the long one.
    // textEdited is used because it reports the user's typing and stays silent when the text is
    // set by the program, as when a record is loaded.
    edtCustomerNumber->OnValidate = [this](QObject*) { ValidateNumber(false); };
    connect(edtCustomerNumber, &QLineEdit::textEdited, this, [this] { ValidateNumber(true); });
    edtPurgeAfter->OnValidate = [this](QObject*) { ValidatePurgeAfter(); };
    connect(edtPurgeAfter, &QLineEdit::textChanged, this, [this] { ValidatePurgeAfter(); });
}

void TClientForm::SetMessageCodes()
{
    struct Codes {
        moxDataEditor* editor;
        int warn, error;
    };
    // The first number is the warning, the second the error, and -1 stands where the editor's
    // validation does not use that state. The customer number has both: a missing number warns, a
    // number already taken is an error. An editor given a further state in its validation needs
    // its code added here.
    for (const Codes& codes :
         {Codes{edtCompanyName, -1, RequiredMessage}, Codes{edtCustomerNumber, NoNumberMessage, NumberTakenMessage},
          Codes{edtPurgeAfter, PurgeSoonMessage, -1}, Codes{cbxAccountHold, AccountHoldMessage, -1},
          Codes{edtTax1Exemption, TaxExemptMessage, -1}, Codes{edtTax2Exemption, TaxExemptMessage, -1}}) {
        codes.editor->SetMsgTable(&RequireMainDatabase().CodeLists().clErrorsAndWarnings);
        codes.editor->SetMsgWarn(codes.warn);
        codes.editor->SetMsgError(codes.error);
    }
}

void TClientForm::BuildAccounting(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    using vclients::PlaceEditor;
    cbxAccountType = PlaceEditor<moxCTEdit>(page, Client, QStringLiteral("Account Type"),
                                            QStringLiteral("Account Type"), QRect(10, 24, 180, 22));
    cbxAccountType->SetCodeList(&lists.clAccountType);
    cbxAccountStatus = PlaceEditor<moxCTEdit>(page, Client, QStringLiteral("Account Status"),
                                              QStringLiteral("Account Status"), QRect(200, 24, 180, 22));
    cbxAccountStatus->SetCodeList(&lists.clAccountStatus);
    cbxAccountHold =
        PlaceEditor<moxCheckBox>(page, Client, QStringLiteral("Account Hold"), QString(), QRect(390, 24, 250, 22));
    cbxAccountHold->SetCaption(QStringLiteral("On Hold, No Further Bookings"));
    // These figures are shown for information. They are bound to the client's fields as the other
    // editors are, but read-only, so that a balance or an invoice number cannot be typed over in
    // this form.
    const auto readOnlyNumber = [&](const char* field, const char* caption, QRect bounds, moxNumericTypes type) {
        auto* editor =
            PlaceEditor<moxNumericEdit>(page, Client, QString::fromLatin1(field), QString::fromLatin1(caption), bounds);
        editor->SetNumericType(type);
        editor->setReadOnly(true);
        return editor;
    };
    const auto readOnlyDate = [&](const char* field, QRect bounds) {
        auto* editor =
            PlaceEditor<moxDateEdit>(page, Client, QString::fromLatin1(field), QString::fromLatin1(field), bounds);
        editor->setReadOnly(true);
        return editor;
    };
    edtAccountBalance =
        readOnlyNumber("Account Balance", "Account Balance", QRect(10, 68, 140, 22), moxNumericTypes::ntCurrency);
    edtLastInvoiceNumber = readOnlyNumber("Last Invoice Number", "Last Invoice Number", QRect(160, 68, 140, 22),
                                          moxNumericTypes::ntInteger);
    edtLastInvoiceDate = readOnlyDate("Last Invoice Date", QRect(310, 68, 150, 22));
    edtLastPaymentDate = readOnlyDate("Last Payment Date", QRect(470, 68, 150, 22));
    edtLastStatementDate = readOnlyDate("Last Statement Date", QRect(630, 68, 140, 22));

    auto* ytdCaption = new QLabel(QStringLiteral("Year To Date Sales History"), page);
    ytdCaption->setGeometry(10, 100, 360, 18);
    grdYTDSales = MakeGrid(page, "grdYTDSales", tYTDSales,
                           {{"Year", nullptr, 60, Kind::Integer},
                            {"Own Sales", nullptr, 95, Kind::Currency},
                            {"Child Sales", "Sub-Client Sales", 95, Kind::Currency},
                            {"Total Sales", nullptr, 95, Kind::Currency}});
    grdYTDSales->setGeometry(10, 120, 370, 110);

    boxParent = new QGroupBox(QStringLiteral("Parent Information"), page);
    boxParent->setGeometry(390, 100, 380, 180);
    cbxParent = new moxLookUpCombo(boxParent);
    cbxParent->setObjectName(QStringLiteral("cbxParent"));
    cbxParent->setGeometry(10, 40, 250, 22);
    // Two tables meet in this box: the choice is stored in the client's Parent Customer, while the
    // rows to choose from come from tParentClient. The key field makes the stored value the
    // parent's Customer Number, although the user sees and picks a company name.
    cbxParent->SetDataSource(Client);
    cbxParent->SetDataField(ParentCustomer);
    cbxParent->SetListSource(tParentClient);
    cbxParent->SetKeyField(CustomerNumber);
    cbxParent->SetListField(QStringLiteral("Company Name;Primary Contact;Customer Number"));
    cbxParent->SetDropDownWidth(420);
    cbxParent->SetEsLabelCaption(QStringLiteral("Company Name"));
    cbxParent->SetEsLabelVisible(true);
    // Bound to the same field as the combo box, so it shows the number behind the chosen name. It
    // is read-only to leave the combo box as the one place where the parent is chosen.
    edtParentNumber = PlaceEditor<moxNumericEdit>(boxParent, Client, ParentCustomer, QStringLiteral("Number"),
                                                  QRect(270, 40, 100, 22));
    edtParentNumber->SetNumericType(moxNumericTypes::ntInteger);
    edtParentNumber->setReadOnly(true);
    lblParentContact = new QLabel(boxParent);
    lblParentContact->setGeometry(10, 70, 360, 18);
    lblParentAddress = new QLabel(boxParent);
    lblParentAddress->setGeometry(10, 90, 360, 54);
    lblParentAddress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cbxInvoiceParent = PlaceEditor<moxCheckBox>(boxParent, Client, QStringLiteral("Invoice Parent"), QString(),
                                                QRect(10, 150, 200, 22));
    cbxInvoiceParent->SetCaption(QStringLiteral("Invoice Parent"));
    // Shown only for a client with a parent; the box keeps its height without them.
    for (QWidget* parentField :
         std::initializer_list<QWidget*>{edtParentNumber, lblParentContact, lblParentAddress, cbxInvoiceParent}) {
        QSizePolicy policy = parentField->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        parentField->setSizePolicy(policy);
    }
    auto* parentColumn = new QVBoxLayout(boxParent);
    vclients::AddCaptionedRow(*parentColumn, {cbxParent, edtParentNumber});
    parentColumn->addWidget(lblParentContact);
    parentColumn->addWidget(lblParentAddress, 1);
    parentColumn->addWidget(cbxInvoiceParent);
    // ShowParent also runs when the client's record changes; this connection covers the user's own
    // choice, before anything is saved.
    connect(cbxParent, &QComboBox::currentIndexChanged, this, [this] { ParentChosen(); });

    lblSubClients = new QLabel(QStringLiteral("Sub-Clients"), page);
    lblSubClients->setGeometry(10, 240, 360, 18);
    grdSubClients = MakeGrid(page, "grdSubClients", tChildren,
                             {{"Customer Number", nullptr, 80, Kind::Integer},
                              {"Company Name", nullptr, 160, Kind::Name},
                              {"Primary Contact", nullptr, 120}});
    grdSubClients->setGeometry(10, 260, 370, 110);

    // Both editors are created even where the site does not use the tax, and are then hidden, so
    // that SetMessageCodes and the layout can rely on them. An exemption that is filled in puts
    // its editor into the warning state; an empty one is normal.
    const auto exemption = [&](const char* field, const QString& taxName, QRect bounds, bool used) {
        auto* editor = PlaceEditor<moxEdit>(page, Client, QString::fromLatin1(field),
                                            taxName + QStringLiteral(" Exemption"), bounds);
        editor->setVisible(used);
        editor->OnValidate = [editor](QObject*) {
            editor->SetMsgState(editor->text().isEmpty() ? S::msNormal : S::msWarn);
        };
        connect(editor, &QLineEdit::textChanged, editor, [editor] { editor->Validate(); });
        return editor;
    };
    edtTax1Exemption = exemption("Tax 1 Exemption", site.ShortTax1Name, QRect(390, 304, 185, 22), site.UseTax1);
    edtTax2Exemption = exemption("Tax 2 Exemption", site.ShortTax2Name, QRect(585, 304, 185, 22), site.UseTax2);
    edtARContact = PlaceEditor<moxEdit>(page, Client, QStringLiteral("AR Contact"), QStringLiteral("A/R Contact Name"),
                                        QRect(390, 348, 380, 22));
    edtARContactInfo = PlaceEditor<moxFormattedText>(page, Client, QStringLiteral("AR Contact Info"),
                                                     QStringLiteral("A/R Contact Notes"), QRect(10, 398, 760, 70));

    // The design's rows across the page; between them the sales history and sub-clients beside the
    // parent, the exemptions and the A/R contact, the grids and the notes taking the height to spare.
    using vclients::AddCaptionedRow;
    auto* column = new QVBoxLayout(page);
    AddCaptionedRow(*column, {cbxAccountType, cbxAccountStatus, cbxAccountHold});
    AddCaptionedRow(*column, {edtAccountBalance, edtLastInvoiceNumber, edtLastInvoiceDate, edtLastPaymentDate,
                              edtLastStatementDate});
    auto* middle = new QHBoxLayout;
    auto* histories = new QVBoxLayout;
    histories->addWidget(ytdCaption);
    histories->addWidget(grdYTDSales, 1);
    histories->addWidget(lblSubClients);
    histories->addWidget(grdSubClients, 1);
    // The stretches 370 and 380 are the design widths of the two sides, so a wider window widens
    // both in nearly equal parts.
    middle->addLayout(histories, 370);
    auto* parentSide = new QVBoxLayout;
    parentSide->addWidget(boxParent);
    AddCaptionedRow(*parentSide, {edtTax1Exemption, edtTax2Exemption});
    AddCaptionedRow(*parentSide, {edtARContact});
    parentSide->addStretch(1);
    middle->addLayout(parentSide, 380);
    column->addLayout(middle, 230);
    AddCaptionedRow(*column, {edtARContactInfo}, 70);
    // The status label is made from three inputs, the hold, the type and the status. Each of them
    // redraws it at once, so the user sees the effect before saving.
    cbxAccountHold->OnStateChange = [this](QObject*) { ShowAccountStatus(); };
    connect(cbxAccountType, &QComboBox::currentIndexChanged, this, [this] { ShowAccountStatus(); });
    connect(cbxAccountStatus, &QComboBox::currentIndexChanged, this, [this] { ShowAccountStatus(); });
}

void TClientForm::BuildReceivables(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    // The journal entries stand above the batch entries, which carry a Ready To Post mark. Both
    // tables are linked by the customer number and both grids are watched as lists of their own,
    // because Zoom In opens a different window for each.
    grdAR = MakeGrid(page, "grdAR", tAR,
                     {{"Posted Date", "Posted", 90, Kind::Date},
                      {"Journal Transaction No", "Journal #", 80, Kind::Integer},
                      {"Entry Type", nullptr, 110, Kind::Code, &lists.clAREntryTypes},
                      {"Reference", nullptr, 140},
                      {"Amount Debit", "Debits", 90, Kind::Currency},
                      {"Amount Credit", "Credits", 90, Kind::Currency},
                      {"Amount UnApplied", "Outstanding", 90, Kind::Currency},
                      {"Invoice Number", nullptr, 80, Kind::Integer},
                      {"Order Number", nullptr, 80, Kind::Integer}});
    grdARBatch = MakeGrid(page, "grdARBatch", ARBatch,
                          {{"Entry Type", nullptr, 110, Kind::Code, &lists.clAREntryTypes},
                           {"Reference", nullptr, 160},
                           {"Amount", nullptr, 90, Kind::Currency},
                           {"Amount UnApplied", nullptr, 100, Kind::Currency},
                           {"Ready To Post", nullptr, 70, Kind::Check},
                           {"Transaction Date", nullptr, 100, Kind::Date}});
    FillPage(page, {{nullptr, grdAR}, {nullptr, grdARBatch}});
}

void TClientForm::BuildMiscellaneous(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    using vclients::PlaceEditor;
    cbxNoMail = PlaceEditor<moxCheckBox>(page, Client, QStringLiteral("No Mail"), QString(), QRect(10, 24, 200, 22));
    cbxNoMail->SetCaption(QStringLiteral("Do not send mail"));
    // The caption of this field and of the two below it comes from the site's settings, so the
    // fixed field names User Category, User Key and User Date do not tell what a site keeps in
    // them.
    cbxUserCategory = PlaceEditor<moxCTEdit>(page, Client, QStringLiteral("User Category"), site.ClientUserCodePrompt,
                                             QRect(10, 68, 200, 22));
    cbxUserCategory->SetCodeList(&lists.clUserCustCode);
    edtUserKey = PlaceEditor<moxEdit>(page, Client, QStringLiteral("User Key"), site.ClientUserKeyPrompt,
                                      QRect(10, 112, 200, 22));
    edtUserDate = PlaceEditor<moxDateEdit>(page, Client, QStringLiteral("User Date"), site.ClientUserDatePrompt,
                                           QRect(10, 156, 200, 22));
    grdMailingLists = MakeGrid(page, "grdMailingLists", tMailingLists,
                               {{"Mailing List", nullptr, 220, Kind::Code, &lists.clMailingLists},
                                {"Active Entry", nullptr, 90, Kind::Check}});
    grdMailingLists->setGeometry(400, 24, 370, 300);
    // The site's own fields down the left, the mailing lists beside them taking the page's height.
    using vclients::AddCaptionedRow;
    auto* columns = new QHBoxLayout(page);
    auto* fields = new QVBoxLayout;
    for (QWidget* field : std::initializer_list<QWidget*>{cbxNoMail, cbxUserCategory, edtUserKey, edtUserDate})
        AddCaptionedRow(*fields, {field});
    fields->addStretch(1);
    columns->addLayout(fields, 380);
    columns->addWidget(grdMailingLists, 370);
    // Drag and mouse events of a grid arrive at its viewport, so the viewport is what accepts
    // drops, tracks the mouse and is filtered. The grid itself is filtered separately by WatchList
    // for the focus.
    grdMailingLists->viewport()->setAcceptDrops(true);
    grdMailingLists->viewport()->setMouseTracking(true);
    grdMailingLists->viewport()->installEventFilter(this);
    // Void follows the row: never offered on the Everyone list.
    grdMailingLists->OnActiveCellChanged = [this](vui::TableGrid&, int, int) {
        // The row can also change while another list has the focus, for instance after a refresh.
        // Calling EnterList then would hand the toolbar to the mailing lists, so m_list is tested
        // first.
        if (m_list == L::MailingLists)
            EnterList(L::MailingLists);
    };
    // The free area of the page around the grid: a mouse move here means that the mouse has left
    // the grid, and eventFilter hides the picker.
    m_miscPage = page;
    page->setMouseTracking(true);
    page->installEventFilter(this);
}

void TClientForm::BuildDiscounts(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    using vclients::PlaceEditor;
    grdDiscounts = new moxBaseGrid(page);
    grdDiscounts->setObjectName(QStringLiteral("grdDiscounts"));
    grdDiscounts->SetColCount(5);
    grdDiscounts->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(grdDiscounts);
    headings->SetShowLetters(false);
    headings->SetUseWordWrap(true);
    headings->SetHeadings({QString(), QStringLiteral("Discount Category"), QStringLiteral("% Discount"),
                           QStringLiteral("Add Discount To Category"), QStringLiteral("Line #")});
    grdDiscounts->SetLockedRowsCell(headings);
    grdDiscounts->SetRowHeight(0, 36);
    const int widths[] = {20, 160, 80, 150, 50};
    auto* category = new moxCTEditCell(grdDiscounts);
    category->SetCodeList(&lists.clSalesCategory);
    auto* percent = new moxNumericCell(grdDiscounts);
    percent->SetNumericType(moxNumericTypes::ntPercent);
    auto* target = new moxCTEditCell(grdDiscounts);
    target->SetCodeList(&lists.clSalesCategory);
    auto* line = new moxNumericCell(grdDiscounts);
    line->SetNumericType(moxNumericTypes::ntInteger);
    // Column 0 gets no cell of its own; it is the narrow first column with an empty heading. The
    // numbers here, the widths and the headings describe the same five columns and have to be
    // changed together.
    const std::pair<int, vui::TableCell*> cells[] = {{1, category}, {2, percent}, {3, target}, {4, line}};
    for (const auto& [col, cell] : cells)
        grdDiscounts->SetColDefaultCell(col, cell);
    for (int col = 0; col < 5; ++col)
        grdDiscounts->SetColWidth(col, widths[col]);
    grdDiscounts->setGeometry(10, 10, 480, 450);
    // The editors of the flat discount and the text lines have no table and no field. The whole
    // discount set lives in one field of the client, and DiscountManager carries the values
    // between that field and these editors.
    auto* flatAmount = PlaceEditor<moxNumericEdit>(page, nullptr, QString(), QStringLiteral("Flat Discount Amount"),
                                                   QRect(500, 24, 130, 22));
    flatAmount->SetNumericType(moxNumericTypes::ntCurrency);
    auto* flatCategory = PlaceEditor<moxCTEdit>(page, nullptr, QString(), QStringLiteral("Discount To Category"),
                                                QRect(500, 68, 270, 22));
    auto* flatLine =
        PlaceEditor<moxNumericEdit>(page, nullptr, QString(), QStringLiteral("Line #"), QRect(640, 24, 60, 22));
    flatLine->SetNumericType(moxNumericTypes::ntInteger);
    DiscountManager = new moxDiscountEditManager(VelmoraGlobals::Instance().DefaultDiscountCategory, this);
    DiscountManager->SetCodeList(&lists.clSalesCategory);
    DiscountManager->SetPercentGrid(grdDiscounts);
    DiscountManager->SetFlatAmountField(flatAmount);
    DiscountManager->SetFlatSCatField(flatCategory);
    DiscountManager->SetFlatLineField(flatLine);
    std::vector<moxEdit*> textLines;
    for (int number = 1; number <= 5; ++number) {
        auto* textLine = PlaceEditor<moxEdit>(page, nullptr, QString(), QStringLiteral("Line %1 Text").arg(number),
                                              QRect(500, 68 + 44 * number, 270, 22));
        textLine->setMaxLength(60);
        DiscountManager->SetTextLineField(number, textLine);
        textLines.push_back(textLine);
    }
    // The manager has been given its grid and its editors by now, so it knows where to show the
    // discount before it is tied to the client's field.
    DiscountManager->SetDataTable(Client);
    DiscountManager->SetDataField(QStringLiteral("Default Discount"));

    // The categories' grid down the page, the flat discount and its text lines beside it.
    using vclients::AddCaptionedRow;
    auto* columns = new QHBoxLayout(page);
    columns->addWidget(grdDiscounts, 480);
    auto* flat = new QVBoxLayout;
    AddCaptionedRow(*flat, {flatAmount, flatLine});
    AddCaptionedRow(*flat, {flatCategory});
    for (moxEdit* textLine : textLines)
        AddCaptionedRow(*flat, {textLine});
    flat->addStretch(1);
    columns->addLayout(flat, 270);
}

void TClientForm::WatchList(QWidget* list, TClientFormList kind)
{
    // m_lists is read in three places: by eventFilter for the focus, by the page change to find
    // the focused list, and by the destructor. A widget entered twice would keep its last kind.
    m_lists.insert(list, kind);
    list->installEventFilter(this);
}

bool TClientForm::eventFilter(QObject* watched, QEvent* event)
{
    // The grid is tested for null because events can reach the filter while the pages are still
    // being built. The mailing list grid comes first, since its drags and drops must not go on to
    // the grid once they have been dealt with.
    if (grdMailingLists && watched == grdMailingLists->viewport() && MailingListGridEvent(*event))
        return true;
    if ((watched == m_miscPage || watched == ToolBar) && event->type() == QEvent::MouseMove)
        HideMailingListPicker();
    if (const auto found = m_lists.constFind(watched); found != m_lists.constEnd()) {
        if (event->type() == QEvent::FocusIn) {
            EnterList(*found);
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* focus = QApplication::focusWidget();
            const auto* widget = static_cast<QWidget*>(watched);
            // Losing the focus does not mean leaving the list when the whole window loses it or a
            // popup opens, for the user comes back to the same row. Nor does it when the focus
            // goes to a widget inside the list, such as a cell's editor. Otherwise the buttons
            // would go off while the user is still at work in the list.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && widget->isAncestorOf(focus)))
                LeaveList();
        }
    }
    // Events that only update the buttons or hide the picker are passed on, so the base class and
    // the widget still get them.
    return vclients::RecordEditor::eventFilter(watched, event);
}

void TClientForm::EnterList(TClientFormList list)
{
    m_list = list;
    // The parent's table is the whole clients file and so has rows nearly always; what counts is
    // whether this client names a parent. For the other lists the linked table itself gives the
    // answer.
    const bool hasRows = list == L::Parent ? IntegerOf(*Client, ParentCustomer) > 0 : ListHasRows(list);
    moxToolBarButtonSet offered = ClientListButtons(list, hasRows, MayEdit());
    if (list == L::MailingLists && OnEveryoneRow())
        offered = offered - T::tbbVoid;
    // Takes Zoom In back where the window that it would open is not registered. FollowRegistry in
    // the constructor repeats this method when the registration changes.
    offered = OfferRegistered(*ToolBar, offered, QString::fromLatin1(ZoomWindowClass(list)), {T::tbbZoomIn});
    // Clears the three list buttons and puts back those on offer. The others, such as Save and
    // Print, have rules of their own and must come through unchanged.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    for (T button : {T::tbbZoomIn, T::tbbInsert, T::tbbVoid})
        if (offered.Contains(button))
            enabled = enabled + button;
    ToolBar->SetEnabledButtons(enabled);
}

void TClientForm::LeaveList()
{
    m_list = L::None;
    // m_list is cleared together with the buttons, so that a handler reached in some other way
    // finds no list and does nothing.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

moxTable* TClientForm::ListTable(TClientFormList list) const
{
    // Together with ListGrid this is the one place that ties a list to its members. The parent has
    // a table here but no grid there, which is why a caller that needs both has to keep the parent
    // out.
    switch (list) {
    case L::Phones: return tPhones;
    case L::Contacts: return tContacts;
    case L::SubClients: return tChildren;
    case L::Parent: return tParentClient;
    case L::Orders: return tOrders;
    case L::Bookings: return tBookings;
    case L::Quotes: return tQuotes;
    case L::HistoricalOrders: return tHOrders;
    case L::ARLedger: return tAR;
    case L::ARBatch: return ARBatch;
    case L::MailingLists: return tMailingLists;
    case L::None: break;
    }
    return nullptr;
}

moxBaseGrid* TClientForm::ListGrid(TClientFormList list) const
{
    switch (list) {
    case L::Phones: return grdPhones;
    case L::Contacts: return grdContacts;
    case L::SubClients: return grdSubClients;
    case L::Orders: return grdOrders;
    case L::Bookings: return grdBookings;
    case L::Quotes: return grdQuotes;
    case L::HistoricalOrders: return grdHOrders;
    case L::ARLedger: return grdAR;
    case L::ARBatch: return grdARBatch;
    case L::MailingLists: return grdMailingLists;
    case L::Parent:
    case L::None: break;
    }
    return nullptr;
}

bool TClientForm::ListHasRows(TClientFormList list) const
{
    const moxTable* table = ListTable(list);
    return table && table->Active() && !table->IsEmpty();
}

// The active row of the mailing lists is the "Everyone" list, which every client stays on.
bool TClientForm::OnEveryoneRow()
{
    // Besides answering, this moves the table to the grid's active row. Void relies on the same
    // position when it deletes afterwards.
    if (!MoveToActiveRow(L::MailingLists))
        return false;
    return tMailingLists->FieldByName(QStringLiteral("Mailing List")).AsInteger() == vclients::EveryoneMailingList;
}

bool TClientForm::MoveToActiveRow(TClientFormList list)
{
    moxBaseGrid* grid = ListGrid(list);
    moxTable* table = ListTable(list);
    // False for the parent, for no list and for a list without rows. The callers stop on it, since
    // reading a field or deleting would otherwise concern whatever record the table stands on.
    if (!grid || !ListHasRows(list))
        return false;
    MoveTableToActiveRow(*grid, *table);
    return true;
}

void TClientForm::PositionGrid(TClientFormList list, int transactionNumber)
{
    moxTable* table = ListTable(list);
    moxBaseGrid* grid = ListGrid(list);
    // The record was written by another window through its own table, so the linked table has to
    // read again before the search can find it. Both pointers are used untested: a list passed
    // here must have a table and a grid, which leaves out the parent and no list.
    table->Refresh();
    // A result of 0 or less, or a record that does not belong to this client, leads to a plain
    // refresh of the grid in place.
    if (transactionNumber > 0 && table->Locate(TransactionNumber, transactionNumber))
        grid->PostResync(grid->RowOfRecNo(table->RecNo()));
    else
        grid->PostResync();
}

int TClientForm::OpenWindow(const char* className, int id, bool modal, const QString& caption,
                            void (TClientForm::*closed)(int))
{
    std::function<void(int)> callback;
    // Turns the pointer to a member into a plain function bound to this form. With closed left
    // null the callback stays empty, and a modal caller uses the returned result instead.
    if (closed)
        callback = [this, closed](int result) { (this->*closed)(result); };
    return vclients::OpenRegisteredWindow(*this, QString::fromLatin1(className), id, modal, caption, callback);
}

void TClientForm::OpenClientEditor(int id, bool withCallback)
{
    QString caption;
    // The caption is taken from the clients table by the id to be opened, not by the client shown
    // here.
    Client->GetNoteDescription(id, caption);
    OpenWindow("TClientForm", id, false, caption, withCallback ? &TClientForm::ChildClientEditorClosed : nullptr);
}

void TClientForm::ZoomIn()
{
    // The list is copied because m_list follows the focus and can change while an editor is open;
    // the refresh afterwards has to go to the list from which it was opened.
    const L list = m_list;
    if (list == L::Parent) {
        // The parent is found by number and opened by id: with Parent Customer 120, the row with
        // Customer Number 120 is located and its Transaction Number becomes the launch id. A
        // parent missing from the file opens nothing. No callback is passed, as there is no grid
        // to refresh.
        const int parent = IntegerOf(*Client, ParentCustomer);
        if (parent > 0 && tParentClient->Locate(CustomerNumber, parent))
            OpenClientEditor(tParentClient->FieldByName(TransactionNumber).AsInteger(), false);
        return;
    }
    if (!ClientListButtons(list, ListHasRows(list), MayEdit()).Contains(T::tbbZoomIn) || !MoveToActiveRow(list))
        return;
    const int id = ListTable(list)->FieldByName(TransactionNumber).AsInteger();
    switch (list) {
    // The modal editor returns before PositionGrid runs, so the grid is refreshed after each
    // closing. After a cancel with 0 this is a refresh without a move.
    case L::Contacts: PositionGrid(list, ShowModalEditor(FormClassOf<TClientContactForm>(), id, this)); break;
    case L::Phones: PositionGrid(list, ShowModalEditor(FormClassOf<TPhoneNumberForm>(), id, this)); break;
    case L::SubClients: OpenClientEditor(id, true); break;
    case L::Orders:
        // The window is not modal, so this returns at once; the grid is brought up to date in
        // ContractEditorClosed when the window is closed.
        OpenWindow(ZoomWindowClass(list), id, false, QStringLiteral("New Contract"),
                   &TClientForm::ContractEditorClosed);
        break;
    case L::Bookings:
        // Modal, so the result is at hand here. Anything below 1 leaves the grid as it is.
        if (const int result = OpenWindow(ZoomWindowClass(list), id, true, QString()); result >= 1)
            PositionGrid(list, result);
        break;
    case L::Quotes:
        OpenWindow(ZoomWindowClass(list), id, false, QStringLiteral("New Quote"), &TClientForm::QuoteEditorClosed);
        break;
    case L::HistoricalOrders: OpenWindow(ZoomWindowClass(list), id, false, QStringLiteral("Historical Order")); break;
    case L::ARLedger: OpenWindow(ZoomWindowClass(list), id, true, QString()); break;
    case L::ARBatch:
        OpenWindow(ZoomWindowClass(list), id, true, QString());
        // The result is not used: 0 makes PositionGrid read the batch again and keep its place,
        // which also covers an entry that was changed or is gone.
        PositionGrid(list, 0);
        break;
    case L::Parent:
    case L::MailingLists:
    case L::None: break;
    }
}

void TClientForm::InsertNew()
{
    const L list = m_list;
    if (!ClientListButtons(list, ListHasRows(list), MayEdit()).Contains(T::tbbInsert))
        return;
    // The client is saved first: its rows need its numbers.
    if (Client->Editing()) {
        Save();
        // Still editing means that the save did not go through, for instance because the record
        // was refused. A dependent row would then hang on a client that is not in the file.
        if (Client->Editing())
            return;
    }
    // Read after the save, so that a client that was new a moment ago is seen with the number it
    // has now.
    const int transactionNumber = IntegerOf(*Client, TransactionNumber);
    switch (list) {
    case L::Contacts: {
        const int customer = IntegerOf(*Client, CustomerNumber);
        // Contacts belong to the customer number: for customer 250 the editor is started with
        // -250, which it takes as a new contact for that customer. The phones below pass the
        // negated Transaction Number, as their table is linked by it.
        const int result = ShowModalEditor(FormClassOf<TClientContactForm>(), -customer, this);
        if (result > 0) {
            PositionGrid(list, result);
            // The first row of an empty list makes Zoom In and perhaps Void available, so the
            // buttons are worked out again.
            EnterList(list);
        }
        break;
    }
    case L::Phones: {
        const int result = ShowModalEditor(FormClassOf<TPhoneNumberForm>(), -transactionNumber, this);
        if (result > 0) {
            PositionGrid(list, result);
            EnterList(list);
        }
        break;
    }
    case L::Orders:
        OpenWindow("TContractForm", -transactionNumber, false, QStringLiteral("New Contract"),
                   &TClientForm::ContractEditorClosed);
        break;
    case L::Bookings:
        // As in ZoomIn, the booking window is modal and returns the number of the booking, while
        // contracts and quotes report through their callbacks.
        if (const int result = OpenWindow("TRoomBookingForm", -transactionNumber, true, QString()); result >= 1)
            PositionGrid(list, result);
        break;
    case L::Quotes:
        OpenWindow("TQuoteForm", -transactionNumber, false, QStringLiteral("New Quote"),
                   &TClientForm::QuoteEditorClosed);
        break;
    default: break;
    }
}

void TClientForm::Void()
{
    const L list = m_list;
    // MoveToActiveRow comes last in the condition, so the table is moved only after the right is
    // established. From here on it stands on the row that the question is about.
    if (!ClientListButtons(list, ListHasRows(list), MayEdit()).Contains(T::tbbVoid) || !MoveToActiveRow(list))
        return;
    moxTable* table = ListTable(list);
    const char* question = nullptr;
    switch (list) {
    case L::Phones: question = "Remove this phone number?"; break;
    case L::Contacts: question = "Remove this contact?"; break;
    case L::MailingLists:
        // The button is withheld on this row already, but the row can have changed since the
        // buttons were set. This is the test that keeps the entry.
        if (OnEveryoneRow()) {
            vui::ShowMessage(QString::fromLatin1(EveryoneStays));
            return;
        }
        question = "Remove the client from this mailing list?";
        break;
    default: return;
    }
    if (!vui::Confirm(QString::fromLatin1(question), vui::MessageButtons::YesNo))
        return;
    try {
        table->Delete();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Runs after a failed delete too. The grid then shows what the table really holds, and
    // EnterList drops Zoom In and Void when the last row is gone.
    ListGrid(list)->PostResync();
    EnterList(list);
}

bool TClientForm::DropMailingList(int mailingList)
{
    // A client that has not been saved may have no customer number, and an entry without one would
    // belong to nobody. The right is tested here as well as during the drag, so that the method
    // stands on its own.
    if (!Right("Mailing Lists", 2) || IntegerOf(*Client, CustomerNumber) <= 0 || !tMailingLists->Active())
        return false;
    // A list the client is on already is not added twice; the grid goes to the table's record and
    // the user sees the entry that is there. False means that nothing was added.
    if (vclients::OnMailingList(*tMailingLists, mailingList)) {
        grdMailingLists->PostResync(grdMailingLists->RowOfRecNo(tMailingLists->RecNo()));
        return false;
    }
    try {
        vclients::JoinMailingList(*tMailingLists, *Client, mailingList);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return false;
    }
    grdMailingLists->PostResync(grdMailingLists->RowOfRecNo(tMailingLists->RecNo()));
    return true;
}

void TClientForm::Print()
{
    // The report is narrowed to the record on which Client stands, and the text names it, for
    // example "Client #250 - " followed by the company name. The name goes through
    // ReverseBackslashParts, as the stored form is not the one to be read.
    vcore::PrintNarrowedReport(
        *this, QStringLiteral("Clients"), *Client,
        QStringLiteral("Client #") + Client->FieldByName(CustomerNumber).AsString() + QStringLiteral(" - ") +
            ReverseBackslashParts(Client->FieldByName(QStringLiteral("Company Name")).AsString()),
        QStringLiteral("by Transaction Number"));
}

void TClientForm::FormShow()
{
    // The record is chosen once. Running FirstShow again would append a second new client or move
    // back to the launch id.
    if (!m_shown) {
        m_shown = true;
        FirstShow();
    }
    RefreshCaption();
    QApplication::processEvents();
    DiscountManager->Reload();
    // Last, because it works on the buttons as FirstShow left them and opens or closes the grids.
    // The rights are asked again at each show.
    ApplyRights();
}

void TClientForm::FirstShow()
{
    FitFormToWorkArea(this, ToolBar->ControlPanel());
    // A page whose right is missing is hidden whole, so its lists cannot take the focus and offer
    // no buttons.
    Pages->setTabVisible(AccountsReceivable, Right("Accounts Receivable", 1));
    Pages->setTabVisible(RoomBookings, Right("Room Book", 1));
    Pages->setTabVisible(CurrentQuotes, Right("Quotes", 1));
    Pages->setTabVisible(SalesCredits, Right("Sales Credits", 1));
    Pages->setCurrentIndex(Summary);
    const int id = LaunchId();
    // Any id below 1 starts a new client; unlike the contact editor, this form reads no owner out
    // of a negative number. A new client cannot have sub-clients, so their grid and caption are
    // hidden from the start.
    if (id < 1) {
        Client->Append();
        Client->RefreshControls();
        grdSubClients->setVisible(false);
        lblSubClients->setVisible(false);
    } else {
        // Without the record there is nothing to edit, and staying on another client would be
        // worse than not opening, so the show ends with an exception.
        if (!Client->Locate(TransactionNumber, id))
            throw std::runtime_error(QStringLiteral("Unable to locate client t # %1").arg(id).toStdString());
        Client->RefreshControls();
        // The result is the client's id from the start, so a caller that refreshes its grid on
        // closing finds this row even when nothing was saved.
        SetResult(id);
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint);
        ShowSubClients();
    }
    ShowAccountStatus();
    ShowParent();
    ShowBalance();
    edtCompanyName->setFocus();
}

void TClientForm::ApplyRights()
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    // Where the site runs without security, editing is open to everyone and the two fields below
    // keep their normal access. With security on, the account hold and the purge date each need a
    // right of their own beside the right to change clients.
    SetMayEdit(!site.UseSecurity || Right("Clients", 2));
    if (site.UseSecurity) {
        cbxAccountHold->SetReadOnly(!Right("Account Hold", 2));
        edtPurgeAfter->setReadOnly(!Right("Purge Dates", 2));
    }
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    // Save follows the right while the other buttons keep their state. The toolbar set has to be
    // read afresh for this, as FirstShow may have added Print.
    ToolBar->SetEnabledButtons(MayEdit() ? enabled + T::tbbSave : enabled - T::tbbSave);
    const vui::CellAccess access = MayEdit() ? vui::CellAccess::otxDefault : vui::CellAccess::otxReadOnly;
    grdPhones->SetAccess(access);
    grdContacts->SetAccess(access);
}

void TClientForm::FormActivate()
{
    // The window can be activated before its first show is done, when no client has been chosen
    // yet.
    if (!m_shown)
        return;
    try {
        // Another window may have given this client its first sub-client, or taken its last, while
        // this one lay in the background; coming back is the moment to look again.
        ShowSubClients();
    } catch (const std::exception& error) {
        vui::ShowMessage(QStringLiteral("Form activate error. \"%1\"").arg(QString::fromUtf8(error.what())));
    }
}

void TClientForm::ShowSubClients()
{
    // Both numbers have to be there. The sub-clients are linked by Parent Customer to this
    // client's Customer Number, and a link on 0 would match the clients that have no parent. The
    // grid is hidden when it is empty, and so is its caption.
    const bool shown = IntegerOf(*Client, TransactionNumber) > 0 && IntegerOf(*Client, CustomerNumber) > 0 &&
                       tChildren->Active() && !tChildren->IsEmpty();
    grdSubClients->setVisible(shown);
    lblSubClients->setVisible(shown);
}

void TClientForm::ShowParent()
{
    const int parent = IntegerOf(*Client, ParentCustomer);
    const bool shown = parent > 0;
    edtParentNumber->setVisible(shown);
    cbxInvoiceParent->setVisible(shown);
    lblParentContact->setVisible(shown);
    lblParentAddress->setVisible(shown);
    // Locate moves tParentClient, which nothing edits here. When the parent is not found, the
    // labels are cleared, since they would otherwise go on showing the previous parent; the number
    // stays visible.
    if (shown && tParentClient->Active() && tParentClient->Locate(CustomerNumber, parent)) {
        lblParentContact->setText(tParentClient->FieldByName(QStringLiteral("Primary Contact")).AsString());
        lblParentAddress->setText(tParentClient->FieldByName(QStringLiteral("Address")).AsString());
    } else {
        lblParentContact->clear();
        lblParentAddress->clear();
    }
}

void TClientForm::ParentChosen()
{
    ShowParent();
    // Choosing or clearing the parent decides whether Zoom In has something to open. This is done
    // only while the combo box has the focus, otherwise the buttons of another list would be
    // replaced.
    if (m_list == L::Parent)
        EnterList(L::Parent);
}

void TClientForm::ValidateNumber(bool onChange)
{
    const int number = edtCustomerNumber->GetAsInteger();
    // A missing number is a warning and not an error, and it is settled before any search.
    if (number <= 0) {
        edtCustomerNumber->SetMsgState(S::msWarn);
        return;
    }
    // While the user types, a number above 0 counts as normal for the moment: on the way to 1250
    // the text passes through 12 and 125, which may well belong to others. It also clears an error
    // left by the last full check.
    if (onChange || !Client->Active()) {
        edtCustomerNumber->SetMsgState(S::msNormal);
        return;
    }
    // The search leaves out the record being edited, as a client's own saved number would
    // otherwise count as taken.
    const bool taken = RequireMainDatabase().IsValueUsedElsewhere(*Client, CustomerNumber, vbase::Variant(number));
    edtCustomerNumber->SetMsgState(taken ? S::msError : S::msNormal);
}

void TClientForm::ValidatePurgeAfter()
{
    const vbase::TDateTime date = edtPurgeAfter->Date();
    // A date of 0 is an empty one and gives no warning. With 10 days and today the 1st, a date up
    // to the 11th warns and the 12th does not; a date already past warns as well.
    const bool soon = date != 0 && vbase::Clock::Today() + PurgeWarningDays >= date;
    edtPurgeAfter->SetMsgState(soon ? S::msWarn : S::msNormal);
}

void TClientForm::ShowBalance()
{
    // Only a balance above zero is marked. A settled account, a credit balance and a table without
    // a record get the plain look.
    const bool owing = Client->Active() && !Client->IsEmpty() &&
                       Client->FieldByName(QStringLiteral("Account Balance")).AsCurrency() > vbase::Currency();
    ApplyStateLook(*edtAccountBalance, owing ? S::msError : S::msNone);
}

void TClientForm::ShowAccountStatus()
{
    if (!lblAccountStatus)
        return;
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    if (cbxAccountHold->Checked()) {
        lblAccountStatus->SetCaptionLines(
            {QStringLiteral("Account On Hold"), QStringLiteral("No New Bookings Permitted")});
        ApplyStateLook(*lblAccountStatus, S::msError);
    } else {
        const int selectedType = cbxAccountType->GetSelectedCode();
        const int selectedStatus = cbxAccountStatus->GetSelectedCode();
        // A negative code means that nothing is selected, as for a new client; the list's default
        // code then stands in, so the label has a description to show. The label alone uses it,
        // the field is not changed.
        const int type = selectedType >= 0 ? selectedType : lists.clAccountType.GetDefaultCode();
        const int status = selectedStatus >= 0 ? selectedStatus : lists.clAccountStatus.GetDefaultCode();
        lblAccountStatus->SetCaptionLines({QStringLiteral("Account Type"), lists.clAccountType.GetDescription(type),
                                           QStringLiteral("Account Status "),
                                           lists.clAccountStatus.GetDescription(status)});
        // Status 0 by itself does not warn; the code list decides through BlankWarn whether that
        // deserves attention. A hold comes before all this and is shown as an error, whatever the
        // type and the status are.
        const bool warn = status == 0 && lists.clAccountStatus.BlankWarn();
        ApplyStateLook(*lblAccountStatus, warn ? S::msWarn : S::msNormal);
    }
    // The check box carries its own warning beside the label's error colours, as the two lie on
    // different pages.
    cbxAccountHold->SetMsgState(cbxAccountHold->Checked() ? S::msWarn : S::msNormal);
}

void TClientForm::RefreshCaption()
{
    ShowCaption(QStringLiteral("New Customer"));
}

void TClientForm::AfterPost()
{
    RefreshCaption();
    // After the first save a new client is in the file and can be printed; for one that was there
    // before, the button is on already.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint);
}

void TClientForm::BeforeClose()
{
    // The picker is a window of its own, shared through MailingListPicker, so it would stay on the
    // screen after this form has gone.
    HideMailingListPicker();
    DiscountManager->SaveDiscountSet();
}

void TClientForm::ShowMailingListPicker()
{
    // Mouse moves also reach a window that lies in the background. Without this test, passing over
    // it would bring up the picker while the user works elsewhere.
    if (!isActiveWindow())
        return;
    TmListPicker& picker = MailingListPicker();
    if (picker.isVisible())
        return;
    // Placed once shown, when its frame is known.
    picker.ShowInactive();
    const QPoint panel = grdMailingLists->mapToGlobal(QPoint(0, 0));
    // The picker goes to the left of the grid with their tops level: with the grid at 900 and a
    // picker 300 wide, x is 600. A picker already visible was left alone above and keeps its
    // place.
    picker.move(panel.x() - picker.frameGeometry().width(), panel.y());
}

void TClientForm::HideMailingListPicker()
{
    if (TmListPicker* picker = ExistingMailingListPicker())
        picker->hide();
}

bool TClientForm::MailingListGridEvent(QEvent& event)
{
    // Only the picker's drags carry its type.
    if (m_drops.Follow(event, [](const QDropEvent& drag) {
            return drag.mimeData()->hasFormat(QString::fromLatin1(TmListPicker::DragMimeType)) &&
                   Right("Mailing Lists", 2);
        }))
        return true;
    switch (event.type()) {
    case QEvent::MouseMove: ShowMailingListPicker(); return false;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        bool isCode = false;
        // toInt gives 0 for missing or unreadable data, and 0 would pass the test of the code
        // below. Hence isCode, which tells a real 0 from a failed conversion.
        const int code = drop.mimeData()->data(QString::fromLatin1(TmListPicker::DragMimeType)).toInt(&isCode);
        // TakeDrop stands first in the condition, so the gate is told of the drop even when its
        // data turns out to be of no use.
        if (m_drops.TakeDrop() && isCode && code >= 0) {
            DropMailingList(code);
            drop.acceptProposedAction();
        }
        // The drop ends here whether or not it was taken; the grid does not see it.
        return true;
    }
    default: return false;
    }
}

void TClientForm::ChildClientEditorClosed(int result)
{
    // The grid is hidden when this client has no sub-clients to show, and there is then no row to
    // go to.
    if (grdSubClients->isVisible())
        PositionGrid(L::SubClients, result);
}

void TClientForm::ContractEditorClosed(int result)
{
    PositionGrid(L::Orders, result);
    // The contract window is not modal, so the user may have moved on to another list before it
    // closes. The grid is refreshed in any case, but the buttons are worked out again only if the
    // orders still have the focus; otherwise they would belong to the wrong list.
    if (m_list == L::Orders)
        EnterList(L::Orders);
}

void TClientForm::QuoteEditorClosed(int result)
{
    // A quote added or changed in the closed window is read again and its row sought by the
    // returned number; the buttons follow the same rule as for the contracts.
    PositionGrid(L::Quotes, result);
    if (m_list == L::Quotes)
        EnterList(L::Quotes);
}

#include "moc_velClientForm.cpp"
