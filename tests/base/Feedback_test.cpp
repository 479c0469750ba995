#include "platform/base/Feedback.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace {

TEST(Feedback, ShowsNothingUntilInstalledThenGoesToTheInstalledOneUntilReplaced)
{
    vbase::Inform(QStringLiteral("unseen"));
    {
        const vbase::BusyScope unseen;
    }

    QStringList told;
    int busyNow = 0;
    int busyMost = 0;
    const vbase::Feedback before = vbase::InstallFeedback({
        .inform = [&](const QString& text) { told << text; },
        .busy = [&]() -> std::shared_ptr<void> {
            busyMost = std::max(busyMost, ++busyNow);
            return std::shared_ptr<void>(nullptr, [&](void*) { --busyNow; });
        },
    });
    EXPECT_FALSE(before.inform);
    vbase::Inform(QStringLiteral("Counter in use."));
    {
        const vbase::BusyScope outer;
        const vbase::BusyScope inner;
        EXPECT_EQ(busyNow, 2);
    }
    EXPECT_EQ(busyNow, 0);
    EXPECT_EQ(busyMost, 2);

    const vbase::Feedback mine = vbase::InstallFeedback({});
    EXPECT_TRUE(mine.inform);
    vbase::Inform(QStringLiteral("unseen"));
    EXPECT_EQ(told, QStringList{QStringLiteral("Counter in use.")});
}

} // namespace
