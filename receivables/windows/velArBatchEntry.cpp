/*
 * Edits one entry of the receivables batch and the applications that distribute its amount over
 * ledger or batch entries. On the first show the window either fills in a new entry or takes up
 * the launched one; validation and the open balance then follow what is typed. The form's own
 * record is never posted. PostRecord hands type and amount to ARApplications and writes the other
 * typed fields through a separate cursor. Changes to applications go through OnStoredEntry, which
 * saves pending edits first and rereads record, grid and picker afterwards. m_stored, m_storedNew,
 * m_rememberedType and m_shownClient carry the state between these steps.
 */
#include "receivables/windows/velArBatchEntry.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupFormat.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/DateTime.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TableGrid.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARRecords.h"
#include "receivables/windows/ARWindowSupport.h"
#include "receivables/windows/velArPicker.h"

#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using arrows::Money;
using arrows::Number;

// The order must match the headings, the cell list and the widths set up in the constructor,
// because the grid callbacks switch on these numbers.
enum DistributionColumn { AppliedTypeColumn, AppliedReferenceColumn, AppliedAmountColumn };

// Codes of clErrorsAndWarnings: the sign an amount of a credit or a debit type should have.
constexpr int CreditAmountMessage = 43;
constexpr int DebitAmountMessage = 44;

// The fields the engine keeps; everything else typed is the user's.
const QStringList EngineFields{QStringLiteral("Transaction Number"),     QStringLiteral("Amount Applied"),
                               QStringLiteral("Amount UnApplied"),       QStringLiteral("Is Debit"),
                               QStringLiteral("Amount Debit"),           QStringLiteral("Amount Credit"),
                               QStringLiteral("Journal Transaction No"), QStringLiteral("Source Transaction Number")};

// What may change on an entry a document made, besides its distribution.
const QStringList SoftwareFields{QStringLiteral("Ready To Post"), QStringLiteral("Reference"), QStringLiteral("Notes")};

// Returns the editor in its own type, so that creating, binding and storing it fit in one
// expression.
template <class Editor>
Editor* Bound(Editor* editor, moxTable* table, const char* field)
{
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    return editor;
}

moxNumericEdit* NumberEdit(QWidget* parent, moxTable* table, const char* field, moxNumericTypes type)
{
    auto* editor = Bound(new moxNumericEdit(parent), table, field);
    editor->SetNumericType(type);
    return editor;
}

// What the user typed into the record, to be put back after the engine changed the stored row.
std::vector<std::pair<QString, vbase::Variant>> TypedValues(const vdb::Table& record)
{
    std::vector<std::pair<QString, vbase::Variant>> values;
    for (int i = 0; i < record.FieldCount(); ++i) {
        const vdb::Field& field = record.Fields(i);
        // Totals and links kept by the engine are left out, so putting the values back cannot
        // overwrite what the engine has just stored. Amount and Entry Type are not in that list
        // and therefore do travel along.
        if (!EngineFields.contains(field.FieldName()))
            values.emplace_back(field.FieldName(), field.AsVariant());
    }
    return values;
}

// The record has to be in edit state before this is called; RemoveApplicationsKeepingTyped calls
// Edit first on both of its paths.
void PutTyped(vdb::Table& record, const std::vector<std::pair<QString, vbase::Variant>>& values)
{
    for (const auto& [name, value] : values)
        record.FieldByName(name).SetAsVariant(value);
}

} // namespace

