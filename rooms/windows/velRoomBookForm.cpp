/*
 * Shows rooms against days, with the wait list below and a separate legend window. The form owns
 * the day cache that the grid draws from, and its own tables for rooms, bookings and wait list
 * entries. The active cell is the hub: a date typed by the user moves the cell, and a change of
 * cell sets the date field and moves the wait list. m_syncing marks changes made by the code, so
 * that the field's and combo box's handlers do not answer them. Closing only hides the window, so
 * FormShow refreshes tables and rights on each show.
 */
#include "rooms/windows/velRoomBookForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velProgramClosing.h"
#include "core/engine/velUserRights.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "rooms/engine/RoomBookCommands.h"
#include "rooms/engine/RoomBookDrag.h"
#include "rooms/engine/RoomBookHints.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/windows/velRoomBookGrid.h"
#include "components/data/FieldNames.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// When the grid's range of days is moved to reach a date, it starts this many days earlier,
// leaving room to scroll back.
constexpr int DayWindowCentre = 45;
using vfields::RoomShortName;

} // namespace

// ---- TRoomBookLegend

TRoomBookLegend::TRoomBookLegend(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("RoomBookLegend"));
    setWindowTitle(QStringLiteral("Legend"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Where the user left it, per user.
    auto* settings = new moxFormSettings(this);
    settings->SetFormSaveOpt({moxFormSaveOpt::pfsLeft, moxFormSaveOpt::pfsTop});
    if (TMainDatabase* module = MainDatabase())
        settings->SetDataSet(&module->UserDisplaySettings);
    // 17 pixels of heading and 20 for each row, the same numbers paintEvent uses: with 5 booking
    // types there are 6 rows and a height of 137.
    setFixedSize(ColumnWidths()[0] + ColumnWidths()[1] + ColumnWidths()[2], 17 + 20 * int(RowNames().size()));
}

// Runs for a real close, not for hide(), so the owner hiding the legend is not taken for the user
// closing it.
void TRoomBookLegend::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && OnClosedByUser)
        OnClosedByUser();
}

// The setup time comes first and has no code, so booking type code c stands at index c + 1.
// Without a main database it is the only row.
QStringList TRoomBookLegend::RowNames() const
{
    QStringList names{QStringLiteral("Setup/Tear Down Time")};
    if (TMainDatabase* module = MainDatabase()) {
        moxCodeList& types = module->CodeLists().clBookingTypes;
        for (int code = 0; code < types.UsedEntries(); ++code)
            names << types.GetDescription(code).trimmed();
    }
    return names;
}

// 122, 66 and 78 pixels, or what the names and headings need in the window's font.
std::array<int, 3> TRoomBookLegend::ColumnWidths() const
{
    const QFontMetrics metrics(font());
    int names = metrics.horizontalAdvance(QStringLiteral("Room Booking Types"));
    // The two blanks match those paintEvent appends to set the right-aligned names off from the
    // colours.
    for (const QString& name : RowNames())
        names = std::max(names, metrics.horizontalAdvance(name + QStringLiteral("  ")));
    return {std::max(122, names + 8), std::max(66, metrics.horizontalAdvance(QStringLiteral("Confirmed")) + 8),
            std::max(78, metrics.horizontalAdvance(QStringLiteral("Unconfirmed")) + 8)};
}

void TRoomBookLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const std::array<int, 3> widths = ColumnWidths();
    const QString headings[] = {QStringLiteral("Room Booking Types"), QStringLiteral("Confirmed"),
                                QStringLiteral("Unconfirmed")};
    int left = 0;
    for (int c = 0; c < 3; ++c) {
        const QRect cell(left, 0, widths[c], 17);
        painter.fillRect(cell, palette().button());
        painter.drawText(cell, Qt::AlignCenter, headings[c]);
        left += widths[c];
    }
    const QStringList names = RowNames();
    // Row 0 is the heading. Row 1 is the grey setup time, and booking type codes start at row 2,
    // hence row - 2: row 4 shows code 2.
    for (int row = 1; row <= names.size(); ++row) {
        const int top = 17 + (row - 1) * 20;
        painter.drawText(QRect(0, top, widths[0], 20), Qt::AlignRight | Qt::AlignVCenter, names[row - 1] + "  ");
        const QColor colour = row == 1 ? QColor(128, 128, 128) : vrooms::BookingTypeColour(row - 2);
        painter.fillRect(QRect(widths[0], top, widths[1], 20).adjusted(2, 2, -2, -2), colour);
        const QRect unconfirmed = QRect(widths[0] + widths[1], top, widths[2], 20).adjusted(2, 2, -2, -2);
        // Hatching starts at row 3, that is code 1; the setup time and code 0 look the same in
        // both columns.
        painter.fillRect(unconfirmed, row >= 3 ? QBrush(colour, Qt::DiagCrossPattern) : QBrush(colour));
    }
}

