/*
 * Issues the open sales credits that the user ticks, under one common issue date. BuildList fills
 * the check list and stores each credit's number on its item, and CheckedCredits reads the numbers
 * back from there. CreditListClick and IssueDateChange keep the issue button in step with the
 * ticks and the date. btnDoInvoicingClick then takes a CreditIssueRun through Begin, one Issue for
 * each credit, and End, before it prints the result and builds the list again.
 */
#include "receivables/windows/velInvoiceSalesCreditsForm.h"

#include "components/data/mxTypSupStatus.h"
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
#include "receivables/engine/velCreditIssueRun.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// The item data role that holds a credit's number, above the roles Qt keeps for itself and leaving
// Qt::UserRole free.
constexpr int CreditRole = Qt::UserRole + 1;

} // namespace

std::function<void(QWidget& owner, velRSIOSalesCredits& report)>& SalesCreditReportRunner()
{
    // Created at the first call and returned by reference, so an assignment through it changes the
    // runner for later callers too, including the print command of the sales credit editor.
    static std::function<void(QWidget&, velRSIOSalesCredits&)> runner =
        [](QWidget& owner, velRSIOSalesCredits& report) { report.RunReport(owner); };
    return runner;
}

TInvoiceSalesCreditsForm::TInvoiceSalesCreditsForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("InvoiceSalesCreditsForm"));
    setWindowTitle(QStringLiteral("Issue Sales Credits"));
    SetKeyPreview(true);
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    auto* listLabel = new QLabel(QStringLiteral("Select Sales Credits To Invoice"), this);
    CreditList = new moxCheckList(this);
    CreditList->setObjectName(QStringLiteral("CreditList"));
    CreditList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLabel->setBuddy(CreditList);
    btnDoInvoicing = new QPushButton(QStringLiteral("Issue Credits"), this);
    btnDoInvoicing->setEnabled(false);
    btnReBuild = new QPushButton(QStringLiteral("Re-Build List"), this);
    vui::AssignMnemonics({btnDoInvoicing, btnReBuild});
    auto* dateLabel = new QLabel(QStringLiteral("Issue Date"), this);
    IssueDate = new moxDateEdit(this);
    IssueDate->setObjectName(QStringLiteral("IssueDate"));
    dateLabel->setBuddy(IssueDate);
    fnDateLabel = new moxDateLabel(this);
    fnDateLabel->SetDateFormat(dlFormats::dlLong);

    connect(btnReBuild, &QPushButton::clicked, this, [this] { btnReBuildClick(); });
    connect(btnDoInvoicing, &QPushButton::clicked, this, [this] { btnDoInvoicingClick(); });
    connect(CreditList, &QListWidget::itemChanged, this, [this] { CreditListClick(); });
    connect(CreditList, &QListWidget::itemSelectionChanged, this, [this] { CreditListClick(); });
    // Fires on each change of the text, so a half-typed date already disables the issue button.
    connect(IssueDate, &QLineEdit::textChanged, this, [this] { IssueDateChange(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QGridLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(listLabel, 0, 0, 1, 3);
    body->addWidget(CreditList, 1, 0, 1, 3);
    body->addWidget(dateLabel, 2, 0);
    body->addWidget(IssueDate, 2, 1);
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
        // Only the first show fits the window and sets today's date. Later shows rebuild the list
        // only when it is empty, so ticks and a chosen date survive hiding the window.
        if (!m_shown) {
            m_shown = true;
            FitFormToWorkArea(this, ToolBar->ControlPanel());
            BuildList();
            IssueDate->SetDate(vbase::Clock::Today());
        } else if (CreditList->Count() == 0) {
            BuildList();
        }
        // textChanged fires only when the text differs, so the long date is also set here rather
        // than left to IssueDateChange.
        fnDateLabel->SetDate(IssueDate->Date());
    };
    ToolBar->Loaded();
}

TInvoiceSalesCreditsForm::~TInvoiceSalesCreditsForm() = default;

void TInvoiceSalesCreditsForm::BuildList()
{
    ShowStatusMessage(QStringLiteral("Building sales credit list . . ."));
    // Without the blocker, storing a number on an item would raise itemChanged and run
    // CreditListClick, which scans the whole list, once for each line.
    const QSignalBlocker quiet(CreditList);
    CreditList->clear();
    for (const TInvoiceListLine& line : BuildOpenCreditList(RequireMainDatabase().db())) {
        const int index = CreditList->AddItem(line.text);
        CreditList->item(index)->setData(CreditRole, line.number);
    }
    ShowStatusMessage(QString());
    // Set by hand because the blocker also silences the handler that would otherwise do it.
    btnDoInvoicing->setEnabled(false);
}

void TInvoiceSalesCreditsForm::btnReBuildClick()
{
    BuildList();
    CreditList->update();
}

// Takes the numbers from the item data, not from the displayed text, so the line format can change
// freely. Nothing ticked gives an empty vector.
std::vector<int> TInvoiceSalesCreditsForm::CheckedCredits() const
{
    std::vector<int> credits;
    for (int index = 0; index < CreditList->Count(); ++index)
        if (CreditList->ItemChecked(index))
            credits.push_back(CreditList->item(index)->data(CreditRole).toInt());
    return credits;
}

void TInvoiceSalesCreditsForm::CreditListClick()
{
    btnDoInvoicing->setEnabled(!CheckedCredits().empty() && IssueDate->MsgState() != moxMessageStates::msError);
}

void TInvoiceSalesCreditsForm::IssueDateChange()
{
    const vbase::TDateTime date = IssueDate->Date();
    // A value of 0 or less counts as no valid date. The state has to be set before CreditListClick
    // runs, since that reads it to decide on the button.
    IssueDate->SetMsgState(date > 0 ? moxMessageStates::msNormal : moxMessageStates::msError);
    fnDateLabel->SetDate(date);
    CreditListClick();
}

void TInvoiceSalesCreditsForm::btnDoInvoicingClick()
{
    if (!vui::Confirm(QStringLiteral("Issue selected sales credits?")))
        return;
    // Taken once before the run, so the loop works on a fixed set of numbers and not on the live
    // list.
    const std::vector<int> credits = CheckedCredits();
    CreditIssueRun run(RequireMainDatabase(), IssueDate->Date());
    try {
        // A refusal and an exception both return before the list is rebuilt, so the ticks stay as
        // they were.
        if (!run.Begin()) {
            vbase::ShowMessage(QStringLiteral("You do not have the right to issue sales credits."));
            return;
        }
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return;
    }
    {
        // The inner block ends the busy state before a message or the report window appears.
        const vbase::BusyScope hourGlass;
        for (const int credit : credits) {
            ShowStatusMessage(QStringLiteral("Issuing sales credits . . ."));
            run.Issue(credit);
        }
        run.End();
        ShowStatusMessage(QString());
    }
    if (run.IssueNumbers().empty()) {
        vbase::ShowMessage(NothingIssuedText);
    } else {
        // After the transactions: the report window reads the committed credits.
        velRSIOSalesCreditsHistory report(this, false);
        // The report gets the range of numbers given out by the run: if the first is 501 and the
        // last 503, it covers 501 to 503.
        report.FirstNumber = run.FirstIssueNumber();
        report.LastNumber = run.LastIssueNumber();
        report.EMailPrefix = report.EMailSubject = CreditMailPrefix(run.FirstIssueNumber(), run.LastIssueNumber());
        SalesCreditReportRunner()(*this, report);
    }
    // Runs after an empty run too, so the list reflects what is open now.
    btnReBuildClick();
}
