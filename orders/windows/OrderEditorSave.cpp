#include "orders/windows/OrderEditor.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/HeaderBooking.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/windows/velVoidReasonForm.h"
#include "platform/base/Abort.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QAction>

namespace vorders {

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString BookingNumberField = QStringLiteral("Booking Number");

// Drops the pending line and header edits; lines and phones already posted stay. A Cancel shows
// the header again; a close has nothing left to show.
void DropPendingEdits(OrderEditor& editor, bool showAgain)
{
    editor.EditorActive = false;
    try {
        if (editor.Details->Editing())
            editor.Details->Cancel();
        if (editor.Header->Editing())
            editor.Header->Cancel();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    editor.EditorActive = true;
    if (showAgain && editor.Header->Active())
        editor.Header->RefreshControls();
}

// The save a close asks for: a pending line, then the header through the booking step; false,
// with the edits kept, when either was refused (the user has been told why).
bool SaveOnClose(OrderEditor& editor)
{
    try {
        if (editor.Details->Editing())
            editor.Details->Post();
    } catch (const vbase::Abort&) {
        return false;
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return false;
    }
    return editor.PostHeader();
}

} // namespace

void OrderEditor::WireSaving()
{
    ToolBar->OnSave = [this](moxToolBar&) { ToolBarSave(); };
    ToolBar->OnCancel = [this](moxToolBar&) { ToolBarCancel(); };
    ToolBar->OnClose = [this](moxToolBar&) { ToolBarClose(); };
    auto* closing = new TEditorClosing(
        *this, *ToolBar,
        {.commit = {},
         .changed = [this] { return Details->Editing() && Details->Modified(); },
         // The booking step's own mark does not keep the user from trying again.
         .hasErrors = [this] { return ToolBar->ErrorCount() - (OrderNumber->MsgState() == S::msError ? 1 : 0) > 0; },
         .maySave = [this] { return MayChange; },
         .save = [this] { return SaveOnClose(*this); },
         .drop = [this] { DropPendingEdits(*this, false); },
         .name = {}});
    closing->Watch(*Header);
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    Header->BeforePost = [this](vdb::Table&) { ContractBeforePost(); };
    Header->AfterPost = [this](vdb::Table&) { ContractAfterPost(); };
    Header->AfterCancel = [this](vdb::Table&) { ContractAfterCancel(); };
    Header->BeforeEdit = [this](vdb::Table&) { HoldPhoneRows(); };
    Header->OnPostError = [this](vdb::Table&, const vdb::DatabaseError& error, vdb::PostErrorAction& action) {
        ContractPostError(error, action);
    };
}

// ---- Save, Cancel, Close and the close query

void OrderEditor::ToolBarSave()
{
    // With "Close On Save" a saved editor closes; the close asks about what could not be saved.
    const bool closes = VelmoraGlobals::Instance().CloseOnSave && ToolBar->ErrorCount() <= 0;
    try {
        if (Details->Editing())
            Details->Post();
        if (Header->Editing() && MayChange && PostContract() && PostBookedHeader())
            SavedHeader();
    } catch (const vbase::Abort&) {
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    if (closes && (!Header->Editing() || !MayChange))
        close();
}

bool OrderEditor::PostHeader()
{
    if (!Header->Editing())
        return true;
    if (!PostContract() || !PostBookedHeader())
        return false;
    SavedHeader();
    return true;
}

bool OrderEditor::PostBookedHeader()
{
    try {
        ToolBar->CommitActiveEditor();
        if (Header->Editing())
            Header->Post();
        return true;
    } catch (const vbase::Abort&) {
        // The post error has told the user; the header keeps the edits for another try.
    } catch (const std::exception& error) {
        ReleaseLocks();
        vui::ShowError(error);
    }
    return false;
}

void OrderEditor::SavedHeader()
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    UpdateCaption();
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbDesktop);
}

