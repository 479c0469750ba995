/*
 * Takes client payments one after another and hands each to an ARQuickPay object, which holds the
 * amount, the open items and the apply amounts. Most handlers pass the typed value to m_payment
 * and then call ShowPayment, which fills the boxes, the grid and the buttons from it. A payment
 * goes through ChooseClient, AmountEntered, Distribute, SetApply where needed and Process, and
 * Reset then clears the inputs. Changes to the reference and the payment type are not followed
 * while typing; Process reads both boxes just before the engine writes.
 */
#include "receivables/windows/velARQuickPayForm.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupFormat.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TableGrid.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARQuickPay.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;

// The headings, the cell and width pairs and the switch in OnGetCellData follow this order, so a
// new column has to be added to each of them and to the column count.
enum ItemColumn { InvoiceColumn, ReferenceColumn, AmountColumn, OutstandingColumn, ApplyColumn, DateColumn };

moxNumericCell* ItemMoneyCell(QObject* owner)
{
    auto* cell = new moxNumericCell(owner);
    cell->SetNumericType(moxNumericTypes::ntCurrency);
    cell->SetDPointsDisplay(2);
    return cell;
}

moxNumericEdit* AmountEdit(QWidget* parent)
{
    auto* edit = new moxNumericEdit(parent);
    edit->SetNumericType(moxNumericTypes::ntCurrency);
    return edit;
}

} // namespace

