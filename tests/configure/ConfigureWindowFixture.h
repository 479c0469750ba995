/*
 * Puts the configure window on a fresh site for each test. SetUp writes the defaults to the
 * settings file and loads them back, OpenForm builds the window on them, and the file helpers then
 * read or change the same file as another program would. TearDown destroys the window before the
 * database it works on.
 */
#pragma once

#include "components/data/mxTypSupUser.h"
#include "configure/windows/velConfigureForm.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velUserRights.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/configure/ConfigureTestFixture.h"
#include "tests/support/EventLoop.h"

#include <QFile>

#include <memory>

namespace vtest {

// The window on a new site whose settings file holds the defaults.
class ConfigureWindowTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VelmoraGlobals& globals = VelmoraGlobals::Instance();
        globals.SettingsFileName = QStringLiteral("VELMORA.INI");
        // With security on, closing the window would ask for a first administrator, as a new site
        // has no users.
        globals.UseSecurity = false;
        globals.SaveSettings();
        globals.LoadSettings();
    }
    void TearDown() override
    {
        m_form.reset();
        SetLoggedInUser({});
        MainDatabaseTest::TearDown();
    }

    TConfigureForm& OpenForm()
    {
        // A second call destroys the previous window, so references from earlier calls must not be
        // used afterwards.
        m_form = std::make_unique<TConfigureForm>(Module(), QStringLiteral("VELMORA"));
        m_form->Show();
        return *m_form;
    }

    QString SettingsPath() const { return VelmoraGlobals::Instance().SettingsFilePath(); }
    QString FileKey(const QString& section, const QString& key) const
    {
        // The default text tells an absent key from an empty one.
        return vos::IniFile(SettingsPath()).ReadString(section, key, QStringLiteral("<none>"));
    }
    void SetFileKey(const QString& section, const QString& key, const QString& value)
    {
        vos::IniFile ini(SettingsPath());
        ini.WriteString(section, key, value);
        ini.Save();
    }
    QByteArray SettingsBytes() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int UserCount()
    {
        vdb::Table users(Db(), QStringLiteral("UserList.DB"));
        users.Open();
        return users.RecordCount();
    }

    std::unique_ptr<TConfigureForm> m_form;
};

} // namespace vtest
