// Windows open with their whole frame, title bar included, in the work area: beside the control
// panel and above the status bar, where the window manager's title bar can move and close them.
#include "tests/e2e/Road.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

namespace e2e {
// Named apart: the suite's files compile in one batch.
namespace frames {

const QString kRoomList = QStringLiteral("Room List");
const QString kNewRoom = QStringLiteral("New Room");
const QString kClientList = QStringLiteral("Customer List");
const QString kNewClient = QStringLiteral("New Customer");
const QString kSiteTypes = QStringLiteral("Site Defined Types");

QString Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class WindowFrames : public Road, public ::testing::WithParamInterface<QSize> {
protected:
    QSize ScreenSize() const override { return GetParam(); }

    // The screen less the control panel's frame at its right and the status bar at its foot, as the
    // X server has them (Qt may keep an undecorated window's place as it was before the window manager
    // took it in).
    QRect WorkArea()
    {
        std::optional<QRect> area;
        QString seen;
        const auto found = [&] {
            std::optional<QRect> panel;
            std::optional<QRect> status;
            for (const Window& w : desk().Windows()) {
                if (w.Class() == QLatin1String("TMainControlPanelForm"))
                    panel = desk().FrameOnScreen(w);
                else if (w.Class() == QLatin1String("TMainStatusBarForm"))
                    status = desk().FrameOnScreen(w);
            }
            seen = QStringLiteral("panel framed %1, status bar %2")
                       .arg(panel ? Text(*panel) : QStringLiteral("none"),
                            status ? Text(*status) : QStringLiteral("none"));
            if (!panel || !status || panel->top() < 0 || status->bottom() != GetParam().height() - 1)
                return false;
            area = QRect(QPoint(0, 0), QPoint(panel->left() - 1, status->top() - 1));
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs());
        while (!found()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error(
                    QStringLiteral("waited in vain for the control panel framed and the status bar at the foot (%1; "
                                   "screen: %2)")
                        .arg(seen, desk().Shot(QStringLiteral("work-area")))
                        .toStdString());
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        EXPECT_EQ(area->bottom(), GetParam().height() - 1 - 18) << "the status bar along the foot of the screen";
        EXPECT_GT(area->width(), GetParam().width() / 2) << "the control panel at the right edge";
        return *area;
    }

    // The window's frame once the window manager framed it where the case expects it: the program's
    // and the X server's view of it agree and expected holds. A window manager that places late
    // only takes longer; one that never gets there gives the last frame seen, for the failure.
    QRect FrameWhen(const QString& title, const std::function<bool(const QRect&)>& expected)
    {
        std::optional<QRect> last;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs());
        for (;;) {
            const std::optional<Window> window = desk().FindWindow(title);
            if (window && window->Frame().top() < window->Rect().top()) {
                const std::optional<QRect> onScreen = desk().FrameOnScreen(*window);
                if (onScreen && *onScreen == window->Frame()) {
                    last = onScreen;
                    if (expected(*onScreen))
                        return *onScreen;
                }
            }
            if (std::chrono::steady_clock::now() > deadline)
                return last.value_or(QRect());
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }

    // Closes the window by its Close tool, answering No where it asks to confirm a change (the
    // untouched new room's editor asks about the room book as it closes).
    void CloseWindow(const QString& title)
    {
        Tool(title, QStringLiteral("Close"));
        desk().WaitUntil([&] { return !desk().FindWindow(title) || desk().FindWindow(QStringLiteral("Confirm")); },
                         QStringLiteral("\"%1\" to close").arg(title));
        if (desk().FindWindow(QStringLiteral("Confirm")))
            desk().Click(desk().Button(QStringLiteral("Confirm"), QStringLiteral("No")));
        desk().WaitWindowGone(title);
    }

    void ExpectInside(const QString& title, const QRect& area, bool fills)
    {
        const QRect frame = FrameWhen(title, [&](const QRect& r) { return area.contains(r) && (!fills || r == area); });
        EXPECT_TRUE(area.contains(frame)) << title.toStdString() << ": frame " << Text(frame).toStdString()
                                          << ", work area " << Text(area).toStdString();
        if (fills) {
            EXPECT_EQ(frame, area) << title.toStdString() << " fills the work area";
        }
    }
};

TEST_P(WindowFrames, ListsAndEditorsOpenWithTheirTitleBarsInTheWorkArea)
{
    ControlPanel();
    const QRect area = WorkArea();

    Open(QStringLiteral("Configuration"), {QStringLiteral("Rooms and Facilities"), QStringLiteral("Room List")});
    desk().WaitForWindow(kRoomList);
    ExpectInside(kRoomList, area, true);
    Tool(kRoomList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewRoom);
    ExpectInside(kNewRoom, area, true);
    desk().Shot(QStringLiteral("%1x%2-new-room").arg(GetParam().width()).arg(GetParam().height()));
    CloseWindow(kNewRoom);
    CloseWindow(kRoomList);

    Open(QStringLiteral("Clients"), {kClientList});
    desk().WaitForWindow(kClientList);
    ExpectInside(kClientList, area, true);
    Tool(kClientList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewClient);
    ExpectInside(kNewClient, area, true);
    desk().Shot(QStringLiteral("%1x%2-new-client").arg(GetParam().width()).arg(GetParam().height()));
    // The editor's pages use its window: the last field of the first page reaches its foot.
    const Window editor = *desk().FindWindow(kNewClient);
    const QRect comments = desk().Field(kNewClient, QStringLiteral("General Comments")).Rect();
    EXPECT_GT(comments.bottom(), editor.Rect().top() + editor.Rect().height() * 2 / 3)
        << "General Comments at " << Text(comments).toStdString() << " in " << Text(editor.Rect()).toStdString();
    EXPECT_GT(comments.width(), editor.Rect().width() / 2) << "General Comments " << Text(comments).toStdString();
    CloseWindow(kNewClient);
    CloseWindow(kClientList);

    // A window centred in the work area.
    Open(QStringLiteral("Configuration"), {kSiteTypes});
    desk().WaitForWindow(kSiteTypes);
    const auto isCentred = [&](const QRect& r) {
        return std::abs(r.center().x() - area.center().x()) <= 1 && std::abs(r.center().y() - area.center().y()) <= 1;
    };
    const QRect centred = FrameWhen(kSiteTypes, [&](const QRect& r) { return area.contains(r) && isCentred(r); });
    EXPECT_TRUE(area.contains(centred)) << Text(centred).toStdString() << ", work area " << Text(area).toStdString();
    EXPECT_LE(std::abs(centred.center().x() - area.center().x()), 1) << Text(centred).toStdString();
    EXPECT_LE(std::abs(centred.center().y() - area.center().y()), 1) << Text(centred).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFrames, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
    [](const ::testing::TestParamInfo<QSize>& size) {
        return QStringLiteral("%1x%2").arg(size.param.width()).arg(size.param.height()).toStdString();
    });

} // namespace frames
} // namespace e2e
