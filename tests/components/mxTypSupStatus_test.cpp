// Joins the build as mxTypSupStatus_test.cpp once velmora_components links velmora_ui (the "Please wait"
// window lives there).
#include "components/data/mxTypSupStatus.h"

#include "platform/ui/PleaseWaitWindow.h"
#include "tests/components/mxTypSupTestApp.h"

#include <gtest/gtest.h>

namespace {

// ShowStatusMessage hands out no window, so the test searches the application's top-level widgets.
// Null means none exists yet.
vui::PleaseWaitWindow* FindPleaseWait()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* pleaseWait = qobject_cast<vui::PleaseWaitWindow*>(window))
            return pleaseWait;
    }
    return nullptr;
}

class StatusMessageTest : public ::testing::Test {
protected:
    void SetUp() override { TypSupTestApp(); }
    // The sink goes first: the lambda of the last test refers to a local list that no longer
    // exists, so the empty text must reach the window, which it hides, and not the sink.
    void TearDown() override
    {
        SetStatusBarSink({});
        ShowStatusMessage({});
    }
};

TEST_F(StatusMessageTest, WithoutAStatusBarThePleaseWaitWindowShowsTheText)
{
    ShowStatusMessage("Recalculating order 12");
    vui::PleaseWaitWindow* window = FindPleaseWait();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Text(), "Recalculating order 12");

    // A second text reuses the window already on screen.
    ShowStatusMessage("Recalculating order 13");
    EXPECT_EQ(FindPleaseWait(), window);
    EXPECT_EQ(window->Text(), "Recalculating order 13");

    // Empty text hides the window without destroying it, so the pointer stays usable.
    ShowStatusMessage({});
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StatusMessageTest, ARegisteredStatusBarGetsEveryTextInstead)
{
    QStringList texts;
    SetStatusBarSink([&](const QString& text) { texts.append(text); });
    ShowStatusMessage("Purging");
    ShowStatusMessage({});
    // The clearing call is passed on too, as an empty string.
    EXPECT_EQ(texts, (QStringList{"Purging", ""}));
    const vui::PleaseWaitWindow* window = FindPleaseWait();
    // Either state is right: run alone, no window was created; after the test above, a hidden one
    // may remain.
    EXPECT_TRUE(window == nullptr || !window->isVisible());
}

} // namespace