// ---- TRoomBookForm

TRoomBookForm::TRoomBookForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Room Book"));
    SetHelpContext(this, HelpContextNumber);
    // Created before the grid, which is given a reference to it.
    m_cache = std::make_unique<vrooms::RoomDayCache>(module.db());

    const auto table = [&](moxTable& central, const char* name) {
        return vrooms::MonitoredTable(this, module.db(), central, name);
    };
    Rooms = table(module.Rooms, "Rooms");
    // With its monitor removed, this table is brought up to date by the explicit refreshes on show
    // and on the Refresh button.
    Rooms->SetMonitor(nullptr);
    Rooms->SetIndexName(QStringLiteral("by Name"));
    // Only rooms marked for the room book pass, so the grid's rows and the organizer work on the
    // same reduced set.
    Rooms->SetOnFilterRecord([](vdb::Table& room, bool& accept) {
        accept = room.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    });
    Rooms->SetFiltered(true);
    Bookings = table(module.Bookings, "Bookings");
    WaitListTable = table(module.WaitListEntries, "WaitListTable");

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbDesktop, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // Zoom, insert and void start out disabled.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);

    DaysToDisplay = new QComboBox(this);
    // "Custom" takes index 0, so from there on an entry's index equals its number of days; the
    // handlers below use it as such.
    DaysToDisplay->addItem(QStringLiteral("Custom"));
    for (int days = 1; days <= 31; ++days)
        DaysToDisplay->addItem(QString::number(days));
    DaysToDisplay->setMaxVisibleItems(12);
    ActiveDate = new moxDateEdit(this);
    ActiveDate->setFixedWidth(ActiveDate->FittingWidth());
    lTime = new QLabel(this);
    lTime->setMinimumWidth(80);
    ColourTime();
    lTime->setAutoFillBackground(true);
    MoveInfo = new QLabel(this);
    MoveInfo->setObjectName(QStringLiteral("MoveInfo"));
    MoveInfo->hide();
    auto* controls = new QHBoxLayout;
    auto* organizerRow = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Display Days"), this));
    controls->addWidget(DaysToDisplay);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("Active Date"), this));
    controls->addWidget(ActiveDate);
    controls->addSpacing(12);
    controls->addLayout(organizerRow);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("Mouse Cursor At"), this));
    controls->addWidget(lTime);
    controls->addSpacing(12);
    controls->addWidget(MoveInfo);
    controls->addStretch(1);

    RoomBook = new TRoomBookGrid(*m_cache, this);
    RoomBook->setObjectName(QStringLiteral("RoomBook"));
    // The callback reads the rooms again, so that the grid's rows follow what the organizer does
    // to the table.
    Organizer = MakeRoomBookOrganizer(this, *Rooms, *RoomBook, [this] { ReadRooms(); });
    AddRoomBookOrganizer(this, *organizerRow, Organizer);
    WaitList = new moxBaseGrid(this);
    WaitList->setObjectName(QStringLiteral("WaitList"));
    WaitList->SetLockedRowsCell(new moxColumnHeadings(WaitList));
    WaitList->SetColCount(12);
    WaitList->SetColWidth(0, 20); // the selector
    vrooms::AddColumn<moxDateCell>(*WaitList, 1, 60, QStringLiteral("Date"), WaitListTable);
    vrooms::AddColumn<moxTimeCell>(*WaitList, 2, 52, QStringLiteral("Time Client In"), WaitListTable);
    vrooms::AddColumn<moxEditCell>(*WaitList, 3, 72, RoomShortName, WaitListTable);
    vrooms::AddColumn<moxNumericCell>(*WaitList, 4, 51, QStringLiteral("Expected Guests"), WaitListTable)
        ->SetNumericType(moxNumericTypes::ntInteger);
    vrooms::AddColumn<moxEditCell>(*WaitList, 5, 220, QStringLiteral("Company Name"), WaitListTable);
    vrooms::AddColumn<moxEditCell>(*WaitList, 6, 212, QStringLiteral("Contact"), WaitListTable);
    vrooms::AddColumn<moxCTEditCell>(*WaitList, 7, 102, QStringLiteral("Function Type"), WaitListTable)
        ->SetCodeList(&lists.clFunctionType);
    auto* perGuest = vrooms::AddColumn<moxNumericCell>(*WaitList, 8, 52, QStringLiteral("Exp Revenue Per Guest"),
                                                       WaitListTable, QStringLiteral("Exp $ / Guest"));
    // The entry's total is kept by the central before-post rule, so the field serves as the product.
    auto* expected = vrooms::AddColumn<moxNumericCell>(*WaitList, 9, 64, QStringLiteral("Exp Revenue Total"),
                                                       WaitListTable, QStringLiteral("Expected $"));
    for (moxNumericCell* money : {perGuest, expected})
        money->SetNumericType(moxNumericTypes::ntCurrency);
    // The total can't be typed. The whole grid is made read-only below as well, but this column
    // stays so on its own account.
    expected->SetAccess(vui::CellAccess::otxReadOnly);
    vrooms::AddColumn<moxCTEditCell>(*WaitList, 10, 98, QStringLiteral("Facility"), WaitListTable)
        ->SetCodeList(&lists.clFacilities);
    vrooms::AddColumn<moxFormattedTextCell>(*WaitList, 11, 494, QStringLiteral("Note"), WaitListTable);
    WaitList->SetAccess(vui::CellAccess::otxReadOnly);
    WaitList->SetDataTable(WaitListTable);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(RoomBook);
    splitter->addWidget(WaitList);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(ToolBar);
    layout->addLayout(controls);
    layout->addWidget(splitter, 1);
    resize(900, 600);

    // This signal comes only from the user's choice, not from setCurrentIndex. "Custom" names no
    // number of days and is ignored.
    connect(DaysToDisplay, &QComboBox::activated, this, [this](int index) {
        if (!m_syncing && index > 0)
            DaysToDisplayChange(index);
    });
    // Sent on Return and on leaving the field. An empty date reads as 0 and leaves the grid where
    // it is.
    connect(ActiveDate, &QLineEdit::editingFinished, this, [this] {
        if (!m_syncing && ActiveDate->Date() != 0)
            ActiveDateSetDate(ActiveDate->Date());
    });
    RoomBook->OnActiveCellChanged = [this] { ActiveCellChanged(); };
    RoomBook->OnPointerMoved = [this](const QPoint& point) { ShowTimeUnderPointer(point); };
    RoomBook->OnHint = [this](int row, int col, int minute) { return GridHint(row, col, minute); };
    // The room order and the wait list's columns are kept per user, with the window's place.
    setObjectName(QStringLiteral("RoomBookForm"));
    auto* settings = new moxFormSettings(this);
    settings->SetSettings({QStringLiteral("Rooms.IndexName"), QStringLiteral("WaitList.ColumnFormatInfo"),
                           QStringLiteral("mnuShowLegend.checked"), QStringLiteral("mnuShowLegend.text")});
    settings->SetDataSet(&module.UserDisplaySettings);
    // The tables are refreshed first, since ReadRooms copies the names out of them.
    ToolBar->OnRefresh = [this](moxToolBar&) {
        RefreshFormTables(*this);
        ReadRooms();
        WaitList->PostResync(0);
    };
    OnShow = [this] { FormShow(); };
    // Closing the window hides the legend but leaves the menu item ticked, so activation brings
    // the legend back.
    OnActivate = [this] {
        if (mnuShowLegend->isChecked())
            ShowLegend();
    };
    // The legend is a window of its own and would stay on screen, so it is hidden by hand, and a
    // drag under way is ended. The form itself is hidden and not destroyed.
    OnClose = [this](vui::CloseAction& action) {
        CloseLegend();
        m_drag->End();
        action = vui::CloseAction::Hide;
    };

    BuildCommands();
    ToolBar->Loaded();
    WaitList->Loaded();
    Organizer.Loaded();
    // Opened last, when the index, the filter and the columns that use the tables are in place.
    OpenFormTables(*this);
}

