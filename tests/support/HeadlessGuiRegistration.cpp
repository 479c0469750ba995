#include "tests/support/HeadlessGuiEnvironment.h"

// Linked as an object into every engine test folder: its tests run inside one Qt Gui application
// object (text measuring, painting, PDF and drop cursors need one) and no QApplication, so that a
// widget made by a rule aborts the test; a notice or question no test scripted fails the test, as
// an unscripted message box does in the windows' tests.
namespace {
[[maybe_unused]] ::testing::Environment* const g_headlessGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::HeadlessGuiEnvironment);
}
