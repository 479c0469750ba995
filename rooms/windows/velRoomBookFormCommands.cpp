/*
 * Wires the room book's toolbar, Tools menu and drag and drop to the booking tables, and runs the
 * commands behind them. Toolbar commands go to the wait list while it has the focus, otherwise to
 * the booking that HitBooking finds under the last press. A drag starts in one of the grids and
 * runs inside RunDragOf, while the over and drop handlers put their questions to m_drag, which
 * keeps what is being dragged. Commands that change data end in ReadAgain, which brings tables,
 * cache and both grids back in step. BuildCommands has to run before the other methods, since they
 * use the objects it creates.
 */
#include "rooms/windows/velRoomBookForm.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainControlPanelCommands.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/DisabledScope.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/RoomBookCommands.h"
#include "rooms/windows/WaitListCommands.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/velRoomBookGrid.h"
#include "rooms/windows/velRoomBookingForm.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

using T = moxToolBarButtonTypes;

constexpr int BookingEditorImage = 36;
const QColor DropAccepted(0x00, 0xff, 0x00);
const QColor DropRefused(0xff, 0x00, 0x00);

// The format name alone marks a drag as the form's own; the data under it is empty, so what is
// dragged has to be asked of m_drag.
bool IsRoomBookDrag(const QMimeData& data)
{
    return data.hasFormat(QString::fromLatin1(vrooms::RoomBookDragMimeType));
}

} // namespace

