/*
 * Edits one guest list: its order, tables, hosts in four statuses, guests and notes. The shared
 * state is m_seating, which is null until UseList ties the window to a list and which also answers
 * whether the record is new. Seating changes from cells, drops and toolbar commands go through
 * Run, which posts the pending record, lets GuestSeating make the change and reloads the window
 * with ShowList; plain text cells are posted directly by PostGuestListCell. Focus sets
 * m_activeGrid, and that number decides what Insert and Void act on. Drag and drop reaches the
 * grids through eventFilter.
 */
#include "clients/windows/velGuestListForm.h"

#include "clients/windows/GuestListCells.h"
#include "clients/windows/velGuestQuickTableListForm.h"
#include "clients/windows/velTablePicker.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DragStarter.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using vfields::TransactionNumber;
using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vclients::GuestSeating;
using vclients::HostStatus;
using vclients::SeatCheck;

// Shares m_activeGrid with the host grids, which use their status 0 to 3 as number, so this value
// has to stay outside that range.
constexpr int GuestsGridIndex = 4;

// Indexed by host status. The leading blanks are trimmed off when the labels are made.
const char* const HostGridCaptions[] = {"Hosts", " Wait List", " Cancellations", " No Shows"};

// Makes a number box that only displays: it is read-only and takes no focus, so Tab passes it by.
// ShowFigures and ShowOrder fill these boxes.
moxNumericEdit* Figure(QWidget* parent, const char* name)
{
    auto* edit = new moxNumericEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetNumericType(moxNumericTypes::ntInteger);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaximumWidth(80);
    return edit;
}

moxBaseGrid* Grid(QWidget* parent, const QString& name, int columns, moxTable* table)
{
    auto* grid = new moxBaseGrid(parent);
    grid->SetDataTable(table);
    grid->setObjectName(name);
    grid->SetColCount(columns);
    grid->SetLockedRowsCell(new moxColumnHeadings(grid));
    return grid;
}

// Gives the status line's text for a refused seat; a check without a case of its own yields an
// empty string.
QString SeatRefusal(SeatCheck check)
{
    switch (check) {
    case SeatCheck::Taken: return QStringLiteral("Another guest sits on that seat.");
    case SeatCheck::NoTable: return QStringLiteral("The list has no such table.");
    case SeatCheck::AboveTotal: return QStringLiteral("The table has fewer seats.");
    case SeatCheck::TableFull: return QStringLiteral("The table has no free seat.");
    default: return {};
    }
}

// The order's room, seating style and capacity, each looked up on its own.
struct OrderRoom {
    // These defaults are what the window shows when the order or its room isn't found.
    QString room = QStringLiteral("<<unknown>>");
    QString style;
    int capacity = 0;
    int expected = 0;
};

// Never throws for a failed query: it returns what was found up to then. If the order can't be
// read, the room stays unknown and the style empty. If the room queries fail, the style and the
// expected guests are kept.
OrderRoom LookUpRoom(TMainDatabase& module, int orderNumber)
{
    OrderRoom found;
    vdb::Database& db = module.db();
    QString shortName;
    // The default style stands in when the order holds none, and it is then also the style the
    // capacity is looked up for.
    int style = module.CodeLists().clSeatingStyles.GetDefaultCode();
    try {
        vdb::Query order(db);
        order.SetSql(QStringLiteral("SELECT \"Room Short Name\", \"Seating Style\", \"Expected Guest Total\" "
                                    "FROM OrderHeaders WHERE \"Order Number\" = :Order"));
        order.SetParam(QStringLiteral("Order"), orderNumber);
        order.Open();
        if (order.Eof())
            return found;
        shortName = order.Value(QStringLiteral("Room Short Name")).AsString();
        if (!order.Value(QStringLiteral("Seating Style")).IsNull())
            style = int(order.Value(QStringLiteral("Seating Style")).AsInteger());
        found.expected = int(order.Value(QStringLiteral("Expected Guest Total")).AsInteger());
    } catch (const std::exception&) {
        return found;
    }
    found.style = module.CodeLists().clSeatingStyles.GetDescription(style);
    // Name and capacity share one try block, so an error while reading the name also leaves the
    // capacity at 0. A room that merely has no row doesn't stop the capacity query.
    try {
        vdb::Query room(db);
        room.SetSql(QStringLiteral("SELECT \"Name\" FROM RoomList WHERE \"Room Short Name\" = :Room"));
        room.SetParam(QStringLiteral("Room"), shortName);
        room.Open();
        if (!room.Eof())
            found.room = room.Value(QStringLiteral("Name")).AsString();
        vdb::Query capacity(db);
        capacity.SetSql(QStringLiteral("SELECT \"Seating Capacity\" FROM RoomSeatingCapacities WHERE "
                                       "\"Room Short Name\" = :Room AND \"Seating Style\" = :Style"));
        capacity.SetParam(QStringLiteral("Room"), shortName);
        capacity.SetParam(QStringLiteral("Style"), style);
        capacity.Open();
        if (!capacity.Eof())
            found.capacity = int(capacity.Value(QStringLiteral("Seating Capacity")).AsInteger());
    } catch (const std::exception&) {
    }
    return found;
}

} // namespace