TRoomBookForm::~TRoomBookForm()
{
    // The legend is created without a parent, so Qt does not delete it with the form.
    delete Legend.data();
}

void TRoomBookForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

int TRoomBookForm::DayColumnWidth(int days) const
{
    // Shares out what is left beside the room column and a 20 pixel allowance: 780 pixels over 3
    // days give 260 each, with any remainder dropped. The lower bound of 1 avoids dividing by zero
    // for "Custom".
    return (RoomBook->width() - TRoomBookGrid::RoomColumnWidth - 20) / std::max(days, 1);
}

void TRoomBookForm::FormShow()
{
    RefreshFormTables(*this);
    ReadRooms();
    // Size, number of days and starting date are set on the first show only; reopening keeps what
    // the user was looking at.
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        // Setting the active cell and the date field below would otherwise count as input from the
        // user.
        m_syncing = true;
        DaysToDisplay->setCurrentIndex(3);
        const vbase::TDateTime today = vbase::Clock::Today();
        RoomBook->SetFirstDate(today - DayWindowCentre);
        RoomBook->SetDayWidth(DayColumnWidth(3));
        RoomBook->SetLeftCol(DayWindowCentre);
        RoomBook->SetActiveCell(0, DayWindowCentre);
        ActiveDate->SetDate(RoomBook->ColumnDate(RoomBook->ActiveCol()));
        m_syncing = false;
    }
    // With security switched off, everyone may change both the room book and the wait list. With
    // it on, each needs level 2 of its own right.
    const bool security = VelmoraGlobals::Instance().UseSecurity;
    m_canChangeRoomBook = !security || UserHasRight(QStringLiteral("Room Book"), 2);
    m_canChangeWaitList = !security || UserHasRight(QStringLiteral("Wait List"), 2);
    m_waitListCommands->ApplyAccess();
    // Adds or removes just this button and leaves the state of the others as it was.
    ToolBar->SetEnabledButtons(m_canChangeRoomBook ? ToolBar->EnabledButtons() + T::tbbDesktop
                                                   : ToolBar->EnabledButtons() - T::tbbDesktop);
    WaitList->PostResync(0);
}