// Builds in a fixed order: tables, toolbar, bound editors, grid, layout. The tables are opened
// last, once the editors and callbacks that depend on them exist.
TArBatchEntry::TArBatchEntry(QWidget* parent)
    : TRecordEditor({.RightsArea = varwin::ARRight,
                     .Records = QStringLiteral("A/R batch entries"),
                     .Record = QStringLiteral("entry"),
                     .ClosesOnSave = true,
                     .SaysVeto = true},
                    parent)
{
    using N = moxNumericTypes;
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("ArBatchEntry"));
    setWindowTitle(QStringLiteral("A/R Batch Entry"));
    BatchEntry = new moxTable(module.db(), arrows::Batch, this);
    BatchEntry->setObjectName(QStringLiteral("BatchEntry"));
    SetRecord(*BatchEntry);
    Clients = new moxTable(module.db(), arrows::Clients, this);
    Clients->setObjectName(QStringLiteral("Client"));
    Clients->SetIndexName(QStringLiteral("by Company Name"));

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbInsert,
                              T::tbbVoid, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(BatchEntry);
    // DropRecord reads this flag: while it is set, a new entry that is already stored is offered
    // for removal even when no field is in error.
    ToolBar->OnCancel = [this](moxToolBar&) {
        m_cancelling = true;
        Cancel();
        m_cancelling = false;
    };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };
    ToolBar->OnVoid = [this](moxToolBar&) { VoidApplication(); };
    ToolBar->OnInsert = [this](moxToolBar&) { OpenPicker(); };
    ToolBar->OnPrint = [this](moxToolBar&) {
        if (UserHasRight(varwin::ARRight, 1))
            vcore::PrintNarrowedReport(*this, QStringLiteral("AR Batch"), *BatchEntry,
                                       QStringLiteral("Batch Entry #%1").arg(EntryNumber()));
    };

    cbCompanyName = new moxLookUpCombo(this);
    cbCompanyName->SetDataSource(BatchEntry);
    cbCompanyName->SetDataField(QStringLiteral("Customer Number"));
    cbCompanyName->setObjectName(QStringLiteral("cbCompanyName"));
    cbCompanyName->SetListSource(Clients);
    cbCompanyName->SetKeyField(QStringLiteral("Customer Number"));
    cbCompanyName->SetListField(QStringLiteral("Company Name"));
    cbCompanyName->SetDropDownWidth(420);
    // Qt emits activated for a choice by the user, not for a value set in code, so putting the old
    // client back in ChooseClient does not start the change again.
    connect(cbCompanyName, &QComboBox::activated, this,
            [this] { ChooseClient(int(cbCompanyName->KeyValue().AsInteger())); });
    edtClientNumber = Bound(new moxIntIdEdit(this), BatchEntry, "Customer Number");
    edtClientNumber->setReadOnly(true);
    cbEntryType = Bound(new moxCTEdit(this), BatchEntry, "Entry Type");
    cbEntryType->setObjectName(QStringLiteral("cbEntryType"));
    cbEntryType->SetCodeList(&lists.clAREntryTypes);
    cbSettlementType = Bound(new moxCTEdit(this), BatchEntry, "Settlement Type");
    cbSettlementType->SetCodeList(&lists.clSettlementType);
    edtReference = Bound(new moxEdit(this), BatchEntry, "Reference");
    edtTransactionDate = Bound(new moxDateEdit(this), BatchEntry, "Transaction Date");
    edtNotes = Bound(new moxFormattedText(this), BatchEntry, "Notes");
    edtInvoice = NumberEdit(this, BatchEntry, "Invoice Number", N::ntInteger);
    edtOrder = NumberEdit(this, BatchEntry, "Order Number", N::ntInteger);
    edtSalesCredit = NumberEdit(this, BatchEntry, "Credit Number", N::ntInteger);
    edtGroup = NumberEdit(this, BatchEntry, "Group Number", N::ntInteger);
    cbReadyToPost = Bound(new moxCheckBox(this), BatchEntry, "Ready To Post");
    cbReadyToPost->SetCaption(QStringLiteral("Ready To Post"));
    edtAmount = NumberEdit(this, BatchEntry, "Amount", N::ntCurrency);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->SetMsgTable(&lists.clErrorsAndWarnings);
    edtApplied = NumberEdit(this, BatchEntry, "Amount Applied", N::ntCurrency);
    edtApplied->setReadOnly(true);
    edtUnApplied = NumberEdit(this, BatchEntry, "Amount UnApplied", N::ntCurrency);
    edtUnApplied->setReadOnly(true);
    btnAutoApply = new QPushButton(QStringLiteral("Auto Apply"), this);
    btnAutoApply->setEnabled(false);
    connect(btnAutoApply, &QPushButton::clicked, this, [this] { AutoApply(); });
    info = new QLabel(QStringLiteral("This entry was created by the software. You can only modify the Ready To Post, "
                                     "Reference, Notes, and Distribution data."),
                      this);
    info->setWordWrap(true);
    info->hide();

    // One editor's value can decide whether another is valid, for instance the entry type and the
    // invoice number, so a change in one of them checks all fields.
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{
             edtTransactionDate, edtReference, edtAmount, edtInvoice, edtOrder, edtSalesCredit, cbEntryType})
        editor->OnValidate = [this](QObject*) { CheckFields(); };
    // A lone minus sign is the start of a negative amount and not yet a number, so the balance
    // waits for the next character. textEdited also stays silent when code sets the text.
    connect(edtAmount, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != QLatin1String("-"))
            UpdateUnApplied();
    });
    connect(cbEntryType, &QComboBox::activated, this, [this] { EntryTypeLeft(); });

    Distribution = new vui::TableGrid(this);
    Distribution->setObjectName(QStringLiteral("Distribution"));
    Distribution->SetColCount(3);
    // Row 0 holds the headings, so the application at index i stands in row i + 1; the callbacks
    // below subtract 1 to get back.
    Distribution->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(Distribution);
    headings->SetShowLetters(false);
    headings->SetHeadings({QStringLiteral("Type"), QStringLiteral("Reference"), QStringLiteral("Amount")});
    Distribution->SetLockedRowsCell(headings);
    auto* amount = new moxNumericCell(Distribution);
    amount->SetNumericType(N::ntCurrency);
    amount->SetDPointsDisplay(2);
    const std::pair<vui::TableCell*, int> cells[] = {
        {new moxEditCell(Distribution), 100}, {new moxEditCell(Distribution), 200}, {amount, 100}};
    for (int col = 0; col < 3; ++col) {
        Distribution->SetColDefaultCell(col, cells[col].first);
        Distribution->SetColWidth(col, cells[col].second);
    }
    // The grid receives a pointer, not a value, so the data has to outlive the callback. That is
    // why m_text and m_money are members, refilled for the cell being asked for.
    Distribution->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cellData) {
        const int index = row - 1;
        if (index < 0 || index >= int(m_applications.size()))
            return;
        const Application& application = m_applications[std::size_t(index)];
        switch (col) {
        case AppliedTypeColumn:
            m_text = application.found ? application.type : QStringLiteral("?");
            cellData = &m_text;
            break;
        case AppliedReferenceColumn:
            m_text = application.reference;
            cellData = &m_text;
            break;
        case AppliedAmountColumn:
            m_money = application.amount;
            cellData = &m_money;
            break;
        default: break;
        }
    };
    Distribution->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        const int index = row - 1;
        const bool applicationRow = index >= 0 && index < int(m_applications.size());
        // Only the amount of an existing application can be edited, and only while the entry may
        // change; type and reference belong to the target.
        attributes.access = applicationRow && col == AppliedAmountColumn && MayChange() ? vui::CellAccess::otxNormal
                                                                                        : vui::CellAccess::otxReadOnly;
        if (applicationRow && col == AppliedTypeColumn && !m_applications[std::size_t(index)].found)
            SetCellStateColors(S::msWarn, attributes, attributes.color);
    };
    // The edited amount is taken from m_money, the same buffer that OnGetCellData hands to the
    // grid.
    Distribution->OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        if (col == AppliedAmountColumn)
            ChangeApplicationAmount(row, m_money);
    };
    // The viewport's filter handles mouse moves and drops, while the grid's own filter catches the
    // Insert key.
    Distribution->setAcceptDrops(true);
    Distribution->viewport()->setAcceptDrops(true);
    Distribution->viewport()->installEventFilter(this);
    Distribution->installEventFilter(this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Company Name"), cbCompanyName);
    fields->addRow(QStringLiteral("Client #"), edtClientNumber);
    fields->addRow(QStringLiteral("&Entry Type"), cbEntryType);
    fields->addRow(QStringLiteral("Se&ttlement Type"), cbSettlementType);
    fields->addRow(QStringLiteral("&Reference"), edtReference);
    fields->addRow(QStringLiteral("Transaction &Date"), edtTransactionDate);
    fields->addRow(QStringLiteral("&Notes"), edtNotes);
    auto* numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("&Invoice"), edtInvoice);
    numbers->addRow(QStringLiteral("&Order"), edtOrder);
    numbers->addRow(QStringLiteral("Sales Cr&edit"), edtSalesCredit);
    numbers->addRow(QStringLiteral("&Group"), edtGroup);
    numbers->addRow(cbReadyToPost);
    numbers->addRow(info);
    auto* distribution = new QGroupBox(QStringLiteral("Distribution"), this);
    auto* amounts = new QFormLayout;
    amounts->addRow(QStringLiteral("&Amount"), edtAmount);
    amounts->addRow(QStringLiteral("Applied"), edtApplied);
    amounts->addRow(QStringLiteral("UnApplied"), edtUnApplied);
    amounts->addRow(btnAutoApply);
    auto* note = new QLabel(QStringLiteral("Enter Credit amounts as negative values. Enter Debit (invoices & other "
                                           "charges) as positive amounts"),
                            distribution);
    note->setWordWrap(true);
    amounts->addRow(note);
    auto* distributionLayout = new QHBoxLayout(distribution);
    distributionLayout->addLayout(amounts, 1);
    distributionLayout->addWidget(Distribution, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 3);
    top->addLayout(numbers, 2);
    body->addLayout(top);
    body->addWidget(distribution, 1);
    layout->addLayout(body, 1);
    resize(900, 600);

    OnShow = [this] { FormShow(); };
    LoadControls();
    OpenFormTables(*this);
}

