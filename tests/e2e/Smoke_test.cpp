/*
 * Starts the program on a fresh site and ends it from its control panel, expecting exit code 0.
 */
#include "tests/e2e/Bench.h"

namespace e2e {
namespace {

class Start : public BenchCase {};

TEST_F(Start, TheControlPanelComesUpOnAFreshSiteAndClosesByItsButton)
{
    const Window panel = ControlPanel();
    EXPECT_TRUE(desk().Windows().size() >= 1);
    desk().Shot(QStringLiteral("control-panel"));
    desk().Click(desk().Button(panel.Title(), QStringLiteral("Close/Exit")));
    // The exit code is empty until the program ends, so it is read only afterwards.
    desk().WaitUntil([&] { return desk().ProgramExited().has_value(); }, QStringLiteral("the program to end"));
    EXPECT_EQ(*desk().ProgramExited(), 0);
}

} // namespace
} // namespace e2e
