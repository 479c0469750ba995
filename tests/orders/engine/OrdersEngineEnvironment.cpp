#include "tests/report/HeadlessGuiEnvironment.h"

// Every test of the folder runs inside one Qt Gui application object (the named locks show the
// arrow pointer while they seek a lock), never the widgets' one.
namespace {
[[maybe_unused]] ::testing::Environment* const g_ordersEngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::HeadlessGuiEnvironment);
}
