/*
 * Checks the free functions through which code without a user interface informs, asks, reports
 * errors and shows progress. Each call goes to a handler in one shared set, and InstallFeedback
 * swaps that set and returns the previous one. A handler left empty makes its call silent or, for
 * questions, gives a default answer. Since the handlers here capture local variables by reference,
 * each test has to replace them before it returns.
 */
#include "platform/base/Feedback.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace {

TEST(Feedback, ShowsNothingUntilInstalledThenGoesToTheInstalledOneUntilReplaced)
{
    // Relies on no handlers being installed yet; the call must simply do nothing.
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
            // The pointer is null on purpose. A shared_ptr made with a deleter runs it even then,
            // once the last owner is gone, so it serves as a token for the end of the busy state.
            return std::shared_ptr<void>(nullptr, [&](void*) { --busyNow; });
        },
        .ask = {},
        .error = {},
        .progress = {},
    });
    EXPECT_FALSE(before.inform);
    vbase::Inform(QStringLiteral("Counter in use."));
    {
        const vbase::BusyScope outer;
        const vbase::BusyScope inner;
        // Nested scopes each take their own token, so the count goes 1, 2 and back to 0.
        EXPECT_EQ(busyNow, 2);
    }
    EXPECT_EQ(busyNow, 0);
    EXPECT_EQ(busyMost, 2);

    // Takes the capturing handlers out and gets them back, which proves that they were the
    // installed set.
    const vbase::Feedback mine = vbase::InstallFeedback({});
    EXPECT_TRUE(mine.inform);
    vbase::Inform(QStringLiteral("unseen"));
    EXPECT_EQ(told, QStringList{QStringLiteral("Counter in use.")});
}

TEST(Feedback, QuestionsWithoutAnInterfaceGetTheAnswerOfABoxClosedWithoutAChoice)
{
    const vbase::Feedback before = vbase::InstallFeedback({});
    // A box with only an OK button can only answer Ok. With Yes and No the default is No, and
    // where Cancel exists it is Cancel, so an unanswered question never agrees to anything.
    EXPECT_EQ(vbase::Ask(QStringLiteral("Go on?"), vbase::NoticeKind::Confirmation, vbase::Choices::Ok),
              vbase::Answer::Ok);
    EXPECT_EQ(vbase::Ask({.text = QStringLiteral("Go on?"), .choices = vbase::Choices::YesNo}), vbase::Answer::No);
    EXPECT_EQ(vbase::Ask({.text = QStringLiteral("Go on?"), .choices = vbase::Choices::YesNoCancelAll}),
              vbase::Answer::Cancel);
    EXPECT_FALSE(vbase::Confirm(QStringLiteral("Go on?")));
    vbase::ShowError(std::runtime_error("unseen"));
    vbase::ShowProgress(QStringLiteral("unseen"));
    // Puts back whatever was installed before, so the order of the tests does not matter.
    vbase::InstallFeedback(before);
}

TEST(Feedback, QuestionsErrorsAndProgressGoToTheInstalledOnes)
{
    QStringList seen;
    const vbase::Feedback before = vbase::InstallFeedback({
        .inform = {},
        .busy = {},
        .ask = [&](const vbase::Question& question) {
            seen << question.text;
            // Confirm is true only for Yes. The inform handler is empty in this set, so the
            // ShowMessage text can reach the list only through here.
            return question.kind == vbase::NoticeKind::Plain ? vbase::Answer::Ok : vbase::Answer::Yes;
        },
        .error = [&](const std::exception& error, const QString& prefix, const QString& suffix) {
            seen << prefix + QString::fromUtf8(error.what()) + suffix;
        },
        .progress = [&](const QString& text) { seen << QStringLiteral("progress:") + text; },
    });
    EXPECT_TRUE(vbase::Confirm(QStringLiteral("Void everything?")));
    vbase::ShowMessage(QStringLiteral("Nothing to print."));
    vbase::ShowError(std::runtime_error("disk full"), QStringLiteral("Error ("), QStringLiteral(")"));
    vbase::ShowProgress(QStringLiteral("Re-building"));
    // Empty text is still passed on and is recorded as the bare "progress:" entry.
    vbase::ShowProgress({});
    vbase::InstallFeedback(before);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Void everything?"), QStringLiteral("Nothing to print."),
                                 QStringLiteral("Error (disk full)"), QStringLiteral("progress:Re-building"),
                                 QStringLiteral("progress:")}));
}

} // namespace
