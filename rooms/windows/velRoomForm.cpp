/*
 * Edits one room together with two detail lists, the seating styles it allows and the rooms booked
 * along with it. The constructor builds the widgets and binds them to three tables; the first show
 * then loads the room and ranges both detail tables by its short name. Field edits wait in the
 * Room table until PostRoom writes them, while work on the detail lists goes to the database at
 * once, so a new room is posted before it gets its first detail row. The toolbar's error count
 * gates posting and dropping, and m_readOnly blocks every path that changes data.
 */
#include "rooms/windows/velRoomForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/engine/velRoomConfiguration.h"
#include "rooms/windows/velRoomList.h"
#include "rooms/windows/velRoomPicker.h"
#include "rooms/windows/velSeatingStylePicker.h"
#include "rooms/windows/velSeatingStyleForm.h"
#include "components/data/FieldNames.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vfields::TransactionNumber;
// Capacity given to a row made by a drop, since the drop brings only a style and no number of
// seats.
constexpr int DroppedCapacity = 999999;

// The box is a child of the page, which deletes it. Bounds are in the page's own coordinates, as
// no layout manages the entries.
moxCheckBox* PlaceCheckBox(QWidget* page, moxTable* table, const char* field, const char* caption, QRect bounds)
{
    auto* box = new moxCheckBox(page);
    box->setGeometry(bounds);
    box->SetCaption(QString::fromLatin1(caption));
    box->SetDataTable(table);
    box->SetDataField(QString::fromLatin1(field));
    return box;
}

// Moves the table to the grid's active data row; false without rows.
bool MoveToActiveRow(moxBaseGrid& grid, moxTable& table)
{
    if (!vrooms::HasRows(table))
        return false;
    MoveTableToActiveRow(grid, table);
    return true;
}

} // namespace

