/*
 * Checks messages that are posted to an object and handled later, or sent and handled at once.
 * Handlers are set per target and message number. Listen installs one that logs the delivery and
 * whether another message of that number is still waiting for the target. Tests post first, check
 * that nothing has run yet, and then let the event loop deliver.
 */
#include "platform/ui/PostedMessages.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace {

constexpr int WM_GRIDRESYNC = vui::WM_USER + 305;
constexpr int GroupTotals = vui::WM_USER + 103;

struct Delivery {
    QString target;
    int msg;
    qintptr wParam;
    bool samePending; // another of the kind still waited when this one was handled
};

class PostedMessagesTest : public ::testing::Test {
protected:
    void Listen(QObject& target, const QString& name, int msg)
    {
        vui::SetMessageHandler(target, msg, [this, &target, name](const vui::Message& m) {
            // Asked from inside the handler, where the message being handled no longer counts as
            // waiting.
            log.push_back({name, m.Msg, m.WParam, vui::IsMessagePending(&target, m.Msg)});
        });
    }

    std::vector<Delivery> log;
};

TEST_F(PostedMessagesTest, DeliveredLaterInPostingOrderAcrossTargets)
{
    QObject grid;
    QObject editor;
    Listen(grid, "grid", WM_GRIDRESYNC);
    Listen(editor, "editor", GroupTotals);

    EXPECT_TRUE(vui::PostMessage(&grid, WM_GRIDRESYNC, 7));
    EXPECT_TRUE(vui::PostMessage(&editor, GroupTotals));
    EXPECT_TRUE(vui::PostMessage(&grid, WM_GRIDRESYNC, 0));
    // Posting must not call the handler itself, even when the target is free.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(vui::IsMessagePending(&grid, WM_GRIDRESYNC));
    EXPECT_TRUE(vui::IsMessagePending(&editor, GroupTotals));
    // Waiting messages are told apart by target as well as by number.
    EXPECT_FALSE(vui::IsMessagePending(&editor, WM_GRIDRESYNC));

    ASSERT_TRUE(vtest::ProcessEventsUntil([this] { return log.size() == 3; }));
    EXPECT_EQ(log[0].target, "grid");
    EXPECT_EQ(log[0].wParam, 7);
    // The second message for the grid is still queued behind the editor's, so the first sees one
    // waiting and the last does not.
    EXPECT_TRUE(log[0].samePending);
    EXPECT_EQ(log[1].target, "editor");
    EXPECT_FALSE(log[1].samePending);
    EXPECT_EQ(log[2].target, "grid");
    EXPECT_EQ(log[2].wParam, 0);
    EXPECT_FALSE(log[2].samePending);
    EXPECT_FALSE(vui::IsMessagePending(&grid, WM_GRIDRESYNC));
}

TEST_F(PostedMessagesTest, NothingReachesATargetDestroyedBeforeDelivery)
{
    auto doomed = std::make_unique<QObject>();
    QObject survivor;
    Listen(*doomed, "doomed", WM_GRIDRESYNC);
    Listen(survivor, "survivor", WM_GRIDRESYNC);
    vui::PostMessage(doomed.get(), WM_GRIDRESYNC, 1);
    vui::PostMessage(&survivor, WM_GRIDRESYNC, 2);
    // Destroys the target with its message still queued. The message has to vanish with it, and
    // the survivor's must still arrive.
    doomed.reset();

    ASSERT_TRUE(vtest::ProcessEventsUntil([this] { return !log.empty(); }));
    // Gives a stray delivery time to show up before the log is counted.
    vtest::ProcessEventsFor(5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].target, "survivor");
}

TEST_F(PostedMessagesTest, AHandlerCanPostToItsOwnTargetAgain)
{
    QObject grid;
    int handled = 0;
    vui::SetMessageHandler(grid, WM_GRIDRESYNC, [&](const vui::Message& m) {
        ++handled;
        // Posts again with one less: 2, 1 and 0 are handled, which makes three, and 0 ends the
        // chain.
        if (m.WParam > 0)
            vui::PostMessage(&grid, WM_GRIDRESYNC, m.WParam - 1);
    });
    vui::PostMessage(&grid, WM_GRIDRESYNC, 2);
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return handled == 3; }));
    EXPECT_FALSE(vui::IsMessagePending(&grid, WM_GRIDRESYNC));
}

TEST_F(PostedMessagesTest, SentMessagesRunAtOnceAndOnlyWithAHandler)
{
    QObject grid;
    // False tells the sender that nobody handled the message.
    EXPECT_FALSE(vui::SendMessage(&grid, WM_GRIDRESYNC, 4));
    Listen(grid, "grid", WM_GRIDRESYNC);
    EXPECT_TRUE(vui::SendMessage(&grid, WM_GRIDRESYNC, 4));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].wParam, 4);

    // An empty handler removes the one set before, so sending fails again.
    vui::SetMessageHandler(grid, WM_GRIDRESYNC, {});
    EXPECT_FALSE(vui::SendMessage(&grid, WM_GRIDRESYNC, 5));
    // A null target is refused with false by each of the three calls.
    EXPECT_FALSE(vui::PostMessage(nullptr, WM_GRIDRESYNC));
    EXPECT_FALSE(vui::SendMessage(nullptr, WM_GRIDRESYNC));
    EXPECT_FALSE(vui::IsMessagePending(nullptr, WM_GRIDRESYNC));
}

TEST_F(PostedMessagesTest, AMessageWithoutAHandlerIsDroppedQuietly)
{
    QObject grid;
    vui::PostMessage(&grid, WM_GRIDRESYNC, 1);
    // The message is queued although nobody listens, and stops being pending once the loop has
    // dropped it.
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !vui::IsMessagePending(&grid, WM_GRIDRESYNC); }));
    EXPECT_TRUE(log.empty());
}

} // namespace
