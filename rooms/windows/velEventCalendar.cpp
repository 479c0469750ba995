/*
 * Shows a month grid of room bookings, quotes, contracts, special events and day names, and opens
 * their windows from toolbar menus. Navigation goes to m_model; its OnMonthChanged hook calls
 * LoadAllDays, which refreshes the tables and lets the loader fill the model that the grid draws.
 * The Properties and Insert menus are filled as they open, from the selected line and the user's
 * rights. Windows opened there call back to RefreshAfterEdit, so an edit appears in the grid. A
 * floating legend follows a ticked menu item and is taken down while another window is active.
 */
#include "rooms/windows/velEventCalendar.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/forms/mxFormSettings.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velProgramClosing.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "platform/base/Feedback.h"
#include "platform/db/Field.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/engine/velEventCalendarDisplay.h"
#include "rooms/windows/velEventCalendarGrid.h"
#include "rooms/windows/velEventCalendarLegend.h"
#include "core/windows/velGlobalImages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QFocusEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using vrooms::tEventKind;

constexpr int ContractImage = 20;
constexpr int QuoteImage = 21;
constexpr int BookingImage = 36;
constexpr int GroupImage = 15;
constexpr int DayNameImage = 55;

// The menu travels as an int through AddInsertItem and OpenRegistered, which casts it back to
// TPanelMenu.
int MenuOf(TPanelMenu menu)
{
    return static_cast<int>(menu);
}

QToolButton* NavigationButton(QWidget* parent, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    QPalette colours = button->palette();
    colours.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(colours);
    return button;
}

// An invoiced, voided or converted document opens its register view, which cannot change it.
QString EntryWindowClass(const vrooms::tEventDescriptor& entry)
{
    // The state matters for contracts and quotes alone: a quote with state 0 gives TQuoteForm,
    // with any other state TQuoteRegisterEntryForm. OpenEntry makes the same split when it picks
    // the table, so the two must change together.
    switch (entry.kind) {
    case tEventKind::RoomBooking: return QStringLiteral("TRoomBookingForm");
    case tEventKind::Contract:
        return entry.state == 0 ? QStringLiteral("TContractForm") : QStringLiteral("TContractRegisterEntryForm");
    case tEventKind::Quote:
        return entry.state == 0 ? QStringLiteral("TQuoteForm") : QStringLiteral("TQuoteRegisterEntryForm");
    case tEventKind::SpecialEvent: return QStringLiteral("TSpecialEventProperties");
    case tEventKind::None: break;
    }
    // An entry of kind None has no window and yields an empty class name.
    return QString();
}

} // namespace