TRoomForm::TRoomForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("New Room"));
    SetEscapeCancels(true);

    Room = vrooms::MonitoredTable(this, module.db(), module.Rooms, "Room");
    SeatCaps = vrooms::MonitoredTable(this, module.db(), module.SeatingCapacities, "SeatCaps");
    AlsoBooks = vrooms::MonitoredTable(this, module.db(), module.AlsoBooks, "AlsoBooks");

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave, T::tbbCancel,
                              T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // Zoom, insert and void start disabled because they act on a grid row; GridFocus turns them on
    // when a grid takes the focus.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid - T::tbbSpell);

    // The editors inside are placed by hand, so the height must cover the lowest one: Features
    // starts at 124 and is 110 high, ending at 234 of the 250.
    auto* entries = new QWidget(this);
    entries->setFixedHeight(250);
    ShortName = vrooms::PlaceEditor<moxEdit>(entries, Room, "Room Short Name", "Short Name", {10, 24, 120, 22});
    RoomName = vrooms::PlaceEditor<moxEdit>(entries, Room, "Name", "Name", {140, 24, 260, 22});
    Facility = vrooms::PlaceEditor<moxCTEdit>(entries, Room, "Facility", "Facility", {410, 24, 200, 24});
    Facility->SetCodeList(&lists.clFacilities);
    Facility->SetSorted(true);
    RentalPrice = vrooms::PlaceEditor<moxNumericEdit>(entries, Room, "Rental Price", "Rental Price", {10, 72, 130, 22});
    RentalCost = vrooms::PlaceEditor<moxNumericEdit>(entries, Room, "Rental Cost", "Rental Cost", {150, 72, 130, 22});
    for (moxNumericEdit* money : {RentalPrice, RentalCost}) {
        money->SetNumericType(moxNumericTypes::ntCurrency);
        money->SetRangeLo(vbase::Currency::Parse(QStringLiteral("-9999999999.9999")));
        money->SetRangeHi(vbase::Currency::Parse(QStringLiteral("9999999999.9999")));
    }
    Area = vrooms::PlaceEditor<moxNumericEdit>(entries, Room, "Area", "Area", {290, 72, 90, 22});
    Area->SetNumericType(moxNumericTypes::ntInteger);
    GratuityRate = vrooms::PlaceEditor<moxNumericEdit>(entries, Room, "Room Gratuity Rate", "Room Gratuity Rate",
                                                       {390, 72, 130, 22});
    GratuityRate->SetNumericType(moxNumericTypes::ntPercent);
    // A default Currency is zero, so the rate is held between 0 and 100 percent.
    GratuityRate->SetRangeLo(vbase::Currency());
    GratuityRate->SetRangeHi(vbase::Currency::FromInt(100));
    OverrideGratuity =
        PlaceCheckBox(entries, Room, "Override Site Gratuity", "Override site gratuity rate", {530, 72, 200, 20});
    IncludeInRoomBook =
        PlaceCheckBox(entries, Room, "Include In Room Book", "Include in room book", {530, 98, 200, 20});
    Features = vrooms::PlaceEditor<moxFormattedText>(entries, Room, "Features", "Features", {10, 124, 700, 110});
    Features->SetWantReturns(true);
    // The number picks the text from the errors and warnings list that belongs to the error state
    // set by ValidateShortName.
    ShortName->SetMsgTable(&lists.clErrorsAndWarnings);
    ShortName->SetMsgError(ShortNameMessage);

    grdCapacities = new moxBaseGrid(this);
    grdCapacities->setObjectName(QStringLiteral("grdCapacities"));
    grdCapacities->SetLockedRowsCell(new moxColumnHeadings(grdCapacities));
    // Five data columns plus the selector in column 0; the count has to grow with each column
    // added below.
    grdCapacities->SetColCount(6);
    grdCapacities->SetColWidth(0, 20); // the selector
    vrooms::AddColumn<moxCTEditCell>(*grdCapacities, 1, 130, QStringLiteral("Seating Style"), SeatCaps)
        ->SetCodeList(&lists.clSeatingStyles);
    vrooms::AddColumn<moxNumericCell>(*grdCapacities, 2, 100, QStringLiteral("Seating Capacity"), SeatCaps)
        ->SetNumericType(moxNumericTypes::ntInteger);
    vrooms::AddColumn<moxEditCell>(*grdCapacities, 3, 120, QStringLiteral("Template Short Name"), SeatCaps);
    vrooms::AddColumn<moxNumericCell>(*grdCapacities, 4, 80, QStringLiteral("Setup Time"), SeatCaps)
        ->SetNumericType(moxNumericTypes::ntInteger);
    vrooms::AddColumn<moxNumericCell>(*grdCapacities, 5, 90, QStringLiteral("Tear Down Time"), SeatCaps)
        ->SetNumericType(moxNumericTypes::ntInteger);
    grdAlsoBooks = new moxBaseGrid(this);
    grdAlsoBooks->setObjectName(QStringLiteral("grdAlsoBooks"));
    grdAlsoBooks->SetLockedRowsCell(new moxColumnHeadings(grdAlsoBooks));
    grdAlsoBooks->SetColCount(2);
    grdAlsoBooks->SetColWidth(0, 20); // the selector
    vrooms::AddColumn<moxEditCell>(*grdAlsoBooks, 1, 140, QStringLiteral("Books Out Room"), AlsoBooks,
                                   QStringLiteral("Room Short Name"));
    for (moxBaseGrid* grid : {grdCapacities, grdAlsoBooks}) {
        // Cells are not typed into: rows change through the seating-style editor, drops from the
        // pickers and the Void button.
        grid->SetAccess(vui::CellAccess::otxReadOnly);
        // Two filters per grid: the one on the grid itself sees focus changes, the one on its
        // viewport sees mouse moves and drags. The eventFilter method tells them apart by the
        // watched object.
        grid->installEventFilter(this);
        // The pickers' drops and their showing over the grid.
        grid->viewport()->installEventFilter(this);
        grid->viewport()->setAcceptDrops(true);
        // Without tracking, Qt sends mouse moves only while a button is held, and the pickers
        // would not appear when the pointer merely passes over.
        grid->viewport()->setMouseTracking(true);
    }
    grdCapacities->SetDataTable(SeatCaps);
    grdAlsoBooks->SetDataTable(AlsoBooks);

    // The text is shared with the room list, so both windows show the same warning; it stays
    // hidden until ShowWarning.
    lWarning = new QLabel(QString::fromLatin1(TRoomListForm::AlsoBooksWarning), this);
    lWarning->setWordWrap(true);
    lWarning->setStyleSheet(QStringLiteral("color: white; background: red; padding: 4px;"));
    lWarning->setVisible(false);
    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(Room);

    auto* grids = new QHBoxLayout;
    auto* capacities = new QVBoxLayout;
    capacities->addWidget(new QLabel(QStringLiteral("Allowed Seating Styles & Capacities"), this));
    capacities->addWidget(grdCapacities);
    auto* alsoBooks = new QVBoxLayout;
    alsoBooks->addWidget(new QLabel(QStringLiteral(" When Booked These Rooms Are Also Booked"), this));
    alsoBooks->addWidget(grdAlsoBooks);
    grids->addLayout(capacities, 3);
    grids->addLayout(alsoBooks, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(ToolBar);
    layout->addWidget(lWarning);
    layout->addWidget(entries);
    layout->addLayout(grids, 1);
    layout->addWidget(AuditPanel);
    resize(740, 600);

    ShortName->OnValidate = [this](QObject*) { ValidateShortName(); };
    OverrideGratuity->OnStateChange = [this](QObject*) { OverrideChanged(); };
    IncludeInRoomBook->OnStateChange = [this](QObject*) { IncludeChanged(); };
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertSeatingStyle(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { EditSeatingStyle(); };
    // One Void button serves both grids. The also-books grid must hold the focus to be meant; in
    // any other case the seating style is voided.
    ToolBar->OnVoid = [this](moxToolBar&) {
        if (grdAlsoBooks->hasFocus())
            VoidAlsoBooks();
        else
            VoidSeatingStyle();
    };
    OnShow = [this] { FormShow(); };
    // Ties closing to the same paths as the buttons: a save runs SaveRoom, a refusal to keep the
    // changes runs DropEdit, and a read-only form may not save at all. The close query below lets
    // the form go only when Settle returns true.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = {},
                                        .changed = {},
                                        .hasErrors = {},
                                        .maySave = [this] { return !m_readOnly; },
                                        .save = [this] { return SaveRoom(); },
                                        .drop = [this] { DropEdit(); },
                                        .name = {}});
    closing->Watch(*Room);
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };

    // Loaded comes after the properties and handlers are set, and the tables are opened last, once
    // everything bound to them exists.
    ToolBar->Loaded();
    for (moxDataEditor* editor :
         std::initializer_list<moxDataEditor*>{ShortName, RoomName, Facility, Features, RentalPrice, RentalCost, Area,
                                               GratuityRate, OverrideGratuity, IncludeInRoomBook})
        editor->Loaded();
    grdCapacities->Loaded();
    grdAlsoBooks->Loaded();
    OpenFormTables(*this);
}

