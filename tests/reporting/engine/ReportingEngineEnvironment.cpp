#include "tests/report/HeadlessGuiEnvironment.h"

// Every test of the folder runs inside one Qt Gui application object, without widgets.
namespace {
[[maybe_unused]] ::testing::Environment* const g_reportingEngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::HeadlessGuiEnvironment);
}
