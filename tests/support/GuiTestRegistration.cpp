#include "tests/support/GuiTestEnvironment.h"

// Linked as an object into every GUI test folder, so the registration is never dropped by the linker.
namespace {
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new vtest::GuiTestEnvironment);
}
