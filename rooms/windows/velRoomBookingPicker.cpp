/*
 * Builds a floating grid of rooms against days from which a booking can be dragged, and holds one
 * shared instance of it. Showing the window refreshes the tables, turns the Rooms table into grid
 * rows, sizes the day columns and then puts the active date in the reference column. The date
 * editor and the grid drive each other, with m_syncing stopping one update from setting off the
 * other. A press on the grid becomes a booking number through the day cache and the Bookings
 * table, and the picker holds that number for as long as the drag runs.
 */
#include "rooms/windows/velRoomBookingPicker.h"

#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velFloatingPickers.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "core/windows/velGeneralSupport.h"
#include "rooms/engine/RoomBookDrag.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/RoomBookHints.h"
#include "rooms/windows/RoomDayStrip.h"
#include "rooms/windows/velRoomBookGrid.h"

#include <QComboBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A QPointer goes null by itself when the widget is destroyed, so after FreeRoomBookingPicker the
// next RoomBookingPicker call builds a new window instead of returning a dangling reference.
QPointer<TRoomBookingPicker> g_picker;

} // namespace

TRoomBookingPicker::TRoomBookingPicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("RoomBookingPicker"));
    setWindowTitle(QStringLiteral("Room Booking Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press on it to start a drag keeps the editor it serves the active form.
    SetServesActiveForm(true);
    // The cache has to exist before the grid, whose constructor takes a reference to it. BookingAt
    // and GridHint read the same cache.
    m_cache = std::make_unique<vrooms::RoomDayCache>(module.db());

    Rooms = new moxTable(module.db(), module.Rooms.TableName(), this);
    Rooms->setObjectName(QStringLiteral("Rooms"));
    Rooms->SetIndexName(QStringLiteral("by Name"));
    // A room without this flag never reaches ReadRooms, so it gets no grid row and SelectRoom does
    // not find it.
    Rooms->SetOnFilterRecord([](vdb::Table& room, bool& accept) {
        accept = room.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    });
    Rooms->SetFiltered(true);
    Bookings = new moxTable(module.db(), module.Bookings.TableName(), this);
    Bookings->setObjectName(QStringLiteral("Bookings"));
    Bookings->SetMonitor(&module.Bookings);

    RoomBook = new TRoomBookGrid(*m_cache, this);
    RoomBook->setObjectName(QStringLiteral("RoomBook"));
    RoomBook->setAccessibleName(QStringLiteral("Room Book"));
    DaysToDisplay = new QComboBox(this);
    DaysToDisplay->setObjectName(QStringLiteral("DaysToDisplay"));
    DaysToDisplay->addItem(QStringLiteral("Custom"));
    // "Custom" holds index 0, so the index of each item equals its number of days. LayOutDays
    // reads the index, not the text, and depends on this.
    for (int days = 1; days <= 31; ++days)
        DaysToDisplay->addItem(QString::number(days));
    DaysToDisplay->setMaxVisibleItems(12);
    DaysToDisplay->setCurrentIndex(1);
    ActiveDate = new moxDateEdit(this);
    ActiveDate->setObjectName(QStringLiteral("ActiveDate"));
    ActiveDate->setFixedWidth(ActiveDate->FittingWidth());
    lTime = new QLabel(this);
    lTime->setMinimumWidth(70);
    lTime->setAutoFillBackground(true);
    QPalette tip = lTime->palette();
    tip.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
    lTime->setPalette(tip);

    auto* controls = new QHBoxLayout;
    const auto labelled = [&](const QString& caption, QWidget* editor) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(editor);
        controls->addWidget(label);
        controls->addWidget(editor);
        controls->addSpacing(8);
    };
    labelled(QStringLiteral("&Display Days"), DaysToDisplay);
    labelled(QStringLiteral("&Active Date"), ActiveDate);
    controls->addWidget(new QLabel(QStringLiteral("Mouse Cursor At"), this));
    controls->addWidget(lTime);
    controls->addStretch(1);
    // A second row keeps the floating window narrow.
    auto* organizerRow = new QHBoxLayout;
    // The organizer works on the table and the grid made above. It is handed ReadRooms so that the
    // grid rows can be rebuilt from Rooms.
    Organizer = MakeRoomBookOrganizer(this, *Rooms, *RoomBook, [this] { ReadRooms(); });
    AddRoomBookOrganizer(this, *organizerRow, Organizer);
    organizerRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(RoomBook, 1);
    layout->addLayout(controls);
    layout->addLayout(organizerRow);
    resize(520, 270);
    setTabOrder(RoomBook, DaysToDisplay);
    setTabOrder(DaysToDisplay, ActiveDate);
    setTabOrder(ActiveDate, Organizer.OrderList);
    setTabOrder(Organizer.OrderList, Organizer.SearchFor);

    auto* settings = new moxFormSettings(this);
    settings->SetSettings({QStringLiteral("Rooms.IndexName")});
    settings->SetDataSet(&module.UserDisplaySettings);

    // Qt emits activated for a user's choice only, so code that sets the index itself must call
    // DaysToDisplayChange afterwards.
    connect(DaysToDisplay, &QComboBox::activated, this, [this] { DaysToDisplayChange(); });
    connect(ActiveDate, &QLineEdit::editingFinished, this, [this] {
        // A date of 0 means an empty editor and leaves the grid on the days it shows.
        if (!m_syncing && ActiveDate->Date() != 0)
            ActiveDateSetDate(ActiveDate->Date());
    });
    RoomBook->OnActiveCellChanged = [this] { ActiveCellChanged(); };
    RoomBook->OnPointerMoved = [this](const QPoint& point) { ShowTimeUnderPointer(point); };
    RoomBook->OnHint = [this](int row, int col, int minute) { return GridHint(row, col, minute); };
    RoomBook->OnStartDrag = [this](const QPoint& press) { StartDrag(press); };
    SetEscapeCancels(true);
    OnShow = [this] { FormShow(); };
    Organizer.Loaded();
    OpenFormTables(*this);
    ActiveDate->SetDate(vbase::Clock::Today());
}