void OrderEditor::ToolBarCancel()
{
    // A Cancel that closes asks as every close does.
    if (Header->State() == vdb::DataSetState::Insert || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    DropPendingEdits(*this, true);
}

void OrderEditor::ToolBarClose()
{
    close();
}

void OrderEditor::FormCloseQuery(bool& canClose)
{
    canClose = TEditorClosing::Of(*this)->Settle();
}

// ---- The header's events

void OrderEditor::ContractBeforePost()
{
    // The booking step refuses a user without the right with a message; a post reaching here
    // without it comes from elsewhere and is abandoned.
    if (!MayChange)
        throw vbase::Abort();
    // A failed calculation keeps the stored totals; the other edits are saved and the engine's
    // text is shown (after the transaction, when one is open).
    if (!StoreCalculatedTotals()) {
        m_deferredMessage = TaxCalculator->LastError();
        if (!m_deferMessages)
            ShowDeferredMessage();
    }
    vdb::Field& serviceCharge = Header->FieldByName(QStringLiteral("Service Charge"));
    if (!Header->FieldByName(QStringLiteral("Override Service Charge")).AsBoolean())
        serviceCharge.SetAsCurrency(vbase::Currency());
}

void OrderEditor::ShowDeferredMessage()
{
    const QString text = std::exchange(m_deferredMessage, QString());
    if (!text.isEmpty())
        vui::MessageDlg(text, vui::MessageIcon::Error, vui::MessageButtons::Ok);
}

void OrderEditor::ContractAfterPost()
{
    if (BookingToRelease >= 1) {
        const int booking = std::exchange(BookingToRelease, 0);
        const vrooms::VoidReason reason{
            1, QStringLiteral("%1 %2 was moved to a non-managed room (%3).")
                   .arg(QString::fromLatin1(m_kind.recordWord),
                        Header->FieldByName(QString::fromLatin1(m_kind.numberField)).AsString(),
                        Header->FieldByName(QStringLiteral("Room Short Name")).AsString())};
        if (TVoidReasonForm* dialog = VoidReasonForm())
            dialog->Hold(reason);
        ReleaseUnusedBooking(booking, reason, vrooms::Allowed::Yes);
    }
    m_phonesHeld = false;
    m_phonesBeforeEdit.clear();
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbDesktop);
    PostedGroupNumber = Header->FieldByName(QStringLiteral("Group Number")).AsInteger();
    if (PostedGroupNumber >= 1)
        PostGroupTotals();
    ReleaseLocks();
}

void OrderEditor::ContractAfterCancel()
{
    ReleaseLocks();
    RestorePhoneRows();
}

void OrderEditor::HoldPhoneRows()
{
    m_phonesBeforeEdit.clear();
    m_phonesHeld = true;
    vdb::Table phones(RequireMainDatabase().db(), PhoneNumbers->TableName());
    phones.Open();
    phones.SetIndexName(QStringLiteral("by Owner"));
    const int owner = Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    phones.SetRange({owner}, {owner});
    for (phones.First(); !phones.Eof(); phones.Next()) {
        std::vector<std::pair<QString, vbase::Variant>> row;
        for (int i = 0; i < phones.FieldCount(); ++i)
            row.emplace_back(phones.Fields(i).FieldName(), phones.Fields(i).AsVariant());
        m_phonesBeforeEdit.push_back(std::move(row));
    }
}

