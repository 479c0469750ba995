/*
 * Runs the recalculation of recipe costs from a window, on the window's own thread, and reports
 * the result. StartWorkClick switches the controls to their running state, and the run then calls
 * back at each step, where the progress moves, waiting events are handled and the Stop button is
 * read. Reset restores the controls on every way out, before any message appears.
 */
#include "catalog/windows/RecalcRecipes.h"

#include "components/toolbar/mxToolBar.h"
#include "core/windows/MaintenanceWindow.h"
#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::RecipeCostOutcome;

const QString WorkingText = QStringLiteral("Working");
// Each timer tick adds two characters to the 7 of "Working": 9, 11 and so on up to 23, which is
// the first length at or over 22, and the next tick starts again from the bare word.
constexpr int WorkingLength = 22;

} // namespace

TRecalcRecipeForm::TRecalcRecipeForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("RecalcRecipeForm"));
    setWindowTitle(QStringLiteral("Re-Calculate Recipe Costs"));
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    Banner = MaintenanceWarning(QStringLiteral("WARNING: This procedure will re-calculate all recipe costs. For best "
                                               "results use this function when no one else is using the software."
                                               "\n\nMAKE SURE THAT YOU HAVE A GOOD BACK-UP BEFORE CONTINUING!"),
                                this);
    StartWork = new QPushButton(QStringLiteral("&START WORK"), this);
    StartWork->setObjectName(QStringLiteral("btnStart"));
    Stop = new QPushButton(QStringLiteral("S T &O P"), this);
    Stop->setObjectName(QStringLiteral("btnStop"));
    // The checked state of the button is the stop request itself. It stays set until the next step
    // reads it, so a press between two steps isn't lost.
    Stop->setCheckable(true);
    Stop->hide();
    Working = new QLabel(WorkingText, this);
    Working->hide();
    Progress = new QProgressBar(this);
    Problems = new QPlainTextEdit(this);
    Problems->setReadOnly(true);
    Problems->hide();
    Animation = new QTimer(this);
    Animation->setInterval(300);
    // The timer can tick during a run only because each step handles events.
    connect(Animation, &QTimer::timeout, this, [this] {
        const QString text = Working->text();
        Working->setText(text.size() >= WorkingLength ? WorkingText : text + QStringLiteral(" ."));
    });

    QVBoxLayout* body = MaintenanceLayout(*this, *ToolBar, *Banner, {StartWork, Stop});
    body->addWidget(Working);
    body->addWidget(Progress);
    body->addWidget(Problems, 1);
    resize(480, 380);

    connect(StartWork, &QPushButton::clicked, this, [this] { StartWorkClick(); });
    // The run ends at its next record when the window is closed meanwhile.
    OnCloseQuery = [this](bool& canClose) {
        // This close is refused and merely asks for a stop; the window stays open with the results
        // and has to be closed again.
        if (m_running) {
            Stop->setChecked(true);
            canClose = false;
        }
    };
    DisableControlPanelWhileShown(*this, *ToolBar, StartWork);
    ToolBar->Loaded();
}

TRecalcRecipeForm::~TRecalcRecipeForm() = default;

void TRecalcRecipeForm::StartWorkClick()
{
    // Steps handle events while the run is under way, so this method could be entered again and
    // start a second run inside the first.
    if (m_running)
        return;
    m_running = true;
    StartWork->hide();
    ToolBar->setEnabled(false);
    // After a stopped run the button is still checked, and left so it would end the new run at its
    // first step.
    Stop->setChecked(false);
    Stop->show();
    Working->setText(WorkingText);
    Working->show();
    Problems->clear();
    Problems->hide();
    Animation->start();

    vcatalog::RecipeCostMaintenance run;
    run.OnPassStart = [this](vcatalog::RecipeCostPass, int records) {
        // An upper limit of at least 1 is needed because a QProgressBar with the range 0 to 0
        // shows a busy indicator instead of an empty bar.
        Progress->setRange(0, std::max(records, 1));
        Progress->setValue(0);
    };
    run.OnStep = [this](vcatalog::RecipeCostPass pass, int done) {
        // QProgressBar ignores a value beyond its maximum, so a larger count is cut down to fill
        // the bar.
        Progress->setValue(std::min(done, Progress->maximum()));
        // Events come first, then the hook, then the button, so a press delivered by either of
        // them counts in this same step.
        QCoreApplication::processEvents();
        if (OnStep)
            OnStep(pass, done);
        return !Stop->isChecked();
    };
    RecipeCostOutcome outcome = RecipeCostOutcome::Stopped;
    try {
        outcome = run.Run();
    } catch (const std::exception& error) {
        // Restores the window before the error box opens; otherwise the animation would go on
        // behind it and m_running would still block closing.
        Reset();
        vui::ShowError(error);
        return;
    }
    Reset();
    switch (outcome) {
    case RecipeCostOutcome::NoRight:
        vui::ShowMessage(QStringLiteral("Re-calculating recipe costs needs the \"Recipes\" right at level 3."));
        break;
    case RecipeCostOutcome::OtherUsers:
        vui::MessageDlg(QString::fromLatin1(OtherUsersText), vui::MessageIcon::Information, vui::MessageButtons::Ok);
        break;
    case RecipeCostOutcome::LockRefused: break;
    case RecipeCostOutcome::Done:
    // A stopped run reports what it got through, for example "3 line(s) relinked, 40 recipe(s)
    // recalculated before the stop.", followed by the lines of the run's report.
    case RecipeCostOutcome::Stopped: {
        QStringList lines{
            QStringLiteral("%1 line(s) relinked, %2 recipe(s) recalculated%3.")
                .arg(run.Relinked())
                .arg(run.Recalculated())
                .arg(outcome == RecipeCostOutcome::Stopped ? QStringLiteral(" before the stop") : QString())};
        lines << run.Report();
        Problems->setPlainText(lines.join(QLatin1Char('\n')));
        Problems->show();
        break;
    }
    }
}

// Called after both success and failure. Clearing m_running lets the window close and a new run
// start; the Stop button keeps its checked state until then.
void TRecalcRecipeForm::Reset()
{
    Animation->stop();
    Progress->reset();
    Working->hide();
    Stop->hide();
    ToolBar->setEnabled(true);
    StartWork->show();
    m_running = false;
}

#include "moc_RecalcRecipes.cpp"
