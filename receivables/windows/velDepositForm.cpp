/*
 * Edits one deposit of an order or a group, while DepositBook does the saving, voiding and
 * exporting. FormShow tells a new deposit from a stored one by the launch id and finds the owner;
 * ShowState then works out from the lock, the owner and the user's rights what can be changed.
 * m_saved holds the stored transaction number, 0 meaning not stored, and it steers saving, voiding
 * and the export at closing. The table's own edit only collects the typing: PostRecord copies it,
 * cancels it and passes the copy to the book.
 */
#include "receivables/windows/velDepositForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/base/Abort.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/windows/velARExportWait.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vbase::Currency;

const QString DepositsArea = QStringLiteral("Deposits");
const QString DepositNumber = QStringLiteral("Transaction Number");

// Returns the editor it was given, so one can be created, bound and stored in a single expression.
template <class Editor>
Editor* Bound(Editor* editor, moxTable* table, const QString& field)
{
    editor->SetDataTable(table);
    editor->SetDataField(field);
    return editor;
}

// Null when the form has no launch info, no caller, or a caller that is not a TDepositOwnerEditor;
// PostRecord then saves without asking an owner.
TDepositOwnerEditor* OwnerEditorOf(const vui::Form& form)
{
    const TFormLaunchInfo* info = FormLaunchInfo(form);
    return info ? dynamic_cast<TDepositOwnerEditor*>(info->Caller.data()) : nullptr;
}

} // namespace

TDepositForm::TDepositForm(QWidget* parent)
    : TRecordEditor({.RightsArea = DepositsArea,
                     .Records = QStringLiteral("deposits"),
                     .Record = QStringLiteral("deposit"),
                     .ClosesOnSave = true,
                     .SaysVeto = false},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("DepositForm"));
    setWindowTitle(QStringLiteral("Deposits"));
    Deposit = new moxTable(module.db(), module.Deposits.TableName(), this);
    Deposit->setObjectName(QStringLiteral("Deposit"));
    Deposit->SetIndexName(QStringLiteral("by Transaction Number"));
    Deposit->SetMonitor(&module.Deposits);
    SetRecord(*Deposit);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbSave, T::tbbCancel, T::tbbVoid, T::tbbClose, T::tbbStatus});
    ToolBar->OnVoid = [this](moxToolBar&) { VoidDeposit(); };

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    // The text is only a start: ShowState replaces it with whatever reason makes the deposit
    // read-only.
    isLocked = new QLabel(QString::fromLatin1(DepositBook::LockedText), body);
    isLocked->setObjectName(QStringLiteral("isLocked"));
    isLocked->setWordWrap(true);
    isLocked->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    isLocked->hide();
    form->addRow(isLocked);
    edtDepositDate = Bound(new moxDateEdit(body), Deposit, QStringLiteral("Deposit Date"));
    // The first text goes with the warning state and the second with the error state; ValidateDate
    // chooses between them.
    edtDepositDate->SetOwnMessages(QStringLiteral("The deposit date is in the future"),
                                   QStringLiteral("A deposit date is required"));
    edtDepositDate->OnValidate = [this](QObject*) { ValidateDate(); };
    form->addRow(QStringLiteral("Deposit &Date"), edtDepositDate);
    edtReference = Bound(new moxEdit(body), Deposit, QStringLiteral("Reference"));
    edtReference->SetOwnMessages({}, QStringLiteral("A reference is required"));
    edtReference->OnValidate = [this](QObject*) { ValidateReference(); };
    form->addRow(QStringLiteral("&Reference"), edtReference);
    edtAmount = Bound(new moxNumericEdit(body), Deposit, QStringLiteral("Amount"));
    edtAmount->setObjectName(QStringLiteral("Amount Of Deposit"));
    edtAmount->SetNumericType(moxNumericTypes::ntCurrency);
    edtAmount->OnValidate = [this](QObject*) { ValidateAmount(); };
    form->addRow(QStringLiteral("&Amount Of Deposit"), edtAmount);
    cbSettlementType = Bound(new moxCTEdit(body), Deposit, QStringLiteral("Settlement Type"));
    cbSettlementType->SetCodeList(&module.CodeLists().clSettlementType);
    form->addRow(QStringLiteral("&Settlement Type"), cbSettlementType);
    // Each change of the text validates again, but not before the first show. The cast goes
    // sideways from QLineEdit to moxDataEditor and its result is not tested, so an editor added to
    // this list must derive from both.
    for (QLineEdit* editor : std::initializer_list<QLineEdit*>{edtDepositDate, edtReference, edtAmount})
        connect(editor, &QLineEdit::textChanged, this, [this, editor] {
            if (Shown())
                dynamic_cast<moxDataEditor*>(editor)->Validate();
        });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(460, 230);

    OnShow = [this] { FormShow(); };
    LoadControls();
    OpenFormTables(*this);
}

