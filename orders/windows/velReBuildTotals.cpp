/*
 * Lets one user rework the stored totals with a progress window that stays responsive.
 * StartWorkClick checks the rights, takes the database lock, counts the users and asks before it
 * calls Work. Work runs the rebuild on the calling thread, and the callbacks it hands over move
 * the indicator and progress bar and pump events between records. Closing in mid-run only clears
 * m_continue, which the record callback returns to the rebuild; m_running keeps the window open
 * and bars a second start until Work has finished.
 */
#include "orders/windows/velReBuildTotals.h"

#include "components/toolbar/mxToolBar.h"
#include "core/engine/NamedLocks.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velReBuildTotalsRun.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/mxTypSupStatus.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// Releases the whole-database lock however the run ends.
class ExclusiveLock final {
public:
    // Asks for the semaphore once, on construction; whether it was granted is known only through
    // Held, so the caller must test that before doing any work.
    ExclusiveLock()
        : m_held(RequireMainDatabase().Locks().AcquireSemaphore(nullptr, QString::fromLatin1(TReBuildTotals::LockKey),
                                                                QString::fromLatin1(TReBuildTotals::LockKey)))
    {
    }
    ~ExclusiveLock()
    {
        // A lock that was refused is not released here, since it belongs to somebody else.
        if (m_held)
            RequireMainDatabase().Locks().ReleaseSemaphore(QString::fromLatin1(TReBuildTotals::LockKey));
    }
    // A copy would release the same key a second time, and too early.
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool Held() const { return m_held; }

private:
    bool m_held;
};

} // namespace

TReBuildTotals::TReBuildTotals(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Re-Build Totals"));
    SetEscapeCancels(true);
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { ToolBarClose(); };

    Warning =
        new QLabel(QStringLiteral("WARNING: This procedure will re-calculate all quote, order, group, and invoice "
                                  "totals.\n\nMAKE SURE THAT YOU HAVE A GOOD BACK-UP BEFORE CONTINUING!"),
                   this);
    Warning->setAlignment(Qt::AlignCenter);
    Warning->setWordWrap(true);
    Warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    StartWork = new QPushButton(QStringLiteral("START WORK"), this);
    vui::AssignMnemonics({StartWork});
    connect(StartWork, &QPushButton::clicked, this, [this] { StartWorkClick(); });

    Processing = new QGroupBox(QStringLiteral("Processing"), this);
    auto* grid = new QGridLayout(Processing);
    // RebuildPassCount must fit the eight slots of Done and Indicators; the pass number is both
    // the array index and the grid row.
    for (int pass = 0; pass < vorders::RebuildPassCount; ++pass) {
        Indicators[std::size_t(pass)] = new QLabel(QStringLiteral("\u25B6"), Processing);
        Indicators[std::size_t(pass)]->setFixedWidth(16);
        Done[std::size_t(pass)] = new QCheckBox(vorders::RebuildPassName(vorders::RebuildPass(pass)), Processing);
        // Shows progress only: the user ticks nothing.
        Done[std::size_t(pass)]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without focus the box cannot be toggled with the space bar either.
        Done[std::size_t(pass)]->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(Indicators[std::size_t(pass)], pass, 0);
        grid->addWidget(Done[std::size_t(pass)], pass, 1);
    }
    Processing->setVisible(false);
    Progress = new QProgressBar(this);
    Progress->setVisible(false);
    Problems = new QPlainTextEdit(this);
    Problems->setReadOnly(true);
    Problems->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(Warning);
    body->addWidget(StartWork, 0, Qt::AlignHCenter);
    body->addWidget(Processing);
    body->addWidget(Problems, 1);
    body->addWidget(Progress);
    layout->addLayout(body, 1);
    resize(520, 500);

    OnShow = [this] {
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        Processing->setVisible(false);
        StartWork->setEnabled(MayRun());
    };
    // Refuses the close while a run is on and asks about interrupting instead; the window closes
    // later, once Work has returned.
    OnCloseQuery = [this](bool& canClose) {
        if (m_running) {
            canClose = false;
            ToolBarClose();
        }
    };
    ToolBar->Loaded();
}