// The tables, the cache, both grids and the toolbar are dereferenced here, so they must exist
// before this is called.
void TRoomBookForm::BuildCommands()
{
    // Set before m_drag is built, because its constructor is given the provider by reference.
    m_reasons = &vrooms::RunVoidReasons();
    m_drag = std::make_unique<vrooms::RoomBookDragDrop>(*Bookings, *WaitListTable, *m_cache, *m_reasons);
    m_waitListCommands = std::make_unique<vrooms::WaitListCommands>(*this, *WaitListTable, *WaitList, *ToolBar);

    ToolsPopUp = new QMenu(this);
    MenuItem972 = ToolsPopUp->addAction(QStringLiteral("Block Book Space"));
    MenuItem971 = ToolsPopUp->addAction(QStringLiteral("Block Free Space"));
    connect(MenuItem972, &QAction::triggered, this, [this] { BlockBookSpace(); });
    connect(MenuItem971, &QAction::triggered, this, [this] { BlockFreeSpace(); });
    ToolsPopUp->addSeparator();
    mnuShowLegend = ToolsPopUp->addAction(QStringLiteral("Hide Legend"));
    mnuShowLegend->setObjectName(QStringLiteral("mnuShowLegend"));
    mnuShowLegend->setCheckable(true);
    // setChecked does not emit triggered, so ticking the item here would not run
    // mnuShowLegendClick even if the connection were already made.
    mnuShowLegend->setChecked(true);
    connect(mnuShowLegend, &QAction::triggered, this, [this](bool ticked) { mnuShowLegendClick(ticked); });
    // The rights are read each time the menu opens, so a change of rights shows at the next
    // opening. BlockBookSpace and BlockFreeSpace check them again when run.
    connect(ToolsPopUp, &QMenu::aboutToShow, this, [this] {
        MenuItem972->setEnabled(UserHasRight(vrooms::RoomBookArea, 2));
        MenuItem971->setEnabled(UserHasRight(vrooms::RoomBookArea, 3));
    });
    ToolBar->SetDropDownMenu(T::tbbDesktop, ToolsPopUp);

    ToolBar->OnInsert = [this](moxToolBar&) { ToolBarInsert(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ToolBarZoomIn(); };
    ToolBar->OnVoid = [this](moxToolBar&) { ToolBarVoid(); };

    RoomBook->OnFocusChanged = [this](bool entered) { FocusChanged(FocusGrid::RoomBook, entered); };
    RoomBook->OnStartDrag = [this](const QPoint& press) { RoomBookStartDrag(press); };
    RoomBook->OnDragOver = [this](const QMimeData& mime, const QPoint& point) { return RoomBookDragOver(mime, point); };
    RoomBook->OnDrop = [this](const QMimeData& mime, const QPoint& point) { RoomBookDragDrop(mime, point); };
    // Two filters are needed: focus changes are watched on the grid itself, mouse and drag events
    // on its viewport.
    WaitList->installEventFilter(this);
    WaitList->viewport()->installEventFilter(this);
    WaitList->viewport()->setAcceptDrops(true);
}

// The provider is kept in two places, here for ToolBarVoid and in m_drag for drags, and both must
// change together. Only its address is stored here, so it must outlive its use by the form.
void TRoomBookForm::SetVoidReasons(vrooms::VoidReasonProvider& reasons)
{
    m_reasons = &reasons;
    m_drag->SetVoidReasons(reasons);
}

vrooms::RoomDayCell TRoomBookForm::CellAt(const QPoint& point) const
{
    int row = 0, col = 0;
    // Day columns begin at 1, so column 0 counts as outside. The returned cell then has an empty
    // room, which is what callers test for.
    if (!RoomBook->CellAt(point, row, col) || row < 0 || col < 1)
        return {};
    return {RoomBook->Rooms().value(row), RoomBook->ColumnDate(col), vrooms::ClampMinute(RoomBook->MinuteAt(point))};
}

// On success Bookings is left standing on the found record, and callers read or void that record
// without locating it again. A result of 0 can still come with a filled cell: a free spot on a
// day, which ToolBarZoomIn uses for a new booking.
int TRoomBookForm::HitBooking(vrooms::RoomDayCell& cell)
{
    cell = CellAt(RoomBook->LastPress());
    if (cell.room.isEmpty())
        cell = CellAt(RoomBook->ActiveCellCentre());
    if (cell.room.isEmpty())
        return 0;
    m_cache->Revalidate();
    const int number = vrooms::BookingNumberNear(m_cache->Day(cell.room, cell.day).bookingNumbers, cell.minute);
    Bookings->Refresh();
    // A number from the cache counts only if the refreshed table still holds it; otherwise the
    // spot is treated as free.
    return number > 0 && Bookings->Locate(vrooms::BookingNumber, number) ? number : 0;
}

// ---- toolbar

void TRoomBookForm::FocusChanged(FocusGrid grid, bool entered)
{
    // With no grid focused the toolbar commands take their room book branch, since they test for
    // the wait list alone.
    m_focus = entered ? grid : FocusGrid::None;
    if (!entered) {
        m_waitListCommands->GridExit();
        return;
    }
    if (grid == FocusGrid::WaitList)
        m_waitListCommands->GridEnter();
    else
        RoomBookEnter();
}

void TRoomBookForm::RoomBookEnter()
{
    const bool hasBookings = Bookings->Active() && Bookings->RecordCount() > 0;
    // The three buttons are taken out first and put back one by one, leaving the other buttons as
    // they were. With right 2 but no bookings, for example, insert comes back while zoom and void
    // stay off.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    if (hasBookings)
        enabled = enabled + T::tbbZoomIn;
    if (hasBookings && UserHasRight(vrooms::RoomBookArea, 3))
        enabled = enabled + T::tbbVoid;
    if (UserHasRight(vrooms::RoomBookArea, 2))
        enabled = enabled + T::tbbInsert;
    ToolBar->SetEnabledButtons(enabled);
}

void TRoomBookForm::ToolBarInsert()
{
    if (m_focus == FocusGrid::WaitList) {
        m_waitListCommands->InsertNew();
        return;
    }
    // Insert shares the zoom path, so on an existing booking it opens that booking, and on a free
    // spot it starts a new one.
    if (UserHasRight(vrooms::RoomBookArea, 2))
        ToolBarZoomIn();
}

void TRoomBookForm::ToolBarZoomIn()
{
    if (m_focus == FocusGrid::WaitList) {
        m_waitListCommands->ZoomIn();
        return;
    }
    vrooms::RoomDayCell cell;
    if (HitBooking(cell) > 0) {
        // HitBooking has already put Bookings on the record, so its transaction number can be read
        // directly.
        OpenBookingEditor(Bookings->FieldByName(vrooms::TransactionNumber).AsInteger());
        return;
    }
    // A new booking takes the room and the day from the room-day's vector.
    if (cell.room.isEmpty() || !UserHasRight(vrooms::RoomBookArea, 2))
        return;
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    FindVector(tables.BookVector, cell.room, cell.day);
    // The minus sign tells a room-day's vector from a booking: vector 57 is passed as -57, booking
    // 57 as 57. The number comes from the current record of BookVector, so FindVector has to run
    // first.
    OpenBookingEditor(-tables.BookVector.FieldByName(vrooms::TransactionNumber).AsInteger());
}

void TRoomBookForm::OpenBookingEditor(int id)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = Bookings;
    options.Callback = [this](vui::Form&, int result) { BookingEditorClosed(result); };
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::RoomBook) : nullptr;
    options.Caption = QStringLiteral("New Room Booking");
    options.ImageIndex = BookingEditorImage;
    ShowFormInWindowMenu(FormClassOf<TRoomBookingForm>(), options);
}