// The grid works from this copy of the names, in the table's current order, and a grid row is an
// index into it. The loop leaves the table at its end.
void TRoomBookForm::ReadRooms()
{
    QStringList rooms;
    for (Rooms->First(); !Rooms->Eof(); Rooms->Next())
        rooms << Rooms->FieldByName(RoomShortName).AsString();
    RoomBook->SetRooms(rooms);
}

void TRoomBookForm::ActiveDateSetDate(vbase::TDateTime date)
{
    // Dropping the time of day makes the difference below a whole number of days.
    date = vbase::DateOf(date);
    // A date outside the loaded range restarts the range 45 days before it, which puts the date in
    // column 46. Column 0 holds the rooms, so the first date is column 1.
    if (date < RoomBook->FirstDate() || date > RoomBook->FirstDate() + TRoomBookGrid::DayColumns - 1)
        RoomBook->SetFirstDate(date - DayWindowCentre);
    const int col = int(date - RoomBook->FirstDate()) + 1;
    const int days = DaysToDisplay->currentIndex();
    // With "Custom" there is no day count to judge by, so the view is not scrolled. Otherwise
    // column 46 with 7 days gives a left column of 46 + 1 - 3 = 44.
    if (days > 0 && (col < RoomBook->LeftCol() || col > RoomBook->LeftCol() + days))
        RoomBook->SetLeftCol(col + 1 - days / 2);
    m_syncing = true;
    RoomBook->SetActiveCell(RoomBook->ActiveRow(), col);
    m_syncing = false;
    // Called outright, so the date field and the wait list are brought into line even if the cell
    // was already the active one.
    ActiveCellChanged();
}

