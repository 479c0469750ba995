/*
 * Shows a window while the program waits for a lock and keeps the program responsive meanwhile.
 * TSpinLockWait holds a stack of TSpinLockMsg windows: ShowWaitWindow fills, animates, shows and
 * pushes one, Pause handles events until the retry interval is over or a stop is asked for, and
 * CloseWaitWindow hides and pops the latest. The button only sets a flag on its window, which the
 * wait polls. Handling events can start another wait inside the current one, so waits have to end
 * in the reverse order of their start.
 */
#include "core/windows/velSpinLockMsg.h"

#include "components/editors/mxAnimatedBitmap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Both the number of frames in the strip and the number of dots in each frame; the dark dot gets
// round the ring in one pass only because the two are equal.
constexpr int FrameCount = 8;
constexpr int FrameSize = 16;
constexpr int PauseStep = 10;

// Eight dots on a ring, the dark one a step further round in each frame.
QPixmap BusyStrip()
{
    QPixmap strip(FrameSize * FrameCount, FrameSize);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int frame = 0; frame < FrameCount; ++frame) {
        // Frames lie side by side, so frame 3 has its centre at 3 * 16 + 8 = 56.
        const QPointF centre(frame * FrameSize + FrameSize / 2.0, FrameSize / 2.0);
        for (int dot = 0; dot < FrameCount; ++dot) {
            const double angle = dot * 2 * std::numbers::pi / FrameCount;
            // How many steps the dot trails the dark one. Adding FrameCount keeps the remainder
            // from going negative: frame 0 and dot 7 give (0 - 7 + 8) % 8 = 1, the gray dot just
            // behind.
            const int behind = (frame - dot + FrameCount) % FrameCount;
            painter.setBrush(behind == 0   ? QColor(Qt::darkCyan)
                             : behind == 1 ? QColor(Qt::gray)
                                           : QColor(Qt::lightGray));
            painter.drawEllipse(centre + QPointF(5.5 * std::cos(angle), 5.5 * std::sin(angle)), 1.8, 1.8);
        }
    }
    return strip;
}

QFrame* Panel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

} // namespace

TSpinLockMsg::TSpinLockMsg(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle(QStringLiteral("Wait for lock release"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    pnlMessage = Panel(this);
    msgText = new QLabel(pnlMessage);
    msgText->setTextFormat(Qt::PlainText);
    msgText->setAlignment(Qt::AlignCenter);
    msgText->setWordWrap(true);
    msgText->setMinimumWidth(300);
    msgText->setMinimumHeight(40);
    msgText->setAutoFillBackground(true);
    QPalette tip = msgText->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    msgText->setPalette(tip);

    usrText = new QLabel(pnlMessage);
    usrText->setTextFormat(Qt::PlainText);
    usrText->setAlignment(Qt::AlignCenter);
    usrText->setAutoFillBackground(true);
    QFont bold = usrText->font();
    bold.setBold(true);
    usrText->setFont(bold);
    QPalette teal = usrText->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    teal.setColor(QPalette::WindowText, Qt::white);
    usrText->setPalette(teal);

    auto* message = new QVBoxLayout(pnlMessage);
    message->setContentsMargins(4, 4, 4, 4);
    message->setSpacing(2);
    message->addWidget(msgText);
    message->addWidget(usrText);

    pnlButtons = Panel(this);
    btnStop = new QPushButton(QStringLiteral("Stop Waiting"), pnlButtons);
    btnStop->setCheckable(true);
    btnStop->setAutoDefault(false);
    Animation = new TAnimatedBitmap(pnlButtons);
    Animation->setFixedSize(FrameSize, FrameSize);
    Animation->SetColumns(FrameCount);
    Animation->SetBitmap(BusyStrip());
    Animation->hide();

    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(4, 4, 8, 4);
    buttons->addWidget(btnStop);
    buttons->addStretch();
    buttons->addWidget(Animation);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlMessage);
    layout->addWidget(pnlButtons);
    // The window follows its layout's size hint, so it grows and shrinks with the texts and the
    // user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    OnShow = [this] { FormShow(); };
}

TSpinLockMsg::~TSpinLockMsg() = default;

void TSpinLockMsg::FormShow()
{
    msgText->setText(WaitText);
    StopRequested = false;
    btnStop->setChecked(false);
    // The new text may change the size, so the size is settled before the frame is centred.
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Paints now instead of at the next event handling, since the waiting code may be busy until
    // then.
    repaint();
}

void TSpinLockMsg::hideEvent(QHideEvent* event)
{
    vui::Form::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance on minimizing, and the wait
    // goes on; only a hide by the program stops the animation.
    if (!event->spontaneous())
        SetAnimating(false);
}

void TSpinLockMsg::btnStopClick()
{
    // The flag stays set until the window is shown again. A second click lets the checkable button
    // up but does not take the request back.
    StopRequested = true;
}

void TSpinLockMsg::SetAnimating(bool on)
{
    m_animating = on;
    if (on) {
        Animation->SetActivePicture(0);
        Animation->SetInterval(AnimationInterval);
        Animation->show();
    } else {
        Animation->hide();
        Animation->SetInterval(0);
    }
    // Makes the change visible at once. Other handlers may run in here, even one that starts a
    // further wait, so callers must not count on unchanged state afterwards.
    QCoreApplication::processEvents();
}

void TSpinLockMsg::SetUserText(const QString& text)
{
    usrText->setText(text);
    usrText->repaint();
}

TSpinLockWait::TSpinLockWait() = default;

TSpinLockWait::~TSpinLockWait() = default;

void TSpinLockWait::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TSpinLockWait::ShowWaitWindow(const QString& waitText, const QString& userText)
{
    // Without a parent, the window belongs to m_windows alone once it is pushed.
    auto window = std::make_unique<TSpinLockMsg>();
    // Set before show(), because FormShow copies it into the label.
    window->WaitText = waitText;
    window->SetAnimating(true);
    window->SetUserText(userText);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    m_windows.push_back(std::move(window));
}

bool TSpinLockWait::StopRequested()
{
    const TSpinLockMsg* window = Window();
    // With no window shown nobody can have asked to stop, so the answer is false.
    return window && window->StopRequested;
}

void TSpinLockWait::Pause()
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        // Runs at least once, however short the interval.
        ProcessMessages();
        // Measured afresh in each round, because handling events can take long. With 3 ms left the
        // sleep is 3 ms, not the full step of 10.
        const qint64 left = RetryInterval - elapsed.elapsed();
        if (left <= 0 || StopRequested())
            return;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, PauseStep)));
    }
}

void TSpinLockWait::CloseWaitWindow()
{
    if (m_windows.empty())
        return;
    // The hide event stops the animation while the window is still whole; during destruction the
    // hideEvent override would no longer be reached.
    m_windows.back()->hide();
    m_windows.pop_back();
}

#include "moc_velSpinLockMsg.cpp"