TDepositForm::~TDepositForm() = default;

void TDepositForm::FormShow()
{
    // Later shows of the same window stop here, so a new deposit is not started over what was
    // typed.
    if (Shown())
        return;
    RefreshFormTables(*this);
    if (!StartAtFirstShow(Placement::Centred))
        return;
    DepositBook book(RequireMainDatabase());
    // A positive launch id is the deposit's own number; otherwise it is the owner's header number
    // negated. 57 opens deposit 57, while -1234 starts a new deposit for header 1234. Both
    // branches must set m_owner before ShowState reads it.
    if (LaunchId() < 1) {
        StartNewDeposit();
    } else {
        m_saved = LaunchId();
        SetResult(m_saved);
        m_owner = book.OwnerOfDeposit(Deposit->FieldByName(QStringLiteral("Order Number")).AsInteger());
    }
    ShowState();
    edtDepositDate->setFocus();
}

// Its order number, billing client and company come from the caller's order or group.
void TDepositForm::StartNewDeposit()
{
    DepositBook book(RequireMainDatabase());
    m_owner = book.OwnerOfHeader(-LaunchId());
    const TDepositValues values = book.NewDepositFor(m_owner);
    Deposit->FieldByName(QStringLiteral("Order Number")).SetAsInteger(values.orderNumber);
    Deposit->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(values.customerNumber);
    // An empty name is not written, so the field keeps what the new record gave it.
    if (!values.companyName.isEmpty())
        Deposit->FieldByName(QStringLiteral("Company Name")).SetAsString(values.companyName);
    Deposit->FieldByName(QStringLiteral("Locked")).SetAsBoolean(false);
    Deposit->RefreshControls();
}

bool TDepositForm::IsStored() const
{
    return m_saved > 0;
}

// Combines two separate gates: the book's reason from the lock and the owner, kept in m_readOnly,
// and the base class's MayChange. Call it again whenever m_saved, m_owner or the lock changes,
// since MaySave, SaveRefusal and VoidDeposit rely on the m_readOnly it leaves.
void TDepositForm::ShowState()
{
    if (!Shown() || !Deposit->Active())
        return;
    const bool locked = IsStored() && Deposit->FieldByName(QStringLiteral("Locked")).AsBoolean();
    m_readOnly = DepositBook::ReadOnlyReason(locked, m_owner);
    isLocked->setText(m_readOnly);
    isLocked->setVisible(!m_readOnly.isEmpty());
    const bool mayChange = m_readOnly.isEmpty() && MayChange();
    for (QLineEdit* editor : std::initializer_list<QLineEdit*>{edtDepositDate, edtReference, edtAmount})
        editor->setReadOnly(!mayChange);
    cbSettlementType->setEnabled(mayChange);
    // The three buttons are taken out first and put back only where allowed, so a repeated call
    // can also withdraw them, and the other buttons keep their state. A stored, changeable deposit
    // without right 3 gets Save and Cancel but not Void.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbSave - T::tbbCancel - T::tbbVoid;
    if (mayChange)
        enabled = enabled + T::tbbSave + T::tbbCancel;
    if (mayChange && IsStored() && UserHasRight(DepositsArea, 3))
        enabled = enabled + T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled);
    setWindowTitle(m_owner.found ? QStringLiteral("Deposits - %1 #%2")
                                       .arg(m_owner.isGroup ? QStringLiteral("Group") : QStringLiteral("Order"))
                                       .arg(m_owner.number)
                                 : QStringLiteral("Deposits"));
    // The messages depend on the lock and the owner as well as on the text, so they are worked out
    // again here and not only on typing.
    edtDepositDate->Validate();
    edtReference->Validate();
    edtAmount->Validate();
}

