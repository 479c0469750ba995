/*
 * Runs the rebuild inside the Start click and keeps the window responsive by processing events
 * from the rebuild's two callbacks. Those events let a Stop click set m_stop, which the rebuild
 * reads back through StopRequested. ShowWorking switches between the idle and the working look,
 * and the m_working flag it sets also refuses closing and a second start.
 */
#include "receivables/windows/velReCalcClientARTotalsForm.h"

#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/engine/velReCalcClientARTotals.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TReCalcClientARTotals::TReCalcClientARTotals(QWidget* parent) : vui::Form(parent)
{
    using T = moxToolBarButtonTypes;
    setObjectName(QStringLiteral("ReCalcClientARTotals"));
    setWindowTitle(QStringLiteral("ReCalculate Client A/R Totals"));
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    lWarning = new QLabel(QStringLiteral("WARNING: This procedure will re-calculate client accounts receivable "
                                         "totals.\n\nMAKE SURE THAT YOU HAVE A GOOD BACK-UP BEFORE CONTINUING!"),
                          this);
    lWarning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lWarning->setAlignment(Qt::AlignCenter);
    lWarning->setWordWrap(true);
    btnStart = new QPushButton(QStringLiteral("START WORK"), this);
    btnStop = new QPushButton(QStringLiteral("STOP WORK"), this);
    vui::AssignMnemonics({btnStart, btnStop});
    lWorkingOn = new QLabel(QStringLiteral("Working On"), this);
    Progress = new QProgressBar(this);
    connect(btnStart, &QPushButton::clicked, this, [this] { StartWork(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { StopWork(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->addWidget(lWarning);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    buttons->addStretch(1);
    body->addLayout(buttons);
    body->addWidget(lWorkingOn);
    body->addWidget(Progress);
    body->addStretch(1);
    layout->addLayout(body, 1);
    resize(520, 300);
    // Sets the idle look before the first show. It touches the toolbar, both buttons, the label
    // and the bar, so all of them must exist by now.
    ShowWorking(false);

    OnShow = [this] {
        if (m_shown)
            return;
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    };
    OnCloseQuery = [this](bool& canClose) { canClose = !m_working; };
    ToolBar->Loaded();
}

TReCalcClientARTotals::~TReCalcClientARTotals() = default;

void TReCalcClientARTotals::ShowWorking(bool working)
{
    m_working = working;
    btnStart->setVisible(!working);
    btnStop->setVisible(working);
    lWorkingOn->setVisible(working);
    Progress->setVisible(working);
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(working ? enabled - moxToolBarButtonTypes::tbbClose
                                       : enabled + moxToolBarButtonTypes::tbbClose);
}

void TReCalcClientARTotals::StartWork()
{
    // Events are processed during the run, so a second call can arrive before the first has
    // returned; it is dropped here.
    if (m_working)
        return;
    ARBalanceRebuild rebuild(RequireMainDatabase());
    bool started = false;
    rebuild.OnClient = [&](int index, int count, const QString& workingOn) {
        // The window switches over at the first client reported, when the count for the bar's
        // range arrives. A run that ends or throws earlier never leaves the idle look.
        if (!started) {
            started = true;
            m_stop = false;
            Progress->setRange(0, count);
            lWorkingOn->clear();
            ShowWorking(true);
        }
        lWorkingOn->setText(workingOn);
        Progress->setValue(index);
        QCoreApplication::processEvents();
    };
    // Processing events first lets a waiting Stop click reach StopWork() before the flag is read.
    rebuild.StopRequested = [this] {
        QCoreApplication::processEvents();
        return m_stop;
    };
    try {
        rebuild.Run();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Reached after a full run, a stop and a reported error alike, so the window can be closed
    // again. Clearing m_stop keeps an old stop from ending the next run.
    ShowWorking(false);
    m_stop = false;
}
