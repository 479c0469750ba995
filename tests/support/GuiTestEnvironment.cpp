/*
 * Sets up the one application object that GUI tests share, with the test fonts and a message box
 * handler that fails the test. SetUp and TearDown mirror each other, so what is installed last is
 * removed first.
 */
#include "tests/support/GuiTestEnvironment.h"

#include "platform/ui/Application.h"
#include "tests/support/TestFonts.h"

#include <QtGlobal>

namespace vtest {

namespace {

int g_argc = 1;
char g_programName[] = "velmora_tests";
char* g_argv[] = {g_programName, nullptr};

} // namespace

vui::ModalResult UnexpectedMessageBoxes::Show(const vui::MessageRequest& request)
{
    ADD_FAILURE() << "unexpected message box: " << request.Text.toStdString();
    return vui::EscapeAnswer(request.Buttons);
}

GuiTestEnvironment::GuiTestEnvironment() = default;
GuiTestEnvironment::~GuiTestEnvironment() = default;

void GuiTestEnvironment::SetUp()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    m_fontConfig = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_fontConfig->isValid());
    // The fonts are hidden before the application exists and the test fonts loaded after it.
    HideInstalledFonts(m_fontConfig->path());
    m_application = std::make_unique<vui::Application>(g_argc, g_argv);
    LoadTestFonts();
    m_previousBoxes = vui::InstallMessageBoxes(&m_unexpectedBoxes);
}

void GuiTestEnvironment::TearDown()
{
    // The earlier handler comes back first, while the application still exists.
    vui::InstallMessageBoxes(m_previousBoxes);
    m_application.reset();
    m_fontConfig.reset();
}

} // namespace vtest
