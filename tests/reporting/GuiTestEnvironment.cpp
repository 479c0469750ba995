#include "tests/support/GuiTestEnvironment.h"

#include <QFontDatabase>

namespace {

// Measurements must not depend on the machine's fonts: every fixture uses this one.
class FontEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        ASSERT_GE(id, 0) << "fonts-dejavu-core is missing (scripts/install-deps installs it)";
        ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("DejaVu Sans")));
    }
};

// Registered in this order in one file: the application exists before the font is added.
[[maybe_unused]] ::testing::Environment* const g_gui = vtest::RegisterGuiTestEnvironment();
[[maybe_unused]] ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(new FontEnvironment);

} // namespace