TEventCalendar::TEventCalendar(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("EventCalendar"));
    setWindowTitle(QStringLiteral("Event Calendar"));
    const auto table = [&](const char* name, const QString& file, moxTable* monitor) {
        auto* made = new moxTable(module.db(), file, this);
        made->setObjectName(QString::fromLatin1(name));
        made->SetMonitor(monitor);
        return made;
    };
    SpecialDays = table("SpecialDays", QStringLiteral("SpecialDays.db"), nullptr);
    Groups = table("Groups", module.GroupRegister.TableName(), &module.GroupRegister);
    Groups->SetIndexName(QStringLiteral("by Start Date"));
    Orders = table("Orders", module.OrderRegister.TableName(), &module.OrderRegister);
    Quotes = table("Quotes", module.QuoteRegister.TableName(), &module.QuoteRegister);
    Bookings = table("Bookings", module.RoomBookRegister.TableName(), &module.RoomBookRegister);
    SpecialEvents = table("SpecialEvents", module.SpecialEvents.TableName(), &module.SpecialEvents);
    Clients = table("Clients", module.Clients.TableName(), nullptr);
    // The loader reads these five tables. Groups and Clients are left out because they serve the
    // Properties menu, which looks up names and transaction numbers there.
    m_loader = std::make_unique<vrooms::EventCalendarLoader>(
        vrooms::EventCalendarSources{*Bookings, *Quotes, *Orders, *SpecialEvents, *SpecialDays});

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbCPanel, T::tbbDesktop, T::tbbZoomIn, T::tbbInsert, T::tbbRefresh, T::tbbClose});
    // Properties and Insert start disabled, since the grid has no focus yet; eventFilter enables
    // them when it gets it.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert);
    ToolsPopUp = new QMenu(this);
    mnuShowLegend = ToolsPopUp->addAction(QStringLiteral("Show Legend"));
    mnuShowLegend->setObjectName(QStringLiteral("mnuShowLegend"));
    mnuShowLegend->setCheckable(true);
    FormSettings = new moxFormSettings(this);
    FormSettings->SetFormSaveOpt({});
    // The caption is listed beside the tick because setting a tick from code does not emit
    // triggered, so ShowLegendMenu, which words the caption, would not run.
    FormSettings->SetSettings({QStringLiteral("mnuShowLegend.checked"), QStringLiteral("mnuShowLegend.text")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    connect(mnuShowLegend, &QAction::triggered, this, [this](bool ticked) { ShowLegendMenu(ticked); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, ToolsPopUp);
    PropertiesPopUp = new QMenu(this);
    // Day Name and the separator after it must stay the first two actions: PropertiesPopUpPopup
    // finds the separator at index 1 and removes everything from index 2 on.
    MenuItem9716 = PropertiesPopUp->addAction(QStringLiteral("Day Name"));
    connect(MenuItem9716, &QAction::triggered, this, [this] { OpenDayName(); });
    PropertiesPopUp->addSeparator();
    connect(PropertiesPopUp, &QMenu::aboutToShow, this, [this] { PropertiesPopUpPopup(); });
    ToolBar->SetDropDownMenu(T::tbbZoomIn, PropertiesPopUp);
    InsertMenu = new QMenu(this);
    connect(InsertMenu, &QMenu::aboutToShow, this, [this] { InsertMenuPopup(); });
    ToolBar->SetDropDownMenu(T::tbbInsert, InsertMenu);
    ToolBar->OnRefresh = [this](moxToolBar&) { LoadAllDays(); };

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Header"));
    header->setAutoFillBackground(true);
    QPalette navy = header->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    header->setPalette(navy);
    SpeedButton1 = NavigationButton(header, QStringLiteral("<"), QStringLiteral("Prior month"));
    SpeedButton2 = NavigationButton(header, QStringLiteral("<<"), QStringLiteral("Prior year"));
    SpeedButton4 = NavigationButton(header, QStringLiteral(">>"), QStringLiteral("Next year"));
    SpeedButton3 = NavigationButton(header, QStringLiteral(">"), QStringLiteral("Next month"));
    MonthName = new QComboBox(header);
    MonthName->setObjectName(QStringLiteral("MonthName"));
    MonthName->addItems(m_model.SelectorItems());
    MonthName->setMaxVisibleItems(24);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    MonthName->setFont(bold);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 2, 4, 2);
    headerLayout->addWidget(SpeedButton1);
    headerLayout->addWidget(SpeedButton2);
    headerLayout->addStretch(1);
    headerLayout->addWidget(MonthName);
    headerLayout->addStretch(1);
    headerLayout->addWidget(SpeedButton4);
    headerLayout->addWidget(SpeedButton3);
    // The buttons pass the displayed month or year plus or minus one without a check at either end
    // of the year, so the model has to cope with a month just outside it.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ChangeMonth(m_model.DisplayedMonth() - 1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ChangeYear(m_model.DisplayedYear() - 1); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { ChangeYear(m_model.DisplayedYear() + 1); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ChangeMonth(m_model.DisplayedMonth() + 1); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so moving
    // the selector from code does not select a month again.
    connect(MonthName, &QComboBox::activated, this, [this](int index) {
        m_model.SelectMonthItem(index);
        Repaint();
    });

    Calendar = new vrooms::CalendarGrid(m_model, this);
    Calendar->installEventFilter(this);
    // Moving the mouse over the grid brings back a ticked legend that was closed. The
    // active-window test keeps it from popping up while the user works in another window.
    Calendar->OnMouseMoved = [this] {
        if (isActiveWindow() && mnuShowLegend->isChecked())
            ShowLegend();
    };
    Calendar->OnPropertiesKey = [this](const QPoint& at) { PropertiesPopUp->popup(at); };
    // Loading hangs on this hook, so the navigation methods need not call LoadAllDays themselves.
    m_model.OnMonthChanged = [this] { LoadAllDays(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(header);
    layout->addWidget(Calendar, 1);
    resize(900, 640);

    OnShow = [this] { FormShow(); };
    OnActivate = [this] { HandleActivation(); };
    OnDeactivate = [this] { HandleDeactivation(); };
    ToolBar->Loaded();
    // The tables are opened once the whole form is built, and the selector is then set to the
    // model's month before the first show.
    OpenFormTables(*this);
    FollowSelector();
}

TEventCalendar::~TEventCalendar()
{
    // Set before the delete, so that a close reported by the legend does not touch the menu. The
    // month hook is cleared next, so that nothing the model does during teardown can start a load
    // on a half-destroyed form.
    m_legendClosing = true;
    delete m_legend.data();
    m_model.OnMonthChanged = nullptr;
    m_model.FreeAllDayHeaders();
}

// While the grid has the focus the Properties and Insert/New buttons are enabled.
bool TEventCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Calendar && event->type() == QEvent::FocusIn) {
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbZoomIn + T::tbbInsert);
    } else if (watched == Calendar && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a drop-down menu takes the focus with the popup reason; disabling then would
        // grey the very button whose menu is opening. Switching to another window is excepted too,
        // as the grid gets its focus back on return.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert);
    }
    return vui::Form::eventFilter(watched, event);
}

