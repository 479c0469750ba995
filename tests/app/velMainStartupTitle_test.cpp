/*
 * Follows the application's title through a start that is cut short and then through a splash
 * window. The settings file carries a title, a version and an EXE version the program refuses, so
 * MainStartup loads the title, reports the mismatch and returns. A splash built on the same global
 * settings then puts the short name in its place. Those settings are one shared instance, so the
 * test copies them first and restores them last.
 */
#include "app/velMainStartup.h"

#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velStartUpDisplay.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "platform/db/Aliases.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The settings file's title, as loaded, is the application's title until the splash shows.
TEST(MainStartupTitleTest, TheLoadedTitleWithItsVersionIsTheApplicationsTitleUntilTheSplash)
{
    QTemporaryDir dir;
    const QDir site(vtest::NewSiteDirectory());
    for (const QString& file : site.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(site.filePath(file), dir.filePath(file)));
    // The process number keeps test programs running side by side from meeting on the same alias.
    const QString alias = QStringLiteral("TitleTest%1").arg(getpid());
    vdb::AliasFile aliases(dir.filePath(QStringLiteral("aliases.ini")));
    aliases.SetAlias(alias, dir.path());
    aliases.Save();
    // An older settings file: the start-up ends right after loading it, before the splash.
    vos::IniFile ini(dir.filePath(QStringLiteral("VELMORA.INI")));
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Title"), QStringLiteral("Harbour Events, Ver 3"));
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Version"), QStringLiteral("7.02"));
    ini.WriteString(QStringLiteral("System"), QStringLiteral("EXE Version"), QStringLiteral("123"));
    ini.Save();

    const VelmoraGlobals saved = VelmoraGlobals::Instance();
    VelmoraGlobals::Instance() = VelmoraGlobals{};
    vui::Application::Current()->SetTitle(QStringLiteral("before"));
    vui::ScriptedMessageBoxes boxes;
    TStartupEnvironment environment;
    environment.Parameters = {alias};
    environment.ExecutablePath = QStringLiteral("/opt/velmora/bin/Velmora");
    environment.AliasFileName = aliases.FileName();
    MainStartup(environment);
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(IncompatibleVersionMessage));
    // The ending "Ver 3" of the stored title has given way to the value of the separate Version
    // key, 7.02.
    EXPECT_EQ(vui::Application::Current()->Title(), QStringLiteral("Harbour Events, Version 7.02"));

    VelmoraGlobals& globals = VelmoraGlobals::Instance();
    globals.ProgramShortName = QStringLiteral("Harbour");
    // The test never shows the splash; making and deleting it is enough to change the title.
    delete new TStartUpDisplay(globals);
    EXPECT_EQ(vui::Application::Current()->Title(), QStringLiteral("Harbour"));
    VelmoraGlobals::Instance() = saved;
}

} // namespace