TARQuickPay::TARQuickPay(QWidget* parent)
    : vui::Form(parent), m_payment(std::make_unique<ARQuickPay>(RequireMainDatabase().db()))
{
    using T = moxToolBarButtonTypes;
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("ARQuickPay"));
    setWindowTitle(QStringLiteral("Quick Pay - Process Payments"));
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    Clients = new moxTable(module.db(), arrows::Clients, this);
    Clients->setObjectName(QStringLiteral("Client"));
    Clients->SetIndexName(QStringLiteral("by Company Name"));
    Clients->Open();

    auto* entry = new QFormLayout;
    const auto lookup = [&](const char* name, const char* columns) {
        auto* combo = new moxLookUpCombo(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->SetListSource(Clients);
        combo->SetKeyField(QStringLiteral("Customer Number"));
        combo->SetListField(QString::fromLatin1(columns));
        combo->SetDropDownWidth(420);
        // Qt emits activated for a choice by the user only, so the SetKeyValue calls in
        // ChooseClient and Reset do not come back here. The combo pointer is captured by copy
        // because the local variable is gone when the handler runs.
        connect(combo, &QComboBox::activated, this,
                [this, combo] { ChooseClient(int(combo->KeyValue().AsInteger())); });
        return combo;
    };
    cbCompanyName = lookup("cbCompanyName", "Company Name");
    cbClientNumber = lookup("cbClientNumber", "Customer Number;Company Name");
    lPrimaryContact = new QLabel(this);
    edtReference = new QLineEdit(this);
    edtReference->setMaxLength(40);
    cbPaymentType = new moxCTEdit(this);
    cbPaymentType->SetCodeList(&module.CodeLists().clSettlementType);
    edtAmount = AmountEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    btnDistribute = new QPushButton(QStringLiteral("Distribute"), this);
    edtUnApplied = AmountEdit(this);
    edtUnApplied->setReadOnly(true);
    btnProcess = new QPushButton(QStringLiteral("Process"), this);
    vui::AssignMnemonics({btnDistribute, btnProcess});
    entry->addRow(QStringLiteral("&Company Name"), cbCompanyName);
    entry->addRow(QStringLiteral("Client &#"), cbClientNumber);
    entry->addRow(QStringLiteral("Primary Contact"), lPrimaryContact);
    entry->addRow(QStringLiteral("&Reference"), edtReference);
    entry->addRow(QStringLiteral("Payment &Type"), cbPaymentType);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(edtAmount, 1);
    amountRow->addWidget(btnDistribute);
    auto* amountLabel = new QLabel(QStringLiteral("&Amount"), this);
    // The row holds a layout, so QFormLayout ties no box to the label; the buddy is what lets
    // Alt+A reach the amount.
    amountLabel->setBuddy(edtAmount);
    entry->addRow(amountLabel, amountRow);
    auto* unappliedRow = new QHBoxLayout;
    unappliedRow->addWidget(edtUnApplied, 1);
    unappliedRow->addWidget(btnProcess);
    entry->addRow(QStringLiteral("Un-Applied"), unappliedRow);

    OpenItems = new vui::TableGrid(this);
    OpenItems->setObjectName(QStringLiteral("OpenItems"));
    OpenItems->SetColCount(6);
    OpenItems->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(OpenItems);
    headings->SetShowLetters(false);
    headings->SetHeadings({QStringLiteral("Invoice #"), QStringLiteral("Reference"), QStringLiteral("Original Amount"),
                           QStringLiteral("Outstanding"), QStringLiteral("Apply"), QStringLiteral("Date")});
    OpenItems->SetLockedRowsCell(headings);
    auto* invoice = new moxNumericCell(OpenItems);
    invoice->SetBlankIfZero(true);
    const std::pair<vui::TableCell*, int> cells[] = {{invoice, 70},
                                                     {new moxEditCell(OpenItems), 180},
                                                     {ItemMoneyCell(OpenItems), 115},
                                                     {ItemMoneyCell(OpenItems), 100},
                                                     {ItemMoneyCell(OpenItems), 100},
                                                     {new moxDateCell(OpenItems), 100}};
    for (int col = 0; col < 6; ++col) {
        OpenItems->SetColDefaultCell(col, cells[col].first);
        OpenItems->SetColWidth(col, cells[col].second);
    }
    // The grid gets the address of a form member, not of the item, so a member holds one cell's
    // value at a time and must outlive the call. An edit reaches the item through OnDoneEdit and
    // SetApply, never by writing to the item here.
    OpenItems->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cellData) {
        const int item = row - 1;
        // Row 0 is the heading. With 3 items, rows 1 to 3 give items 0 to 2, while row 0 gives -1
        // and row 4 gives 3; both leave cellData as it came.
        if (item < 0 || item >= int(m_payment->Items().size()))
            return;
        const TARQuickPayItem& open = m_payment->Items()[std::size_t(item)];
        switch (col) {
        case InvoiceColumn:
            m_invoice = open.invoiceNumber;
            cellData = &m_invoice;
            break;
        case ReferenceColumn:
            m_text = open.reference;
            cellData = &m_text;
            break;
        case AmountColumn:
            m_money = open.amount;
            cellData = &m_money;
            break;
        case OutstandingColumn:
            m_money = open.outstanding;
            cellData = &m_money;
            break;
        case ApplyColumn:
            m_money = open.apply;
            cellData = &m_money;
            break;
        case DateColumn:
            m_date = open.date;
            cellData = &m_date;
            break;
        default: break;
        }
    };
    OpenItems->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        const int item = row - 1;
        if (item < 0 || item >= int(m_payment->Items().size()))
            return;
        // Only Apply can be edited. An amount the engine finds too large is coloured here, not
        // refused.
        attributes.access = col == ApplyColumn ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly;
        if (col == ApplyColumn && m_payment->ApplyTooLarge(std::size_t(item)))
            SetCellStateColors(S::msError, attributes, attributes.color);
    };
    // The edited amount is in m_money at this point. SetApply takes it by value, which matters
    // because ShowPayment invalidates the grid and a repaint puts other cells' amounts into
    // m_money.
    OpenItems->OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        if (col == ApplyColumn)
            SetApply(row - 1, m_money);
    };
    // Keeps the cursor in the Apply column of the row the user went to. Once it is there the
    // condition is false, so moving the cell from inside the handler does not go round in circles.
    OpenItems->OnActiveCellChanged = [this](vui::TableGrid& grid, int row, int col) {
        if (col != ApplyColumn && row > 0)
            grid.SetActiveCell(row, ApplyColumn);
    };

    lbProcessed = new QListWidget(this);
    lbProcessed->setObjectName(QStringLiteral("lbProcessed"));
    lbProcessed->setToolTip(QStringLiteral("List of payments processed"));
    lTotalProcessed = new QLabel(this);
    auto* guide = new QLabel(QStringLiteral("Quick pay lets you rapidly enter payments. Follow the directions on the "
                                            "right. Each time you click on Process the payment will be added to the "
                                            "A/R Batch, ready for posting."),
                             this);
    guide->setWordWrap(true);
    auto* steps = new QLabel(QStringLiteral("  1. Select client\n  2. Select Payment Type\n  3. Enter payment "
                                            "Reference\n  4. Enter Amount of payment\n  5. Press Distribute\n  6. "
                                            "Adjust Apply amounts\n  7. Press Process"),
                             this);

    // Each keystroke goes to TypeAmount, while SetAmount waits until the box is left or Enter is
    // pressed. Text set by code does not emit textEdited, so filling the box from the engine does
    // not start this handler.
    connect(edtAmount, &QLineEdit::textEdited, this, [this] {
        m_payment->TypeAmount(edtAmount->GetAsCurrency());
        btnDistribute->setEnabled(!m_payment->Amount().IsZero());
        ShowPayment();
    });
    connect(edtAmount, &QLineEdit::editingFinished, this, [this] { AmountEntered(); });
    connect(btnDistribute, &QPushButton::clicked, this, [this] { Distribute(); });
    connect(btnProcess, &QPushButton::clicked, this, [this] { Process(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    auto* left = new QVBoxLayout;
    left->addWidget(guide);
    left->addLayout(entry);
    auto* itemsBox = new QGroupBox(QStringLiteral("Open Invoices / Debits"), this);
    auto* itemsLayout = new QVBoxLayout(itemsBox);
    itemsLayout->addWidget(OpenItems);
    left->addWidget(itemsBox, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(steps);
    right->addWidget(new QLabel(QStringLiteral("Payments Processed"), this));
    right->addWidget(lbProcessed, 1);
    right->addWidget(lTotalProcessed);
    body->addLayout(left, 3);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);
    resize(980, 600);

    // The first show sets the position, the default payment type and the empty inputs. A later
    // show of the same window keeps what was entered.
    OnShow = [this] {
        if (m_shown)
            return;
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        cbPaymentType->SetCode(RequireMainDatabase().CodeLists().clSettlementType.GetDefaultCode());
        Reset();
    };
    ToolBar->Loaded();
}

// Defaulted here because unique_ptr needs the complete ARQuickPay to delete it, and the header
// only declares that class.
TARQuickPay::~TARQuickPay() = default;

void TARQuickPay::ShowPayment()
{
    // Leaves the amount alone while the user is in the box, or the text would be replaced at each
    // keystroke.
    if (!edtAmount->hasFocus())
        edtAmount->SetAsCurrency(m_payment->Amount());
    edtUnApplied->SetAsCurrency(m_payment->UnApplied());
    const vbase::Currency unapplied = m_payment->UnApplied();
    // A zero rest is normal, a negative one a warning and a positive one an error. The state does
    // not decide about the Process button; UpdateProcess asks the engine.
    edtUnApplied->SetMsgState(unapplied.IsZero()              ? S::msNormal
                              : unapplied < vbase::Currency() ? S::msWarn
                                                              : S::msError);
    // The limit counts the heading row too, so 3 items need 4 rows.
    OpenItems->SetRowLimit(int(m_payment->Items().size()) + 1);
    OpenItems->InvalidateTable();
    UpdateProcess();
}

void TARQuickPay::UpdateProcess()
{
    btnProcess->setEnabled(m_payment->CanProcess());
}

// Serves both boxes and sets both, so they agree whichever one was used. If the client cannot be
// loaded, the error is shown and Reset empties the inputs.
void TARQuickPay::ChooseClient(int customerNumber)
{
    try {
        // Handed over before the load because the box is refilled from m_payment->reference below.
        // Otherwise a reference typed before the client was chosen would be replaced by an older
        // one.
        m_payment->reference = edtReference->text();
        m_payment->LoadClient(customerNumber);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        Reset();
        return;
    }
    cbCompanyName->SetKeyValue(customerNumber);
    cbClientNumber->SetKeyValue(customerNumber);
    if (Clients->Locate(QStringLiteral("Customer Number"), customerNumber))
        lPrimaryContact->setText(Clients->FieldByName(QStringLiteral("Primary Contact")).AsString());
    edtReference->setText(m_payment->reference);
    edtAmount->setEnabled(true);
    btnDistribute->setEnabled(!m_payment->Amount().IsZero());
    ShowPayment();
}

// Reads the amount back after SetAmount, so the box shows what the engine holds. It is set
// directly because ShowPayment skips a box that has the focus, as this one still does after Enter.
void TARQuickPay::AmountEntered()
{
    m_payment->SetAmount(edtAmount->GetAsCurrency());
    edtAmount->SetAsCurrency(m_payment->Amount());
    ShowPayment();
}

// Sets the amount from the box again, so the result does not depend on AmountEntered having run
// before the click.
void TARQuickPay::Distribute()
{
    m_payment->SetAmount(edtAmount->GetAsCurrency());
    m_payment->Distribute();
    edtAmount->SetAsCurrency(m_payment->Amount());
    ShowPayment();
}

void TARQuickPay::SetApply(int item, vbase::Currency apply)
{
    // Items count from 0, without the heading row. The test is made on the int, before the cast,
    // because -1 as a size_t would be a huge index.
    if (item < 0 || item >= int(m_payment->Items().size()))
        return;
    m_payment->SetApply(std::size_t(item), apply);
    ShowPayment();
}

void TARQuickPay::Process()
{
    m_payment->reference = edtReference->text();
    m_payment->paymentType = cbPaymentType->GetSelectedCode();
    try {
        m_payment->Process();
    } catch (const std::exception& error) {
        // Nothing was written: the inputs stay, the items are read again to show what changed.
        vui::ShowError(error);
        // Reading the items can fail as well. That error is caught separately so that ShowPayment
        // still runs and the window matches m_payment.
        try {
            m_payment->ReloadItems();
        } catch (const std::exception& reload) {
            vui::ShowError(reload);
        }
        ShowPayment();
        return;
    }
    // The engine returns the list as a whole, so the old lines go first; adding to them would show
    // earlier payments twice.
    lbProcessed->clear();
    lbProcessed->addItems(m_payment->PaymentsProcessed());
    lTotalProcessed->setText(QStringLiteral("Total Payments Processed ") +
                             FormatNumeric(moxNumericTypes::ntCurrency, m_payment->TotalProcessed()));
    Reset();
}

// The payment type, the processed list and its total stay as they are, so several payments of one
// type need it chosen only once.
void TARQuickPay::Reset()
{
    cbCompanyName->SetKeyValue({});
    cbClientNumber->SetKeyValue({});
    lPrimaryContact->clear();
    edtReference->clear();
    m_payment->reference.clear();
    edtAmount->SetAsCurrency({});
    edtUnApplied->SetAsCurrency({});
    btnDistribute->setEnabled(false);
    OpenItems->SetRowLimit(1);
    OpenItems->InvalidateTable();
    btnProcess->setEnabled(false);
    cbCompanyName->setFocus();
}
