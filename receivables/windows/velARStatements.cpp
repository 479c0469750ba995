/*
 * Asks for a statement period, a statement date and a range of clients, and prints the customer
 * statements for them. A change in a date or client box runs Check, which refreshes the long
 * dates, marks wrong input and enables or disables Print. ToolBarPrint checks once more, has
 * CollectStatements gather the data under the id of a ReportRun and prints the report for that id.
 * Request is the one place where the boxes are read, so the checks and the collection work on the
 * same values.
 */
#include "receivables/windows/velARStatements.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/forms/mxFormSettings.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/ReportRun.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
// Of clErrorsAndWarnings.
constexpr int StatementPeriodEndMessage = 36;
// Used for the warning state of the statement date, whereas the other two numbers go with error
// states. The number only picks the text; Check sets the state.
constexpr int StatementDateMessage = 47;
constexpr int ClientRangeMessage = 48;

// Goes to the ReportRun as the tables this print works with.
const QStringList StatementTables{QStringLiteral("ARStatementsDeposits.db"),
                                  QStringLiteral("ARStatementsTransactions.db"),
                                  QStringLiteral("ARStatementsHeader.db")};

// A date of 0 or less counts as no date and gives an empty label.
QString InWords(vbase::TDateTime date)
{
    return date > 0 ? moxDateLabel::FormatDate(dlFormats::dlLong, date) : QString();
}

} // namespace

TARStatements::TARStatements(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("ARStatements"));
    setWindowTitle(QStringLiteral("Accounts Receivable Customer Statments"));
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    Clients = new moxTable(module.db(), module.Clients.TableName(), this);
    Clients->setObjectName(QStringLiteral("Clients"));
    Clients->SetMonitor(&module.Clients);
    // SetClientRange relies on this index: it makes the first and last rows the two ends of the
    // company names.
    Clients->SetIndexName(QStringLiteral("by Company Name"));
    Clients->Open();

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    auto* page = new QWidget(this);
    auto* fields = new QFormLayout(page);
    // The label comes in as a reference to the member pointer, so the call fills lbStart, lbEnd or
    // lbStmtDate and returns the edit. The buddy is set by hand because the row is a layout, which
    // QFormLayout does not connect to its caption.
    const auto dateRow = [&](const char* name, const char* label, QLabel*& inWords, const char* labelName) {
        auto* edit = new moxDateEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetMsgTable(&lists.clErrorsAndWarnings);
        edit->setMaximumWidth(edit->FittingWidth());
        inWords = new QLabel(page);
        inWords->setObjectName(QString::fromLatin1(labelName));
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(inWords, 1);
        auto* caption = new QLabel(QString::fromLatin1(label), page);
        caption->setBuddy(edit);
        fields->addRow(caption, row);
        return edit;
    };
    periodStart = dateRow("periodStart", "Period &Start", lbStart, "lbStart");
    periodEnd = dateRow("periodEnd", "Period &End", lbEnd, "lbEnd");
    periodEnd->SetMsgError(StatementPeriodEndMessage);
    StatementDate = dateRow("StatementDate", "State&ment Date", lbStmtDate, "lbStmtDate");
    StatementDate->SetMsgWarn(StatementDateMessage);
    const auto clientCombo = [&](const char* name, const char* label) {
        auto* combo = new moxLookUpCombo(page);
        combo->setObjectName(QString::fromLatin1(name));
        combo->SetListSource(Clients);
        combo->SetKeyField(QStringLiteral("Customer Number"));
        combo->SetListField(QStringLiteral("Company Name;Primary Contact;Customer Number"));
        combo->SetMsgTable(&lists.clErrorsAndWarnings);
        combo->setMaxVisibleItems(14);
        combo->setMinimumWidth(280);
        auto* caption = new QLabel(QString::fromLatin1(label), page);
        caption->setBuddy(combo);
        fields->addRow(caption, combo);
        return combo;
    };
    fromClient = clientCombo("fromClient", "&From Company Name");
    toClient = clientCombo("toClient", "&Thru Company Name");
    toClient->SetMsgError(ClientRangeMessage);
    UpdateStatementDate = new QCheckBox(QStringLiteral("&Update Clients' Last Statement Date"), page);
    UpdateStatementDate->setObjectName(QStringLiteral("UpdateStatementDate"));
    fields->addRow(QString(), UpdateStatementDate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(page, 1);

    FormSettings = new moxFormSettings(this);
    // Only the check box is kept as a setting. The dates start from DefaultStatementPeriod and the
    // clients from the full range in each new window.
    FormSettings->SetSettings({QStringLiteral("UpdateStatementDate.Checked")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    const TStatementPeriod period = DefaultStatementPeriod(vbase::Clock::Today());
    periodStart->SetDate(period.start);
    periodEnd->SetDate(period.end);
    StatementDate->SetDate(period.statementDate);
    ToolBar->Loaded();
    // Connected after the default dates are set, so Check does not run on a half-filled form.
    // textChanged also reports dates set by code, so a statement date moved by the period end is
    // checked too.
    for (moxDateEdit* edit : {periodStart, periodEnd, StatementDate}) {
        edit->Loaded();
        connect(edit, &QLineEdit::textChanged, this, [this] { Check(); });
    }
    // A new period end moves the statement date to the day after it.
    connect(periodEnd, &QLineEdit::textEdited, this, [this] {
        // A period end of 31 March gives a statement date of 1 April. While the typed text is no
        // valid date, the statement date stays. textEdited comes from typing only, so setting the
        // period end in code does not move it.
        if (periodEnd->Date() > 0)
            StatementDate->SetDate(periodEnd->Date() + 1);
    });
    for (moxLookUpCombo* combo : {fromClient, toClient}) {
        combo->Loaded();
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Check(); });
    }
    SetClientRange();
    OnShow = [this] {
        if (m_shown)
            return;
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    };
    resize(620, 300);
    // Needed even though the signals call Check: with no clients SetClientRange changes nothing,
    // and the dates were set before their signals were connected.
    Check();
}