TRoomForm::~TRoomForm()
{
    // The grids are child widgets, deleted by the QWidget base after this class's members are
    // gone, so their filter is taken off while the form is still whole.
    for (moxBaseGrid* grid : {grdCapacities, grdAlsoBooks})
        grid->removeEventFilter(this);
}

// Reads the table's field, not the editor: text still being typed is not seen here until it has
// been committed. The detail ranges, the pairs and the dropped rows all use this value as their
// key.
QString TRoomForm::RoomShortName() const
{
    return Room->FieldByName(vfields::RoomShortName).AsString();
}

void TRoomForm::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

void TRoomForm::FormShow()
{
    // Loading happens on the first show only. A later show must not load again, as that would
    // append or locate over an edit in progress; it just reads the detail rows afresh.
    if (!m_loaded) {
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        // Must be known before LoadRoom, which appends a new record only when the user may change
        // rooms.
        m_readOnly = !UserHasRight(vrooms::RoomsArea, 2);
        LoadRoom();
        // Set after the load, so that the check box handlers treat state changes during LoadRoom
        // as display and not as the user's edits.
        m_loaded = true;
        // Tested after LoadRoom because a room that was not found also makes the form read only.
        if (m_readOnly) {
            for (QWidget* entry :
                 std::initializer_list<QWidget*>{ShortName, RoomName, Facility, Features, RentalPrice, RentalCost, Area,
                                                 GratuityRate, OverrideGratuity, IncludeInRoomBook})
                entry->setEnabled(false);
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSave - T::tbbCancel);
        }
    } else {
        RangeDetails();
    }
    UpdateCaption();
}

