/*
 * Shows the records of Locks.DB in a read-only grid, with a count of database users beneath it.
 * The constructor builds the widgets, the timer and the handlers, then FormCreate opens the table
 * and ties the cells to its fields. After that each tick of Timer1 rereads the table and the
 * count, and UpDown1 sets how often that happens. FormClose stops the timer and, unless the whole
 * program is closing, closes the table.
 */
#include "core/windows/velLockMonitorForm.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velProgramClosing.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Timer.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

moxEditCell* Column(QObject* owner, const QString& name, const QString& heading)
{
    auto* cell = new moxEditCell(owner);
    cell->setObjectName(name);
    cell->SetColumnHeading(heading);
    cell->SetAccess(vui::CellAccess::otxReadOnly);
    return cell;
}

} // namespace

TLockMonitor::TLockMonitor(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Lock Monitor"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setSizeGripEnabled(true);
    resize(320, 300);

    Semaphors = new moxTable(MainDatabase()->db(), QStringLiteral("Locks.DB"), this);

    SemaphorGrid = new moxBaseGrid(this);
    SemaphorGrid->setObjectName(QStringLiteral("SemaphorGrid"));
    SemaphorGrid->SetAccess(vui::CellAccess::otxReadOnly);
    SemaphorHeadings = new moxColumnHeadings(this);
    mgcOwner = Column(this, QStringLiteral("mgcOwner"), QStringLiteral("Owner"));
    mgcLock = Column(this, QStringLiteral("mgcLock"), QStringLiteral("Lock"));
    SemaphorGrid->SetColCount(2);
    SemaphorGrid->SetLockedCols(0);
    SemaphorGrid->SetLockedRowsCell(SemaphorHeadings);
    SemaphorGrid->SetColDefaultCell(0, mgcOwner);
    SemaphorGrid->SetColDefaultCell(1, mgcLock);
    SemaphorGrid->SetColWidth(0, 120);
    SemaphorGrid->SetColWidth(1, 170);

    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // The seconds are later multiplied by 1000 in an int; the largest value, 2147483, gives
    // 2147483000 ms and still fits.
    UpDown1->setRange(1, std::numeric_limits<int>::max() / 1000);
    // Set before valueChanged is connected below, so UpDown1Click does not run while the form is
    // half built.
    UpDown1->setValue(DefaultSeconds);
    lblUpdateEvery = new QLabel(QStringLiteral(" Update every 5 seconds."), this);

    LoggedUsers = new QSpinBox(this);
    LoggedUsers->setObjectName(QStringLiteral("LoggedUsers"));
    LoggedUsers->setReadOnly(true);
    LoggedUsers->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A QSpinBox stops at 99 unless told otherwise and would cut off a larger count.
    LoggedUsers->setRange(0, std::numeric_limits<int>::max());
    lblLoggedUsers = new QLabel(QStringLiteral("Logged in user(s)."), this);

    auto* settings = new QGridLayout;
    settings->addWidget(UpDown1, 0, 0);
    settings->addWidget(lblUpdateEvery, 0, 1);
    settings->addWidget(LoggedUsers, 1, 0);
    settings->addWidget(lblLoggedUsers, 1, 1);
    settings->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(SemaphorGrid, 1);
    layout->addLayout(settings);

    Timer1 = new vui::Timer(this);
    Timer1->SetInterval(DefaultSeconds * 1000);
    Timer1->OnTimer = [this] { Timer1Timer(); };

    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { UpDown1Click(); });
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
    // Comes last, since it uses the grid, the cells and the counter made above.
    FormCreate();
}

TLockMonitor::~TLockMonitor() = default;

void TLockMonitor::FormCreate()
{
    Semaphors->Open();
    mgcOwner->SetDataTable(Semaphors);
    mgcOwner->SetDataField(QStringLiteral("Created By"));
    mgcLock->SetDataTable(Semaphors);
    mgcLock->SetDataField(QStringLiteral("Key"));
    SemaphorGrid->SetDataTable(Semaphors);
    SemaphorGrid->Loaded();
    LoggedUsers->setValue(CountDatabaseUsers(*Semaphors->GetDatabase()));
}

void TLockMonitor::Timer1Timer()
{
    // Off while the refresh runs, so that a slow one, or an error box left open, is not overtaken
    // by the next tick.
    Timer1->SetEnabled(false);
    try {
        Semaphors->Refresh();
        // Allows for the heading row on top of the records: 3 locks give a limit of 4.
        SemaphorGrid->SetRowLimit(Semaphors->RecordCount() + 1);
        SemaphorGrid->PostResync(0);
        LoggedUsers->setValue(CountDatabaseUsers(*Semaphors->GetDatabase()));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Reached after a caught error too, so one failed refresh does not end the updates.
    Timer1->SetEnabled(true);
}

void TLockMonitor::UpDown1Click()
{
    // Stopping here and restarting below makes the new interval count from now; 7 in the box gives
    // 7000 ms.
    Timer1->SetEnabled(false);
    const int seconds = UpDown1->value();
    lblUpdateEvery->setText(seconds == 1 ? QStringLiteral(" Update every 1 second")
                                         : QStringLiteral(" Update every %1 seconds").arg(seconds));
    Timer1->SetInterval(seconds * 1000);
    Timer1->SetEnabled(true);
}

void TLockMonitor::FormClose(vui::CloseAction& action)
{
    // Stopped first, so that no tick is due while the table is being closed.
    Timer1->SetEnabled(false);
    action = vui::CloseAction::Free;
    if (!ProgramClosing())
        Semaphors->Close();
}

#include "moc_velLockMonitorForm.cpp"
