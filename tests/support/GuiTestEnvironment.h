#pragma once

#include "platform/ui/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace vui {
class Application;
}

namespace vtest {

// A box that no test scripted would wait for a click for ever: it fails the test instead and is
// answered as if closed with Escape.
class UnexpectedMessageBoxes final : public vui::MessageBoxes {
public:
    vui::ModalResult Show(const vui::MessageRequest& request) override;
};

// Every test of a GUI folder runs inside one application object, made before the first test and
// destroyed after the last, while Qt's thread storage still exists. It draws with the test fonts
// only, whatever the machine has installed.
class GuiTestEnvironment final : public ::testing::Environment {
public:
    GuiTestEnvironment();
    ~GuiTestEnvironment() override;

    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<QTemporaryDir> m_fontConfig; // lives while the application does
    std::unique_ptr<vui::Application> m_application;
    UnexpectedMessageBoxes m_unexpectedBoxes;
    vui::MessageBoxes* m_previousBoxes = nullptr;
};

} // namespace vtest
