/*
 * Registers a googletest environment at static initialisation, so that the application object is
 * made before the first test and destroyed after the last.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>

namespace {

int g_argc = 1;
char g_programName[] = "test_spell";
char* g_argv[] = {g_programName, nullptr};

// Every test of the folder runs inside the one application object.
class SpellTestEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A platform set by the caller is kept. The choice must be in place before the application
        // is constructed, since Qt reads it then.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<vui::Application>(g_argc, g_argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<vui::Application> m_application;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new SpellTestEnvironment);

} // namespace
