#include "tests/report/HeadlessGuiEnvironment.h"

// Every test of the folder runs inside one Qt Gui application object (the named locks show the
// arrow pointer while they seek a lock), never the widgets' one, so that a widget made by the rules
// aborts the test; a notice or question no test scripted fails the test, as an unscripted message
// box does in the windows' tests.
namespace {
[[maybe_unused]] ::testing::Environment* const g_roomsEngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::HeadlessGuiEnvironment);
}