void TEventCalendar::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TEventCalendar::FormShow()
{
    // Sizing and the jump to today belong to the first show. Later shows just repaint, so the user
    // comes back to the month left on screen.
    if (!m_shown) {
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        m_shown = true;
        Calendar->SetShown(true);
        GoToDate(vbase::Clock::Today());
        LoadAllDays(); // activation loads again; a platform without activation still shows the days
    }
    Repaint();
}

void TEventCalendar::HandleActivation()
{
    // Activation can still arrive while the program shuts down; no tables are read and no legend
    // is made then.
    if (ProgramClosing())
        return;
    LoadAllDays();
    Repaint();
    // HandleDeactivation closes the legend but leaves the tick, so a tick without a legend means
    // it has to be shown again.
    if (mnuShowLegend->isChecked() && !m_legend)
        ShowLegend();
}

void TEventCalendar::HandleDeactivation()
{
    if (ProgramClosing())
        return;
    // When the legend itself becomes the active window it must stay, or a click on it would close
    // it. With another program in front, activeWindow is null, which differs from an existing
    // legend, and the legend closes.
    if (QApplication::activeWindow() != m_legend.data())
        CloseLegend();
}

void TEventCalendar::Repaint()
{
    // The month selector is brought in line along with the grid, so a month changed by any route
    // shows in both.
    FollowSelector();
    Calendar->update();
}

void TEventCalendar::FollowSelector()
{
    // Signals are blocked so that following the model is not taken for a choice in the selector.
    const QSignalBlocker quiet(MonthName);
    MonthName->setCurrentIndex(m_model.SelectorIndex());
}

void TEventCalendar::SetMonth(vbase::TDateTime date)
{
    m_model.SetMonth(date);
    Repaint();
}

void TEventCalendar::GoToDate(vbase::TDateTime date)
{
    m_model.GoToDate(date);
    Repaint();
}

void TEventCalendar::ChangeMonth(int month)
{
    m_model.ChangeMonth(month);
    Repaint();
}

void TEventCalendar::ChangeYear(int year)
{
    m_model.ChangeYear(year);
    Repaint();
}

void TEventCalendar::LoadAllDays()
{
    // The refresh comes first so that the loader reads current rows, including changes made in
    // other windows. The busy scope lasts until the method returns.
    RefreshFormTables(*this);
    const vbase::BusyScope busy;
    m_loader->LoadAllDays(m_model);
    Calendar->update();
}