TReBuildTotals::~TReBuildTotals() = default;

// Used twice: to enable the button on show and again on the click itself.
bool TReBuildTotals::MayRun() const
{
    return UserHasRight(QStringLiteral("ReCalc Totals"), 2) && UserHasRight(QStringLiteral("Accounts Receivable"), 3);
}

void TReBuildTotals::ToolBarClose()
{
    if (!m_running) {
        close();
        return;
    }
    // Only a request: the record in hand is finished first, and the run learns of it from
    // OnRecordDone.
    if (vui::Confirm(QStringLiteral("Do you really want to interrupt this process?")))
        m_continue = false;
}

void TReBuildTotals::StartWorkClick()
{
    if (m_running || !MayRun())
        return;
    // Held until this method returns, so it covers the user count, the question and the whole of
    // Work.
    const ExclusiveLock lock;
    if (!lock.Held())
        return;
    // This user counts as one, so 1 passes and 2 is refused.
    if (CountDatabaseUsers(RequireMainDatabase().db()) > 1) {
        vui::MessageDlg(QStringLiteral("More than one user is working in the software. This function can only be used "
                                       "if you are the only active user."),
                        vui::MessageIcon::Information, vui::MessageButtons::Ok);
        return;
    }
    if (!vui::Confirm(QStringLiteral("Are you sure that you wish to proceed?")))
        return;
    Work();
    // Queued, so that the window closes only after this handler has returned and the lock has been
    // released.
    if (!m_continue)
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
}

// A pass of -1 matches no index and so hides the arrows of all passes.
void TReBuildTotals::MoveIndicator(int pass)
{
    m_currentPass = pass;
    for (int i = 0; i < vorders::RebuildPassCount; ++i)
        Indicators[std::size_t(i)]->setVisible(i == pass);
}

void TReBuildTotals::Work()
{
    m_running = true;
    m_continue = true;
    for (QCheckBox* box : Done)
        box->setChecked(false);
    Problems->clear();
    Problems->setVisible(false);
    StartWork->setVisible(false);
    Processing->setVisible(true);
    Progress->setVisible(true);
    MoveIndicator(-1);
    QCoreApplication::processEvents();
    ShowStatusMessage(QStringLiteral("Doing calculations . . ."));

    vorders::TotalsRebuild rebuild;
    rebuild.OnPassStart = [this](vorders::RebuildPass pass, int records) {
        MoveIndicator(int(pass));
        // At least 1, because Qt shows a range of 0 to 0 as an endless busy bar; a pass without
        // records shows an empty bar instead.
        Progress->setRange(0, std::max(records, 1));
        Progress->setValue(0);
        QCoreApplication::processEvents();
    };
    rebuild.OnRecordDone = [this](vorders::RebuildPass, int done) {
        Progress->setValue(done);
        // The Close button and repainting are served between records.
        QCoreApplication::processEvents();
        return m_continue;
    };
    rebuild.OnPassEnd = [this](vorders::RebuildPass pass) { Done[std::size_t(pass)]->setChecked(true); };
    try {
        // A std::exception is caught here, so the lines below still bring the window back to its
        // idle state after a failure.
        rebuild.Run();
    } catch (const std::exception& error) {
        ShowStatusMessage(QString());
        vui::ShowError(error);
    }
    ShowStatusMessage(QString());
    MoveIndicator(-1);
    Processing->setVisible(false);
    Progress->setVisible(false);
    StartWork->setVisible(true);
    m_running = false;
    if (!rebuild.Report().isEmpty()) {
        Problems->setPlainText(rebuild.Report().join(QLatin1Char('\n')));
        Problems->setVisible(true);
    }
}

#include "moc_velReBuildTotals.cpp"