void TRoomForm::LoadRoom()
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const int id = info ? info->Id : 0;
    // Zero, a negative id and a form without launch information all mean a new room. The result
    // stays -1 until PostRoom puts the room's number there.
    if (id < 1) {
        SetResult(-1);
        if (!m_readOnly)
            Room->Append();
    } else if (Room->Locate(TransactionNumber, id)) {
        SetResult(id);
    } else {
        // Standing on another room instead would show it and save over it.
        vui::ShowMessage(QStringLiteral("The room was not found; another user may have removed it."));
        SetResult(-1);
        m_readOnly = true;
        // Queued because the form is still in its show handler; the close runs once control is
        // back in the event loop.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    // The editors must show the record before the name is validated. A new room has an empty name
    // and so starts in error, which keeps it from being posted until a name is entered.
    Room->RefreshControls();
    ShortName->Validate();
    // Both enabled states are set here from the boxes themselves, since IncludeChanged does
    // nothing before m_loaded and a box whose state did not change need not report one.
    GratuityRate->setEnabled(OverrideGratuity->Checked());
    grdAlsoBooks->setEnabled(IncludeInRoomBook->Checked());
    RangeDetails();
}

void TRoomForm::RangeDetails()
{
    const vbase::Variant room(RoomShortName());
    for (moxTable* details : {SeatCaps, AlsoBooks}) {
        // Low and high key are the same, so only this room's rows remain: for a room named BALL
        // the range runs from BALL to BALL. It must be set again whenever the short name may have
        // changed.
        details->SetRange({room}, {room});
        details->Refresh();
    }
    grdCapacities->PostResync(0);
    grdAlsoBooks->PostResync(0);
}