void TRoomBookForm::DaysToDisplayChange(int days)
{
    RoomBook->SetDayWidth(DayColumnWidth(days));
    // Scrolls only when fewer days would push the active cell out of view. With left column 40 and
    // active column 46, 7 days are needed; choosing 3 moves the left column to 46 - 1 = 45.
    if (days < RoomBook->ActiveCol() - RoomBook->LeftCol() + 1)
        RoomBook->SetLeftCol(RoomBook->ActiveCol() - days / 2);
    RoomBook->update();
}

// The active date follows the cell, and the wait list moves to the first entry from that day.
void TRoomBookForm::ActiveCellChanged()
{
    const vbase::TDateTime date = RoomBook->ColumnDate(RoomBook->ActiveCol());
    // The old value is put back rather than false, because a caller such as FormShow may still be
    // in the middle of its own changes.
    const bool syncing = m_syncing;
    m_syncing = true;
    ActiveDate->SetDate(date);
    m_syncing = syncing;
    if (WaitListTable->Active() && WaitListTable->RecordCount() > 0) {
        WaitListTable->FindNearest({vbase::Variant::FromDateTime(date)});
        // When no entry lies on or after the date, the search ends past the last record and the
        // wait list stays where it was.
        if (!WaitListTable->Eof())
            WaitList->PostResync(WaitList->RowOfRecNo(WaitListTable->RecNo()));
    }
}

void TRoomBookForm::ShowTimeUnderPointer(const QPoint& point)
{
    lTime->setText(vrooms::MinuteText(RoomBook->MinuteAt(point)));
    // Moving the pointer over the active window also brings back a ticked legend that is not on
    // screen; ShowLegend does nothing if it is already visible.
    if (isActiveWindow() && mnuShowLegend->isChecked())
        ShowLegend();
}

// Row -1 stands for the headings, where only the day columns have a hint, and column 0 describes
// the room. Elsewhere the minute under the pointer decides which booking is meant.
QString TRoomBookForm::GridHint(int row, int col, int minute)
{
    if (row < 0)
        return col >= 1 ? vbase::FormatDateAs(RoomBook->ColumnDate(col), vbase::Regional().dates.longDateFormat)
                        : QString();
    if (col == 0)
        return vrooms::RoomHint(*Rooms, RoomBook->Rooms().value(row));
    const vbase::TDateTime date = RoomBook->ColumnDate(col);
    const vrooms::DayVectors& day = m_cache->Day(RoomBook->Rooms().value(row), date);
    const int booking = vrooms::BookingNumberNear(day.bookingNumbers, minute);
    // A negative number marks space taken through another room. Zero means no booking, and then,
    // or when the booking yields no text, the long date is shown instead.
    if (booking < 0)
        return QStringLiteral("SHADOW BOOKING: Space in use by booking in another room");
    const QString hint = booking > 0 ? vrooms::BookingHint(*Bookings, booking, true) : QString();
    return hint.isEmpty() ? vbase::FormatDateAs(date, vbase::Regional().dates.longDateFormat) : hint;
}

void TRoomBookForm::ShowLegend()
{
    // A ticked menu item alone must not put the legend on screen while the room book itself is
    // hidden.
    if (!isVisible())
        return;
    // Built on first use and kept afterwards, so the callback and the starting position are set
    // only once.
    if (!Legend) {
        Legend = new TRoomBookLegend;
        Legend->OnClosedByUser = [this] {
            // Closing the program closes it too; the user's choice stays as it was.
            if (ProgramClosing())
                return;
            mnuShowLegend->setChecked(false);
            mnuShowLegend->setText(QStringLiteral("Show Legend"));
        };
        // Until the user moves it: at the right, below the controls, clear of the toolbar and the
        // date the user types.
        Legend->move(mapToGlobal(QPoint(width() - Legend->width() - 8, 60)));
    }
    if (!Legend->isVisible())
        Legend->show();
}

// Hides rather than closes, so OnClosedByUser does not run and the tick in the menu survives until
// the next activation.
void TRoomBookForm::CloseLegend()
{
    if (Legend && Legend->isVisible())
        Legend->hide();
}

// The caption names what the next click will do, so it is changed together with the tick.
void TRoomBookForm::mnuShowLegendClick(bool ticked)
{
    mnuShowLegend->setText(ticked ? QStringLiteral("Hide Legend") : QStringLiteral("Show Legend"));
    if (ticked)
        ShowLegend();
    else
        CloseLegend();
}

#include "moc_velRoomBookForm.cpp"