void TDepositForm::ValidateDate()
{
    const vbase::TDateTime date = edtDepositDate->Date();
    // A date of 0 counts as missing.
    if (date == 0)
        edtDepositDate->SetMsgState(S::msError);
    else
        edtDepositDate->SetMsgState(std::floor(date) > vbase::Clock::Today() ? S::msWarn : S::msNormal);
}

void TDepositForm::ValidateReference()
{
    // A reference of spaces alone counts as empty.
    edtReference->SetMsgState(edtReference->text().trimmed().isEmpty() ? S::msError : S::msNormal);
}

// Against the owner's "Amount Total": none, or less than the deposit, warns.
void TDepositForm::ValidateAmount()
{
    const bool locked = IsStored() && Deposit->FieldByName(QStringLiteral("Locked")).AsBoolean();
    if (!Shown() || locked) {
        edtAmount->SetOwnMessages({}, QString::fromLatin1(DepositBook::LockedText));
        edtAmount->SetMsgState(S::msError);
        return;
    }
    // Without a live owner there is no total to compare with, so the state stays as it was.
    if (!m_owner.found || !m_owner.live)
        return;
    const Currency amount = edtAmount->GetAsCurrency();
    const QString owner = m_owner.isGroup ? QStringLiteral("group") : QStringLiteral("order");
    // With a total of 500.00, an amount of 0 is an error, 500.00 is normal and 500.01 warns. The
    // order of the tests matters: amountTotal may hold no value, and the second branch catches
    // that before the third dereferences it.
    if (amount.IsZero()) {
        edtAmount->SetOwnMessages({}, QStringLiteral("The amount of a deposit cannot be 0"));
        edtAmount->SetMsgState(S::msError);
    } else if (!m_owner.amountTotal || m_owner.amountTotal->IsZero()) {
        edtAmount->SetOwnMessages(QStringLiteral("The %1 has no total yet").arg(owner), {});
        edtAmount->SetMsgState(S::msWarn);
    } else if (amount > *m_owner.amountTotal) {
        edtAmount->SetOwnMessages(QStringLiteral("The deposit is more than the %1's total").arg(owner), {});
        edtAmount->SetMsgState(S::msWarn);
    } else {
        edtAmount->SetMsgState(S::msNormal);
    }
}

// The same condition that ShowState uses for the Save button, so the button and the save agree.
bool TDepositForm::MaySave() const
{
    return m_readOnly.isEmpty() && MayChange();
}

// The reason shown in the window comes before the base class's own text.
QString TDepositForm::SaveRefusal() const
{
    if (!m_readOnly.isEmpty())
        return m_readOnly;
    return TRecordEditor::SaveRefusal();
}

// A blank date or amount stays unset instead of becoming 0, so the book and RestoreEdit can tell
// the two apart. A new deposit carries transaction number 0.
TDepositValues TDepositForm::ValuesOfRecord() const
{
    const auto field = [this](const char* name) -> const vdb::Field& {
        return Deposit->FieldByName(QString::fromLatin1(name));
    };
    TDepositValues values;
    values.transactionNumber = m_saved;
    values.orderNumber = field("Order Number").AsInteger();
    values.customerNumber = field("Customer Number").AsInteger();
    values.companyName = field("Company Name").AsString();
    if (!field("Deposit Date").IsNull())
        values.date = field("Deposit Date").AsDateTime();
    if (!field("Amount").IsNull())
        values.amount = field("Amount").AsCurrency();
    values.settlementType = field("Settlement Type").AsInteger();
    values.reference = field("Reference").AsString();
    return values;
}

// A refused save leaves the user's typing in the window, as it was.
void TDepositForm::RestoreEdit(const TDepositValues& values)
{
    // PostRecord has cancelled the edit by now, so a new one must be opened before fields can be
    // set. A stored deposit is found and edited; a new one, or one whose row is no longer found,
    // goes into a fresh insert.
    if (values.transactionNumber > 0 && Deposit->Locate(DepositNumber, values.transactionNumber))
        Deposit->Edit();
    else
        Deposit->Insert();
    const auto set = [this](const char* name) -> vdb::Field& {
        return Deposit->FieldByName(QString::fromLatin1(name));
    };
    set("Order Number").SetAsInteger(values.orderNumber);
    set("Customer Number").SetAsInteger(values.customerNumber);
    set("Company Name").SetAsString(values.companyName);
    if (values.date)
        set("Deposit Date").SetAsDateTime(*values.date);
    if (values.amount)
        set("Amount").SetAsCurrency(*values.amount);
    set("Settlement Type").SetAsInteger(values.settlementType);
    set("Reference").SetAsString(values.reference);
    set("Locked").SetAsBoolean(false);
    Deposit->RefreshControls();
}