void TARStatements::SetClientRange()
{
    // Eof straight after First means an empty table; both boxes then stay without a choice.
    Clients->First();
    if (Clients->Eof())
        return;
    fromClient->SetKeyValue(Clients->FieldByName(QStringLiteral("Customer Number")).AsVariant());
    Clients->Last();
    toClient->SetKeyValue(Clients->FieldByName(QStringLiteral("Customer Number")).AsVariant());
}

// The range is passed as the text of the two boxes, not as customer numbers, because it is a range
// of names.
TStatementsRequest TARStatements::Request() const
{
    return {.period = {periodStart->Date(), periodEnd->Date(), StatementDate->Date()},
            .fromName = fromClient->Text(),
            .thruName = toClient->Text(),
            .stampClients = UpdateStatementDate->isChecked(),
            .afterStatement = {}};
}

// Works on one Request, so the labels, the marks and the Print button agree.
void TARStatements::Check()
{
    const TStatementsRequest request = Request();
    lbStart->setText(InWords(request.period.start));
    lbEnd->setText(InWords(request.period.end));
    lbStmtDate->setText(InWords(request.period.statementDate));
    const bool startValid = request.period.start > 0;
    // The end is compared with the start only if there is a start. From 1 March to 28 February
    // marks the end; with the start missing, only the start is marked.
    const bool endValid = request.period.end > 0 && (!startValid || request.period.end >= request.period.start);
    periodStart->SetMsgState(startValid ? moxMessageStates::msNone : moxMessageStates::msError);
    periodEnd->SetMsgState(endValid ? moxMessageStates::msNone : moxMessageStates::msError);
    if (request.period.statementDate <= 0)
        StatementDate->SetMsgState(moxMessageStates::msError);
    else
        StatementDate->SetMsgState(request.period.statementDate < request.period.end ? moxMessageStates::msWarn
                                                                                     : moxMessageStates::msNone);
    // Upper and lower case count as equal, and so do equal names, which allows a range of one
    // client.
    const bool rangeValid = request.fromName.compare(request.thruName, Qt::CaseInsensitive) <= 0;
    toClient->SetMsgState(rangeValid ? moxMessageStates::msNone : moxMessageStates::msError);
    const bool valid = startValid && endValid && request.period.statementDate > 0 && rangeValid;
    // Starts from the buttons enabled now, so only Print changes.
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(valid ? enabled + T::tbbPrint : enabled - T::tbbPrint);
}

void TARStatements::ToolBarPrint()
{
    Check();
    if (!ToolBar->EnabledButtons().Contains(T::tbbPrint))
        return;
    try {
        TMainDatabase& module = RequireMainDatabase();
        ShowStatusMessage(QStringLiteral("Collecting data . . ."));
        // The run has to live until PrintReport returns, since the report finds its rows by
        // run.Id(). It ends with the try block, also when an exception leaves it.
        vcore::ReportRun run(module, StatementTables);
        {
            // The inner block ends the hourglass before the report is shown.
            const vui::HourGlass hourGlass;
            CollectStatements(module, run.Id(), Request());
        }
        ShowStatusMessage(QString());
        vcore::NarrowedRecord record;
        record.transactionNumber = run.Id();
        // The long dates come from the labels, which the Check above has just refreshed.
        record.limitsText = QStringLiteral("Period ") + lbStart->text() + QStringLiteral(" Through ") + lbEnd->text();
        vcore::PrintReport(*this, {QStringLiteral("AR Statements"), record});
        ShowStatusMessage(QStringLiteral("Releasing report data . . ."));
    } catch (const std::exception& error) {
        // Cleared before the error box opens, so that no progress text stands behind it.
        ShowStatusMessage(QString());
        vui::ShowError(error);
    }
    ShowStatusMessage(QString());
}

#include "moc_velARStatements.cpp"