// The rows go back as they were, in one transaction, only when they changed.
void OrderEditor::RestorePhoneRows()
{
    if (!std::exchange(m_phonesHeld, false))
        return;
    const std::vector<std::vector<std::pair<QString, vbase::Variant>>> before = std::move(m_phonesBeforeEdit);
    m_phonesBeforeEdit.clear();
    vdb::Database& db = RequireMainDatabase().db();
    vdb::Table phones(db, PhoneNumbers->TableName());
    phones.Open();
    phones.SetIndexName(QStringLiteral("by Owner"));
    const int owner = Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    phones.SetRange({owner}, {owner});
    std::vector<std::vector<std::pair<QString, vbase::Variant>>> now;
    for (phones.First(); !phones.Eof(); phones.Next()) {
        std::vector<std::pair<QString, vbase::Variant>> row;
        for (int i = 0; i < phones.FieldCount(); ++i)
            row.emplace_back(phones.Fields(i).FieldName(), phones.Fields(i).AsVariant());
        now.push_back(std::move(row));
    }
    if (now == before)
        return;
    try {
        vdb::Transaction transaction(db);
        for (phones.First(); !phones.IsEmpty(); phones.First())
            phones.Delete();
        for (const auto& row : before) {
            phones.Insert();
            for (const auto& [name, value] : row)
                phones.FieldByName(name).SetAsVariant(value);
            phones.Post();
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        m_deferredMessage = QString::fromUtf8(error.what());
    }
    PhoneNumbers->Refresh();
    PhoneList->SyncRowCount();
    ShowDeferredMessage();
}

// The header stays in edit with the user's edits and the database's text is shown, so the user
// can mend what the database refused and save again.
void OrderEditor::ContractPostError(const vdb::DatabaseError& error, vdb::PostErrorAction& action)
{
    ReleaseLocks();
    vui::MessageDlg(QStringLiteral("Posting error ") + error.Message(), vui::MessageIcon::Error,
                    vui::MessageButtons::Ok);
    action = vdb::PostErrorAction::Abort;
}

void OrderEditor::ReleaseLocks()
{
    if (!LockList.isEmpty())
        RequireMainDatabase().Locks().ReleaseSemaphores(LockList);
}

// ---- The booking step

void OrderEditor::MarkBookingFailed()
{
    OrderNumber->SetMsgState(S::msError);
    AllowRetryPastBookingMark();
}

// The booking step's own mark counts as an error but must not keep the user from trying again.
void OrderEditor::AllowRetryPastBookingMark()
{
    const int errors = ToolBar->ErrorCount() - (OrderNumber->MsgState() == S::msError ? 1 : 0);
    if (QAction* save = ToolBar->ButtonAction(T::tbbSave))
        save->setEnabled(errors <= 0 && ToolBar->EnabledButtons().Contains(T::tbbSave));
}

bool OrderEditor::PostContract()
{
    const int errors = ToolBar->ErrorCount() - (OrderNumber->MsgState() == S::msError ? 1 : 0);
    if (errors >= 1)
        return false;
    if (Header->Editing() && !MayChange) {
        vui::MessageDlg(
            QStringLiteral("You may not change this %1.").arg(QString::fromLatin1(m_kind.recordWord).toLower()),
            vui::MessageIcon::Error, vui::MessageButtons::Ok);
        return false;
    }
    const bool mayChange = MayChange;
    QString failure;
    bool ok = false;
    try {
        ReleaseLocks();
        ok = RunBookingStep(failure);
    } catch (const vbase::Abort&) {
        ok = false;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        ok = false;
    }
    MayChange = mayChange;
    if (ok)
        return true;
    if (Bookings->Active() && Bookings->Editing())
        Bookings->Cancel();
    Booking->LoadFromField();
    ReleaseLocks();
    if (!failure.isEmpty()) {
        MarkBookingFailed();
        vui::MessageDlg(failure, vui::MessageIcon::Error, vui::MessageButtons::Ok);
    }
    return false;
}

bool OrderEditor::RunBookingStep(QString& failure)
{
    if (!Header->Editing())
        return true;
    const QString room = Header->FieldByName(QStringLiteral("Room Short Name")).AsString();
    if (!Room->Active())
        Room->Open(); // the lookups close while another editor is open from this one
    const bool inRoomBook = !room.isEmpty() &&
                            Room->Locate(QStringLiteral("Room Short Name"), room, {.caseInsensitive = true}) &&
                            Room->FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    if (!inRoomBook) {
        const int booking = Header->FieldByName(BookingNumberField).AsInteger();
        if (booking > 0) {
            BookingToRelease = booking;
            Header->FieldByName(BookingNumberField).SetAsInteger(0);
        }
        OrderNumber->SetMsgState(S::msNormal);
        return true;
    }
    MayChange = false;
    const bool booked =
        BookHeader({*Header, *Bookings, Room->FieldByName(QStringLiteral("Facility")).AsVariant(),
                    QString::fromLatin1(m_kind.recordWord), QString::fromLatin1(m_kind.bookingConflictText)},
                   LockList, failure);
    Booking->LoadFromField();
    if (booked)
        OrderNumber->SetMsgState(S::msNormal);
    return booked;
}

// ---- A booking dropped from the room booking picker on the Booking field

void OrderEditor::BookingDragDrop(int bookingNumber)
{
    const int previous = Header->FieldByName(BookingNumberField).AsInteger();
    if (bookingNumber == previous || !MayChange)
        return;
    Bookings->Refresh();
    if (!Bookings->Locate(BookingNumberField, bookingNumber))
        return;
    try {
        EditHeader();
        Header->FieldByName(BookingNumberField).SetAsInteger(bookingNumber);
        CopyBookingToHeader(*Bookings, *Header, PhoneNumbers);
        if (!PostBookedHeader())
            return;
        if (m_kind.bookingDropSetsResult)
            SavedHeader();
        ToolBar->ReloadFormControls(*this);
        if (previous > 0) {
            // The register entry of the booking left gets a reason of its own, never what the
            // shared dialog last held.
            const vrooms::VoidReason reason{
                1, QStringLiteral("%1 %2 was moved to booking #%3.")
                       .arg(QString::fromLatin1(m_kind.recordWord),
                            Header->FieldByName(QString::fromLatin1(m_kind.numberField)).AsString())
                       .arg(bookingNumber)};
            if (TVoidReasonForm* dialog = VoidReasonForm())
                dialog->Hold(reason);
            ReleaseUnusedBooking(previous, reason, vrooms::Allowed::Yes);
        }
    } catch (const vbase::Abort&) {
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Error: "));
    }
}

} // namespace vorders
