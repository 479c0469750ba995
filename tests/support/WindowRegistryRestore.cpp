// Linked as an object into every test program that drives the windows: the window registry is put
// back after each test, so a stand-in window a test registered (often capturing its locals) never
// outlives it.
#include "core/windows/velWindowRegistry.h"

#include <gtest/gtest.h>

namespace {

class WindowRegistryRestore final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_saved = WindowRegistry(); }
    void OnTestEnd(const ::testing::TestInfo&) override { WindowRegistry() = m_saved; }

private:
    TWindowRegistry m_saved;
};

[[maybe_unused]] const bool g_windowRegistryRestored = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowRegistryRestore);
    return true;
}();

} // namespace