void TEventCalendar::RefreshAfterEdit()
{
    // LoadAllDays updates the grid alone; Repaint adds the month selector.
    LoadAllDays();
    Repaint();
}

// ---- Menus

void TEventCalendar::InsertMenuPopup()
{
    TMainDatabase& module = RequireMainDatabase();
    // The items are rebuilt at each opening; without the clear they would double up on the second
    // one.
    InsertMenu->clear();
    // Contracts, quotes and room bookings are made for a day and pass needsDay as true. The
    // special event, client and group items below pass false and work with no day selected.
    AddInsertItem("New Contract (Order)", "Contracts", "TContractForm", MenuOf(TPanelMenu::Contracts), ContractImage,
                  "New Contract", 0, nullptr, true);
    AddInsertItem("New Quote", "Quotes", "TQuoteForm", MenuOf(TPanelMenu::Quotes), QuoteImage, "New Quote", 0, nullptr,
                  true);
    AddInsertItem("New Room Booking", "Room Book", "TRoomBookingForm", MenuOf(TPanelMenu::RoomBook), BookingImage,
                  "New Booking", 0, nullptr, true);
    InsertMenu->addSeparator();
    AddInsertItem("New Special Event", "Special Events", "TSpecialEventProperties", MenuOf(TPanelMenu::Calendar),
                  SpecialEventImage, "New Special Event", -1, &module.SpecialEvents, false);
    InsertMenu->addSeparator();
    AddInsertItem("New Client", "Clients", "TClientForm", MenuOf(TPanelMenu::Clients), CustomerImage, "New Client", -1,
                  nullptr, false);
    AddInsertItem("New Group", "Groups", "TGroupEditForm", MenuOf(TPanelMenu::Groups), GroupImage, "New Group", -1,
                  nullptr, false);
}

void TEventCalendar::AddInsertItem(const char* caption, const char* area, const char* formClass, int menu, int image,
                                   const char* windowCaption, int id, moxTable* monitor, bool needsDay)
{
    QAction* item = InsertMenu->addAction(QString::fromLatin1(caption));
    const QString className = QString::fromLatin1(formClass);
    // Creating needs right level 2 in the area. The lambda keeps the bare pointer, so area must be
    // text that stays in place, as the literals handed in do.
    EnableWhenRegistered(*item, className, [area] { return UserHasRight(QString::fromLatin1(area), 2); });
    const QString title = QString::fromLatin1(windowCaption);
    connect(item, &QAction::triggered, this, [=, this] {
        // The row is tested at the click, not when the menu is built. With no active day row, an
        // item that needs a day does nothing.
        if (!needsDay || m_model.ActiveRow() > 0)
            OpenRegistered(className, menu, image, title, id, monitor);
    });
}

