/*
 * Lets the user check orders or groups, choose an invoice date and issue invoices for them through
 * an invoicing run. The kind fixed at construction selects the captions, the source of the list
 * and the run. Changes to the list and to the date both end in ListClick, which decides whether
 * invoicing may start. A run goes through Begin, one Invoice per checked number and End; the
 * report then gets the run's range of invoice numbers, and the list is built anew.
 */
#include "receivables/windows/InvoiceRunForm.h"

#include "components/data/mxTypSupStatus.h"
#include "components/data/mxTypSupValues.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/Feedback.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/engine/InvoiceLists.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// Each list item carries its order or group number under this role, so the number need not be
// parsed out of the displayed text.
constexpr int NumberRole = Qt::UserRole + 1;

} // namespace

std::function<void(QWidget& owner, velRSIOInvoices& report)>& InvoiceReportRunner()
{
    // The runner is a local static returned by reference, so assigning to the result replaces it
    // for later calls too.
    static std::function<void(QWidget&, velRSIOInvoices&)> runner = [](QWidget& owner, velRSIOInvoices& report) {
        report.RunReport(owner);
    };
    return runner;
}

InvoiceRunForm::InvoiceRunForm(TInvoiceKind kind, QWidget* parent) : vui::Form(parent), m_kind(kind)
{
    const bool orders = kind == TInvoiceKind::Order;
    setWindowTitle(orders ? QStringLiteral("Invoice Orders") : QStringLiteral("Invoice Groups"));
    SetKeyPreview(true);
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    ListLabel = new QLabel(
        orders ? QStringLiteral("Select Orders To Invoice") : QStringLiteral("Select Groups To Invoice"), this);
    List = new moxCheckList(this);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListLabel->setBuddy(List);
    btnDoInvoicing = new QPushButton(QStringLiteral("Issue Invoices"), this);
    btnDoInvoicing->setEnabled(false);
    btnReBuild = new QPushButton(QStringLiteral("Re-Build List"), this);
    vui::AssignMnemonics({btnDoInvoicing, btnReBuild});
    auto* dateLabel = new QLabel(QStringLiteral("Invoice Date"), this);
    InvoiceDate = new moxDateEdit(this);
    dateLabel->setBuddy(InvoiceDate);
    fnDateLabel = new moxDateLabel(this);
    fnDateLabel->SetDateFormat(dlFormats::dlLong);

    connect(btnReBuild, &QPushButton::clicked, this, [this] { btnReBuildClick(); });
    connect(btnDoInvoicing, &QPushButton::clicked, this, [this] { btnDoInvoicingClick(); });
    connect(List, &QListWidget::itemChanged, this, [this] { ListClick(); });
    connect(List, &QListWidget::itemSelectionChanged, this, [this] { ListClick(); });
    connect(InvoiceDate, &QLineEdit::textChanged, this, [this] { InvoiceDateChange(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QGridLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(ListLabel, 0, 0, 1, 3);
    body->addWidget(List, 1, 0, 1, 3);
    body->addWidget(dateLabel, 2, 0);
    body->addWidget(InvoiceDate, 2, 1);
    body->addWidget(fnDateLabel, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnReBuild);
    buttons->addWidget(btnDoInvoicing);
    body->addLayout(buttons, 3, 0, 1, 3);
    body->setColumnStretch(2, 1);
    body->setRowStretch(1, 1);
    layout->addLayout(body, 1);
    resize(900, 560);

    OnShow = [this] {
        // The list and today's date are set up on the first show only. Showing the window again
        // keeps the check marks and the chosen date and just refreshes the date label.
        if (!m_shown) {
            m_shown = true;
            FitFormToWorkArea(this, ToolBar->ControlPanel());
            BuildList();
            InvoiceDate->SetDate(vbase::Clock::Today());
        }
        fnDateLabel->SetDate(InvoiceDate->Date());
    };
    ToolBar->Loaded();
}

InvoiceRunForm::~InvoiceRunForm() = default;

void InvoiceRunForm::BuildList()
{
    const bool orders = m_kind == TInvoiceKind::Order;
    ShowStatusMessage(orders ? QStringLiteral("Building order list . . .")
                             : QStringLiteral("Building group list . . ."));
    TMainDatabase& module = RequireMainDatabase();
    // Setting data on an item already in the list emits itemChanged, which would run ListClick for
    // the lines as they are added. The signals stay blocked until the method returns, so the
    // button is disabled by hand at the end.
    const QSignalBlocker quiet(List);
    List->clear();
    for (const TInvoiceListLine& line : orders ? BuildOrderList(module.db()) : BuildGroupList(module.db())) {
        const int index = List->AddItem(line.text);
        List->item(index)->setData(NumberRole, line.number);
    }
    ShowStatusMessage(QString());
    btnDoInvoicing->setEnabled(false);
}

void InvoiceRunForm::btnReBuildClick()
{
    BuildList();
    List->update();
}

std::vector<int> InvoiceRunForm::CheckedNumbers() const
{
    std::vector<int> numbers;
    // Rows are walked from the top, so invoicing follows the displayed order: with 503, 501 and
    // 502 listed and the first two checked, the result is 503, 501.
    for (int index = 0; index < List->Count(); ++index)
        if (List->ItemChecked(index))
            numbers.push_back(List->item(index)->data(NumberRole).toInt());
    return numbers;
}

void InvoiceRunForm::ListClick()
{
    // Both a check mark and a date without an error are needed; a highlighted row alone is not
    // enough. Clearing the last check mark disables the button again.
    btnDoInvoicing->setEnabled(!CheckedNumbers().empty() && InvoiceDate->MsgState() != moxMessageStates::msError);
}

void InvoiceRunForm::InvoiceDateChange()
{
    const vbase::TDateTime date = InvoiceDate->Date();
    // The state must be set before ListClick, which reads it back to decide on the button. A date
    // value of zero or below counts as an error.
    InvoiceDate->SetMsgState(date > 0 ? moxMessageStates::msNormal : moxMessageStates::msError);
    fnDateLabel->SetDate(date);
    ListClick();
}

void InvoiceRunForm::btnDoInvoicingClick()
{
    const bool orders = m_kind == TInvoiceKind::Order;
    if (!vui::Confirm(orders ? QStringLiteral("Invoice selected orders (contracts)?")
                             : QStringLiteral("Invoice selected groups?")))
        return;
    const std::vector<int> numbers = CheckedNumbers();
    InvoicingRun run(RequireMainDatabase(), m_kind, InvoiceDate->Date());
    try {
        // A Begin that returns false or throws leaves before the first Invoice call; no report or
        // rebuild follows, so the check marks stay.
        if (!run.Begin())
            return;
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return;
    }
    {
        // The busy state is confined to this block, so it ends before the report window opens.
        const vbase::BusyScope hourGlass;
        for (const int number : numbers) {
            ShowStatusMessage(
                QStringLiteral("%1 #%2 . . .").arg(orders ? "Invoicing order" : "Invoicing group").arg(number));
            run.Invoice(number);
        }
        run.End();
        ShowStatusMessage(QString());
    }
    // After the transactions: the report window reads the committed invoices.
    velRSIOInvoices report(this, false);
    report.FirstInvoiceNumber = run.FirstInvoiceNumber();
    report.LastInvoiceNumber = run.LastInvoiceNumber();
    report.EMailPrefix = report.EMailSubject = InvoiceMailPrefix(run.FirstInvoiceNumber(), run.LastInvoiceNumber());
    InvoiceReportRunner()(*this, report);
    // Rebuilding comes last because it clears the list, and with it the check marks of the run
    // just finished.
    btnReBuildClick();
}
