#include "core/windows/velRegisteredForms.h"

#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

const QString Missing = QStringLiteral("TNotBuiltYetForm");

void Register(const QString& className)
{
    WindowRegistry().RegisterWindowClass(className, [] { return std::make_unique<vui::Form>(); });
}

// What a command shows to the user, whichever kind of item carries it.
struct Shown {
    bool enabled;
    QString hint;
    bool operator==(const Shown&) const = default;
};

// A command bound to a class not registered: disabled with the hint, enabled by the registration
// itself (no window rebuilt), and off again when the registry is put back without it. Its own
// rule still counts, and its own hint comes back.
template <class Item>
void ExpectFollowsTheRegistry(Item& item, const std::function<Shown()>& shown)
{
    const TWindowRegistry before = WindowRegistry();
    bool allowed = true;
    item.setToolTip(QStringLiteral("Open the event bars"));
    EnableWhenRegistered(item, Missing, [&allowed] { return allowed; });
    EXPECT_EQ(shown(), (Shown{false, QStringLiteral("Not available yet")}));

    Register(QStringLiteral("TSomeOtherForm"));
    EXPECT_EQ(shown(), (Shown{false, QStringLiteral("Not available yet")}));
    Register(Missing);
    EXPECT_EQ(shown(), (Shown{true, QStringLiteral("Open the event bars")}));

    allowed = false;
    WindowRegistry().RegisterReportClass(QStringLiteral("SomeReport"));
    EXPECT_EQ(shown(), (Shown{false, QStringLiteral("Open the event bars")}));

    allowed = true;
    WindowRegistry() = before;
    EXPECT_EQ(shown(), (Shown{false, QStringLiteral("Not available yet")}));
}

TEST(RegisteredFormsTest, ACommandOrButtonBecomesAvailableWhenItsClassIsRegistered)
{
    QAction command(QStringLiteral("New Group"));
    ExpectFollowsTheRegistry(command, [&] { return Shown{command.isEnabled(), command.toolTip()}; });

    QPushButton button(QStringLiteral("Event Bars"));
    ExpectFollowsTheRegistry(button, [&] { return Shown{button.isEnabled(), button.toolTip()}; });
}

TEST(RegisteredFormsTest, AnItemGoneStopsFollowingAndARegistryCopyTellsNobody)
{
    int updates = 0;
    {
        QObject owner;
        FollowRegistry(owner, [&updates] { ++updates; });
        EXPECT_EQ(updates, 1);
        TWindowRegistry local;
        local.RegisterWindowClass(Missing, [] { return std::make_unique<vui::Form>(); });
        EXPECT_EQ(updates, 1) << "a registry other than the run's";
        EXPECT_FALSE(WindowClassAvailable(Missing));
        Register(Missing);
        EXPECT_EQ(updates, 2);
        EXPECT_TRUE(WindowClassAvailable(Missing));
    }
    Register(QStringLiteral("TSomeOtherForm"));
    EXPECT_EQ(updates, 2);
}

} // namespace