void TEventCalendar::PropertiesPopUpPopup()
{
    // Viewing day names needs right level 1; without it the item is hidden as well as disabled.
    const bool dayNames = UserHasRight(QStringLiteral("Day Names"), 1);
    MenuItem9716->setVisible(dayNames);
    MenuItem9716->setEnabled(dayNames);
    const QList<QAction*> items = PropertiesPopUp->actions();
    QAction* separator = items.value(1);
    // Clears out the entries of the previous opening. removeAction just takes an action off the
    // menu, so each is also deleted, but later, in case one of them is still handling its click.
    for (qsizetype i = items.size() - 1; i > 1; --i) {
        PropertiesPopUp->removeAction(items[i]);
        items[i]->deleteLater();
    }
    int client = 0;
    int group = 0;
    if (const vrooms::tDayLine* line = m_model.SelectedLine()) {
        for (const vrooms::tEventDescriptor& entry : line->chain) {
            MakeEntryMenuItem(entry);
            // The last positive number in the chain wins: entries with clients 12, 0 and 40 leave
            // 40, and the menu gets one client item. The group is chosen in the same way.
            if (entry.clientNumber > 0)
                client = entry.clientNumber;
            if (entry.groupNumber > 0)
                group = entry.groupNumber;
        }
    }
    // Locate moves the table to the group's row, which the name and number below are read from. A
    // closed table or an unknown group adds no item.
    if (group > 0 && Groups->Active() && Groups->Locate(QStringLiteral("Group Number"), group)) {
        const vdb::Field& name = Groups->FieldByName(QStringLiteral("Group Name"));
        QAction* item = PropertiesPopUp->addAction(
            DoubleAmpersands(QStringLiteral("Group ") + QString::number(group) +
                             (name.IsNull() ? QString() : QLatin1Char(' ') + name.AsString())));
        EnableWhenRegistered(*item, QStringLiteral("TGroupEditForm"),
                             [] { return UserHasRight(QStringLiteral("Groups"), 1); });
        // Read now and captured by value, because a refresh or another lookup may have moved the
        // table by the time the item is clicked.
        const int tno = Groups->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        connect(item, &QAction::triggered, this, [this, tno] {
            OpenRegistered(QStringLiteral("TGroupEditForm"), MenuOf(TPanelMenu::Groups), GroupImage,
                           QStringLiteral("New Group"), tno, nullptr);
        });
    }
    // Works like the group item, with the Clients table also handed to the opened window as its
    // monitor table.
    if (client > 0 && Clients->Active() && Clients->Locate(QStringLiteral("Customer Number"), client)) {
        const vdb::Field& name = Clients->FieldByName(QStringLiteral("Company Name"));
        QAction* item = PropertiesPopUp->addAction(
            DoubleAmpersands(QStringLiteral("Client ") + QString::number(client) +
                             (name.IsNull() ? QString() : QLatin1Char(' ') + ReverseBackslashParts(name.AsString()))));
        EnableWhenRegistered(*item, QStringLiteral("TClientForm"),
                             [] { return UserHasRight(QStringLiteral("Clients"), 1); });
        const int tno = Clients->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        connect(item, &QAction::triggered, this, [this, tno] {
            OpenRegistered(QStringLiteral("TClientForm"), MenuOf(TPanelMenu::Clients), CustomerImage,
                           QStringLiteral("New Client"), tno, Clients);
        });
    }
    // Day Name and the separator make two actions, so a size of three means at least one entry
    // follows. With no selected line the size is 2 and the separator is hidden.
    if (separator)
        separator->setVisible(dayNames && PropertiesPopUp->actions().size() >= 3);
}

void TEventCalendar::MakeEntryMenuItem(const vrooms::tEventDescriptor& entry)
{
    // For kind None the area stays empty, and the test for a first character below then refuses
    // the item before any right is looked up.
    const char* area = "";
    switch (entry.kind) {
    case tEventKind::RoomBooking: area = "Room Book"; break;
    case tEventKind::Contract: area = "Contracts"; break;
    case tEventKind::Quote: area = "Quotes"; break;
    case tEventKind::SpecialEvent: area = "Special Events"; break;
    case tEventKind::None: break;
    }
    QAction* item = PropertiesPopUp->addAction(DoubleAmpersands(vrooms::EntryMenuCaption(entry)));
    EnableWhenRegistered(*item, EntryWindowClass(entry),
                         [area] { return *area && UserHasRight(QString::fromLatin1(area), 1); });
    // The entry is captured by value: a reload of the days can replace the chain it came from
    // while the menu item still exists.
    connect(item, &QAction::triggered, this, [this, entry] { OpenEntry(entry); });
}

