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
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/windows/velVoidReasonForm.h"
#include "platform/base/Abort.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QAction>
#include <cmath>

namespace vorders {

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString BookingNumberField = QStringLiteral("Booking Number");

double TimeOfDay(const vdb::Field& field)
{
    const double value = field.AsDateTime();
    return value - std::floor(value);
}

// The number of posted orders and quotes that carry the booking; the header in hand counts only
// as it is stored.
int HeadersCarrying(int bookingNumber)
{
    vdb::Database& db = RequireMainDatabase().db();
    int count = 0;
    for (const char* file : {"QuoteHeaders.DB", "OrderHeaders.DB"}) {
        vdb::Table headers(db, QString::fromLatin1(file));
        headers.Open();
        headers.SetIndexName(QStringLiteral("by Booking Number"));
        headers.SetRange({bookingNumber}, {bookingNumber});
        count += headers.RecordCount();
    }
    return count;
}

} // namespace

void OrderEditor::WireSaving()
{
    ToolBar->OnSave = [this](moxToolBar&) { ToolBarSave(); };
    ToolBar->OnCancel = [this](moxToolBar&) { ToolBarCancel(); };
    ToolBar->OnClose = [this](moxToolBar&) { ToolBarClose(); };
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
    if (VelmoraGlobals::Instance().CloseOnSave && ToolBar->ErrorCount() <= 0) {
        close();
        return;
    }
    try {
        if (Details->Editing())
            Details->Post();
        if (Header->Editing() && MayChange && PostContract() && PostBookedHeader())
            SavedHeader();
    } catch (const vbase::Abort&) {
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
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
    const bool closes = Header->State() == vdb::DataSetState::Insert || VelmoraGlobals::Instance().CloseOnSave;
    EditorActive = false;
    try {
        if (Details->Editing())
            Details->Cancel();
        if (Header->Editing())
            Header->Cancel();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    EditorActive = true;
    if (Header->Active())
        Header->RefreshControls();
    if (closes)
        close();
}

void OrderEditor::ToolBarClose()
{
    close();
}

void OrderEditor::FormCloseQuery(bool& canClose)
{
    canClose = true;
    if (!Header->Active() || !Header->Editing())
        return;
    if (MayChange && PostContract() && PostBookedHeader()) {
        SavedHeader();
        return;
    }
    if (MayChange)
        canClose = vui::Confirm(
            QStringLiteral("There are errors on the form, any edits will be lost. Is this what you want?"));
    if (canClose) {
        EditorActive = false;
        Header->Cancel();
    }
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
    auto field = [this](const char* name) -> const vdb::Field& {
        return Header->FieldByName(QString::fromLatin1(name));
    };
    const vbase::TDateTime date = std::floor(field("Function Date").AsDateTime());
    const double start = TimeOfDay(field("Start Time")), end = TimeOfDay(field("End Time"));
    const double clientIn = TimeOfDay(field("Client In At")), clientOut = TimeOfDay(field("Client Out At"));
    const BookingSpan span = ComputeBookingSpan(date, start, clientIn, clientOut, end);
    if (!LockRoomSpan(room, span.days, LockList, span.firstDate))
        return false;

    int booking = field("Booking Number").AsInteger();
    int joined = 0;
    if (booking == 0) {
        joined = FindClientBookingInWindow(room, field("Customer Number").AsInteger(), date, start, end, clientIn,
                                           clientOut);
        if (joined >= 0) {
            Header->FieldByName(BookingNumberField).SetAsInteger(joined);
            booking = joined;
        }
    }
    if (booking > 0) {
        if (!LockBooking(booking, LockList))
            return false;
        Bookings->Refresh();
        if (!Bookings->Locate(BookingNumberField, booking)) {
            failure = QStringLiteral("Unable to locate booking #%1").arg(booking);
            return false;
        }
        UpdateBookingFromHeader();
        if (!ChangeRoomBooking(*Bookings, Header, failure))
            return false;
        Bookings->Post();
        OrderNumber->SetMsgState(S::msNormal);
        return true;
    }
    if (joined == -1) {
        failure = QString::fromLatin1(m_kind.bookingConflictText);
        return false;
    }
    Bookings->Insert();
    FillNewBookingFromHeader();
    if (!AddRoomBooking(*Bookings, failure))
        return false;
    Bookings->Post();
    Header->FieldByName(BookingNumberField).SetAsInteger(Bookings->FieldByName(BookingNumberField).AsInteger());
    Booking->LoadFromField();
    OrderNumber->SetMsgState(S::msNormal);
    return true;
}

void OrderEditor::CopyHeaderToBooking(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    for (const auto& [to, from] : fields)
        CopyValue(*Header, from, *Bookings, to);
}

void OrderEditor::FillNewBookingFromHeader()
{
    CopySharedBookingFields();
    CopyHeaderToBooking({{"Reference", "Function Name"}});
    CopyBookingTimes();
    Bookings->FieldByName(QStringLiteral("Booking Type")).SetAsInteger(1);
}

void OrderEditor::CopySharedBookingFields()
{
    CopyHeaderToBooking({{"Function Date", "Function Date"},
                         {"Room Short Name", "Room Short Name"},
                         {"Customer Number", "Customer Number"},
                         {"Company Name", "Customer Company Name"},
                         {"Contact", "Customer Contact"},
                         {"Salutation", "Customer Contact Sal"},
                         {"Purchase Order Number", "Purchase Order Number"},
                         {"Bill To Account", "Bill To Account"},
                         {"Group Number", "Group Number"},
                         {"Salesperson", "Salesperson"}});
    Bookings->FieldByName(QStringLiteral("Facility"))
        .SetAsVariant(Room->FieldByName(QStringLiteral("Facility")).AsVariant());
    Bookings->FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(true);
}

void OrderEditor::CopyBookingTimes()
{
    CopyHeaderToBooking({{"Time Start", "Start Time"},
                         {"Time End", "End Time"},
                         {"Time Client In", "Client In At"},
                         {"Time Client Out", "Client Out At"},
                         {"Time Setup", "Setup Minutes"},
                         {"Time Tear Down", "Tear Down Minutes"},
                         {"Seating Style", "Seating Style"},
                         {"Expected Guests", "Expected Guest Total"},
                         {"Guaranteed Guests", "Guaranteed Guest Count"},
                         {"Function Type", "Function Type"},
                         {"Function Category", "Function Category"}});
}

void OrderEditor::UpdateBookingFromHeader()
{
    Bookings->Edit();
    CopySharedBookingFields();
    if (Bookings->FieldByName(QStringLiteral("Reference")).AsString().isEmpty())
        CopyHeaderToBooking({{"Reference", "Function Name"}});
    const int booking = Bookings->FieldByName(BookingNumberField).AsInteger();
    if (HeadersCarrying(booking) < 2) {
        CopyBookingTimes();
        if (Bookings->FieldByName(QStringLiteral("Booking Type")).AsInteger() == 0)
            Bookings->FieldByName(QStringLiteral("Booking Type")).SetAsInteger(1);
        return;
    }
    // Shared by several headers: the booking only widens.
    auto header = [this](const char* name) { return TimeOfDay(Header->FieldByName(QString::fromLatin1(name))); };
    auto booked = [this](const char* name) { return TimeOfDay(Bookings->FieldByName(QString::fromLatin1(name))); };
    const BookingDateTimes mine = ComputeBookingDateTimes(
        std::floor(Header->FieldByName(QStringLiteral("Function Date")).AsDateTime()), header("Start Time"),
        header("Client In At"), header("Client Out At"), header("End Time"));
    auto bookingMoments = [&] {
        return ComputeBookingDateTimes(std::floor(Bookings->FieldByName(QStringLiteral("Function Date")).AsDateTime()),
                                       booked("Time Start"), booked("Time Client In"), booked("Time Client Out"),
                                       booked("Time End"));
    };
    const BookingDateTimes theirs = bookingMoments();
    if (theirs.startAt > mine.startAt)
        CopyHeaderToBooking({{"Time Start", "Start Time"}});
    if (theirs.endAt < mine.endAt)
        CopyHeaderToBooking({{"Time End", "End Time"}});
    if (theirs.clientInAt > mine.clientInAt)
        CopyHeaderToBooking({{"Time Client In", "Client In At"}});
    if (theirs.clientOutAt < mine.clientOutAt)
        CopyHeaderToBooking({{"Time Client Out", "Client Out At"}});
    const BookingDateTimes widened = bookingMoments();
    Bookings->FieldByName(QStringLiteral("Time Setup"))
        .SetAsInteger(int((widened.clientInAt - widened.startAt) * 1440 + 1e-6));
    Bookings->FieldByName(QStringLiteral("Time Tear Down"))
        .SetAsInteger(int((widened.endAt - widened.clientOutAt) * 1440 + 1e-6));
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