void TRoomForm::UpdateCaption()
{
    // A room being inserted has no settled name yet. A stored one reads, for example, "Room BALL -
    // Ballroom".
    const QString caption = Room->State() == vdb::DataSetState::Insert
                                ? QStringLiteral("New Room")
                                : QStringLiteral("Room ") + RoomShortName() + QStringLiteral(" - ") +
                                      Room->FieldByName(QStringLiteral("Name")).AsString();
    setWindowTitle(caption);
    // Qt takes a single ampersand in menu text as a shortcut mark, so a name like "R&D" has to go
    // in as "R&&D" to show in full.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

void TRoomForm::ValidateShortName()
{
    // Blanks around the name do not count, so a name of spaces only is a fault, just like an empty
    // one or one that another room has. The error state raises the error count, which stops
    // PostRoom and the drops.
    const QString name = ShortName->text().trimmed();
    const bool fault =
        name.isEmpty() || RequireMainDatabase().IsValueUsedElsewhere(*Room, vfields::RoomShortName, name);
    ShortName->SetMsgState(fault ? S::msError : S::msNormal);
}

void TRoomForm::OverrideChanged()
{
    const bool overridden = OverrideGratuity->Checked();
    // Done before the early return, so the rate's editor follows the box during a load too; only
    // the clearing of the rate below is kept for the user's own change.
    GratuityRate->setEnabled(overridden);
    if (overridden || !m_loaded || m_readOnly)
        return;
    // The box also reports what a load shows: a rate that is already none is no change to the room.
    vdb::Field& rate = Room->FieldByName(QStringLiteral("Room Gratuity Rate"));
    if (rate.IsNull() || rate.AsCurrency().IsZero())
        return;
    // A field can be written only while the record is in edit. Because the zero goes into that
    // edit, cancelling the room brings the old rate back.
    if (!Room->Editing())
        Room->Edit();
    rate.SetAsCurrency(vbase::Currency());
    // The value was written to the field behind the editor's back, so the editor has to read it
    // again.
    GratuityRate->LoadFromField();
}

// The pairs go only when the room is posted, so Cancel brings them back.
void TRoomForm::IncludeChanged()
{
    if (m_reverting || !m_loaded)
        return;
    if (IncludeInRoomBook->Checked()) {
        // Ticking the box again before a save withdraws the removal that clearing it had marked.
        m_dropAlsoBooks = false;
        grdAlsoBooks->setEnabled(true);
        return;
    }
    const bool existing = Room->State() != vdb::DataSetState::Insert;
    // A room not yet posted is not asked about, as pairs are added only after it has been posted.
    if (existing && !vui::Confirm(QString::fromLatin1(RemoveQuestion), vui::MessageButtons::YesNoCancel)) {
        // Setting the box reports a state change and can enter this handler again; the flag makes
        // that inner call return at once, so a declined question leaves the pending removal as it
        // was.
        m_reverting = true;
        IncludeInRoomBook->SetChecked(true);
        m_reverting = false;
        return;
    }
    m_dropAlsoBooks = true;
    grdAlsoBooks->setEnabled(false);
}

bool TRoomForm::PostRoom()
{
    if (m_readOnly)
        return false;
    // Text in the active editor may not have reached its field or been validated, so it is
    // committed before the errors are counted.
    ToolBar->CommitActiveEditor();
    if (ToolBar->ErrorCount() > 0)
        return false;
    // With nothing to post the method still succeeds, and the result, caption and detail rows are
    // brought up to date all the same.
    if (Room->Editing()) {
        vdb::Database& database = RequireMainDatabase().db();
        // The room and the removal of its pairs are committed together. If either throws, Commit
        // is not reached and m_dropAlsoBooks stays set, so the next attempt removes the pairs
        // again.
        vdb::Transaction transaction(database);
        Room->Post();
        if (m_dropAlsoBooks)
            vrooms::RemoveAllAlsoBooks(database, RoomShortName());
        transaction.Commit();
        m_dropAlsoBooks = false;
    }
    // Read after the post, when a new room's record has its number; this replaces the -1 set by
    // LoadRoom.
    SetResult(Room->FieldByName(TransactionNumber).AsInteger());
    UpdateCaption();
    // The post may have given the room its first short name or a different one, so the details
    // need a new range.
    RangeDetails();
    return true;
}

// The primary index is "Transaction Number": the one room is its number there, which is the room
// its short name names.
void TRoomForm::Print()
{
    vcore::PrintNarrowedReport(*this, QStringLiteral("Rooms"), *Room,
                               QStringLiteral("Room ") + RoomShortName() + QStringLiteral(" - ") +
                                   Room->FieldByName(QStringLiteral("Name")).AsString());
}

// The save of Save and of a close: false, with the room kept, when it was refused.
bool TRoomForm::SaveRoom()
{
    // Two ways to fail, each with its own message: PostRoom returns false for form errors, or an
    // exception comes from the database work. Neither is passed on, so a caller needs only the
    // result.
    try {
        if (PostRoom())
            return true;
        vui::ShowMessage(QStringLiteral("The room has errors and was not saved."));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    return false;
}

void TRoomForm::DropEdit()
{
    if (Room->Editing())
        Room->Cancel();
    // The marked removal belongs to the edit just cancelled; left set, it would delete the pairs
    // at the next post. The grid then follows the box again.
    m_dropAlsoBooks = false;
    grdAlsoBooks->setEnabled(IncludeInRoomBook->Checked());
}

void TRoomForm::Save()
{
    if (m_readOnly)
        return;
    if (VelmoraGlobals::Instance().CloseOnSave) {
        // The save goes first; the close then asks only about what could not be saved.
        if (Room->Editing() && ToolBar->ErrorCount() == 0 && !SaveRoom())
            return;
        close();
        return;
    }
    try {
        PostRoom();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TRoomForm::Cancel()
{
    if (m_readOnly)
        return;
    // A new room has no stored state to return to, so cancelling it means closing, and the close
    // query settles what was entered. An existing room is put back and stays open unless
    // CloseOnSave is set.
    if (Room->State() == vdb::DataSetState::Insert || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    DropEdit();
}

// Settled by the close query; what is left (a room the user may not change) is dropped, and
// errors of that are not the user's to handle any more.
void TRoomForm::FormClose(vui::CloseAction& action)
{
    // Pointer moves over the grids show the pickers and only swap one for the other, so closing
    // has to hide whichever is still up.
    HidePickers();
    try {
        if (Room->Editing())
            Room->Cancel();
    } catch (const std::exception&) {
    }
    // After the cancel above, which needs the Room table to be open.
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

bool TRoomForm::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport events go first, and only those PickerEvent takes are stopped here. Everything
    // else, focus changes included, still reaches the base class.
    for (moxBaseGrid* grid : {grdCapacities, grdAlsoBooks})
        if (watched == grid->viewport() && PickerEvent(grid == grdCapacities, *event))
            return true;
    // The optional is empty for events that are no focus change; otherwise it tells whether the
    // focus came or went.
    for (moxBaseGrid* grid : {grdCapacities, grdAlsoBooks})
        if (watched == grid)
            if (const std::optional<bool> entered = vrooms::GridFocusChange(*grid, *event))
                GridFocus(grid, *entered);
    return vui::Form::eventFilter(watched, event);
}

bool TRoomForm::PickerEvent(bool capacities, QEvent& event)
{
    // Each grid accepts only its own picker's format, so a room dragged over the capacities grid
    // is refused, and so is a style over the also-books grid.
    const char* mimeType = capacities ? SeatingStylePickerMimeType : RoomPickerMimeType;
    switch (event.type()) {
    case QEvent::MouseMove:
        // A picker is offered only where a drop could succeed: the form is active, may be changed
        // and shows no errors. Showing one hides the other.
        if (isActiveWindow() && !m_readOnly && ToolBar->ErrorCount() == 0) {
            if (capacities) {
                if (TRoomPicker* other = ExistingRoomPicker())
                    other->hide();
                SeatingStylePicker().ShowInactive();
            } else {
                if (TssPicker* other = ExistingSeatingStylePicker())
                    other->hide();
                RoomPicker().ShowInactive();
            }
        }
        // The move is only observed; returning false lets the grid handle it as usual.
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // In Qt a drag-enter event derives from the drag-move event, so one cast fits both cases.
        auto& drag = static_cast<QDragMoveEvent&>(event);
        if (!m_readOnly && drag.mimeData() && drag.mimeData()->hasFormat(QString::fromLatin1(mimeType)))
            drag.acceptProposedAction();
        else
            drag.ignore();
        // Taken even when refused, so the grid's own drag handling cannot accept what was just
        // ignored.
        return true;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        if (!drop.mimeData() || !drop.mimeData()->hasFormat(QString::fromLatin1(mimeType)))
            return true;
        drop.acceptProposedAction();
        // The dragged data serves only to identify its source; the row itself is read from the
        // picker's current selection. A missing picker, a negative style or a null room leaves the
        // drop without effect.
        if (capacities) {
            if (TssPicker* picker = ExistingSeatingStylePicker(); picker && picker->SelectedSeatingStyle() >= 0)
                DropSeatingStyle(picker->SelectedSeatingStyle());
        } else if (TRoomPicker* picker = ExistingRoomPicker()) {
            if (moxTable* room = picker->SelectedRoom())
                DropRoom(room->FieldByName(vfields::RoomShortName).AsString());
        }
        return true;
    }
    default: return false;
    }
}

void TRoomForm::HidePickers()
{
    // Goes through the lookups that may return null, so a picker is hidden only if there is one.
    if (TRoomPicker* rooms = ExistingRoomPicker())
        rooms->hide();
    if (TssPicker* styles = ExistingSeatingStylePicker())
        styles->hide();
}

void TRoomForm::GridFocus(moxBaseGrid* grid, bool entered)
{
    // Starts from all three row buttons off and adds back what applies: an empty capacities grid
    // gives Insert alone, one with rows gives Insert, Zoom and Void, and an also-books grid with
    // rows gives Void alone. Losing the focus, or a read-only form, leaves all three off.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    if (entered && !m_readOnly) {
        const bool capacities = grid == grdCapacities;
        const bool rows = vrooms::HasRows(capacities ? *SeatCaps : *AlsoBooks);
        if (capacities)
            enabled = enabled + T::tbbInsert;
        if (capacities && rows)
            enabled = enabled + T::tbbZoomIn;
        if (rows)
            enabled = enabled + T::tbbVoid;
    }
    ToolBar->SetEnabledButtons(enabled);
}

void TRoomForm::InsertSeatingStyle()
{
    if (m_readOnly)
        return;
    // A new room must be stored first, because the style editor is launched with the room's
    // number. If the post is refused, the editor does not open.
    if (Room->State() == vdb::DataSetState::Insert && !PostRoom())
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    // The sign separates the two uses of the style editor: room 42 goes in as -42 to add a style
    // to it, while EditSeatingStyle passes the positive number of an existing row.
    options.Id = -Room->FieldByName(TransactionNumber).AsInteger();
    options.MonitorTable = SeatCaps;
    const int result = ShowModalForm(FormClassOf<TSeatingStyleForm>(), options);
    SeatCaps->Refresh();
    // A positive result is the new row's number; the grid is placed on that row if the refreshed
    // range contains it, and resynced to 0 otherwise.
    if (result > 0 && SeatCaps->Locate(TransactionNumber, result))
        grdCapacities->PostResync(grdCapacities->RowOfRecNo(SeatCaps->RecNo()));
    else
        grdCapacities->PostResync(0);
}

void TRoomForm::EditSeatingStyle()
{
    if (!MoveToActiveRow(*grdCapacities, *SeatCaps))
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = SeatCaps->FieldByName(TransactionNumber).AsInteger();
    options.MonitorTable = SeatCaps;
    ShowModalForm(FormClassOf<TSeatingStyleForm>(), options);
    SeatCaps->Refresh();
    grdCapacities->PostResync(0);
}

void TRoomForm::VoidSeatingStyle()
{
    if (m_readOnly || !MoveToActiveRow(*grdCapacities, *SeatCaps))
        return;
    // The delete is separate from the room's own edit, so cancelling the room afterwards does not
    // bring the row back.
    SeatCaps->Delete();
    grdCapacities->PostResync(0);
    // The last row may have gone, in which case Zoom and Void must be turned off while the focus
    // stays in the grid.
    GridFocus(grdCapacities, grdCapacities->hasFocus());
}

bool TRoomForm::DropSeatingStyle(int style)
{
    // Checked before the post below, so a style the room already has does not cause a new room to
    // be saved.
    if (m_readOnly || ToolBar->ErrorCount() > 0 ||
        vrooms::HasSeatingStyle(RequireMainDatabase().db(), RoomShortName(), style))
        return false;
    if (Room->State() == vdb::DataSetState::Insert && !PostRoom())
        return false;
    // The row is tied to the room by its short name, which is also the key of the range, so it
    // shows up in the grid at once.
    SeatCaps->Append();
    SeatCaps->FieldByName(vfields::RoomShortName).SetAsString(RoomShortName());
    SeatCaps->FieldByName(QStringLiteral("Seating Style")).SetAsInteger(style);
    SeatCaps->FieldByName(QStringLiteral("Seating Capacity")).SetAsInteger(DroppedCapacity);
    SeatCaps->FieldByName(QStringLiteral("Template Short Name")).SetAsString(QString());
    SeatCaps->Post();
    grdCapacities->PostResync(grdCapacities->RowOfRecNo(SeatCaps->RecNo()));
    return true;
}

bool TRoomForm::DropRoom(const QString& other)
{
    // The also-books grid is disabled while the room is out of the room book, and a drop is
    // refused on the same condition.
    if (m_readOnly || ToolBar->ErrorCount() > 0 || !IncludeInRoomBook->Checked())
        return false;
    if (Room->State() == vdb::DataSetState::Insert && !PostRoom())
        return false;
    if (!vrooms::AddAlsoBooks(RequireMainDatabase().db(), RoomShortName(), other))
        return false;
    AlsoBooks->Refresh();
    grdAlsoBooks->PostResync(0);
    ShowWarning();
    return true;
}

void TRoomForm::VoidAlsoBooks()
{
    if (m_readOnly || !MoveToActiveRow(*grdAlsoBooks, *AlsoBooks))
        return;
    // The name is copied first, since the removal and the refresh take the table off this row.
    const QString other = AlsoBooks->FieldByName(QStringLiteral("Books Out Room")).AsString();
    vrooms::RemoveAlsoBooks(RequireMainDatabase().db(), RoomShortName(), other);
    AlsoBooks->Refresh();
    grdAlsoBooks->PostResync(0);
    GridFocus(grdAlsoBooks, grdAlsoBooks->hasFocus());
    ShowWarning();
}

// Here and on the room list that opened the editor.
void TRoomForm::ShowWarning()
{
    lWarning->setVisible(true);
    // A form opened by something other than the room list, or whose caller has gone, gets a null
    // from the cast and shows the warning only here.
    if (const TFormLaunchInfo* info = FormLaunchInfo(*this))
        if (auto* list = qobject_cast<TRoomListForm*>(info->Caller.data()))
            list->ShowAlsoBooksWarning();
}

#include "moc_velRoomForm.cpp"
