#include "tests/report/HeadlessGuiEnvironment.h"

// Every test of the folder runs inside one Qt Gui application object (the drop cursors are pixmaps)
// and no QApplication; a notice or question no test scripted fails the test, as a message box does
// in the windows' tests.
namespace {
[[maybe_unused]] ::testing::Environment* const g_catalogEngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::HeadlessGuiEnvironment);
}