// Defined here and not in the header because the unique_ptr needs the complete RoomDayCache type
// to delete it.
TRoomBookingPicker::~TRoomBookingPicker() = default;

void TRoomBookingPicker::ShowInactive()
{
    if (!isVisible())
        show();
}

void TRoomBookingPicker::FormShow()
{
    // The order counts: tables are refreshed before rooms are read from them, and the columns get
    // their width before the date is scrolled into place. A date already in the editor survives
    // hiding and showing the window; only an empty one falls back to today.
    RefreshFormTables(*this);
    ReadRooms();
    LayOutDays();
    ActiveDateSetDate(ActiveDate->Date() != 0 ? ActiveDate->Date() : vbase::Clock::Today());
}

void TRoomBookingPicker::ReadRooms()
{
    // The position in this list is the grid row, which SelectRoom, BookingAt and GridHint use to
    // get from row to room name or back. The walk follows the current index of Rooms and leaves
    // its cursor at the end.
    QStringList rooms;
    for (Rooms->First(); !Rooms->Eof(); Rooms->Next())
        rooms << Rooms->FieldByName(vrooms::RoomShortName).AsString();
    RoomBook->SetRooms(rooms);
}

// Every day column as wide as the chosen number of days fits beside the room column.
void TRoomBookingPicker::LayOutDays()
{
    // "Custom" counts as one day here, which also keeps the divisor above zero. If 490 pixels
    // remain after the subtraction, 7 days give columns 70 pixels wide.
    const int days = std::max(1, DaysToDisplay->currentIndex());
    RoomBook->SetDayWidth((RoomBook->width() - TRoomBookGrid::RoomColumnWidth - 20) / days);
}

void TRoomBookingPicker::DaysToDisplayChange()
{
    if (DaysToDisplay->currentIndex() < 1)
        return;
    LayOutDays();
    ActiveDateSetDate(ActiveDate->Date());
}

void TRoomBookingPicker::ActiveDateSetDate(vbase::TDateTime date)
{
    date = vbase::DateOf(date);
    // Set over all the changes below, so that ActiveCellChanged and the editingFinished handler do
    // nothing if these calls trigger them.
    m_syncing = true;
    // Day columns count from 1, so column 1 lies 44 days before the date and column 45 shows the
    // date itself. For 15 March in a common year the first column is 30 January.
    RoomBook->SetFirstDate(date - (ReferenceColumn - 1));
    RoomBook->SetActiveCell(RoomBook->ActiveRow(), ReferenceColumn);
    RoomBook->SetLeftCol(ReferenceColumn);
    ActiveDate->SetDate(date);
    m_syncing = false;
    RoomBook->update();
}