// The picker is created without a parent, so Qt does not delete it with this window. Deleting it
// while it is still null does nothing.
TArBatchEntry::~TArBatchEntry()
{
    delete m_picker;
}

// Gives 0 for an entry that is still being inserted and for a closed or empty table. Callers read
// 0 as "not stored yet", which means there are no applications to read or remove.
int TArBatchEntry::EntryNumber() const
{
    if (BatchEntry->State() == vdb::DataSetState::Insert || !BatchEntry->Active() || BatchEntry->IsEmpty())
        return 0;
    return Number(*BatchEntry, QStringLiteral("Transaction Number"));
}

// A positive source number marks an entry made by a document; 0 means it was typed.
bool TArBatchEntry::SoftwareMade() const
{
    return BatchEntry->Active() && Number(*BatchEntry, QStringLiteral("Source Transaction Number")) > 0;
}

// The tables are refreshed at every show, but the rest runs only at the first, so showing the
// window again does not reset what was typed.
void TArBatchEntry::FormShow()
{
    RefreshFormTables(*this);
    if (!StartAtFirstShow(Placement::Centred))
        return;
    // Must be set before ShowEntry: until then CheckFields and UpdateUnApplied return at once,
    // which keeps half-filled fields from being judged.
    m_shown = true;
    // A launch number below 1 asks for a new entry. Any other is the stored entry's number and is
    // what SavedNumber reports.
    if (LaunchId() < 1)
        NewEntryDefaults();
    else
        m_stored = LaunchId();
    ShowEntry();
    if (!MayChange())
        ToolBar->SetShownButtons(ToolBar->ShownButtons() - T::tbbSave - T::tbbCancel);
}

