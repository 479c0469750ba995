#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>

namespace vtest {

// A box that no test scripted would wait for a click for ever: it fails the test instead and is
// answered as if closed with Escape.
class UnexpectedMessageBoxes final : public vui::MessageBoxes {
public:
    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        ADD_FAILURE() << "unexpected message box: " << request.Text.toStdString();
        return vui::EscapeAnswer(request.Buttons);
    }
};

// Every test of a folder runs inside one application object, made before the first test and
// destroyed after the last, while Qt's thread storage still exists.
class GuiTestEnvironment final : public ::testing::Environment {
public:
    explicit GuiTestEnvironment(bool guardMessageBoxes) : m_guardMessageBoxes(guardMessageBoxes) {}

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<vui::Application>(s_argc, s_argv);
        if (m_guardMessageBoxes)
            m_previousBoxes = vui::InstallMessageBoxes(&m_unexpectedBoxes);
    }
    void TearDown() override
    {
        if (m_guardMessageBoxes)
            vui::InstallMessageBoxes(m_previousBoxes);
        m_application.reset();
    }

private:
    static inline int s_argc = 1;
    static inline char s_programName[] = "velmora_tests";
    static inline char* s_argv[] = {s_programName, nullptr};
    bool m_guardMessageBoxes;
    std::unique_ptr<vui::Application> m_application;
    UnexpectedMessageBoxes m_unexpectedBoxes;
    vui::MessageBoxes* m_previousBoxes = nullptr;
};

// The widget layer's own tests show real boxes, so they go without the guard.
inline ::testing::Environment* RegisterGuiTestEnvironment(bool guardMessageBoxes = true)
{
    return ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment(guardMessageBoxes));
}

} // namespace vtest