// The date follows the active cell; the columns keep their dates.
void TRoomBookingPicker::ActiveCellChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    ActiveDate->SetDate(RoomBook->ColumnDate(RoomBook->ActiveCol()));
    m_syncing = false;
}

void TRoomBookingPicker::SelectRoom(const QString& room)
{
    // indexOf gives -1 for a room that is not listed, and the active cell then stays where it was.
    const int row = int(RoomBook->Rooms().indexOf(room));
    if (row >= 0)
        RoomBook->SetActiveCell(row, RoomBook->ActiveCol());
}

void TRoomBookingPicker::ShowTimeUnderPointer(const QPoint& point)
{
    lTime->setText(vrooms::MinuteText(RoomBook->MinuteAt(point)));
}

int TRoomBookingPicker::BookingAt(const QPoint& point)
{
    int row = 0, col = 0;
    if (!RoomBook->CellAt(point, row, col) || row < 0 || col < 1)
        return 0;
    // The cache is revalidated before the day is taken from it, and Bookings is refreshed before
    // the Locate below, so the number is checked against current records.
    m_cache->Revalidate();
    const vrooms::DayVectors& day = m_cache->Day(RoomBook->Rooms().value(row), RoomBook->ColumnDate(col));
    const int number = vrooms::BookingNumberNear(day.bookingNumbers, RoomBook->MinuteAt(point));
    Bookings->Refresh();
    // A shadow booking has a negative number and a free minute 0; both return 0 without a search.
    // A positive number counts only when its record is found, and Bookings is then left standing
    // on it.
    return number > 0 && Bookings->Locate(vrooms::BookingNumber, number) ? number : 0;
}

QString TRoomBookingPicker::GridHint(int row, int col, int minute)
{
    if (row < 0)
        return {};
    if (col == 0)
        return vrooms::RoomHint(*Rooms, RoomBook->Rooms().value(row));
    const vrooms::DayVectors& day = m_cache->Day(RoomBook->Rooms().value(row), RoomBook->ColumnDate(col));
    const int booking = vrooms::BookingNumberNear(day.bookingNumbers, minute);
    if (booking < 0)
        return QStringLiteral("SHADOW BOOKING: Space in use by booking in another room");
    return booking > 0 ? vrooms::BookingHint(*Bookings, booking, false) : QString();
}

// Only a booking under the press is dragged: a free minute or a shadow carries nothing.
void TRoomBookingPicker::StartDrag(const QPoint& press)
{
    // Stored before the drag starts because exec returns only after the drop, and the drop target
    // reads DraggedBookingNumber while it handles that drop.
    m_draggedBookingNumber = BookingAt(press);
    if (m_draggedBookingNumber < 1)
        return;
    // The grid is the parent of the drag object, and setMimeData passes ownership of the mime data
    // to the drag.
    auto* drag = new QDrag(RoomBook);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(BookingPickerMimeType), QByteArray::number(m_draggedBookingNumber));
    drag->setMimeData(mime);
    try {
        if (RunDrag)
            RunDrag(*drag);
        else
            drag->exec(Qt::CopyAction, Qt::CopyAction);
    } catch (...) {
        // The number must not outlive its drag even when the drag throws, or DraggedBookingNumber
        // would go on reporting a drag in progress.
        m_draggedBookingNumber = 0;
        throw;
    }
    m_draggedBookingNumber = 0;
}

TRoomBookingPicker& RoomBookingPicker()
{
    if (!g_picker)
        g_picker = new TRoomBookingPicker();
    return *g_picker;
}

TRoomBookingPicker* ExistingRoomBookingPicker()
{
    return g_picker.data();
}

void FreeRoomBookingPicker()
{
    // Deleting a null pointer does nothing, so this may be called before first use or twice.
    delete g_picker.data();
}

#include "moc_velRoomBookingPicker.cpp"
