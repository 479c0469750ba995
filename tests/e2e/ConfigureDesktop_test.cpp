// The configuration program on a desktop of its own, driven by the keyboard alone: open, type, page
// through the tabs, save with Close or answer the question of Alt+F4, and find the settings again
// in the next run.
#include "tests/e2e/Desktop.h"

#include "platform/db/Aliases.h"
#include "platform/os/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace e2e {
namespace {

const QString kConfigureWindow = QStringLiteral("Configure VELMORA");

struct ConfigureRun {
    const char* name;
    const char* locale;
    const char* multiplier; // typed into "Guest Multiplier" as the workstation writes numbers
    bool closeByFrame;      // Alt+F4 and Yes, else the toolbar's Close (F11)
};

class ConfigureDesktop : public ::testing::TestWithParam<ConfigureRun> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Desktop::Options options;
        options.dir = m_dir.filePath(QStringLiteral("desktop"));
        options.locale = QString::fromLatin1(GetParam().locale);
        options.program = QStringLiteral(VELMORA_CONFIGURE_PROGRAM);
        m_desktop = std::make_unique<Desktop>(options);
        // The site the main program's first start makes, named by the default alias.
        const QString site = m_desktop->SiteDirectory();
        ASSERT_TRUE(QDir().mkpath(site));
        QFile::setPermissions(site, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QDir().mkpath(m_desktop->Home() + QStringLiteral("/.config/velmora")));
        vdb::AliasFile aliases(m_desktop->Home() + QStringLiteral("/.config/velmora/aliases.ini"));
        aliases.SetAlias(QStringLiteral("Velmora"), vdb::DatabaseLocation(site));
        aliases.Save();
    }
    void TearDown() override
    {
        const bool keep = qEnvironmentVariableIsSet("VELMORA_E2E_KEEP") || HasFailure();
        m_dir.setAutoRemove(!keep);
        if (keep)
            std::fprintf(stderr, "desktop directory kept: %s\n", qPrintable(m_dir.path()));
        if (HasFailure() && m_desktop)
            m_desktop->Shot(QStringLiteral("failed"));
        m_desktop.reset();
    }

    QString Setting(const QString& section, const QString& key) const
    {
        return vos::IniFile(m_desktop->SiteDirectory() + QStringLiteral("/VELMORA.INI"))
            .ReadString(section, key, QStringLiteral("<none>"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Desktop> m_desktop;
};

TEST_P(ConfigureDesktop, TypedSettingsAreSavedAndShownAgainInTheNextRun)
{
    Desktop& desk = *m_desktop;
    desk.StartProgram();
    const Window window = desk.WaitForWindow(kConfigureWindow);
    const std::optional<QRect> frame = desk.FrameOnScreen(window);
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(*frame)) << "the whole frame on the screen";

    desk.Key(QStringLiteral("alt+p"));
    desk.WaitUntil([&] { return desk.Focused() && desk.Focused()->Name() == QLatin1String("PhoneNumber"); },
                   QStringLiteral("the phone number focused"));
    desk.Key(QStringLiteral("ctrl+a"));
    desk.Type(QStringLiteral("(555) 201-3300"));
    // F7 pages on: Sequence Numbers, User Defined Fields, General Defaults.
    for (int page = 0; page < 3; ++page)
        desk.Key(QStringLiteral("F7"));
    desk.Key(QStringLiteral("alt+g"));
    desk.WaitUntil([&] { return desk.Focused() && desk.Focused()->Name() == QLatin1String("defGuestMult"); },
                   QStringLiteral("the guest multiplier focused"));
    desk.Key(QStringLiteral("ctrl+a"));
    desk.Type(QString::fromLatin1(GetParam().multiplier));
    desk.Shot(QStringLiteral("configure-typed-") + QString::fromLatin1(GetParam().name));

    if (GetParam().closeByFrame) {
        desk.Key(QStringLiteral("alt+F4"));
        desk.WaitForWidget(
            QStringLiteral("Confirm"),
            [](const Widget& w) { return w.Text() == QLatin1String("Save the changes to the settings?"); },
            QStringLiteral("the question before closing"));
        desk.Key(QStringLiteral("Return")); // Yes
    } else {
        desk.Key(QStringLiteral("F11"));
    }
    desk.WaitUntil([&] { return desk.ProgramExited().has_value(); }, QStringLiteral("the program to end"));
    EXPECT_EQ(*desk.ProgramExited(), 0);
    EXPECT_EQ(Setting(QStringLiteral("Site"), QStringLiteral("Phone Number")), "(555) 201-3300");
    EXPECT_EQ(Setting(QStringLiteral("Site Defaults"), QStringLiteral("Guest Multiplier")), "1.5")
        << "the file keeps a point whatever the workstation types";

    // The next run shows what was saved; closing it unchanged asks nothing.
    desk.StartProgram();
    desk.WaitForWindow(kConfigureWindow, true, 1);
    EXPECT_EQ(desk.Field(kConfigureWindow, QStringLiteral("Phone Number"), 0, 1).Text(), "(555) 201-3300");
    desk.Key(QStringLiteral("alt+F4"));
    // The program ends with its window: the X server, not the probe, tells when it is gone.
    desk.WaitUntil([&] { return desk.XWindowsTitled(kConfigureWindow).isEmpty(); },
                   QStringLiteral("the second run to end"));
    EXPECT_TRUE(desk.XWindowsTitled(QStringLiteral("Confirm")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Workstations, ConfigureDesktop,
                         ::testing::Values(ConfigureRun{"Close", "en_US.UTF-8", "1.5", false},
                                           ConfigureRun{"GermanFrameClose", "de_DE.UTF-8", "1,5", true}),
                         [](const ::testing::TestParamInfo<ConfigureRun>& run) { return std::string(run.param.name); });

} // namespace
} // namespace e2e
