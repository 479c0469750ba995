/*
 * Gathers a room, a period, weekdays and a client, and frees the matching bookings for a reason
 * the user is asked for. The constructor builds the page, wires the events and opens the tables;
 * showing the form refreshes them and checks the entries. Each check puts message states on the
 * editors, and the free button follows the toolbar's error count and the room choice. The tables
 * opened for the form are closed with it.
 */
#include "rooms/windows/velBlockUnBookForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxTimeEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/BlockFormParts.h"
#include "rooms/windows/RoomFormParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

} // namespace

// The form keeps only the address of what RunVoidReasons returns, so that object must live at
// least as long as the form.
TBlockUnBookForm::TBlockUnBookForm(QWidget* parent) : vui::Form(parent), m_reasons(&vrooms::RunVoidReasons())
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Block Free Booked Space"));
    SetEscapeCancels(true);

    Rooms = vrooms::MonitoredTable(this, module.db(), module.Rooms, "Rooms");
    Rooms->SetIndexName(QStringLiteral("by Facility"));
    Clients = vrooms::MonitoredTable(this, module.db(), module.Clients, "Clients");
    Clients->SetIndexName(QStringLiteral("by Company Name"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});

    auto* page = new QWidget(this);
    page->setMinimumSize(720, 300);
    // Rows are 50 pixels apart, starting at 22. Row 3 begins at 172, and the weekday group is
    // raised by 18 to 154 to leave space for its frame and caption.
    const auto row = [](int r) { return 22 + r * 50; };
    Room = vrooms::PlaceRoomChoice(page, QStringLiteral("&Room To Free"), {10, row(0), 400, 24});
    startDate = vrooms::PlaceEditor<moxDateEdit>(page, nullptr, "startDate", "&First Day", {10, row(1), 120, 22});
    startTime = vrooms::PlaceEditor<moxTimeEdit>(page, nullptr, "startTime", "&Start Time", {140, row(1), 90, 22});
    startLabel = vrooms::PlaceWordsLabel(page, {240, row(1), 300, 22});
    sTimeLabel = vrooms::PlaceWordsLabel(page, {550, row(1), 100, 22});
    endDate = vrooms::PlaceEditor<moxDateEdit>(page, nullptr, "endDate", "&Last Day", {10, row(2), 120, 22});
    endTime = vrooms::PlaceEditor<moxTimeEdit>(page, nullptr, "endTime", "&End Time", {140, row(2), 90, 22});
    endLabel = vrooms::PlaceWordsLabel(page, {240, row(2), 300, 22});
    eTimeLabel = vrooms::PlaceWordsLabel(page, {550, row(2), 100, 22});
    Weekdays = vrooms::PlaceWeekdayBoxes(page, QStringLiteral("Days Of The &Week To Free"), {10, row(3) - 18, 700, 60});
    Client = vrooms::PlaceLookUp(page, nullptr, "", Clients, "Customer Number",
                                 "Company Name;Primary Contact;Customer Number", "&Client", {10, row(4) + 10, 300, 24});
    Client->setObjectName(QStringLiteral("Client"));
    Client->SetDropDownWidth(450);
    ClientNo = vrooms::PlaceEditor<moxIntIdEdit>(page, nullptr, "ClientNo", "Client #", {320, row(4) + 10, 90, 22});
    // Shows the number of the chosen client and cannot be typed into or focused. Request reads the
    // customer number from it.
    ClientNo->setReadOnly(true);
    ClientNo->setFocusPolicy(Qt::NoFocus);
    btnDoWork = new QPushButton(QStringLiteral("Free (&Void) Bookings"), page);
    btnDoWork->setObjectName(QStringLiteral("btnDoWork"));
    btnDoWork->setGeometry(520, row(5), 190, 28);
    btnDoWork->setEnabled(false);

    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{startDate, startTime, endDate, endTime})
        editor->SetMsgTable(&lists.clErrorsAndWarnings);
    Client->SetMsgTable(&lists.clErrorsAndWarnings);
    Client->SetMsgError(RequiredMessage);
    startDate->SetMsgError(RequiredMessage);
    startTime->SetMsgError(RequiredMessage);
    // The last day gets the message about the order of the dates, while the other editors here get
    // the one for a required entry.
    endDate->SetMsgError(DateOrderMessage);
    endTime->SetMsgError(RequiredMessage);
    vrooms::BuddyCaptions(startDate, startTime, endDate, endTime, Client);
    QWidget* previous = Room;
    // setTabOrder joins two widgets at a time, so each one is linked to the one before it. A new
    // editor must be added at its place in this list.
    for (QWidget* next :
         std::initializer_list<QWidget*>{startDate, startTime, endDate, endTime, Weekdays[0], Weekdays[1], Weekdays[2],
                                         Weekdays[3], Weekdays[4], Weekdays[5], Weekdays[6], Client, btnDoWork}) {
        setTabOrder(previous, next);
        previous = next;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(page, 1);
    resize(730, 360);

    // All four editors share one check, so a change to any of them brings both dates, both times
    // and their labels up to date together.
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{startDate, startTime, endDate, endTime})
        editor->OnValidate = [this](QObject*) { Validate(); };
    ToolBar->OnErrorCountChange = [this](moxToolBar&) { UpdateDoWork(); };
    connect(Client, &QComboBox::activated, this, [this] {
        // Locate also moves Clients to the chosen row, which the number is then read from. An
        // empty text or an unknown key gives 0 and the error state.
        const bool chosen =
            !Client->Text().isEmpty() && Clients->Locate(QStringLiteral("Customer Number"), Client->KeyValue());
        ClientNo->SetAsInteger(chosen ? Clients->FieldByName(QStringLiteral("Customer Number")).AsInteger() : 0);
        Client->SetMsgState(chosen ? S::msNormal : S::msError);
    });
    // Leaves the same state as a failed choice, so a number from an earlier client cannot reach
    // the request.
    Client->OnClear = [this](QObject*) {
        ClientNo->SetAsInteger(0);
        Client->SetMsgState(S::msError);
    };
    connect(btnDoWork, &QPushButton::clicked, this, [this] { DoWork(); });
    OnShow = [this] { FormShow(); };
    OnClose = [this](vui::CloseAction&) { CloseFormTables(*this); };

    ToolBar->Loaded();
    for (moxDataEditor* editor :
         std::initializer_list<moxDataEditor*>{startDate, startTime, endDate, endTime, ClientNo})
        editor->Loaded();
    Client->Loaded();
    OpenFormTables(*this);
}