// Expects the record to be in insert state already, as nothing here starts one. The entry begins
// as a payment with customer 0 and a blank reference, and CheckFields marks both as errors until
// they are filled in.
void TArBatchEntry::NewEntryDefaults()
{
    vdb::Table& entry = *BatchEntry;
    const int settlement = RequireMainDatabase().CodeLists().clSettlementType.GetDefaultCode();
    entry.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(arPayment);
    entry.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(0);
    entry.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral(" "));
    entry.FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral(" "));
    entry.FieldByName(QStringLiteral("Transaction Date")).SetAsDateTime(vbase::Clock::Today());
    entry.FieldByName(QStringLiteral("Settlement Type")).SetAsInteger(settlement);
    for (const char* money : {"Amount", "Amount Applied", "Amount UnApplied"})
        entry.FieldByName(QString::fromLatin1(money)).SetAsCurrency({});
    entry.FieldByName(QStringLiteral("Is Debit")).SetAsBoolean(false);
    for (const char* number : {"Invoice Number", "Credit Number", "Order Number", "Group Number"})
        entry.FieldByName(QString::fromLatin1(number)).SetAsInteger(0);
    entry.FieldByName(QStringLiteral("Ready To Post")).SetAsBoolean(false);
    BatchEntry->RefreshControls();
}

// Brings the window in line with the current record. It has to run whenever another record is
// shown, because the values remembered here are what later changes are compared with.
void TArBatchEntry::ShowEntry()
{
    const bool software = SoftwareMade();
    info->setVisible(software);
    // The settlement type is not in this list because CheckFields enables or disables it,
    // depending on the entry type as well.
    for (QWidget* editor : std::initializer_list<QWidget*>{cbEntryType, edtAmount, cbCompanyName, edtInvoice, edtOrder,
                                                           edtGroup, edtSalesCredit, edtTransactionDate})
        editor->setEnabled(!software);
    if (software)
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSave - T::tbbCancel);
    // EntryTypeLeft and ChooseClient compare against these two values and return to them when the
    // user declines a change.
    m_rememberedType = Number(*BatchEntry, QStringLiteral("Entry Type"));
    m_shownClient = Number(*BatchEntry, QStringLiteral("Customer Number"));
    ReadApplications();
    CheckFields();
}

// Rebuilds the list behind the grid from the stored detail rows. An entry without a number leaves
// it empty. The vector is cleared first, so no index or reference into it may be kept across a
// call.
void TArBatchEntry::ReadApplications()
{
    m_applications.clear();
    if (const int entry = EntryNumber(); entry > 0) {
        vdb::Database& db = RequireMainDatabase().db();
        moxCodeList& types = RequireMainDatabase().CodeLists().clAREntryTypes;
        arrows::Cursor ledger(db, arrows::Journal);
        arrows::Cursor batch(db, arrows::Batch);
        arrows::Cursor details(db, arrows::BatchDetails);
        for (const int number : arrows::ApplicationsOf(db, entry)) {
            // An application number without its detail row is skipped rather than shown as an
            // empty line.
            if (!details.FindKey({entry, number}))
                continue;
            Application row{.number = number,
                            .inLedger = details.FieldByName(QStringLiteral("Target In Journal")).AsBoolean(),
                            .target = Number(details, QStringLiteral("Target Transaction Number")),
                            .amount = Money(details, QStringLiteral("Amount Applied")),
                            .found = false,
                            .type = {},
                            .reference = {}};
            // The flag of the detail row decides in which table the target number is looked up. A
            // target that is not found keeps found false, and the grid shows it as a question mark
            // in warning colours.
            vdb::Table& targets = row.inLedger ? static_cast<vdb::Table&>(ledger) : batch;
            if (arrows::Find(targets, row.target)) {
                row.found = true;
                row.type = types.GetDescription(Number(targets, QStringLiteral("Entry Type")));
                row.reference = targets.FieldByName(QStringLiteral("Reference")).AsString();
            }
            m_applications.push_back(row);
        }
    }
    // One row more than there are applications, for the headings: three applications need a limit
    // of 4.
    Distribution->SetRowLimit(int(m_applications.size()) + 1);
    Distribution->InvalidateTable();
    UpdateAutoApply();
}

