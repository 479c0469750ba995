/*
 * Runs the room book rebuild on the user interface thread and shows its progress. StartWork calls
 * RebuildRoomBook with the form itself as the progress sink; the rebuild calls back into Phase,
 * Step and ShowDate, and asks StopRequested whether to go on. Phase and Step process pending
 * events, which is how a click on Stop or Close gets through while the work runs. Both merely set
 * flags, and StartWork acts on them once the rebuild has returned.
 */
#include "rooms/windows/velReBuildRoomBookForm.h"

#include "components/toolbar/mxToolBar.h"
#include "core/windows/MaintenanceWindow.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/velRoomList.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

using T = moxToolBarButtonTypes;

// The room list's notice that the also-books list changed: the rebuild has now followed it.
void HideAlsoBooksNotice()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<TRoomListForm*>(window))
            list->lWarning->hide();
}

} // namespace

TReBuildRoomBookForm::TReBuildRoomBookForm(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Re-Build Room Book"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose});

    moxLabel1 = MaintenanceWarning(QStringLiteral("WARNING: This procedure will remove the 'room book' and then "
                                                  "re-create it using the bookings that are on file. You should only "
                                                  "use this function if the software or a support person has advised "
                                                  "you to do so.\n\n"
                                                  "MAKE SURE THAT YOU HAVE A GOOD BACK-UP BEFORE CONTINUING!"),
                                   this);

    btnStart = new QPushButton(QStringLiteral("&START WORK"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStop = new QPushButton(QStringLiteral("S&top"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->hide();
    Progress = new QCalendarWidget(this);
    Progress->setLocale(vbase::Regional().dates.names);
    // The calendar only displays the date being worked on; the user can't pick one.
    Progress->setEnabled(false);
    Progress->setFocusPolicy(Qt::NoFocus);
    Progress->hide();
    lStatus = new QLabel(this);
    pBar = new QProgressBar(this);
    pBar->hide();

    QVBoxLayout* body = MaintenanceLayout(*this, *ToolBar, *moxLabel1, {btnStart, btnStop});
    body->addWidget(Progress, 0, Qt::AlignHCenter);
    body->addStretch();
    body->addWidget(lStatus);
    body->addWidget(pBar);
    resize(460, 420);

    connect(btnStart, &QPushButton::clicked, this, [this] { StartWork(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { RequestStop(); });
    ToolBar->OnClose = [this](moxToolBar&) { ToolBarClose(); };
    // Closing the window during a run is refused at first and sent through the same question as
    // the toolbar's Close. When idle, close() passes straight through.
    OnCloseQuery = [this](bool& canClose) {
        if (!m_busy)
            return;
        canClose = false;
        ToolBarClose();
    };
    DisableControlPanelWhileShown(*this, *ToolBar, btnStart);
    ToolBar->Loaded();
}

TReBuildRoomBookForm::~TReBuildRoomBookForm() = default;

void TReBuildRoomBookForm::ToolBarClose()
{
    if (!m_busy) {
        close();
        return;
    }
    // The run ends at its next step, releasing its lock; the window closes then.
    if (vui::Confirm(QString::fromLatin1(InterruptQuestion))) {
        m_closeWhenStopped = true;
        RequestStop();
    }
}

void TReBuildRoomBookForm::StartWork()
{
    // Events are processed during a run, so a second start could arrive before the first has
    // returned.
    if (m_busy)
        return;
    m_busy = true;
    m_stopRequested = false;
    btnStart->setEnabled(false);
    try {
        if (vrooms::RebuildRoomBook(*this) == vrooms::RebuildOutcome::Done)
            HideAlsoBooksNotice();
        Reset();
    } catch (const std::exception& error) {
        // Reset comes before the message, so the window is idle again while the error is on show.
        Reset();
        vui::ShowError(error);
    }
    // Reading and clearing the flag in one go keeps it from closing the window after a later run.
    // Reset has already cleared m_busy; otherwise close() would ask its question again.
    if (std::exchange(m_closeWhenStopped, false))
        close();
}

void TReBuildRoomBookForm::Reset()
{
    lStatus->clear();
    Progress->hide();
    pBar->hide();
    pBar->reset();
    btnStop->hide();
    btnStart->setEnabled(true);
    btnStart->show();
    m_busy = false;
}

void TReBuildRoomBookForm::Phase(const QString& status, int steps)
{
    lStatus->setText(status);
    // A phase without steps changes only the status text; Stop and the bar appear with the first
    // phase that can be counted.
    if (steps <= 0)
        return;
    btnStart->hide();
    btnStop->show();
    btnStop->setFocus();
    pBar->setRange(0, steps);
    pBar->setValue(0);
    pBar->show();
    QApplication::processEvents();
}

void TReBuildRoomBookForm::Step()
{
    // Held at the maximum, since QProgressBar ignores values outside its range.
    pBar->setValue(std::min(pBar->value() + 1, pBar->maximum()));
    QApplication::processEvents();
}

void TReBuildRoomBookForm::ShowDate(vbase::TDateTime date)
{
    Progress->show();
    Progress->setSelectedDate(vbase::ToQDate(date));
}

bool TReBuildRoomBookForm::StopRequested()
{
    return m_stopRequested;
}

#include "moc_velReBuildRoomBookForm.cpp"
