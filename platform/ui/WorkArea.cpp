#include "platform/ui/WorkArea.h"

#include "platform/ui/FrameExtents.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace vui {

namespace {

// The name of the watcher still waiting for its window's frame.
const char* const WaitingWatcherName = "vui-frame-watcher";

bool IsFrameless(const QWidget& window)
{
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return true;
    switch (window.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow: return true;
    default: return false;
    }
}

// Margins none of which is negative; Qt on X11 guesses them from the window tree while the window
// manager has not yet put _NET_FRAME_EXTENTS on the window, and the guess can be anything.
bool IsFrame(const QMargins& margins)
{
    return !margins.isNull() && margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 &&
           margins.bottom() >= 0;
}

// The frame of the window once the window system knows it: on X11 once the window manager mapped
// the window it framed (so it is exposed); elsewhere as soon as there is a window of the system.
QMargins KnownFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->handle())
        return {};
    if (!handle->isExposed() && QGuiApplication::platformName() == QLatin1String("xcb"))
        return {};
    const QMargins margins = FrameMargins(window);
    return IsFrame(margins) ? margins : QMargins();
}

// The frame as the window system has it now, none while it is no frame at all.
QMargins UsableFrame(const QWidget& window)
{
    const QMargins margins = FrameMargins(window);
    return IsFrame(margins) ? margins : QMargins();
}

// The frames windows of the program were given, by the flags of the window framed, and the last one.
struct SeenFrames {
    QHash<int, QMargins> byFlags;
    QMargins last;
};

SeenFrames& Seen()
{
    static SeenFrames seen;
    return seen;
}

void Remember(const QWidget& window, const QMargins& margins)
{
    if (!IsFrame(margins) || IsFrameless(window))
        return;
    Seen().byFlags.insert(int(window.windowFlags()), margins);
    Seen().last = margins;
}

// Runs its functions once, in the order given, as soon as the window it belongs to is shown with its
// frame known. The window manager frames a window after it is mapped; with a frame that keeps the
// client where it was (the gravity Qt asks for), the client gets no move, so the exposure and the
// window system's own geometry events are watched too. One watcher waits for a window at a time.
class FrameWatcher final : public QObject {
public:
    // The watcher still waiting for the window, made when there is none.
    static FrameWatcher& Of(QWidget& window)
    {
        for (QObject* child :
             window.findChildren<QObject*>(QLatin1String(WaitingWatcherName), Qt::FindDirectChildrenOnly))
            return *static_cast<FrameWatcher*>(child);
        return *new FrameWatcher(window);
    }

    // The placement is kept in its place among the functions, replaced by a later one.
    void Add(std::function<void()> then, bool placement)
    {
        for (Step& step : m_steps)
            if (placement && step.placement) {
                step.then = std::move(then);
                return;
            }
        m_steps.push_back({std::move(then), placement});
        Check();
    }

    ~FrameWatcher() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
        if (m_handle)
            m_handle->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange:
        case QEvent::PlatformSurface: WatchHandle(); [[fallthrough]];
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest: Check(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Step {
        std::function<void()> then;
        bool placement = false;
    };

    explicit FrameWatcher(QWidget& window) : QObject(&window), m_window(&window)
    {
        setObjectName(QLatin1String(WaitingWatcherName));
        window.installEventFilter(this);
        WatchHandle();
    }

    void WatchHandle()
    {
        QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
        if (handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (handle)
            handle->installEventFilter(this);
    }

    void Check()
    {
        if (m_done || !m_window || !m_window->isVisible())
            return;
        if (!IsFrameless(*m_window)) {
            const QMargins margins = KnownFrame(*m_window);
            if (margins.isNull())
                return;
            Remember(*m_window, margins);
        }
        // At once, before the program or the user moves the window any further.
        m_done = true;
        setObjectName(QString());
        const std::vector<Step> steps = std::move(m_steps);
        m_steps.clear();
        deleteLater();
        for (const Step& step : steps)
            if (step.then)
                step.then();
    }

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    std::vector<Step> m_steps;
    bool m_done = false;
};

void ApplyFrame(QWidget& window, const QRect& frame, const QMargins& margins)
{
    QRect client = frame.marginsRemoved(margins);
    client.setSize(client.size().expandedTo(window.minimumSize()));
    window.setGeometry(client);
    // The window system's window asks for its place too: one whose widget was never moved before
    // it was made a window of the system would otherwise leave its place to the window manager
    // when its new geometry equals the one it was made with (X11: no USPosition in WM_NORMAL_HINTS).
    if (QWindow* handle = window.windowHandle(); handle && window.isWindow())
        handle->setGeometry(window.geometry());
}

} // namespace

QRect DesktopWorkArea(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins FrameMargins(const QWidget& window)
{
    // The window system's own account: the widget's copy of it is brought up to date only by the
    // window's next move or resize.
    if (window.isWindow())
        if (const QWindow* handle = window.windowHandle(); handle && handle->handle())
            return handle->frameMargins();
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QRect FrameRect(const QWidget& window)
{
    return window.geometry().marginsAdded(UsableFrame(window));
}

QMargins ExpectedFrameMargins(const QWidget& window)
{
    if (IsFrameless(window))
        return {};
    const QMargins own = KnownFrame(window);
    if (!own.isNull()) {
        Remember(window, own);
        return own;
    }
    // A widget not yet made a window of the window system has no frame to expect: it is placed by
    // its client area, as Qt places it then.
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->handle())
        return {};
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && !IsFrameless(*other))
            Remember(*other, KnownFrame(*other));
    const SeenFrames& seen = Seen();
    if (const auto found = seen.byFlags.constFind(int(window.windowFlags())); found != seen.byFlags.constEnd())
        return *found;
    // Windows of these flags not framed yet: the window manager may tell the frame it will give.
    if (const std::optional<QMargins> told = RequestFrameExtents(window); told && IsFrame(*told)) {
        Remember(window, *told);
        return *told;
    }
    return seen.last;
}

void WhenFramed(QWidget& window, std::function<void()> then)
{
    FrameWatcher::Of(window).Add(std::move(then), false);
}

void PlaceByFrame(QWidget& window, std::function<QRect(const QMargins&)> frameFor)
{
    const QMargins expected = ExpectedFrameMargins(window);
    ApplyFrame(window, frameFor(expected), expected);
    if (IsFrameless(window))
        return;
    FrameWatcher::Of(window).Add(
        [&window, frameFor, expected] {
            const QMargins real = KnownFrame(window);
            if (!real.isNull() && real != expected)
                ApplyFrame(window, frameFor(real), real);
        },
        true);
}

QRect FittedFrame(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(area.size());
    const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

void CenterInRect(QWidget& window, const QRect& area)
{
    const QSize outer = window.size().grownBy(FrameMargins(window));
    window.move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

void KeepInsideRect(QWidget& window, const QRect& area)
{
    if (area.isEmpty())
        return;
    const QMargins margins = UsableFrame(window);
    const QRect frame = window.geometry().marginsAdded(margins);
    const QRect fitted = FittedFrame(frame, area);
    if (fitted == frame)
        return;
    window.setGeometry(fitted.marginsRemoved(margins));
}

} // namespace vui