void TRoomBookForm::BookingEditorClosed(int result)
{
    // Refreshed before the search, so that a booking just saved in the editor can be located.
    Bookings->Refresh();
    if (result > 0 && Bookings->Locate(vrooms::TransactionNumber, result)) {
        // The date is set before the row, because SetActiveCell below keeps the active column,
        // which by then is the booking's day. A room missing from the book gives row -1 and leaves
        // the active row alone.
        ActiveDateSetDate(Bookings->FieldByName(QStringLiteral("Function Date")).AsDateTime());
        const int row = int(RoomBook->Rooms().indexOf(Bookings->FieldByName(vrooms::RoomShortName).AsString()));
        if (row >= 0)
            RoomBook->SetActiveCell(row, RoomBook->ActiveCol());
    }
    RoomBook->update();
}

void TRoomBookForm::ToolBarVoid()
{
    if (m_focus == FocusGrid::WaitList) {
        m_waitListCommands->Void();
        return;
    }
    vrooms::RoomDayCell cell;
    // The right is tested first, so without it no booking is looked up. HitBooking also places
    // Bookings on the record that the question describes and VoidRoomBooking removes.
    if (!UserHasRight(vrooms::RoomBookArea, 3) || HitBooking(cell) == 0)
        return;
    if (!vui::Confirm(vrooms::RemoveBookingQuestion(*Bookings), vui::MessageButtons::YesNoCancel))
        return;
    try {
        if (VoidRoomBooking(*Bookings, *m_reasons, vrooms::Allowed::Yes))
            ReadAgain();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TRoomBookForm::BlockBookSpace()
{
    if (UserHasRight(vrooms::RoomBookArea, 2))
        RunBlockTool(vrooms::BlockBookFormClass);
}

void TRoomBookForm::BlockFreeSpace()
{
    if (UserHasRight(vrooms::RoomBookArea, 3))
        RunBlockTool(vrooms::BlockUnBookFormClass);
}

void TRoomBookForm::RunBlockTool(const char* className)
{
    {
        // The inner block ends the disabled state as soon as the dialog closes, so the toolbar and
        // panel are usable again before the grids are read.
        TMainControlPanelForm* panel = MainControlPanel();
        const vui::DisabledScope disabled{ToolBar, panel};
        TFormLaunchOptions options;
        options.Caller = this;
        options.Id = -1;
        ShowRegisteredModalForm(QString::fromLatin1(className), options);
    }
    // Runs however the dialog was closed, since its result is not looked at.
    ReadAgain();
}

// Both grids show the tables as they are now.
void TRoomBookForm::ReadAgain()
{
    // The order matters: the tables are refreshed first, so that the cache, the room rows and the
    // repaint work from current records.
    RefreshFormTables(*this);
    m_cache->Revalidate();
    ReadRooms();
    RoomBook->update();
    m_waitListCommands->ResyncTo(0);
}

// ---- drag and drop

bool TRoomBookForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WaitList) {
        // An empty optional means the event was no focus change, and m_focus stays as it is.
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*WaitList, *event))
            FocusChanged(FocusGrid::WaitList, *entered);
    } else if (watched == WaitList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_waitListPress = mouse->position().toPoint();
            m_waitListDragArmed = mouse->button() == Qt::LeftButton;
            break;
        }
        case QEvent::MouseButtonRelease: m_waitListDragArmed = false; break;
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_copyArmed = mouse->modifiers().testFlag(Qt::ControlModifier);
            // The distance is the horizontal and vertical travel added together. With a start
            // distance of 10, a press at (20,30) and a move to (26,34) gives 6 + 4 = 10 and starts
            // the drag.
            if (m_waitListDragArmed && (mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - m_waitListPress).manhattanLength() >=
                    QApplication::startDragDistance()) {
                // Disarmed before the drag starts, because the drag runs its own event loop and a
                // further move must not start a second one.
                m_waitListDragArmed = false;
                WaitListStartDrag(m_waitListPress);
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A drag-enter event derives from the drag-move event, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData() && WaitListDragOver(*drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            // Returning true keeps the event from the grid, whose own drag handling could
            // otherwise change the answer just given.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData() && WaitListDragOver(*drop->mimeData())) {
                drop->acceptProposedAction();
                WaitListDragDrop(*drop->mimeData());
            }
            return true;
        }
        default: break;
        }
    }
    return vui::Form::eventFilter(watched, event);
}

void TRoomBookForm::ColourTime(const QColor& colour)
{
    QPalette palette = lTime->palette();
    palette.setColor(QPalette::Window, colour.isValid() ? colour : QColor(0xff, 0xff, 0xe1));
    lTime->setPalette(palette);
}