// The calling editor posts its own change of the owner first; then the deposit book saves the
// deposit, its entry and the owner's totals together, or nothing.
void TDepositForm::PostRecord()
{
    // Copied first, because the Cancel below throws the typing away.
    const TDepositValues values = ValuesOfRecord();
    // If the owner's editor refuses, the save ends before the Cancel, with the typing still in the
    // table and nothing to restore.
    if (TDepositOwnerEditor* owner = OwnerEditorOf(*this); owner && !owner->PostOwnerBeforeDeposit())
        throw vbase::Abort();
    // The book writes the row, not this table, so the table's pending edit is given up before the
    // book starts.
    Deposit->Cancel();
    try {
        // Assigned only when Save returns, so after a failure m_saved still tells whether the
        // deposit was stored before.
        m_saved = DepositBook(RequireMainDatabase()).Save(values);
    } catch (...) {
        RestoreEdit(values);
        // Passed on after the typing is back, so the caller learns that nothing was saved.
        throw;
    }
    // Reads in the row the book wrote and stands on it again; a new deposit has its number only
    // from Save.
    Deposit->Refresh();
    Deposit->Locate(DepositNumber, m_saved);
}

// m_saved is set by now, so a deposit that was new passes the IsStored tests, such as the one for
// the Void button.
void TDepositForm::RecordSaved()
{
    ShowState();
}

void TDepositForm::VoidDeposit()
{
    // The stored state, the read-only reason and the right are tested here too, not left to the
    // button.
    if (!IsStored() || !m_readOnly.isEmpty() || !UserHasRight(DepositsArea, 3))
        return;
    if (!vui::Confirm(QString::fromLatin1(DepositBook::VoidQuestion)))
        return;
    // What was typed goes with the deposit; the row is given up for the book to remove.
    if (Deposit->Editing())
        Deposit->Cancel();
    try {
        DepositBook(RequireMainDatabase()).Void(m_saved);
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The deposit was not voided: "));
        // m_saved is unchanged and the window stays open on a deposit that is still stored; only
        // the unsaved typing is gone.
        return;
    }
    // The caller reads its deposits and totals again.
    SetResult(m_saved);
    // Must come before close(): with 0, Closing sees no stored deposit and does not try to export
    // the one just voided. The result is set first because it needs the number.
    m_saved = 0;
    close();
}

// Under "Export AR Auto Run" the deposit goes to the export and is locked as the window closes;
// one that an earlier program saved and could not export goes now.
void TDepositForm::Closing()
{
    // A deposit never saved, or just voided, has nothing to export.
    if (!IsStored())
        return;
    // Unsaved typing is dropped, so the export works from the stored deposit.
    if (Deposit->Editing())
        Deposit->Cancel();
    DepositBook book(RequireMainDatabase());
    try {
        // Asked at the closing of each stored deposit, not only after a save, so one left pending
        // earlier gets another try whenever it is opened and closed.
        if (!book.ExportPending(m_saved))
            return;
        TARExportWait wait(this);
        book.ExportAndLock(m_saved, wait.Waiter());
    } catch (const std::exception& error) {
        // The error is shown and not passed on, so a failed export does not keep the window from
        // closing.
        vui::ShowError(error);
    }
}

// Ties the class name to a factory, so the window can be created by that name once this has run.
void RegisterDepositForm()
{
    RegisterWindowClass(QStringLiteral("TDepositForm"), [] {
        auto form = std::make_unique<TDepositForm>();
        TMainControlPanelForm* panel = MainControlPanel();
        // There may be no main control panel; the toolbar is then given null.
        form->ToolBar->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return form;
    });
}

#include "moc_velDepositForm.cpp"
