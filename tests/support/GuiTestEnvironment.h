#pragma once

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>

namespace vtest {

// Every test of a folder runs inside one application object, made before the first test and
// destroyed after the last, while Qt's thread storage still exists.
class GuiTestEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<vui::Application>(s_argc, s_argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    static inline int s_argc = 1;
    static inline char s_programName[] = "velmora_tests";
    static inline char* s_argv[] = {s_programName, nullptr};
    std::unique_ptr<vui::Application> m_application;
};

inline ::testing::Environment* RegisterGuiTestEnvironment()
{
    return ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);
}

} // namespace vtest
