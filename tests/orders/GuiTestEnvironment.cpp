/*
 * Registers the GUI test environment during static initialization, before main runs.
 */
#include "tests/support/GuiTestEnvironment.h"

namespace {
[[maybe_unused]] ::testing::Environment* const g_environment = vtest::RegisterGuiTestEnvironment();
}