// Sets the message state of the editors from their present values and returns true when no error
// remains. Before the first show it returns false, which also stops OnStoredEntry.
bool TArBatchEntry::CheckFields()
{
    if (!m_shown || !BatchEntry->Active())
        return false;
    const auto state = [](bool error) { return error ? S::msError : S::msNormal; };
    edtTransactionDate->SetMsgState(state(edtTransactionDate->Date() == 0));
    edtReference->SetMsgState(state(edtReference->text().trimmed().isEmpty()));
    cbCompanyName->SetMsgState(state(cbCompanyName->KeyValue().IsNull() || cbCompanyName->KeyValue().AsInteger() <= 0));
    const int type = cbEntryType->GetSelectedCode();
    // The number a type depends on is required only for that type. Order number 0 is an error for
    // a deposit but accepted for a payment.
    edtInvoice->SetMsgState(state(type == arInvoice && edtInvoice->GetAsInteger() <= 0));
    edtOrder->SetMsgState(state(type == arDeposit && edtOrder->GetAsInteger() <= 0));
    edtSalesCredit->SetMsgState(state(type == arSalesCredit && edtSalesCredit->GetAsInteger() <= 0));
    const vbase::Currency amount = edtAmount->GetAsCurrency();
    const vbase::Currency applied = Money(*BatchEntry, QStringLiteral("Amount Applied"));
    // Sizes are compared because credits are negative. An amount of -50.00 with -80.00 applied is
    // an error, since 50 is less than 80, although -50 is the greater signed value.
    edtApplied->SetMsgState(state(Size(amount) < Size(applied)));
    const bool debit = IsDebitType(type);
    edtAmount->SetMsgWarn(debit ? DebitAmountMessage : CreditAmountMessage);
    // The expected sign is strict, so 0.00 gives a warning for debit and credit types alike. A
    // wrong sign is a warning, not an error.
    edtAmount->SetMsgState((debit ? amount > vbase::Currency() : amount < vbase::Currency()) ? S::msNormal : S::msWarn);
    // Deposits and payments are the types that carry a settlement type; EntryTypeLeft sets it back
    // to the default for the others.
    cbSettlementType->setEnabled(!SoftwareMade() && (type == arDeposit || type == arPayment));
    UpdateUnApplied();
    UpdateAutoApply();
    return !HasErrors();
}

// Keeps the open balance in step with the typed amount: -100.00 with -60.00 applied leaves -40.00.
// It writes a field, so it does nothing unless the record is being edited.
void TArBatchEntry::UpdateUnApplied()
{
    if (!m_shown || !BatchEntry->Editing())
        return;
    const vbase::Currency unapplied = edtAmount->GetAsCurrency() - Money(*BatchEntry, QStringLiteral("Amount Applied"));
    // Writes only on a real difference. The figure serves the display until saving, because
    // TypedValues leaves this field out and the stored balance comes from the engine.
    if (Money(*BatchEntry, QStringLiteral("Amount UnApplied")) != unapplied) {
        BatchEntry->FieldByName(QStringLiteral("Amount UnApplied")).SetAsCurrency(unapplied);
        edtUnApplied->SetAsCurrency(unapplied);
    }
    edtUnApplied->SetMsgState(unapplied.IsZero() ? S::msNormal : S::msWarn);
}

// Offers the button only when there is an open balance, a date and no error. OnStoredEntry checks
// the right to change and the fields once more when it is clicked.
void TArBatchEntry::UpdateAutoApply()
{
    const vbase::Currency amount = edtAmount->GetAsCurrency();
    const vbase::Currency unapplied = amount - Money(*BatchEntry, QStringLiteral("Amount Applied"));
    btnAutoApply->setEnabled(MayChange() && edtTransactionDate->Date() != 0 && !HasErrors() && !amount.IsZero() &&
                             !unapplied.IsZero());
}

bool TArBatchEntry::MaySave() const
{
    return MayChange();
}

// Moves the entry to another client. Existing applications have to go first, after a confirmation;
// if the user declines or the removal fails, the former client is put back in both the combo and
// the record.
void TArBatchEntry::ChooseClient(int customerNumber)
{
    if (customerNumber == m_shownClient)
        return;
    const bool applied = !Money(*BatchEntry, QStringLiteral("Amount Applied")).IsZero();
    // Only a stored entry can have applications to remove, so a new one changes its client without
    // a question.
    if (applied && EntryNumber() > 0) {
        if (!vui::Confirm(QStringLiteral("Changing the client removes all applications of this entry. Continue?"),
                          vui::MessageButtons::YesNo) ||
            !RemoveApplicationsKeepingTyped()) {
            cbCompanyName->SetKeyValue(m_shownClient);
            if (BatchEntry->Editing())
                BatchEntry->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(m_shownClient);
            return;
        }
    }
    // The removal puts the record back into edit state only if it was there before, so that state
    // is ensured here. The new client is written after the removal, so the restored typed values
    // cannot replace it.
    if (!BatchEntry->Editing())
        BatchEntry->Edit();
    BatchEntry->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customerNumber);
    // The name is copied onto the entry, so the batch row carries its own text beside the customer
    // number.
    if (Clients->Locate(QStringLiteral("Customer Number"), customerNumber))
        BatchEntry->FieldByName(QStringLiteral("Company Name"))
            .SetAsString(Clients->FieldByName(QStringLiteral("Company Name")).AsString());
    BatchEntry->RefreshControls();
    m_shownClient = customerNumber;
    // A picker already created would otherwise go on listing items of the former client. The last
    // argument tells it whether the entry is a credit, judged by a negative amount.
    if (m_picker)
        m_picker->SetItems(customerNumber, EntryNumber(), edtAmount->GetAsCurrency() < vbase::Currency());
    CheckFields();
}