void TRoomBookForm::RoomBookStartDrag(const QPoint& press)
{
    // Ctrl counts if it was noted during an earlier pointer move or is held now. The note is
    // cleared before the first early return, so a refused drag does not turn the next one into a
    // copy.
    m_copyArmed = m_copyArmed || QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    const bool copy = m_copyArmed;
    m_copyArmed = false;
    if (!m_canChangeRoomBook)
        return;
    RefreshFormTables(*this);
    RoomBook->repaint();
    if (!m_drag->StartFromRoomBook(CellAt(press), copy)) {
        QApplication::beep();
        return;
    }
    MoveInfo->setText(m_drag->MoveInfo());
    MoveInfo->show();
    RunDragOf(*RoomBook, m_drag->Dragging() == vrooms::RoomBookDragDrop::Kind::Copy ? Qt::CopyAction : Qt::MoveAction);
}

void TRoomBookForm::WaitListStartDrag(const QPoint& press)
{
    // The row under the press is turned into a record number, and records count from 1: with 4
    // entries, 1 to 4 pass, while 0 or 5 start nothing.
    const int recNo = WaitList->RecNoOfRow(WaitList->CellAtPoint(press).row);
    if (!m_canChangeWaitList || recNo < 1 || !WaitListTable->Active() || recNo > WaitListTable->RecordCount())
        return;
    // StartFromWaitList is passed no entry, so the table has to stand on the pressed record
    // beforehand.
    WaitListTable->SetRecNo(recNo);
    WaitList->SetActiveRow(WaitList->RowOfRecNo(recNo));
    if (m_drag->StartFromWaitList())
        RunDragOf(*WaitList, Qt::MoveAction);
}

void TRoomBookForm::RunDragOf(QWidget& source, Qt::DropAction action)
{
    auto* drag = new QDrag(&source);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(vrooms::RoomBookDragMimeType), QByteArray());
    drag->setMimeData(mime);
    // Must run after the drag returns, since the drop handlers still need what m_drag holds. It is
    // called on the exception path too, so that no drag state, move text or drop colour is left
    // behind.
    const auto finish = [this] {
        m_drag->End();
        MoveInfo->hide();
        ColourTime();
    };
    try {
        if (RunDrag)
            RunDrag(*drag);
        else
            drag->exec(action, action);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

bool TRoomBookForm::RoomBookDragOver(const QMimeData& mime, const QPoint& point)
{
    ShowTimeUnderPointer(point);
    const vrooms::RoomDayCell target = CellAt(point);
    bool accepted = false;
    // The cheap tests come first, so a foreign drag or a point outside the day cells is refused
    // without asking m_drag or showing the hourglass.
    if (IsRoomBookDrag(mime) && !target.room.isEmpty()) {
        const vui::HourGlass busy;
        accepted = m_drag->Accepts(target);
    }
    ColourTime(accepted ? DropAccepted : DropRefused);
    return accepted;
}

void TRoomBookForm::RoomBookDragDrop(const QMimeData& mime, const QPoint& point)
{
    const vrooms::RoomDayCell target = CellAt(point);
    if (!IsRoomBookDrag(mime) || target.room.isEmpty())
        return;
    const bool fromWaitList = m_drag->Dragging() == vrooms::RoomBookDragDrop::Kind::WaitListEntry;
    QString message;
    bool dropped = false;
    {
        // The block ends the hourglass before the message box below opens.
        const vui::HourGlass busy;
        try {
            dropped = m_drag->DropOnRoomBook(target, message);
        } catch (const std::exception& error) {
            vui::ShowError(error);
        }
    }
    // A refusal without text stays silent. With text, a wait-list entry gets the error icon and a
    // dragged booking the information icon.
    if (!dropped && !message.isEmpty())
        vui::MessageDlg(message, fromWaitList ? vui::MessageIcon::Error : vui::MessageIcon::Information,
                        vui::MessageButtons::Ok);
    if (dropped)
        ReadAgain();
}

bool TRoomBookForm::WaitListDragOver(const QMimeData& mime)
{
    return IsRoomBookDrag(mime) && m_drag->AcceptsOnWaitList();
}

void TRoomBookForm::WaitListDragDrop(const QMimeData&)
{
    bool dropped = false;
    try {
        dropped = m_drag->DropOnWaitList();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    if (!dropped)
        return;
    // The transaction number is noted first because ReadAgain refreshes the table and resyncs the
    // list to 0. The entry is then found by that number, as its position may have changed, say
    // from record 5 to 7.
    const int entry = WaitListTable->FieldByName(vrooms::TransactionNumber).AsInteger();
    ReadAgain();
    if (WaitListTable->Locate(vrooms::TransactionNumber, entry))
        m_waitListCommands->ResyncTo(WaitListTable->RecNo());
}