TBlockUnBookForm::~TBlockUnBookForm() = default;

void TBlockUnBookForm::FormShow()
{
    RefreshFormTables(*this);
    // Only the first showing centres the form; after that it stays where the user has put it.
    if (!m_shown) {
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    }
    vrooms::FillRoomChoice(*Room, *Rooms);
    Validate();
    // The shared check does not cover the client, so its required state is set here. A number
    // above 0 is left from an earlier choice and keeps its state.
    if (ClientNo->GetAsInteger() <= 0)
        Client->SetMsgState(S::msError);
    Room->setFocus();
}

void TBlockUnBookForm::Validate()
{
    vrooms::ValidateDateRange(*startDate, *endDate, *startLabel, *endLabel, QStringLiteral("From "),
                              QStringLiteral("Thru "));
    vrooms::ValidateTimeEntry(*startTime, *sTimeLabel);
    vrooms::ValidateTimeEntry(*endTime, *eTimeLabel);
}

void TBlockUnBookForm::UpdateDoWork()
{
    // Without a selected room the index is -1 and the button stays disabled, even when there are
    // no errors.
    btnDoWork->setEnabled(ToolBar->ErrorCount() <= 0 && Room->currentIndex() >= 0);
}

vrooms::BlockFreeing TBlockUnBookForm::Request() const
{
    vrooms::BlockFreeing request;
    // The room code is the item's data, not the text shown in the list.
    request.room = Room->currentData().toString();
    request.firstDay = startDate->Date();
    request.lastDay = endDate->Date();
    request.startTime = startTime->GetAsTime();
    request.endTime = endTime->GetAsTime();
    for (int i = 0; i < 7; ++i)
        request.weekdays[i] = Weekdays[i]->isChecked();
    request.customerNumber = ClientNo->GetAsInteger();
    return request;
}

void TBlockUnBookForm::DoWork()
{
    // The right to remove is tested here, since the button follows only the errors and the room
    // choice.
    if (!UserHasRight(QStringLiteral("Room Book"), 3) || ToolBar->ErrorCount() > 0)
        return;
    const std::optional<vrooms::VoidReason> reason = m_reasons->AskVoidReason();
    // Without a reason the run ends before anything is freed; the question for the reason thus
    // also serves as the confirmation.
    if (!reason)
        return;
    // Lets pending repaints happen before the run occupies the user interface thread. The request
    // is built afterwards, from the entries as they stand then.
    QApplication::processEvents();
    try {
        // The days of bookings held elsewhere were named by the run's question.
        vrooms::FreeBlockBookings(Request(), *reason);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

#include "moc_velBlockUnBookForm.cpp"
