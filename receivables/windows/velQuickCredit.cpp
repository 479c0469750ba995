/*
 * Takes an invoice, a reference and notes from the user and passes them to MakeQuickCredit, then
 * logs the line it returns. Controls unlock in order: choosing an invoice enables the reference
 * and notes, and a reference that is not blank enables Process. Combo entries carry their invoice
 * number as data, by which the register is searched again at each later step. After a success the
 * inputs return to their locked state but the log stays, so credits can be made one after another.
 */
#include "receivables/windows/velQuickCredit.h"

#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "platform/base/Feedback.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/engine/InvoiceLists.h"
#include "receivables/engine/velQuickCredits.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

} // namespace

TQuickCredit::TQuickCredit(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("QuickCredit"));
    setWindowTitle(QStringLiteral("Quick Credit Generation"));
    SetKeyPreview(true);
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    InvoiceNo = new QComboBox(this);
    InvoiceNo->setObjectName(QStringLiteral("InvoiceNo"));
    InvoiceNo->setMinimumWidth(550);
    InvoiceNo->setMaxVisibleItems(25);
    CompanyName = new QLineEdit(this);
    CompanyName->setReadOnly(true);
    Reference = new QLineEdit(this);
    Reference->setObjectName(QStringLiteral("Reference"));
    Reference->setEnabled(false);
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setEnabled(false);
    Notes->setTabChangesFocus(true);
    btnProcess = new QPushButton(QStringLiteral("Process"), this);
    btnProcess->setEnabled(false);
    vui::AssignMnemonics({btnProcess});
    Log = new QPlainTextEdit(this);
    Log->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Invoice #"), InvoiceNo);
    form->addRow(QStringLiteral("Company Name"), CompanyName);
    form->addRow(QStringLiteral("Reference"), Reference);
    form->addRow(QStringLiteral("Notes"), Notes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addLayout(form);
    body->addWidget(btnProcess, 0, Qt::AlignRight);
    body->addWidget(new QLabel(QStringLiteral("Sales Credits Generated"), this));
    body->addWidget(Log, 1);
    layout->addLayout(body, 1);
    resize(760, 560);

    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so resetting the
    // combo in code does not run InvoiceNoClick.
    connect(InvoiceNo, &QComboBox::activated, this, [this] { InvoiceNoClick(); });
    // QLineEdit emits textChanged for changes made in code too, so clearing the reference after a
    // success also disables Process.
    connect(Reference, &QLineEdit::textChanged, this, [this] { ReferenceChange(); });
    connect(btnProcess, &QPushButton::clicked, this, [this] { btnProcessClick(); });
    // Invoices are read at the first show and kept for later ones, while the state of the
    // reference and button is worked out at every show.
    OnShow = [this] {
        if (!m_shown) {
            m_shown = true;
            LoadInvoices();
        }
        ReferenceChange();
    };
    ToolBar->Loaded();
}

TQuickCredit::~TQuickCredit() = default;

void TQuickCredit::LoadInvoices()
{
    const QSignalBlocker quiet(InvoiceNo);
    InvoiceNo->clear();
    vdb::Table invoices(RequireMainDatabase().db(), QStringLiteral("InvoiceRegister.db"));
    invoices.SetIndexName(QStringLiteral("by Rev Invoice Number"));
    invoices.Open();
    for (invoices.First(); !invoices.Eof(); invoices.Next()) {
        const vbase::TDateTime date = invoices.FieldByName(QStringLiteral("Function Date")).AsDateTime();
        // Invoice 1042 of customer 77 reads as 1042, its date, the company name and #77, with 1042
        // stored as the entry's data.
        InvoiceNo->addItem(QStringLiteral("%1   %2   %3   #%4")
                               .arg(invoices.FieldByName(QStringLiteral("Invoice Number")).AsInteger())
                               .arg(vbase::FormatDateAs(date, vbase::Regional().dates.shortDateFormat),
                                    invoices.FieldByName(QStringLiteral("Invoice Company Name")).AsString())
                               .arg(invoices.FieldByName(QStringLiteral("Invoice Customer Number")).AsInteger()),
                           invoices.FieldByName(QStringLiteral("Invoice Number")).AsInteger());
    }
    // Adding to an empty combo makes the first entry current. Without this reset, that invoice
    // would count as chosen although the user had picked nothing.
    InvoiceNo->setCurrentIndex(-1);
}

void TQuickCredit::InvoiceNoClick()
{
    vdb::Table invoices(RequireMainDatabase().db(), QStringLiteral("InvoiceRegister.db"));
    invoices.Open();
    // An invoice that is no longer found leaves the name empty, yet the fields below are still
    // enabled; btnProcessClick repeats the search before anything is made.
    CompanyName->setText(invoices.Locate(QStringLiteral("Invoice Number"), InvoiceNo->currentData().toInt())
                             ? invoices.FieldByName(QStringLiteral("Invoice Company Name")).AsString()
                             : QString());
    Reference->setEnabled(true);
    Notes->setEnabled(true);
    // Choosing an invoice changes no text, so the button's state has to be worked out here.
    ReferenceChange();
}

void TQuickCredit::ReferenceChange()
{
    // Spaces alone count as blank: "  " turns the field red and disables Process. "PO 12" clears
    // the red, but Process still waits for an invoice. Trimming serves this test alone;
    // MakeQuickCredit gets the text as typed.
    const bool filled = !Reference->text().trimmed().isEmpty();
    btnProcess->setEnabled(filled && InvoiceNo->currentIndex() >= 0);
    Reference->setToolTip(filled ? QString() : QStringLiteral("A reference is required"));
    Reference->setStyleSheet(filled ? QString() : QStringLiteral("QLineEdit { background: #ffd0d0; }"));
}

void TQuickCredit::btnProcessClick()
{
    if (InvoiceNo->currentIndex() < 0)
        return;
    TMainDatabase& module = RequireMainDatabase();
    const int invoiceNumber = InvoiceNo->currentData().toInt();
    vdb::Table invoices(module.db(), QStringLiteral("InvoiceRegister.db"));
    invoices.Open();
    // Besides confirming that the invoice still exists, this places the table on the row from
    // which QuickCreditQuestion builds its text.
    if (!invoices.Locate(QStringLiteral("Invoice Number"), invoiceNumber))
        return;
    // An invoice that already has a credit brings two questions, this one and the general one
    // below. Declining either leaves the entries as they were.
    if (CreditExistsForInvoice(module, invoiceNumber) && !vui::Confirm(DuplicateCreditQuestion))
        return;
    if (!vui::Confirm(QuickCreditQuestion(invoices)))
        return;
    TQuickCreditMade made;
    try {
        // The busy scope ends with the try block, before the error is shown. After a failure the
        // return keeps the invoice, reference and notes in place for another attempt.
        const vbase::BusyScope hourGlass;
        made = MakeQuickCredit(module, invoiceNumber, Reference->text(), Notes->toPlainText());
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return;
    }
    Log->appendPlainText(made.logLine);
    Reference->clear();
    Notes->clear();
    InvoiceNo->setCurrentIndex(-1);
    // The combo's reset does not reach InvoiceNoClick, so the company name must be emptied
    // separately.
    CompanyName->clear();
    Reference->setEnabled(false);
    Notes->setEnabled(false);
    InvoiceNo->setFocus();
}