// Takes over a newly chosen entry type. Applications are removed only when the change crosses
// between debit and credit; a change within one side keeps them.
void TArBatchEntry::EntryTypeLeft()
{
    const int type = cbEntryType->GetSelectedCode();
    if (type == m_rememberedType)
        return;
    // From payment to invoice, for example, crosses from credit to debit. Without a stored entry
    // or an applied amount nothing has to be removed, and no question is asked.
    const bool removes = IsDebitType(type) != IsDebitType(m_rememberedType) && EntryNumber() > 0 &&
                         !Money(*BatchEntry, QStringLiteral("Amount Applied")).IsZero();
    // Sets both the combo and the field, since the bound field may already hold the new type.
    const auto restore = [this] {
        cbEntryType->SetCode(m_rememberedType);
        if (BatchEntry->Editing())
            BatchEntry->FieldByName(QStringLiteral("Entry Type")).SetAsInteger(m_rememberedType);
        CheckFields();
    };
    if (removes && !vui::Confirm(QStringLiteral("Changing between a debit and a credit type removes all applications "
                                                "of this entry. Continue?"),
                                 vui::MessageButtons::YesNo)) {
        restore();
        return;
    }
    if (!BatchEntry->Editing())
        BatchEntry->Edit();
    // Written before the removal on purpose: the new type is then among the typed values that
    // RemoveApplicationsKeepingTyped saves and puts back.
    BatchEntry->FieldByName(QStringLiteral("Entry Type")).SetAsInteger(type);
    if (type != arDeposit && type != arPayment)
        BatchEntry->FieldByName(QStringLiteral("Settlement Type"))
            .SetAsInteger(RequireMainDatabase().CodeLists().clSettlementType.GetDefaultCode());
    if (removes && !RemoveApplicationsKeepingTyped()) {
        restore();
        return;
    }
    // Updated last, because restore needs the former type until nothing can fail any more.
    m_rememberedType = type;
    CheckFields();
}

// Removes the applications in the stored row without losing unsaved input. The typed values are
// copied, the form's edit is cancelled, the engine does its work, and the values go back onto the
// refreshed row. Returns false after showing the error if the engine throws, with the input
// restored in that case too.
bool TArBatchEntry::RemoveApplicationsKeepingTyped()
{
    const int entry = EntryNumber();
    // Text still in the focused editor must reach the record first, or it would be missing from
    // the copy taken below.
    ToolBar->CommitActiveEditor();
    const bool editing = BatchEntry->Editing();
    // The decltype merely yields an empty list of the same type for a record that is not being
    // edited.
    const auto typed = editing ? TypedValues(*BatchEntry) : decltype(TypedValues(*BatchEntry)){};
    if (editing)
        BatchEntry->Cancel();
    try {
        ARApplications(RequireMainDatabase().db()).RemoveAllApplications(entry);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        BatchEntry->Refresh();
        if (editing) {
            BatchEntry->Edit();
            PutTyped(*BatchEntry, typed);
        }
        return false;
    }
    // The row changed underneath the form, so it is read again and found by its number before
    // editing resumes; otherwise the values could land on old data or on another entry.
    BatchEntry->Refresh();
    BatchEntry->Locate(QStringLiteral("Transaction Number"), entry);
    if (editing) {
        BatchEntry->Edit();
        PutTyped(*BatchEntry, typed);
    }
    BatchEntry->RefreshControls();
    ReadApplications();
    return true;
}

