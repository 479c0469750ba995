/*
 * Lists existing invoices of one kind, group or order, and prints the checked ones again through
 * the invoice report. The list is built at the first show, on request, when a kind is clicked and
 * after a print run, and building it drops the former checks. Each row carries its invoice number,
 * and the print button is enabled while at least one row is checked. When the report asks for its
 * records, those numbers are looked up in the report's own table and returned as record numbers.
 */
#include "receivables/windows/velInvoiceRePrintForm.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxCheckList.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ButtonKeys.h"
#include "receivables/engine/InvoiceLists.h"
#include "receivables/windows/InvoiceRunForm.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The invoice number is kept as data of the row, so it never has to be read back out of the
// displayed text.
constexpr int InvoiceNumberRole = Qt::UserRole + 1;

} // namespace

TInvoiceRePrintForm::TInvoiceRePrintForm(QWidget* parent) : vui::Form(parent)
{
    using T = moxToolBarButtonTypes;
    setWindowTitle(QStringLiteral("Re-Print Invoices Form"));
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };
    auto* listLabel = new QLabel(QStringLiteral("Select Orders To Invoice"), this);
    InvoiceList = new moxCheckList(this);
    // Several rows can be highlighted at once, but highlighting alone prints nothing: only the
    // check marks are read.
    InvoiceList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLabel->setBuddy(InvoiceList);
    btnDoInvoicing = new QPushButton(QStringLiteral("Re-Print Invoices"), this);
    btnDoInvoicing->setEnabled(false);
    btnReBuild = new QPushButton(QStringLiteral("Re-Build List"), this);
    vui::AssignMnemonics({btnDoInvoicing, btnReBuild});
    auto* kinds = new QGroupBox(QStringLiteral("Type Of Invoice To Re-Print"), this);
    GroupInvoices = new QRadioButton(QStringLiteral("Group Invoices"), kinds);
    OrderInvoices = new QRadioButton(QStringLiteral("Order Invoices"), kinds);
    OrderInvoices->setChecked(true);
    auto* kindLayout = new QHBoxLayout(kinds);
    kindLayout->addWidget(GroupInvoices);
    kindLayout->addWidget(OrderInvoices);

    connect(btnReBuild, &QPushButton::clicked, this, [this] { BuildInvoiceList(); });
    connect(btnDoInvoicing, &QPushButton::clicked, this, [this] { btnDoInvoicingClick(); });
    // Exclusive by hand, so Tab reaches both choices.
    for (QRadioButton* choice : {GroupInvoices, OrderInvoices}) {
        // Without auto-exclusion a click on the chosen button would uncheck it, so the handler
        // sets both buttons and exactly one stays checked. It listens to clicked, which setChecked
        // does not emit, so it does not call itself.
        choice->setAutoExclusive(false);
        connect(choice, &QRadioButton::clicked, this, [this, group = choice == GroupInvoices] {
            GroupInvoices->setChecked(group);
            OrderInvoices->setChecked(!group);
            BuildInvoiceList();
        });
    }
    connect(InvoiceList, &QListWidget::itemChanged, this, [this] { InvoiceListClick(); });
    connect(InvoiceList, &QListWidget::itemSelectionChanged, this, [this] { InvoiceListClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(listLabel);
    body->addWidget(InvoiceList, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(kinds);
    row->addStretch(1);
    row->addWidget(btnReBuild);
    row->addWidget(btnDoInvoicing);
    body->addLayout(row);
    layout->addLayout(body, 1);
    resize(900, 560);

    // The list is built at the first show only; showing the form again keeps the rows and the
    // checks.
    OnShow = [this] {
        if (m_shown)
            return;
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        BuildInvoiceList();
    };
    ToolBar->Loaded();
}

TInvoiceRePrintForm::~TInvoiceRePrintForm() = default;

void TInvoiceRePrintForm::BuildInvoiceList()
{
    ShowStatusMessage(QStringLiteral("Building invoice list . . ."));
    // Clearing and filling would otherwise signal changes row by row, and InvoiceListClick walks
    // the whole list each time. As the signals are held back, the button has to be disabled by
    // hand below.
    const QSignalBlocker quiet(InvoiceList);
    InvoiceList->clear();
    // The leading :: selects the free function that reads the database; without it the name would
    // mean this method.
    for (const TInvoiceListLine& line : ::BuildInvoiceList(RequireMainDatabase().db(), GroupInvoices->isChecked())) {
        const int index = InvoiceList->AddItem(line.text);
        InvoiceList->item(index)->setData(InvoiceNumberRole, line.number);
    }
    ShowStatusMessage(QString());
    btnDoInvoicing->setEnabled(false);
    InvoiceList->update();
}

// The numbers come in the order of the rows, and the result is empty when nothing is checked.
std::vector<int> TInvoiceRePrintForm::CheckedInvoiceNumbers() const
{
    std::vector<int> numbers;
    for (int index = 0; index < InvoiceList->Count(); ++index)
        if (InvoiceList->ItemChecked(index))
            numbers.push_back(InvoiceList->item(index)->data(InvoiceNumberRole).toInt());
    return numbers;
}

void TInvoiceRePrintForm::InvoiceListClick()
{
    btnDoInvoicing->setEnabled(!CheckedInvoiceNumbers().empty());
}

// Record numbers belong to the table passed in, so they are looked up when the report asks and not
// stored with the rows. Locate moves that table's cursor. A number it cannot find is left out:
// with 1041 and 1043 checked and only 1043 found, one record is returned.
std::vector<int> TInvoiceRePrintForm::GetCheckedInvoices(moxTable& invoices) const
{
    std::vector<int> records;
    for (const int number : CheckedInvoiceNumbers())
        if (invoices.Locate(QStringLiteral("Invoice Number"), number))
            records.push_back(invoices.RecNo());
    return records;
}

void TInvoiceRePrintForm::btnDoInvoicingClick()
{
    // Without the right nothing happens, and the list keeps its checks.
    if (!UserHasRight(QStringLiteral("Invoicing"), 1))
        return;
    // The report and its callback, which holds this form, live only as long as this call, so the
    // runner must be finished with them when it returns.
    velRSIOInvoices report(this, false);
    report.EMailPrefix = report.EMailSubject = QStringLiteral("Invoice");
    report.OnGetBookmarks = [this](TGeneralReportHost&, moxTable*& main, std::vector<int>& numbers) {
        // Without a main table the list of numbers stays as the report passed it.
        if (main)
            numbers = GetCheckedInvoices(*main);
    };
    InvoiceReportRunner()(*this, report);
    // Rebuilding clears the checks and disables the button, so a second click cannot print the
    // same selection again unnoticed.
    BuildInvoiceList();
}