TGuestListForm::TGuestListForm(QWidget* parent)
    : TRecordEditor({.RightsArea = QString::fromLatin1(vclients::GuestListsRight),
                     .Records = QStringLiteral("guest lists"),
                     .Record = QStringLiteral("guest list")},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("GuestListForm"));
    setWindowTitle(QStringLiteral("New Guest List"));

    // The form works on tables of its own rather than on the module's, so the ranges, filter and
    // indexes set here belong to this window. Each one monitors its central counterpart.
    List = new moxTable(module.db(), module.GuestLists.TableName(), this);
    List->setObjectName(QStringLiteral("List"));
    List->SetMonitor(&module.GuestLists);
    SetRecord(*List);
    ListTables = new moxTable(module.db(), module.Tables.TableName(), this);
    ListTables->setObjectName(QStringLiteral("ListTables"));
    ListTables->SetMonitor(&module.Tables);
    Guests = new moxTable(module.db(), module.Guests.TableName(), this);
    Guests->setObjectName(QStringLiteral("Guests"));
    Guests->SetMonitor(&module.Guests);
    Guests->SetIndexName(QStringLiteral("by Host Name"));
    // Keeps guests whose status is 0 or was never set; 0 is the number of the attending hosts'
    // grid as well.
    Guests->SetFilter(QStringLiteral("[Status] = 0 or [Status] is null"));
    Guests->SetFiltered(true);
    Orders = new moxTable(module.db(), module.Orders.TableName(), this);
    Orders->setObjectName(QStringLiteral("Orders"));
    Orders->SetMonitor(&module.Orders);
    for (int status = 0; status < 4; ++status) {
        // One table object for each status, all on the same host table, because the four grids
        // need their own range and current row at the same time.
        Hosts[std::size_t(status)] = new moxTable(module.db(), module.Hosts.TableName(), this);
        Hosts[std::size_t(status)]->setObjectName(QStringLiteral("Hosts%1").arg(status));
        Hosts[std::size_t(status)]->SetMonitor(&module.Hosts);
        // RestrictTables ranges all four on list number and status, so either index has to lead
        // with those two fields. The wait list alone is ordered by priority.
        Hosts[std::size_t(status)]->SetIndexName(status == 1 ? QStringLiteral("by Wait List Priority")
                                                             : QStringLiteral("by Status & Host"));
    }

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSave, T::tbbCancel, T::tbbInsert,
                              T::tbbVoid, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(List);
    Tabs = new QTabWidget(this);

    // Summary.
    auto* summary = new QWidget(Tabs);
    auto* summaryLayout = new QGridLayout(summary);
    auto* order = new QFormLayout;
    cbOrderNumber = new moxLookUpCombo(summary);
    cbOrderNumber->setObjectName(QStringLiteral("cbOrderNumber"));
    cbOrderNumber->SetListSource(Orders);
    cbOrderNumber->SetKeyField(QStringLiteral("Order Number"));
    cbOrderNumber->SetListField(QStringLiteral("Order Number;Function Date;Function Name;Customer Company Name"));
    cbOrderNumber->SetTypedKeys(true);
    cbOrderNumber->setMaxVisibleItems(15);
    cbOrderNumber->SetDropDownWidth(550);
    cbOrderNumber->SetMsgTable(&lists.clErrorsAndWarnings);
    cbOrderNumber->SetMsgError(OrderTakenMessage);
    cbOrderNumber->setMaximumWidth(160);
    connect(cbOrderNumber, &moxLookUpCombo::CloseUp, this, [this] {
        // Closing the drop-down without a choice leaves no key, and then nothing is chosen.
        const vbase::Variant key = cbOrderNumber->KeyValue();
        if (!key.IsNullOrEmpty())
            OrderChosen(int(key.AsInteger()));
    });
    connect(cbOrderNumber, &moxLookUpCombo::KeyTyped, this,
            [this](const QString& typed) { OrderChosen(typed.toInt()); });
    order->addRow(QStringLiteral("&Order Number"), cbOrderNumber);
    const auto label = [summary](const char* name) {
        auto* shown = new QLabel(summary);
        shown->setObjectName(QString::fromLatin1(name));
        return shown;
    };
    lblFunctionName = label("lblFunctionName");
    order->addRow(QStringLiteral("Function Name"), lblFunctionName);
    lblDate = label("lblDate");
    lblLongDate = label("lblLongDate");
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(lblDate);
    dateRow->addWidget(lblLongDate, 1);
    order->addRow(QStringLiteral("Date"), dateRow);
    lblRoom = label("lblRoom");
    order->addRow(QStringLiteral("Room"), lblRoom);
    lblSeatingStyle = label("lblSeatingStyle");
    order->addRow(QStringLiteral("Seating Style"), lblSeatingStyle);
    lblCapacity = label("lblCapacity");
    order->addRow(QStringLiteral("Capacity"), lblCapacity);
    edtCutOffDays = new moxNumericEdit(summary);
    edtCutOffDays->setObjectName(QStringLiteral("edtCutOffDays"));
    edtCutOffDays->SetNumericType(moxNumericTypes::ntInteger);
    edtCutOffDays->SetRangeLo(vbase::Currency());
    edtCutOffDays->SetRangeHi(vbase::Currency::FromInt(999));
    edtCutOffDays->SetShowButton(false);
    edtCutOffDays->setMaximumWidth(80);
    connect(edtCutOffDays, &QLineEdit::editingFinished, this, [this] { CutOffDaysEntered(); });
    order->addRow(QStringLiteral("C&ut Off Days"), edtCutOffDays);
    lblCutOffDate = label("lblCutOffDate");
    order->addRow(QStringLiteral("Cut Off Date"), lblCutOffDate);
    summaryLayout->addLayout(order, 0, 0);

    auto* seatingBox = new QGroupBox(QStringLiteral("Seating"), summary);
    auto* seatingForm = new QFormLayout(seatingBox);
    edtTables = Figure(seatingBox, "edtTables");
    seatingForm->addRow(QStringLiteral("Tables"), edtTables);
    edtSeats = Figure(seatingBox, "edtSeats");
    seatingForm->addRow(QStringLiteral("Seats"), edtSeats);
    edtAssigned = Figure(seatingBox, "edtAssigned");
    seatingForm->addRow(QStringLiteral("Assigned"), edtAssigned);
    edtUnassigned = Figure(seatingBox, "edtUnassigned");
    seatingForm->addRow(QStringLiteral("Unassigned"), edtUnassigned);
    auto* guestsBox = new QGroupBox(QStringLiteral("Guests"), summary);
    auto* guestsForm = new QFormLayout(guestsBox);
    edtMaximum = Figure(guestsBox, "edtMaximum");
    edtMaximum->SetMsgTable(&lists.clErrorsAndWarnings);
    edtMaximum->SetMsgWarn(MaximumMessage);
    guestsForm->addRow(QStringLiteral("Maximum"), edtMaximum);
    edtAttending = Figure(guestsBox, "edtAttending");
    guestsForm->addRow(QStringLiteral("Attending"), edtAttending);
    edtWaitListed = Figure(guestsBox, "edtWaitListed");
    guestsForm->addRow(QStringLiteral(" Wait Listed"), edtWaitListed);
    edtCancelled = Figure(guestsBox, "edtCancelled");
    guestsForm->addRow(QStringLiteral("Cancelled"), edtCancelled);
    edtNoShow = Figure(guestsBox, "edtNoShow");
    guestsForm->addRow(QStringLiteral("No Show"), edtNoShow);
    edtOnOrder = Figure(guestsBox, "edtOnOrder");
    guestsForm->addRow(QStringLiteral("On Order"), edtOnOrder);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(seatingBox);
    boxes->addWidget(guestsBox);
    boxes->addStretch(1);
    summaryLayout->addLayout(boxes, 0, 1, 2, 1);

    grdTables = Grid(summary, QStringLiteral("grdTables"), 4, ListTables);
    AddGridColumn<moxNumericCell>(*grdTables, 0, 60, QStringLiteral("Table Number"), ListTables)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    AddGridColumn<moxEditCell>(*grdTables, 1, 160, QStringLiteral("Description"), ListTables);
    mgcTotalSeats = AddGridColumn<moxNumericCell>(*grdTables, 2, 80, QStringLiteral("Total Seats"), ListTables);
    AddGridColumn<moxNumericCell>(*grdTables, 3, 80, QStringLiteral("Assigned Seats"), ListTables)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    // Keeps the seat count from before the typing, because TableCellEdited compares with it and
    // falls back on it when no number was typed.
    grdTables->OnBeginEdit = [this](vui::TableGrid&, int, int col, bool&) {
        if (col == 2)
            m_enteredSeats = int(ListTables->FieldByName(QStringLiteral("Total Seats")).AsInteger());
    };
    grdTables->OnDoneEdit = [this](vui::TableGrid&, int row, int col) { TableCellEdited(row, col); };
    auto* tablesBox = new QVBoxLayout;
    tablesBox->addWidget(grdTables, 1);
    btnQuickList = new QPushButton(QStringLiteral("&Quick List"), summary);
    btnQuickList->setObjectName(QStringLiteral("btnQuickList"));
    connect(btnQuickList, &QPushButton::clicked, this, [this] { QuickList(); });
    tablesBox->addWidget(btnQuickList, 0, Qt::AlignLeft);
    summaryLayout->addLayout(tablesBox, 1, 0);
    summaryLayout->setRowStretch(1, 1);
    Tabs->addTab(summary, QStringLiteral("&Summary"));

    // Hosts (Parties).
    auto* hostsPage = new QWidget(Tabs);
    auto* hostsLayout = new QGridLayout(hostsPage);
    // The status serves as array index, as part of the grid's name and as its place: status 2 goes
    // to row 1, column 0. Party sizes can be typed for 0 and 1 only, and only status 0 has the
    // confirmation column.
    for (int status = 0; status < 4; ++status) {
        moxTable* hosts = Hosts[std::size_t(status)];
        moxBaseGrid* grid = Grid(hostsPage, QStringLiteral("grdHosts%1").arg(status), status == 0 ? 3 : 2, hosts);
        grdHosts[std::size_t(status)] = grid;
        AddGridColumn<moxEditCell>(*grid, 0, 220, QStringLiteral("Host Name"), hosts)
            ->SetAccess(vui::CellAccess::otxReadOnly);
        auto* size = AddGridColumn<moxNumericCell>(*grid, 1, 70, QStringLiteral("Party Size"), hosts);
        if (status > 1)
            size->SetAccess(vui::CellAccess::otxReadOnly);
        if (status == 0)
            AddGridColumn<moxCheckBoxCell>(*grid, 2, 90, QStringLiteral("Confirmation Sent"), hosts);
        grid->OnDoneEdit = [this, status](vui::TableGrid&, int row, int col) { HostCellEdited(status, row, col); };
        // Mouse and drop events of a scrolling grid arrive at its viewport, so drops are accepted
        // and the filter is installed there and not on the grid.
        grid->viewport()->setAcceptDrops(true);
        grid->viewport()->installEventFilter(this);
        new vui::DragStarter(*grid->viewport(), [this, status](const QPoint& press) { StartHostDrag(status, press); });
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromLatin1(HostGridCaptions[status]).trimmed(), hostsPage));
        box->addWidget(grid, 1);
        hostsLayout->addLayout(box, status / 2, status % 2);
    }
    Tabs->addTab(hostsPage, QStringLiteral("&Hosts (Parties)"));

    // Guests.
    auto* guestsPage = new QWidget(Tabs);
    auto* guestsLayout = new QVBoxLayout(guestsPage);
    grdGuests = Grid(guestsPage, QStringLiteral("grdGuests"), 5, Guests);
    AddGridColumn<moxEditCell>(*grdGuests, 0, 220, QStringLiteral("Guest Name"), Guests);
    mgcTable = AddGridColumn<moxNumericCell>(*grdGuests, 1, 60, QStringLiteral("Table Number"), Guests);
    mgcSeat = AddGridColumn<moxNumericCell>(*grdGuests, 2, 60, QStringLiteral("Seat Number"), Guests);
    for (moxNumericCell* cell : {mgcTable, mgcSeat}) {
        // A 0 stands for no table or no seat and is shown as blank; GuestCellEdited reads an
        // emptied cell back as 0.
        cell->SetBlankIfZero(true);
        cell->SetMsgTable(&lists.clErrorsAndWarnings);
    }
    mgcTable->SetColumnHeading(QStringLiteral("Table"));
    mgcSeat->SetColumnHeading(QStringLiteral("Seat"));
    AddGridColumn<moxEditCell>(*grdGuests, 3, 200, QStringLiteral("Host Name"), Guests)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    AddGridColumn<moxEditCell>(*grdGuests, 4, 200, QStringLiteral("Note"), Guests);
    grdGuests->OnDoneEdit = [this](vui::TableGrid&, int row, int col) { GuestCellEdited(row, col); };
    grdGuests->viewport()->setAcceptDrops(true);
    // Without tracking, Qt sends mouse moves only while a button is held. GuestGridEvent relies on
    // plain moves to bring up the table picker.
    grdGuests->viewport()->setMouseTracking(true);
    grdGuests->viewport()->installEventFilter(this);
    new vui::DragStarter(*grdGuests->viewport(), [this](const QPoint& press) { StartGuestDrag(press); });
    guestsLayout->addWidget(grdGuests, 1);
    GuestOrganizer = MakeListOrganizer(this, *Guests, *grdGuests);
    guestsLayout->addWidget(GuestOrganizer.Panel);
    Tabs->addTab(guestsPage, QStringLiteral("&Guests"));

    // Notes.
    auto* notesPage = new QWidget(Tabs);
    auto* notesLayout = new QVBoxLayout(notesPage);
    edtNotes = new moxFormattedText(notesPage);
    edtNotes->SetDataTable(List);
    edtNotes->SetDataField(QStringLiteral("Notes"));
    edtNotes->setObjectName(QStringLiteral("edtNotes"));
    notesLayout->addWidget(new QLabel(QStringLiteral("General Notes"), notesPage));
    notesLayout->addWidget(edtNotes, 1);
    Tabs->addTab(notesPage, QStringLiteral("&Notes"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Tabs, 1);
    resize(900, 600);

    FormSettings = new moxFormSettings(this);
    // The settings are addressed by object name and property, so the names given to the grids and
    // to Guests above must match these strings. A renamed grid would no longer find its stored
    // column layout.
    FormSettings->SetFormSaveOpt({});
    QStringList kept{QStringLiteral("grdTables.ColumnFormatInfo"), QStringLiteral("grdGuests.ColumnFormatInfo"),
                     QStringLiteral("Guests.IndexName")};
    for (const moxBaseGrid* grid : grdHosts)
        kept << grid->objectName() + QStringLiteral(".ColumnFormatInfo");
    FormSettings->SetSettings(kept);
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnPrint = [this](moxToolBar&) {
        // The interface adds the list's guests and hosts under its tables; a failure leaves the
        // list as it is and says why.
        try {
            velRSIOGuestLists report(this, false);
            report.TransactionNumber = m_seating ? m_seating->List() : 0;
            report.RunReport(*this);
        } catch (const std::exception& error) {
            vui::ShowError(error);
        }
    };
    connect(Tabs, &QTabWidget::currentChanged, this, [this] { HideTablePicker(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal is application-wide. Focus going nowhere or to another window, such as the
        // picker, leaves m_activeGrid as it was.
        if (!now || !isAncestorOf(now))
            return;
        // While a cell is edited the focus may sit in a child of the grid, so descendants count as
        // the grid itself.
        if (now == grdTables || grdTables->isAncestorOf(now))
            GridFocused(TableGridIndex);
        else if (now == grdGuests || grdGuests->isAncestorOf(now))
            GridFocused(GuestsGridIndex);
        else {
            // Stays -2 when the focus is on a control outside the grids; that matches no grid, so
            // Insert and Void are switched off and the picker is hidden.
            int focused = -2;
            for (int status = 0; status < 4; ++status)
                if (now == grdHosts[std::size_t(status)] || grdHosts[std::size_t(status)]->isAncestorOf(now))
                    focused = status;
            GridFocused(focused);
        }
    });
    OnShow = [this] { FormShow(); };

    LoadControls();
    GuestOrganizer.Loaded();
    OpenFormTables(*this);
    // The guests are the list's own: the list's number leads their orders and is nothing to search.
    const auto searchPastTheList = [this] {
        if (!Guests->Active())
            return;
        // The prefix flag is set before the search is reset, so that the new search starts under
        // the chosen order's rule. An index without fields compares as an empty name and gets no
        // prefix.
        GuestOrganizer.SearchFor->SetFirstFieldIsPrefix(Guests->CurrentIndex().fields.value(0) ==
                                                        vfields::OwnerTransactionNumber);
        GuestOrganizer.SearchFor->ResetSearch();
        GuestOrganizer.SearchFor->ShowCurrentValue();
    };
    connect(GuestOrganizer.OrderList, &QComboBox::activated, this, searchPastTheList);
    // Run once by hand, since activated fires only when the user picks an order.
    searchPastTheList();
}

// Destroying the unique_ptr m_seating needs the complete GuestSeating type, so the destructor is
// defined where that type is known.
TGuestListForm::~TGuestListForm() = default;

// The first show checks the view right, settles which list is meant and ties the window to it;
// later shows only reload. The steps build on one another: the record must be located before
// UseList, and UseList must have run before ShowList can fill anything from the list.
void TGuestListForm::FormShow()
{
    RefreshFormTables(*this);
    const bool first = !Shown();
    if (!first) {
        ShowList();
        return;
    }
    if (!UserHasRight(QString::fromLatin1(vclients::GuestListsRight), 1)) {
        RefuseOpening(QStringLiteral("You may not view guest lists: that needs \"Guest Lists\" level 1."));
        return;
    }
    // A positive launch id is a list number, 0 asks for a new list, and a negative one is an order
    // number. With -57, a list is started for order 57 and its number is used from here on; if
    // that throws, list becomes 0 and the window opens without a list.
    int list = LaunchId();
    if (list < 0) {
        try {
            list = GuestSeating::StartList(RequireMainDatabase(), -list);
        } catch (const std::exception& error) {
            vui::ShowError(error);
            list = 0;
        }
    }
    // A failed start ends the opening only for a window launched on an existing list. A new list,
    // or one launched by order, carries on below.
    if (!StartAtFirstShow(Placement::Fitted) && LaunchId() > 0)
        return;
    if (list > 0) {
        // A record still being inserted has to be given up before the table can move to the list
        // that already exists.
        if (List->State() == vdb::DataSetState::Insert)
            List->Cancel();
        if (!LocateRecord(list))
            return;
        UseList(list);
    } else if (LaunchId() < 0) {
        // No list came of the order, so its number is at least shown. ShowOrder leaves the combo's
        // key alone while there is no list, and marks it as an error.
        cbOrderNumber->SetKeyValue(-LaunchId());
    }
    if (!MayChange())
        ShowReadOnly(*this, *ToolBar);
    ShowList();
    Tabs->setCurrentIndex(0);
    cbOrderNumber->setFocus();
}

// The seating comes first, because RestrictTables takes the list number from it.
void TGuestListForm::UseList(int list)
{
    m_seating = std::make_unique<GuestSeating>(RequireMainDatabase(), list);
    SetResult(list);
    RestrictTables();
}

bool TGuestListForm::IsNewRecord() const
{
    return !m_seating;
}

void TGuestListForm::RestrictTables()
{
    // Lists in use have numbers above 0, so -1 gives ranges without rows instead of rows of other
    // lists.
    const int list = m_seating ? m_seating->List() : -1;
    ListTables->SetRange({list}, {list});
    Guests->SetRange({list}, {list});
    for (int status = 0; status < 4; ++status)
        Hosts[std::size_t(status)]->SetRange({list, status}, {list, status});
}

// Brings the whole window back in line with the stored data. Run calls it after failures too, so
// typed values that were not accepted don't remain on display.
void TGuestListForm::ShowList()
{
    if (!List->Active())
        return;
    // Only a record at rest is reread, so an edit in progress isn't lost. The Locate afterwards
    // makes sure the form is still on its own list.
    if (m_seating && List->State() == vdb::DataSetState::Browse) {
        List->Refresh();
        List->Locate(TransactionNumber, m_seating->List());
    }
    for (moxTable* table : {ListTables, Guests})
        table->Refresh();
    for (moxTable* hosts : Hosts)
        hosts->Refresh();
    for (moxBaseGrid* grid : {grdTables, grdGuests}) {
        // The row count is matched to the refreshed table before the repaint, since rows may have
        // been added or removed.
        grid->SyncRowCount();
        grid->InvalidateTable();
    }
    for (moxBaseGrid* grid : grdHosts) {
        grid->SyncRowCount();
        grid->InvalidateTable();
    }
    // ShowOrder must run before ShowFigures: it fills the On Order box, which ShowFigures compares
    // with the maximum.
    ShowOrder();
    ShowFigures();
    UpdateButtons();
    RefreshCaption();
    if (TTablePicker* picker = ExistingTablePicker(); picker && picker->isVisible())
        picker->RefreshTables();
}

// Takes everything from the list's record when there is one. Without a list it shows the not-named
// text, empty labels, zero figures and the cut-off days set for the program.
void TGuestListForm::ShowOrder()
{
    const bool chosen = m_seating != nullptr;
    const int orderNumber = chosen ? int(List->FieldByName(QStringLiteral("Order Number")).AsInteger()) : 0;
    // Without a list the key stays untouched, so an order number that was just typed or launched
    // remains visible.
    if (chosen)
        cbOrderNumber->SetKeyValue(orderNumber > 0 ? vbase::Variant(orderNumber) : vbase::Variant());
    // The order counts as an error until the list holds an order number above 0.
    cbOrderNumber->SetMsgState(chosen && orderNumber > 0 ? S::msNormal : S::msError);
    // A date of 0 means none, and both date labels are then left empty.
    const vbase::TDateTime date = chosen ? List->FieldByName(QStringLiteral("Function Date")).AsFloat() : 0;
    const QString name = chosen ? List->FieldByName(QStringLiteral("Function Name")).AsString() : QString();
    lblFunctionName->setText(!chosen          ? QString::fromLatin1(GuestSeating::NotNamed)
                             : name.isEmpty() ? QStringLiteral("<<function has no name>>")
                                              : name);
    lblDate->setText(date > 0 ? moxDateLabel::FormatDate(dlFormats::dlShort, date) : QString());
    lblLongDate->setText(date > 0 ? moxDateLabel::FormatDate(dlFormats::dlLong, date) : QString());
    const OrderRoom room = chosen ? LookUpRoom(RequireMainDatabase(), orderNumber)
                                  : OrderRoom{.room = {}, .style = {}, .capacity = 0, .expected = 0};
    lblRoom->setText(room.room);
    lblSeatingStyle->setText(room.style);
    lblCapacity->setText(QString::number(room.capacity));
    edtOnOrder->SetAsInteger(room.expected);
    edtCutOffDays->SetAsInteger(chosen ? int(List->FieldByName(QStringLiteral("Cancellation Cut Off Days")).AsInteger())
                                       : VelmoraGlobals::Instance().GuestListCutOff);
    const vdb::Field& cutOff = List->FieldByName(QStringLiteral("Cancellation Cut Off Date"));
    lblCutOffDate->setText(chosen && !cutOff.IsNull() ? moxDateLabel::FormatDate(dlFormats::dlShort, cutOff.AsFloat())
                                                      : QString());
}

void TGuestListForm::ShowFigures()
{
    const auto count = [this](const char* field) {
        return m_seating ? int(List->FieldByName(QString::fromLatin1(field)).AsInteger()) : 0;
    };
    edtTables->SetAsInteger(count("Total Tables"));
    edtSeats->SetAsInteger(count("Total Seats"));
    edtAssigned->SetAsInteger(count("Total Seats Assigned"));
    // Derived here and not stored: 80 seats with 62 assigned show 18 unassigned.
    edtUnassigned->SetAsInteger(count("Total Seats") - count("Total Seats Assigned"));
    edtMaximum->SetAsInteger(count("Guests Maximum"));
    edtAttending->SetAsInteger(count("Guests Total"));
    edtWaitListed->SetAsInteger(count("Guests Wait Listed"));
    edtCancelled->SetAsInteger(count("Guests Cancelled"));
    edtNoShow->SetAsInteger(count("Guests No Shows"));
    // Warns only when the maximum is below the order's expected guests: 100 against 120 warns, 120
    // against 120 doesn't.
    edtMaximum->SetMsgState(count("Guests Maximum") < edtOnOrder->GetAsInteger() ? S::msWarn : S::msNormal);
}

// The gateway for changes made by the seating. It returns true only if the change ran without
// throwing; with no list it says so and returns false. Exceptions end here in a message box. The
// change runs before Run returns, so callers may capture their locals by reference.
bool TGuestListForm::Run(const std::function<void(GuestSeating& seating)>& change)
{
    if (!m_seating) {
        vui::ShowMessage(QStringLiteral("Choose the list's order first."));
        return false;
    }
    bool done = false;
    try {
        // Pending edits are posted first, so the change starts from the stored record. Standing
        // errors are thrown into the same catch, which shows them and skips the change.
        if (List->Editing()) {
            if (HasErrors())
                throw velmoraException(QStringLiteral("The list has errors: mend them first."));
            List->Post();
        }
        change(*m_seating);
        done = true;
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ShowList();
    return done;
}

// Handles both the first order of a new window, which starts a list, and a change of order on an
// existing one. Either way the last test compares the stored order with the wanted one, so a
// failure by exception is marked as well.
void TGuestListForm::OrderChosen(int order)
{
    if (!Shown() || !MayChange())
        return;
    // Choosing the order the list already has does nothing. An order of 0 isn't caught here, so it
    // goes on to be judged below.
    if (m_seating && List->FieldByName(QStringLiteral("Order Number")).AsInteger() == order && order > 0)
        return;
    // Puts the refused number back with an error mark. It has to run after ShowList, which would
    // replace the number with the stored one and clear the mark.
    const auto refused = [this, order] {
        cbOrderNumber->SetKeyValue(order > 0 ? vbase::Variant(order) : vbase::Variant());
        cbOrderNumber->SetMsgState(S::msError);
        lblFunctionName->setText(QString::fromLatin1(GuestSeating::NotNamed));
    };
    try {
        if (!m_seating) {
            const int list = order > 0 ? GuestSeating::StartList(RequireMainDatabase(), order) : 0;
            if (list > 0) {
                if (List->State() == vdb::DataSetState::Insert)
                    List->Cancel();
                // StartList works through the module and not through this table, so the table is
                // reread before the new list is located.
                List->Refresh();
                LocateRecord(list);
                UseList(list);
            }
        } else if (!m_seating->ChooseOrder(order)) {
            ShowList();
            refused();
            return;
        }
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ShowList();
    if (!m_seating || List->FieldByName(QStringLiteral("Order Number")).AsInteger() != order)
        refused();
}

void TGuestListForm::QuickList()
{
    if (!m_seating || HasErrors() || !MayChange())
        return;
    // Posted first, so the modal window opens on stored data; the reload afterwards picks up
    // whatever it changed.
    if (List->Editing())
        List->Post();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = m_seating->List();
    ShowModalForm(FormClassOf<TGuestQuickTableListForm>(), options);
    ShowList();
}

void TGuestListForm::CutOffDaysEntered()
{
    // Qt raises editingFinished on Enter and also when the focus leaves. The modified flag keeps a
    // mere visit to the field from writing anything.
    if (!Shown() || !MayChange() || !m_seating || !edtCutOffDays->isModified())
        return;
    // Cleared before Run, because an error box taking the focus can raise editingFinished a second
    // time.
    edtCutOffDays->setModified(false);
    const int days = edtCutOffDays->GetAsInteger();
    Run([days](GuestSeating& seating) { seating.SetCutOffDays(days); });
}

// Returns 0 when the table is empty or the active row is a heading, and callers take 0 as nothing
// selected. As a side effect it moves the table to the active row, which lets Void read further
// fields of the same record straight afterwards.
int TGuestListForm::CurrentNumber(moxBaseGrid& grid, moxTable& table, const char* field)
{
    if (table.IsEmpty() || grid.ActiveRow() < grid.LockedRows())
        return 0;
    table.SetRecNo(grid.ActiveRecNo());
    return int(table.FieldByName(QString::fromLatin1(field)).AsInteger());
}

void TGuestListForm::InsertNew()
{
    if (HasErrors())
        return;
    if (m_activeGrid == TableGridIndex) {
        int table = 0;
        // Run has already refreshed the tables when it returns, so the new table can be located at
        // once. After a failed Run the active row stays where it was.
        if (Run([&table](GuestSeating& seating) { table = seating.AddTable(); }) &&
            ListTables->Locate(QStringLiteral("Table Number"), table))
            grdTables->SetActiveRow(grdTables->RowOfRecNo(ListTables->RecNo()));
    } else if (m_activeGrid >= 0 && m_activeGrid < 2 && m_seating) {
        // A new host of that status in the host editor.
        TFormLaunchOptions options;
        options.Caller = this;
        // The list number goes in negated, and Data points at the member that holds the new host's
        // status, 0 for attending or 1 for wait listed. The pointer stays valid because the call
        // is modal.
        options.Id = -m_seating->List();
        options.Data = &m_activeGrid;
        const int saved = ShowRegisteredModalForm(QStringLiteral("TGuestListHostForm"), options);
        ShowList();
        moxTable& hosts = *Hosts[std::size_t(m_activeGrid)];
        // The saved host is looked up only among those of the grid's status; if it isn't there,
        // the active row doesn't move.
        if (saved > 0 && hosts.Locate(TransactionNumber, saved))
            grdHosts[std::size_t(m_activeGrid)]->SetActiveRow(
                grdHosts[std::size_t(m_activeGrid)]->RowOfRecNo(hosts.RecNo()));
    }
}

// Acts on the grid that last had the focus. Cancelled hosts and no-shows, grids 2 and 3, have no
// branch, and UpdateButtons doesn't enable Void for them.
void TGuestListForm::Void()
{
    if (m_activeGrid == TableGridIndex) {
        const int table = CurrentNumber(*grdTables, *ListTables, "Table Number");
        if (table <= 0)
            return;
        // Relies on CurrentNumber having just placed ListTables on the table in question.
        const bool seated = ListTables->FieldByName(QStringLiteral("Assigned Seats")).AsInteger() > 0;
        const QString question =
            seated
                ? QStringLiteral("Table %1 has been assigned guests. Are you sure that you wish to remove the table?")
                      .arg(table)
                : QStringLiteral("Remove table %1?").arg(table);
        if (!vui::Confirm(question))
            return;
        ShowStatusMessage(QStringLiteral("Removing table . . ."));
        Run([table](GuestSeating& seating) { seating.RemoveTable(table); });
        ShowStatusMessage(QString());
    } else if (m_activeGrid == GuestsGridIndex) {
        const int guest = CurrentNumber(*grdGuests, *Guests, "Transaction Number");
        if (guest <= 0)
            return;
        const QString name = Guests->FieldByName(QStringLiteral("Guest Name")).AsString();
        if (!vui::Confirm(QStringLiteral("Delete the guest %1?").arg(name)))
            return;
        Run([guest](GuestSeating& seating) { seating.DeleteGuest(guest); });
    } else if (m_activeGrid == int(HostStatus::Attending)) {
        const int host = CurrentNumber(*grdHosts[0], *Hosts[0], "Transaction Number");
        // The host is voided as of today's date.
        if (host > 0)
            Run([host](GuestSeating& seating) { seating.VoidHost(host, vbase::Clock::Today()); });
    } else if (m_activeGrid == int(HostStatus::WaitListed)) {
        const int host = CurrentNumber(*grdHosts[1], *Hosts[1], "Transaction Number");
        if (host > 0 && vui::Confirm(QStringLiteral("Remove this host from the Wait List?")))
            Run([host](GuestSeating& seating) { seating.RemoveWaitListed(host); });
    }
}

// The host isn't named by the drag: it is the active row of the grid it came from, which
// StartHostDrag set when the drag began.
void TGuestListForm::MoveHost(HostStatus from, HostStatus to)
{
    if (from == to)
        return;
    moxBaseGrid& grid = *grdHosts[std::size_t(from)];
    const int host = CurrentNumber(grid, *Hosts[std::size_t(from)], "Transaction Number");
    if (host > 0)
        Run([host, to](GuestSeating& seating) { seating.ChangeHostStatus(host, to); });
}

void TGuestListForm::TableCellEdited(int row, int col)
{
    if (!MayChange() || row < grdTables->LockedRows() || ListTables->IsEmpty())
        return;
    vui::TableCell* cell = grdTables->ColDefaultCell(col);
    // Taken before anything else, since SetRecNo and Cancel below act on the table this cell is
    // bound to and the typing could be lost.
    const std::optional<int> typedSeats = cell == mgcTotalSeats ? mgcTotalSeats->TypedInteger() : std::nullopt;
    ListTables->SetRecNo(grdTables->RecNoOfRow(row));
    const int table = int(ListTables->FieldByName(QStringLiteral("Table Number")).AsInteger());
    if (col == 2) {
        // With 8 seats before, typing 10 resizes the table to 10. An entry that yields no number
        // falls back on 8, and equal numbers change nothing.
        const int seats = typedSeats.value_or(m_enteredSeats);
        // The seating writes the table's row itself, so the grid's own edit is dropped first, even
        // when the count is unchanged.
        if (ListTables->Editing() || ListTables->HoldsRecord())
            ListTables->Cancel();
        if (seats != m_enteredSeats)
            Run([table, seats](GuestSeating& seating) { seating.ResizeTable(table, seats); });
        return;
    }
    // The description is the table's own text.
    PostGuestListCell(*grdTables, *ListTables, col, QStringLiteral("table"));
}

void TGuestListForm::GuestCellEdited(int row, int col)
{
    if (!MayChange() || row < grdGuests->LockedRows() || Guests->IsEmpty())
        return;
    vui::TableCell* cell = grdGuests->ColDefaultCell(col);
    // The typed number is read before the table moves. An emptied cell counts as 0, which means no
    // table or no seat.
    const int value = cell == mgcTable  ? mgcTable->TypedInteger().value_or(0)
                      : cell == mgcSeat ? mgcSeat->TypedInteger().value_or(0)
                                        : 0;
    Guests->SetRecNo(grdGuests->RecNoOfRow(row));
    const int guest = int(Guests->FieldByName(TransactionNumber).AsInteger());
    if (cell == mgcTable || cell == mgcSeat) {
        // The seating writes the guest: the typing's hold on its row goes first.
        if (Guests->Editing() || Guests->HoldsRecord())
            Guests->Cancel();
        const int table = int(Guests->FieldByName(QStringLiteral("Table Number")).AsInteger());
        const int seat = int(Guests->FieldByName(QStringLiteral("Seat Number")).AsInteger());
        SeatCheck check = SeatCheck::Free;
        // A new table number below 1 unseats the guest; any other is tried with SeatParty, whose
        // answer is kept in check. An unchanged number writes nothing.
        if (cell == mgcTable && value != table) {
            Run([&](GuestSeating& seating) {
                if (value < 1)
                    seating.Unseat(guest);
                else
                    check = seating.SeatParty(guest, value);
            });
        } else if (cell == mgcSeat && value != seat) {
            // A seat below 1 isn't passed to the seating: for a guest at a table it is marked as
            // refused, and for one without a table nothing happens.
            Run([&](GuestSeating& seating) {
                if (value < 1 && table > 0)
                    check = SeatCheck::NoTable;
                else if (value < 1)
                    return;
                else
                    check = seating.Seat(guest, table, value);
            });
        }
        static_cast<moxBaseTableCell*>(cell)->SetMsgState(vclients::SeatAllowed(check) ? S::msNormal : S::msError);
        // A refusal is no exception, so Run shows nothing for it; the reason goes to the status
        // line instead.
        if (!vclients::SeatAllowed(check))
            ShowStatusMessage(SeatRefusal(check));
        return;
    }
    PostGuestListCell(*grdGuests, *Guests, col, QStringLiteral("guest"));
}

void TGuestListForm::HostCellEdited(int status, int row, int col)
{
    moxBaseGrid& grid = *grdHosts[std::size_t(status)];
    moxTable& hosts = *Hosts[std::size_t(status)];
    if (!MayChange() || row < grid.LockedRows() || hosts.IsEmpty())
        return;
    vui::TableCell* cell = grid.ColDefaultCell(col);
    // Only the party size is a numeric cell. For the name and the check box the cast gives null,
    // and the 0 that results is never used.
    auto* number = dynamic_cast<moxNumericCell*>(cell);
    const int typed = number ? number->TypedInteger().value_or(0) : 0;
    hosts.SetRecNo(grid.RecNoOfRow(row));
    const int host = int(hosts.FieldByName(TransactionNumber).AsInteger());
    if (col == 1) {
        // The party size is the host editor's guest count: rows follow it.
        const int count = typed;
        // The guest count is changed through the seating, so the grid's hold on the row is
        // released first. An emptied cell is passed on as 0.
        if (hosts.Editing() || hosts.HoldsRecord())
            hosts.Cancel();
        Run([host, count](GuestSeating& seating) { seating.SetGuestCount(host, count); });
        return;
    }
    PostGuestListCell(grid, hosts, col, QStringLiteral("host"));
}

moxBaseGrid* TGuestListForm::ActiveGrid() const
{
    if (m_activeGrid == TableGridIndex)
        return grdTables;
    if (m_activeGrid == GuestsGridIndex)
        return grdGuests;
    // The range test guards the array: the -2 for no grid gives null.
    return m_activeGrid >= 0 && m_activeGrid < 4 ? grdHosts[std::size_t(m_activeGrid)] : nullptr;
}

void TGuestListForm::GridFocused(int grid)
{
    // Set before UpdateButtons, which reads it to decide on Insert and Void.
    m_activeGrid = grid;
    UpdateButtons();
    if (grid == GuestsGridIndex)
        ShowTablePicker();
    else
        HideTablePicker();
}

// Called on focus and again on each mouse move over the guests, so it must cost little and do no
// harm when repeated. It does nothing without a list, guests, an active window and the focus in
// the guest grid.
void TGuestListForm::ShowTablePicker()
{
    if (!m_seating || Guests->IsEmpty() || HasErrors() || !isActiveWindow() || !grdGuests->hasFocus())
        return;
    TTablePicker& picker = TablePicker();
    picker.OnGuestDropped = [this](int guest) { UnseatDroppedGuest(guest); };
    picker.ShowList(m_seating->List());
    // A picker already on screen isn't placed again, so it stays where the user has moved it.
    if (picker.isVisible())
        return;
    // Shown without activation, so the editor stays the active window. It is set against the
    // editor's right edge: a frame at x 100 that is 900 wide puts it at x 1000, with the same top.
    picker.ShowInactive();
    const QRect frame = frameGeometry();
    picker.move(frame.x() + frame.width(), frame.y());
}

void TGuestListForm::HideTablePicker()
{
    if (TTablePicker* picker = ExistingTablePicker())
        picker->hide();
}

// Seats the party of the guest in that row and returns true only if the seating allowed it. A drop
// beside the rows or on a heading is turned away by the row test.
bool TGuestListForm::DropTableOnGuest(int row, int table)
{
    if (!MayChange() || row < grdGuests->LockedRows() || Guests->IsEmpty() || table <= 0)
        return false;
    Guests->SetRecNo(grdGuests->RecNoOfRow(row));
    const int guest = int(Guests->FieldByName(TransactionNumber).AsInteger());
    // Starts as a refusal, so a change that never ran isn't taken for a success.
    SeatCheck check = SeatCheck::NoTable;
    const bool done = Run([&](GuestSeating& seating) { check = seating.SeatParty(guest, table); });
    // Run has refreshed the table, so the guest is found again by number and made the active row,
    // wherever the current order now puts it.
    if (Guests->Locate(TransactionNumber, guest))
        grdGuests->SetActiveRow(grdGuests->RowOfRecNo(Guests->RecNo()));
    if (TTablePicker* picker = ExistingTablePicker())
        picker->RefreshTables();
    return done && vclients::SeatAllowed(check);
}

void TGuestListForm::UnseatDroppedGuest(int guest)
{
    Run([guest](GuestSeating& seating) { seating.Unseat(guest); });
    if (TTablePicker* picker = ExistingTablePicker())
        picker->RefreshTables();
}

void TGuestListForm::StartGuestDrag(const QPoint& press)
{
    const vui::TableGrid::CellPosition cell = grdGuests->CellAtPoint(press);
    if (!MayChange() || cell.row < grdGuests->LockedRows() || Guests->IsEmpty())
        return;
    grdGuests->SetActiveRow(cell.row);
    Guests->SetRecNo(grdGuests->RecNoOfRow(cell.row));
    // A guest without a table can't be dragged, since dropping one on the picker serves to unseat.
    if (Guests->FieldByName(QStringLiteral("Table Number")).AsInteger() <= 0)
        return;
    auto* drag = new QDrag(grdGuests);
    auto* mime = new QMimeData;
    // The guest's number travels as decimal text. The QDrag owns the mime data, and Qt deletes the
    // QDrag when the drag is over.
    mime->setData(QString::fromLatin1(TTablePicker::GuestMimeType),
                  QByteArray::number(Guests->FieldByName(TransactionNumber).AsInteger()));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TGuestListForm::StartHostDrag(int status, const QPoint& press)
{
    moxBaseGrid& grid = *grdHosts[std::size_t(status)];
    const vui::TableGrid::CellPosition cell = grid.CellAtPoint(press);
    if (!MayChange() || cell.row < grid.LockedRows() || Hosts[std::size_t(status)]->IsEmpty())
        return;
    // The pressed row must become active here: the drag carries only the status, and MoveHost
    // later takes the host from this grid's active row.
    grid.SetActiveRow(cell.row);
    auto* drag = new QDrag(&grid);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(HostMimeType), QByteArray::number(status));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool TGuestListForm::HostGridEvent(int status, QEvent& event)
{
    // Each host grid takes the hosts of the other three.
    if (m_hostDrops.Follow(event, [this, status](const QDropEvent& drag) {
            const QByteArray from = drag.mimeData()->data(QString::fromLatin1(HostMimeType));
            // The empty test matters because empty data would convert to 0, which is the status of
            // the attending hosts. A grid refuses its own hosts, as their status wouldn't change.
            return MayChange() && !from.isEmpty() && from.toInt() != status;
        }))
        return true;
    if (event.type() != QEvent::Drop)
        return false;
    auto& drop = static_cast<QDropEvent&>(event);
    bool isStatus = false;
    const int from = drop.mimeData()->data(QString::fromLatin1(HostMimeType)).toInt(&isStatus);
    // TakeDrop stands first so that it is called for each drop, whatever the data. The number must
    // lie between 0 and 3 before it becomes a status and an array index.
    if (m_hostDrops.TakeDrop() && isStatus && from >= 0 && from < 4) {
        MoveHost(HostStatus(from), HostStatus(status));
        drop.acceptProposedAction();
    }
    // The drop counts as handled even when refused, which keeps the grid's own drop handling out
    // of it.
    return true;
}

bool TGuestListForm::eventFilter(QObject* watched, QEvent* event)
{
    // Events reach the filter while the grids are still being made.
    if (grdGuests && watched == grdGuests->viewport() && GuestGridEvent(*event))
        return true;
    // A viewport belongs to one grid at most; events that its handler doesn't consume go on to the
    // base class.
    for (int status = 0; status < 4; ++status) {
        moxBaseGrid* grid = grdHosts[std::size_t(status)];
        if (grid && watched == grid->viewport() && HostGridEvent(status, *event))
            return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}

bool TGuestListForm::GuestGridEvent(QEvent& event)
{
    // Only the picker's tables, over a guest the table has a seat for.
    if (m_tableDrops.Follow(event, [this](const QDropEvent& drag) {
            return MayChange() && drag.mimeData()->hasFormat(QString::fromLatin1(TTablePicker::TableMimeType));
        }))
        return true;
    switch (event.type()) {
    // Returns false so that the grid still gets the move for its own use.
    case QEvent::MouseMove: ShowTablePicker(); return false;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        bool isTable = false;
        const int table = drop.mimeData()->data(QString::fromLatin1(TTablePicker::TableMimeType)).toInt(&isTable);
        // The filter sits on the viewport, so the drop position is already in the coordinates
        // CellAtPoint is given elsewhere.
        const int row = grdGuests->CellAtPoint(drop.position().toPoint()).row;
        // The drop is accepted only if the party was really seated, so the drag's source can tell
        // a refusal from a success.
        if (m_tableDrops.TakeDrop() && isTable && DropTableOnGuest(row, table))
            drop.acceptProposedAction();
        return true;
    }
    default: return false;
    }
}

void TGuestListForm::changeEvent(QEvent* event)
{
    TRecordEditor::changeEvent(event);
    // Qt sends this event on gaining and on losing activation; only the loss matters here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        TTablePicker* picker = ExistingTablePicker();
        // The picker showing beside the editor takes no activation: only another window hides it.
        if (picker && QApplication::activeWindow() != picker)
            picker->hide();
    }
}

void TGuestListForm::UpdateButtons()
{
    // Only Insert and Void are worked out anew; the other buttons keep the state they have.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbInsert - T::tbbVoid;
    const bool rows = [this] {
        if (m_activeGrid == TableGridIndex)
            return !ListTables->IsEmpty();
        if (m_activeGrid == GuestsGridIndex)
            return !Guests->IsEmpty();
        return m_activeGrid >= 0 && m_activeGrid < 4 && !Hosts[std::size_t(m_activeGrid)]->IsEmpty();
    }();
    if (m_seating && !HasErrors() && MayChange()) {
        // Insert needs no rows, so a first table or host can be added. The guest grid is left out
        // because InsertNew has no branch for it: guests follow the host's party size.
        if (m_activeGrid == TableGridIndex || m_activeGrid == 0 || m_activeGrid == 1)
            enabled = enabled + T::tbbInsert;
        // Void needs a row to act on, and the guest grid offers it too.
        if (rows && (m_activeGrid == TableGridIndex || m_activeGrid == GuestsGridIndex || m_activeGrid == 0 ||
                     m_activeGrid == 1))
            enabled = enabled + T::tbbVoid;
    }
    ToolBar->SetEnabledButtons(enabled);
    btnQuickList->setEnabled(m_seating && !HasErrors() && MayChange());
}

void TGuestListForm::RecordSaved()
{
    if (m_seating)
        SetResult(m_seating->List());
    RefreshCaption();
}

void TGuestListForm::RefreshCaption()
{
    QString caption = QStringLiteral("New Guest List");
    // While the record is still being inserted there is no stored list to describe, so the title
    // for a new list stays.
    if (m_seating && List->State() != vdb::DataSetState::Insert)
        List->GetNoteDescription(m_seating->List(), caption);
    setWindowTitle(caption);
}

#include "moc_velGuestListForm.cpp"
