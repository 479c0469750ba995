#pragma once

#include "platform/base/Feedback.h"
#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace vtest {

// The application object of the report engine's test folders: Qt Gui alone, which text measuring,
// painting and PDF need, and no QApplication, so that a widget made by the engine aborts the test.
// It draws with the test fonts only. A notice or question no test scripted fails the test and is
// answered as if its box were closed.
class HeadlessGuiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_fontConfig = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_fontConfig->isValid());
        HideInstalledFonts(m_fontConfig->path());
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
        LoadTestFonts();
        vbase::Feedback unexpected;
        unexpected.inform = [](const QString& text) { ADD_FAILURE() << "unexpected notice: " << text.toStdString(); };
        unexpected.ask = [](const vbase::Question& question) {
            ADD_FAILURE() << "unexpected question: " << question.text.toStdString();
            return vbase::EscapeAnswer(question.choices);
        };
        unexpected.error = [](const std::exception& error, const QString& prefix, const QString& suffix) {
            ADD_FAILURE() << "unexpected error box: "
                          << (prefix + QString::fromUtf8(error.what()) + suffix).toStdString();
        };
        m_previousFeedback = vbase::InstallFeedback(std::move(unexpected));
    }

    void TearDown() override
    {
        vbase::InstallFeedback(std::move(m_previousFeedback));
        m_application.reset();
        m_fontConfig.reset();
    }

private:
    int m_argc = 1;
    char m_programName[16] = "velmora_tests";
    char* m_argv[2] = {m_programName, nullptr};
    std::unique_ptr<QTemporaryDir> m_fontConfig; // lives while the application does
    std::unique_ptr<QGuiApplication> m_application;
    vbase::Feedback m_previousFeedback;
};

} // namespace vtest