// Saves through the engine instead of posting the form's record. A new entry is added whole; for a
// stored one the engine is called only for a changed type or amount. The other fields follow
// through a second cursor. Exceptions are left to the caller.
void TArBatchEntry::PostRecord()
{
    vdb::Table& record = *BatchEntry;
    vdb::Database& db = RequireMainDatabase().db();
    ARApplications engine(db);
    // All that is needed from the record is copied now, because the Cancel in either branch throws
    // the typed values away.
    const auto typed = TypedValues(record);
    const int type = Number(record, QStringLiteral("Entry Type"));
    const vbase::Currency amount = Money(record, QStringLiteral("Amount"));
    int entry = 0;
    if (record.State() == vdb::DataSetState::Insert) {
        const QString notes = record.FieldByName(QStringLiteral("Notes")).AsString();
        entry = engine.AddEntry({.creator = TARCreator::TypedEntry,
                                 .entryType = type,
                                 .customerNumber = Number(record, QStringLiteral("Customer Number")),
                                 .companyName = record.FieldByName(QStringLiteral("Company Name")).AsString(),
                                 .transactionDate = record.FieldByName(QStringLiteral("Transaction Date")).AsDateTime(),
                                 .amount = amount,
                                 .invoiceNumber = Number(record, QStringLiteral("Invoice Number")),
                                 .creditNumber = Number(record, QStringLiteral("Credit Number")),
                                 .orderNumber = Number(record, QStringLiteral("Order Number")),
                                 .groupNumber = Number(record, QStringLiteral("Group Number")),
                                 .reference = record.FieldByName(QStringLiteral("Reference")).AsString(),
                                 .settlementType = Number(record, QStringLiteral("Settlement Type")),
                                 .notes = notes});
        // The engine has already stored the row, so posting this insert would add the entry a
        // second time. From here on DropRecord may offer to remove it.
        record.Cancel();
        m_storedNew = true;
    } else {
        entry = Number(record, QStringLiteral("Transaction Number"));
        record.Cancel();
        vdb::Table stored(db, arrows::Batch);
        stored.Open();
        if (!stored.FindKey({entry}))
            throw velmoraException(QStringLiteral("The entry was removed meanwhile."));
        // A changed reference alone, for instance, bypasses the engine here and is written further
        // down. Entries made by a document bypass it as well, whatever their type or amount in the
        // record says.
        if (Number(stored, QStringLiteral("Source Transaction Number")) <= 0 &&
            (Number(stored, QStringLiteral("Entry Type")) != type || Money(stored, QStringLiteral("Amount")) != amount))
            engine.ChangeEntry(entry, type, amount);
    }
    // Set before the remaining fields are written, so the stored entry stays known even if that
    // write throws.
    m_stored = entry;
    // The rest of what was typed goes onto the row as the engine left it, through a cursor of its
    // own: the form's editors judge the record, not this write.
    {
        vdb::Table row(db, arrows::Batch);
        row.Open();
        if (!row.FindKey({entry}))
            throw velmoraException(QStringLiteral("The entry was removed meanwhile."));
        const bool software = Number(row, QStringLiteral("Source Transaction Number")) > 0;
        row.Edit();
        // What a document made keeps its document's fields, whatever reached the record.
        for (const auto& [name, value] : typed)
            if (!software || SoftwareFields.contains(name))
                row.FieldByName(name).SetAsVariant(value);
        row.Post();
    }
    // The row was written through other cursors, so the form has to reread it and return to it by
    // number.
    record.Refresh();
    record.Locate(QStringLiteral("Transaction Number"), entry);
    BatchEntry->RefreshControls();
    ReadApplications();
}

int TArBatchEntry::SavedNumber() const
{
    return m_stored;
}

// Applying an item saves a new entry early, since the engine needs a stored row. m_storedNew keeps
// such an entry counted as new although it already has a number.
bool TArBatchEntry::IsNewRecord() const
{
    return TRecordEditor::IsNewRecord() || m_storedNew;
}

