/*
 * Takes a start and an end date and prints a report of how receivables moved between them. A
 * change to either date runs one check, which writes the dates out in words, marks a bad date and
 * switches the Print button. Printing repeats that check, opens a report run, has the engine
 * collect the period's data under the run's number and passes that number on to the report. The
 * toolbar's enabled buttons are the shared state: printing goes by whether Print is enabled and
 * keeps no flag of its own.
 */
#include "receivables/windows/velARChangeInPosition.h"

#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/ReportRun.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/engine/velARChangeInPosition.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
constexpr int PeriodEndMessage = 36; // of clErrorsAndWarnings

} // namespace

TARChangeInPosition::TARChangeInPosition(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("ARChangeInPosition"));
    setWindowTitle(QStringLiteral("Change In Accounts Receivable Position"));
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    auto* page = new QWidget(this);
    auto* dates = new QFormLayout(page);
    // Builds one row and returns the date editor; the label for the date in words goes back
    // through inWords. That label's object name is derived from the editor's, so periodStart gives
    // lbStart and a name without "period" would leave both widgets with the same one.
    const auto dateRow = [&](const char* name, const char* label, QLabel*& inWords) {
        auto* edit = new moxDateEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetMsgTable(&lists.clErrorsAndWarnings);
        edit->SetDate(vbase::Clock::Today());
        edit->setMaximumWidth(edit->FittingWidth());
        inWords = new QLabel(page);
        inWords->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("period"), QStringLiteral("lb")));
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(inWords, 1);
        auto* caption = new QLabel(QString::fromLatin1(label), page);
        caption->setBuddy(edit);
        dates->addRow(caption, row);
        return edit;
    };
    periodStart = dateRow("periodStart", "Period &Start", lbStart);
    periodEnd = dateRow("periodEnd", "Period &End", lbEnd);
    // The end date can fail by lying before the start as well as by being empty, so it gets a
    // message of its own.
    periodEnd->SetMsgError(PeriodEndMessage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(page, 1);
    // Centring happens at the first showing only, so a window the user has moved stays where it is
    // when shown again.
    OnShow = [this] {
        if (m_shown)
            return;
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    };
    ToolBar->Loaded();
    // The check is connected after Loaded, so text changes made while an editor loads don't run
    // it. The call at the end of the constructor sets the first state instead.
    for (moxDateEdit* edit : {periodStart, periodEnd}) {
        edit->Loaded();
        connect(edit, &QLineEdit::textChanged, this, [this] { DatesChange(); });
    }
    resize(520, 160);
    DatesChange();
}

// A date of 0 or less counts as empty. The end may equal the start, so a period of one day is
// valid. Without a valid start the end is judged by itself, so one mistake doesn't mark both
// fields: 5 March to 1 March marks just the end, and clearing the start then marks just the start.
// Print is off in both cases.
void TARChangeInPosition::DatesChange()
{
    const vbase::TDateTime start = periodStart->Date();
    const vbase::TDateTime end = periodEnd->Date();
    lbStart->setText(start > 0 ? moxDateLabel::FormatDate(dlFormats::dlLong, start) : QString());
    lbEnd->setText(end > 0 ? moxDateLabel::FormatDate(dlFormats::dlLong, end) : QString());
    const bool startValid = start > 0;
    const bool endValid = end > 0 && (!startValid || end >= start);
    periodStart->SetMsgState(startValid ? moxMessageStates::msNone : moxMessageStates::msError);
    periodEnd->SetMsgState(endValid ? moxMessageStates::msNone : moxMessageStates::msError);
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(startValid && endValid ? enabled + T::tbbPrint : enabled - T::tbbPrint);
}

void TARChangeInPosition::ToolBarPrint()
{
    // The method is public and can be called without the button, so the state is brought up to
    // date before it is relied on.
    DatesChange();
    if (!ToolBar->EnabledButtons().Contains(T::tbbPrint))
        return;
    try {
        TMainDatabase& module = RequireMainDatabase();
        ShowStatusMessage(QStringLiteral("Collecting data . . ."));
        // The run is a local of the try block: it lives until PrintReport has returned and also
        // ends when something throws. RunId() gives its number in between and 0 afterwards.
        vcore::ReportRun run(module, {QStringLiteral("ARChangeInPosReport.db")});
        m_runId = run.Id();
        {
            const vui::HourGlass hourGlass;
            ShowStatusMessage(QStringLiteral("Creating report data file . . ."));
            CollectChangeInPosition(module, run.Id(), periodStart->Date(), periodEnd->Date());
        }
        ShowStatusMessage(QString());
        vcore::NarrowedRecord record;
        // The run number travels as the record's transaction number, which ties the report to the
        // data just collected. The period text reuses the labels that DatesChange has just filled.
        record.transactionNumber = run.Id();
        record.limitsText = QStringLiteral("Period ") + lbStart->text() + QStringLiteral(" Through ") + lbEnd->text();
        vcore::PrintReport(*this, {QStringLiteral("AR Change In Position"), record});
    } catch (const std::exception& error) {
        ShowStatusMessage(QString());
        vui::ShowError(error);
    }
    m_runId = 0;
    ShowStatusMessage(QString());
}

#include "moc_velARChangeInPosition.cpp"
