/*
 * Keeps the user informed while an export waits for the transfer file, and gives the exporting
 * code a wait in short steps. The function from Waiter() is meant to be called between tries: it
 * shows the dialog if needed, runs an event loop for one interval and tells whether to go on. The
 * cancel flag links the button, the close query and the wait; once set it stays set.
 */
#include "receivables/windows/velARExportWait.h"

#include "platform/ui/WorkArea.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TARExportWait::TARExportWait(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Waiting to aquire file"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    lblMessage = new QLabel(this);
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setFixedWidth(420);
    QPalette red = lblMessage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMessage->setPalette(red);
    lblMessage->setText(QStringLiteral(
        "The program is waiting to gain exclusive use of the accounts receivable transfer file so that it can write "
        "the transactions that you have just generated.\n\nIt is likely that the program is waiting because another "
        "user is also generating exportable transactions. In which case the wait should be brief. It is also possible "
        "that another application is in the process of loading the transactions. If neither case is true then there "
        "may be a problem with your A/R Export interface and you should call support for assistance.\n\nIf you elect "
        "to cancel this wait you will have to manually initiate the transfer at a later time."));

    btnCancelWait = new QPushButton(QStringLiteral("Cancel Wait"), this);
    btnCancelWait->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblMessage);
    layout->addWidget(btnCancelWait, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The click closes nothing by itself. It sets the flag, which lets a later close through and
    // makes WaitOnce return false.
    connect(btnCancelWait, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    // Closing is no way out: the wait ends by "Cancel Wait" or when the file is free.
    OnCloseQuery = [this](bool& canClose) { canClose = m_cancelled; };
}

bool TARExportWait::WaitOnce(int intervalMs)
{
    if (!isVisible()) {
        Show();
        vui::CenterInRect(*this, vui::DesktopWorkArea(this));
    }
    // Override cursors form a stack, so the arrow covers an hourglass set by the caller and the
    // restore below brings that back. The two calls must stay paired.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    // After a cancel no loop is started and the call returns at once. Otherwise the timer or the
    // click ends the loop, whichever comes first, so a cancel doesn't wait out the interval.
    if (!m_cancelled) {
        QEventLoop loop;
        QTimer::singleShot(intervalMs, &loop, &QEventLoop::quit);
        connect(btnCancelWait, &QPushButton::clicked, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QGuiApplication::restoreOverrideCursor();
    return !m_cancelled;
}

std::function<bool()> TARExportWait::Waiter()
{
    // The function holds a bare pointer to this dialog, so the dialog must outlive it.
    return [this] { return WaitOnce(); };
}

#include "moc_velARExportWait.cpp"