// Dropping the edit alone would leave behind an entry that this window stored early, so the user
// is asked whether to remove it with its applications.
void TArBatchEntry::DropRecord()
{
    TRecordEditor::DropRecord();
    // Without a cancel or an error the entry counts as properly saved and stays, with no question
    // asked.
    if (!m_storedNew || !(m_cancelling || HasErrors()) || m_stored <= 0)
        return;
    if (!vui::Confirm(QStringLiteral("Discard this new entry and its applications?"), vui::MessageButtons::YesNo))
        return;
    try {
        ARApplications(RequireMainDatabase().db()).RemoveEntry(m_stored);
        // Reached only when the removal succeeded; after an exception the number and the flag stay
        // as they were.
        m_storedNew = false;
        m_stored = 0;
        SetResult(0);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TArBatchEntry::ShowRecord()
{
    BatchEntry->RefreshControls();
    ShowEntry();
}

// The picker is a window of its own and would stay on the screen; it is only hidden here, and the
// destructor deletes it.
void TArBatchEntry::Closing()
{
    if (m_picker)
        m_picker->hide();
}

// The common frame for changing applications: checks, saves, runs the call on the stored entry,
// then rereads everything that depends on it. Returns true only if the call ran through without an
// exception.
bool TArBatchEntry::OnStoredEntry(const std::function<void(ARApplications& engine, int entry)>& call)
{
    if (!MayChange() || !CheckFields())
        return false;
    // The engine works on stored rows by number, so typed changes must be saved first. For a new
    // entry this is also what gives it a number, which is why EntryNumber is asked only
    // afterwards.
    if (BatchEntry->Editing() && !SaveRecord())
        return false;
    const int entry = EntryNumber();
    if (entry <= 0)
        return false;
    bool done = true;
    try {
        ARApplications engine(RequireMainDatabase().db());
        call(engine, entry);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        done = false;
    }
    // Done after a failure too, so a grid amount the engine refused gives way to the stored one.
    // The record is refreshed first because ReadApplications and CheckFields use its applied
    // total.
    BatchEntry->Refresh();
    BatchEntry->Locate(QStringLiteral("Transaction Number"), entry);
    BatchEntry->RefreshControls();
    ReadApplications();
    CheckFields();
    if (m_picker)
        m_picker->Reload();
    return done;
}

void TArBatchEntry::AutoApply()
{
    OnStoredEntry([](ARApplications& engine, int entry) { engine.AutoApply(entry); });
}

// Applies one picked item, whether it was dropped on the grid or chosen in the picker. Data of
// another kind yields no item and returns false without a message.
bool TArBatchEntry::DropItem(const QMimeData& mime)
{
    const std::optional<TARPickedItem> item = ARPickedItemOf(mime);
    if (!item)
        return false;
    const bool applied = OnStoredEntry([&](ARApplications& engine, int entry) {
        const vbase::Currency amount = item->inLedger ? engine.ApplyToLedgerEntry(entry, item->transactionNumber)
                                                      : engine.ApplyToBatchEntry(entry, item->transactionNumber);
        // Zero means that nothing was applied. Throwing turns this into a failed call, so
        // OnStoredEntry shows the text and returns false.
        if (amount.IsZero())
            throw ARApplicationError(QStringLiteral("Nothing of that item is open any more."));
    });
    // With the balance used up there is nothing left to pick for.
    if (applied && m_picker && Money(*BatchEntry, QStringLiteral("Amount UnApplied")).IsZero())
        m_picker->hide();
    return applied;
}

void TArBatchEntry::VoidApplication()
{
    if (!MayChange() || m_applications.empty() || HasErrors())
        return;
    // The heading row counts as the first application: active row 0 is raised to 1 and gives index
    // 0, while row 3 gives index 2.
    const int index = std::max(Distribution->ActiveRow(), 1) - 1;
    if (index >= int(m_applications.size()))
        return;
    // A copy, not a reference: saving inside OnStoredEntry rebuilds m_applications before the call
    // below uses the number.
    const Application application = m_applications[std::size_t(index)];
    if (!vui::Confirm(QStringLiteral("Remove the application of ") +
                          FormatNumeric(moxNumericTypes::ntCurrency, application.amount) + QStringLiteral(" to ") +
                          (application.found ? application.reference : QStringLiteral("?")) + QStringLiteral("?"),
                      vui::MessageButtons::YesNo))
        return;
    OnStoredEntry([&](ARApplications& engine, int entry) { engine.RemoveApplication(entry, application.number); });
}

// The amount comes by value, because m_money is overwritten as soon as the grid asks for another
// amount cell.
void TArBatchEntry::ChangeApplicationAmount(int row, vbase::Currency amount)
{
    const int index = row - 1;
    if (index < 0 || index >= int(m_applications.size()))
        return;
    // Taken out before the call, since saving rebuilds the list and the index might then mean
    // another application.
    const int number = m_applications[std::size_t(index)].number;
    OnStoredEntry([&](ARApplications& engine, int entry) { engine.ChangeApplicationAmount(entry, number, amount); });
}

// Shows the picker if there is something to apply. It returns without a message otherwise, because
// mere mouse movement over the grid also leads here.
void TArBatchEntry::ShowPicker()
{
    if (!MayChange() || HasErrors() || m_shownClient <= 0)
        return;
    const vbase::Currency unapplied = edtAmount->GetAsCurrency() - Money(*BatchEntry, QStringLiteral("Amount Applied"));
    if (unapplied.IsZero())
        return;
    // Created at the first need and kept, so later calls only give it new items.
    if (!m_picker) {
        m_picker = new TarPicker();
        // A pick is packed as drag data and takes the same path as a drop, so both follow the same
        // rules. The unique_ptr frees the data afterwards.
        m_picker->OnPicked = [this](const TARPickedItem& item) {
            std::unique_ptr<QMimeData> mime(ARPickerMimeData(item));
            DropItem(*mime);
        };
    }
    m_picker->SetItems(m_shownClient, EntryNumber(), edtAmount->GetAsCurrency() < vbase::Currency());
    if (!m_picker->isVisible()) {
        // Places the picker directly above the distribution box, but not beyond the top edge: a
        // box at 500 with a picker 300 high gives 200, a box at 200 gives 0. A picker already
        // visible stays where the user moved it.
        const QPoint corner = mapToGlobal(Distribution->parentWidget()->geometry().topLeft());
        m_picker->move(corner.x(), std::max(0, corner.y() - m_picker->frameGeometry().height()));
        m_picker->show();
    }
}

// Unlike the mouse, the toolbar button and the Insert key are a deliberate request, so the
// keyboard focus moves to the picker as well.
void TArBatchEntry::OpenPicker()
{
    ShowPicker();
    if (m_picker && m_picker->isVisible()) {
        m_picker->activateWindow();
        m_picker->Pages->currentWidget()->setFocus();
    }
}

bool TArBatchEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Distribution->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Requires the active window, so that passing over it while working in another one
            // does not bring up the picker.
            if (isActiveWindow() && !(m_picker && m_picker->isVisible()))
                ShowPicker();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
            // the two cases.
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasFormat(QString::fromLatin1(ARPickerMimeType)) && MayChange())
                drag->acceptProposedAction();
            else
                drag->ignore();
            // Consumed in either case, so the grid's own drag handling does not change the answer
            // just given.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The drop is accepted only if the item was really applied; a failed one is still
            // consumed here.
            if (DropItem(*drop->mimeData()))
                drop->acceptProposedAction();
            return true;
        }
        default: break;
        }
    } else if (watched == Distribution && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        OpenPicker();
        return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}
