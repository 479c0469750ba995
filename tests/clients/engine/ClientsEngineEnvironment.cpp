#include "tests/report/HeadlessGuiEnvironment.h"

// Every test of the folder runs inside one Qt Gui application object and no QApplication; a notice
// or question no test scripted fails the test, as a message box does in the windows' tests.
namespace {
[[maybe_unused]] ::testing::Environment* const g_clientsEngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::HeadlessGuiEnvironment);
}
