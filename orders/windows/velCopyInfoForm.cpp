/*
 * Runs the copy dialog on a scratch record. StartCopy, called on the first show, builds m_copy
 * from the launch data and puts Dst in insert state on the destination table, filled with the
 * source's date, room and customer, so that the bound editors have fields to work on. ToolBarSave
 * reads the choice back from Dst and hands it to m_copy, which does the copying; Dst itself is
 * cancelled, not posted. The handlers set message states on the editors, and the toolbar's error
 * count decides whether a save may go ahead.
 */
#include "orders/windows/velCopyInfoForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/OrderCopies.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/velAccountStatus.h"
#include "components/data/FieldNames.h"

#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vfields::CustomerNumber;

} // namespace

TCopyInfoForm::TCopyInfoForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Enter New Date, Room, Or Customer"));
    SetEscapeCancels(true);

    const auto table = [&](moxTable& central, const char* name, const char* index) {
        moxTable* made = vrooms::MonitoredTable(this, module.db(), central, name);
        made->SetIndexName(QString::fromLatin1(index));
        return made;
    };
    Rooms = table(module.Rooms, "Rooms", "by Name");
    Clients = table(module.Clients, "Clients", "by Company Name");
    // The destination is known only from the launch data.
    Dst = new moxTable(this);
    Dst->setObjectName(QStringLiteral("Dst"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons({T::tbbHelp, T::tbbCPanel, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    EntryPanel = new QWidget(this);
    EntryPanel->setMinimumSize(560, 300);
    copyType = new QLabel(EntryPanel);
    copyType->setGeometry(10, 8, 540, 22);
    QFont bold = copyType->font();
    bold.setBold(true);
    copyType->setFont(bold);
    Instructions = new QLabel(EntryPanel);
    Instructions->setGeometry(10, 34, 540, 54);
    Instructions->setWordWrap(true);
    newDate = vrooms::PlaceEditor<moxDateEdit>(EntryPanel, Dst, "Function Date", "New &Date", {10, 112, 130, 22});
    newRoom = vrooms::PlaceLookUp(EntryPanel, Dst, "Room Short Name", Rooms, "Room Short Name", "Room Short Name;Name",
                                  "New &Room", {160, 112, 200, 24});
    newRoom->SetDropDownWidth(360);
    newClient =
        vrooms::PlaceLookUp(EntryPanel, Dst, "Customer Number", Clients, "Customer Number",
                            "Company Name;Customer Number;Primary Contact", "New &Customer", {10, 166, 350, 24});
    newClient->SetDropDownWidth(480);
    lAccountStatus = new moxLabel(EntryPanel);
    lAccountStatus->setGeometry(380, 150, 170, 4 * 17);
    lAccountStatus->setVisible(false);
    UpdatePricing = new moxCheckBox(EntryPanel);
    UpdatePricing->setObjectName(QStringLiteral("UpdatePricing"));
    UpdatePricing->SetCaption(QStringLiteral("Update Prices"));
    UpdatePricing->setGeometry(10, 214, 200, 22);
    UpdatePricing->SetChecked(true);
    newDate->EsLabel()->setBuddy(newDate);
    newRoom->EsLabel()->setBuddy(newRoom);
    newClient->EsLabel()->setBuddy(newClient);
    // The check box draws its caption itself, without a mnemonic: Alt+U does what one would.
    auto* updateKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_U), this);
    connect(updateKey, &QShortcut::activated, this, [this] {
        // The shortcut belongs to the form, so it still fires after a save has hidden the entry
        // panel; the box must not change then.
        if (!EntryPanel->isVisible())
            return;
        UpdatePricing->setFocus();
        UpdatePricing->SetChecked(!UpdatePricing->Checked());
    });
    setTabOrder(newDate, newRoom);
    setTabOrder(newRoom, newClient);
    setTabOrder(newClient, UpdatePricing);

    newDate->SetMsgTable(&lists.clErrorsAndWarnings);
    newDate->SetMsgError(RequiredMessage);
    newDate->SetMsgWarn(PastDateMessage);
    // The combos get no warning message because their handlers here set only the normal and error
    // states.
    for (moxLookUpCombo* combo : {newRoom, newClient}) {
        combo->SetMsgTable(&lists.clErrorsAndWarnings);
        combo->SetMsgError(RequiredMessage);
    }

    DonePanel = new QWidget(this);
    DonePanel->setVisible(false);
    lbDone = new QLabel(DonePanel);
    lbDone->setObjectName(QStringLiteral("lbDone"));
    lbDone->setAlignment(Qt::AlignCenter);
    lbDone->setFont(bold);
    auto* doneLayout = new QVBoxLayout(DonePanel);
    doneLayout->addWidget(lbDone);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(EntryPanel, 1);
    layout->addWidget(DonePanel, 1);
    resize(580, 360);

    newDate->OnValidate = [this](QObject*) { newDateValidate(); };
    // QComboBox emits activated when the user picks an item, not when code changes the selection,
    // so StartCopy has to run its checks itself after filling Dst.
    connect(newRoom, &QComboBox::activated, this, [this] { newRoomClick(); });
    newRoom->OnClear = [this](QObject*) { newRoomClear(); };
    connect(newClient, &QComboBox::activated, this, [this] { newClientClick(); });
    newClient->OnClear = [this](QObject*) { newClientClear(); };
    ToolBar->OnSave = [this](moxToolBar&) { ToolBarSave(); };
    ToolBar->OnCancel = [this](moxToolBar&) { ToolBarCancel(); };
    OnShow = [this] { FormShow(); };
    OnClose = [this](vui::CloseAction& action) {
        // Closing without a save leaves the insert pending; it is cancelled before the tables are
        // closed.
        if (Dst->Active() && Dst->Editing())
            Dst->Cancel();
        CloseFormTables(*this);
        action = vui::CloseAction::Free;
    };

    ToolBar->Loaded();
    newDate->Loaded();
    newRoom->Loaded();
    newClient->Loaded();
    UpdatePricing->Loaded();
    OpenFormTables(*this);
}

TCopyInfoForm::~TCopyInfoForm() = default;

// Without launch info there is nowhere to put a result, and the call does nothing.
void TCopyInfoForm::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

void TCopyInfoForm::FormShow()
{
    // A form can be shown more than once. A second StartCopy would replace m_copy and start
    // another insert on Dst.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    SetResult(0);
    try {
        StartCopy();
    } catch (const std::exception& error) {
        vui::ShowError(error);
        // The close is queued because the form is still inside its show handler here; it runs when
        // control is back in the event loop.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void TCopyInfoForm::StartCopy()
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // The cast is unchecked: whoever launches the form must have put a velCopyInfoParameters in
    // Data. With no data the form stays open, but m_copy stays null and ToolBarSave does nothing.
    const auto* launch = info ? static_cast<const velCopyInfoParameters*>(info->Data) : nullptr;
    if (!launch)
        return;
    m_copy = std::make_unique<vorders::OrderCopy>(*launch);
    const velCopyInfoParameters& parameters = m_copy->Parameters();
    // Each # gives way to the kind of the source: with SourceKind "Quote" the last sentence ends
    // in "the pricing in the Quote you are copying."
    Instructions->setText(
        QStringLiteral("Enter the date to which the # is to be copied.  You may also select a different room and/or "
                       "client.  Uncheck Update Prices to retain the pricing in the # you are copying.")
            .replace(QLatin1Char('#'), parameters.SourceKind));
    copyType->setText(QStringLiteral("Copy ") + parameters.SourceKind + QStringLiteral(" To ") +
                      parameters.DestinationKind);
    // Database, table name and monitor have to be in place before the open, and the insert needs
    // an open table.
    Dst->SetDatabase(&RequireMainDatabase().db());
    Dst->SetTableName(parameters.DestinationTable);
    Dst->SetMonitor(parameters.MonitorTable);
    Dst->Open();
    Dst->Insert();
    const vorders::CopyChoice start = m_copy->SourceChoice();
    Dst->FieldByName(CustomerNumber).SetAsInteger(start.customer);
    Dst->FieldByName(QStringLiteral("Room Short Name")).SetAsString(start.room);
    Dst->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(start.functionDate);
    // The fields were set by code, so the editors are brought up to date before the checks below,
    // which look at the editors.
    Dst->RefreshControls();
    newRoom->Validate();
    newClient->Validate();
    newDateValidate();
    ShowAccountStatus();
    newDate->setFocus();
}

// A missing date (0) is an error and blocks the save. A date before today is only a warning, as
// ToolBarSave counts errors alone; today itself is normal.
void TCopyInfoForm::newDateValidate()
{
    const vbase::TDateTime date = newDate->Date();
    newDate->SetMsgState(date == 0 ? S::msError : date < vbase::Clock::Today() ? S::msWarn : S::msNormal);
}

void TCopyInfoForm::newRoomClick()
{
    newRoom->SetMsgState(S::msNormal);
}

void TCopyInfoForm::newRoomClear()
{
    newRoom->SetMsgState(S::msError);
}

// The state is reset first because ShowAccountStatus may set it to error again for the customer
// just picked.
void TCopyInfoForm::newClientClick()
{
    newClient->SetMsgState(S::msNormal);
    ShowAccountStatus();
}

void TCopyInfoForm::newClientClear()
{
    newClient->SetMsgState(S::msError);
    lAccountStatus->setVisible(false);
}

void TCopyInfoForm::ShowAccountStatus()
{
    // Hidden before the tests, so that no early return leaves the status of the previous customer
    // on screen.
    lAccountStatus->setVisible(false);
    if (!Dst->Active() || newClient->Text().isEmpty())
        return;
    // Refreshed before the lookup so that the status is taken from the customer's current record.
    Clients->Refresh();
    if (Clients->IsEmpty() || !Clients->Locate(CustomerNumber, Dst->FieldByName(CustomerNumber).AsInteger()))
        return;
    // The :: is needed: the member of the same name would hide the free function. When it returns
    // true the customer is marked as an error, which keeps ToolBarSave from copying.
    if (::ShowAccountStatus(*lAccountStatus, *Clients, RequireMainDatabase().CodeLists()))
        newClient->SetMsgState(S::msError);
}

void TCopyInfoForm::ToolBarSave()
{
    if (!m_copy || ToolBar->ErrorCount() > 0)
        return;
    // The editor with the focus may still hold an uncommitted value. Committing it can bring up a
    // new error, so the count is tested again before Dst is read.
    ToolBar->CommitActiveEditor();
    if (ToolBar->ErrorCount() > 0)
        return;
    vorders::CopyChoice choice{Dst->FieldByName(QStringLiteral("Function Date")).AsDateTime(),
                               Dst->FieldByName(QStringLiteral("Room Short Name")).AsString(),
                               Dst->FieldByName(CustomerNumber).AsInteger(), UpdatePricing->Checked()};
    const vorders::CopyOutcome outcome = m_copy->Save(choice);
    // Zero or less means that no copy was made. The entry panel and Dst stay as they are, so the
    // user can change the choice and save again.
    if (outcome.transactionNumber <= 0)
        return;
    SetResult(outcome.transactionNumber);
    EntryPanel->setVisible(false);
    // Dst only held the choice; the copy has already been made by m_copy.
    Dst->Cancel();
    // The editors of the entry are gone from view, and so are their states.
    ToolBar->ResetCounts();
    // Save and Cancel go away with the entry panel, so the finished copy cannot be saved a second
    // time from here.
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});
    // The user is shown outcome.number, while the launcher gets outcome.transactionNumber; the two
    // are separate values.
    lbDone->setText(QStringLiteral("Copy complete.  ") + m_copy->Parameters().DestinationKind + QStringLiteral("# ") +
                    QString::number(outcome.number));
    DonePanel->setVisible(true);
}

// The OnClose handler cancels the pending insert, and the launch result is still 0 if nothing was
// saved.
void TCopyInfoForm::ToolBarCancel()
{
    close();
}

#include "moc_velCopyInfoForm.cpp"