void TEventCalendar::OpenEntry(const vrooms::tEventDescriptor& entry)
{
    TMainDatabase& module = RequireMainDatabase();
    const int id = entry.transactionNumber;
    const QString windowClass = EntryWindowClass(entry);
    switch (entry.kind) {
    case tEventKind::RoomBooking:
        OpenRegistered(windowClass, MenuOf(TPanelMenu::RoomBook), BookingImage, QString(), id, &module.Bookings);
        break;
    case tEventKind::Contract:
        // A contract in state 0 goes with the Orders table, any other with the register, to match
        // the window that EntryWindowClass picked. Quotes follow the same rule.
        OpenRegistered(windowClass, MenuOf(TPanelMenu::Contracts), ContractImage, QString(), id,
                       entry.state == 0 ? &module.Orders : &module.OrderRegister);
        break;
    case tEventKind::Quote:
        OpenRegistered(windowClass, MenuOf(TPanelMenu::Quotes), QuoteImage, QString(), id,
                       entry.state == 0 ? &module.Quotes : &module.QuoteRegister);
        break;
    case tEventKind::SpecialEvent:
        OpenRegistered(windowClass, MenuOf(TPanelMenu::Calendar), SpecialEventImage, QString(), id,
                       &module.SpecialEvents);
        break;
    case tEventKind::None: break;
    }
}

// Common way out for the menu items other than Day Name. The callback reloads the days after an
// edit, and without a main control panel the window gets no window menu.
void TEventCalendar::OpenRegistered(const QString& formClass, int menu, int image, const QString& caption, int id,
                                    moxTable* monitor)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = monitor;
    options.Callback = [this](vui::Form&, int) { RefreshAfterEdit(); };
    options.WindowMenu = panel ? panel->Menu(static_cast<TPanelMenu>(menu)) : nullptr;
    options.Caption = caption;
    options.ImageIndex = image;
    ShowRegisteredFormInWindowMenu(formClass, options);
}

void TEventCalendar::OpenDayName()
{
    // The right is tested again here, since the action can be triggered without the check made
    // when the menu opens.
    if (!UserHasRight(QStringLiteral("Day Names"), 1))
        return;
    TFormLaunchOptions options;
    // The caller is more than a parent: TDayNameProperties casts it to TEventCalendar and asks it
    // for the active cell's date.
    options.Caller = this;
    options.Id = -1;
    options.Callback = [this](vui::Form&, int) { RefreshAfterEdit(); };
    options.ImageIndex = DayNameImage;
    ShowRegisteredModalForm(QStringLiteral("TDayNameProperties"), options);
}

// ---- Legend

void TEventCalendar::ShowLegendMenu(bool ticked)
{
    // The caption names what the next click will do, so a ticked item reads Hide Legend.
    mnuShowLegend->setText(ticked ? QStringLiteral("Hide Legend") : QStringLiteral("Show Legend"));
    if (ticked)
        ShowLegend();
    else
        CloseLegend();
}

void TEventCalendar::ShowLegend()
{
    if (!m_legend) {
        m_legend = new TEventCalendarLegend(this);
        // Runs for each close of the legend. CloseLegend sets m_legendClosing first, so a close
        // from code keeps the tick, while one by the user clears it and resets the caption.
        m_legend->OnClose = [this](vui::CloseAction& action) {
            action = vui::CloseAction::Free;
            // Closed by its own close box: the menu follows.
            if (!m_legendClosing && !ProgramClosing()) {
                mnuShowLegend->setChecked(false);
                mnuShowLegend->setText(QStringLiteral("Show Legend"));
            }
        };
        // Placed near the form's right edge, in screen coordinates: with a width of 900 its corner
        // lies 740 across and 60 down from the form's top left.
        m_legend->move(mapToGlobal(QPoint(width() - 160, 60)));
    }
    // Closing the legend can activate this form, whose handler asks for the legend again; the flag
    // stops it from reappearing in the middle of its own close.
    if (m_legend->isVisible() || m_legendClosing)
        return;
    m_legend->show();
}

void TEventCalendar::CloseLegend()
{
    if (!m_legend)
        return;
    // The flag must span the whole close call, because the OnClose handler reads it to tell this
    // close from the user's.
    m_legendClosing = true;
    m_legend->close();
    m_legendClosing = false;
}

bool TEventCalendar::LegendShown() const
{
    // False both when no legend exists and when one exists but is hidden.
    return m_legend && m_legend->isVisible();
}

#include "moc_velEventCalendar.cpp"
