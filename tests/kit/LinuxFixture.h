/*
 * Swaps the kit's platform for a per-user LinuxPlatform while HOME and the XDG data and
 * configuration variables point into the test's temporary directory. The variables are members, so
 * they are set before the constructor body creates the platform. They can call Path because the
 * base's m_dir exists by then.
 */
#pragma once

#include "installers/kit/KitLinux.h"
#include "tests/kit/ScriptFixture.h"

#include <QProcess>
#include <QStandardPaths>

#include <memory>

// A script on the Linux adapter, per user, over a temporary HOME with its XDG folders.
class LinuxScriptFixture : public ScriptFixture {
protected:
    LinuxScriptFixture()
    {
        MakeFile(QStringLiteral("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        m_linux = std::make_unique<vkit::LinuxPlatform>(vkit::InstallLocations::PerUser());
        vkit::SetPlatform(m_linux.get());
    }
    // Runs before m_linux is destroyed, so the kit goes back to the base's m_platform and is not
    // left pointing at a freed adapter while the base fixtures are torn down.
    ~LinuxScriptFixture() override { vkit::SetPlatform(&m_platform); }

    QString Data(const QString& relative) const { return Path(QStringLiteral("home/data/") + relative); }
    // The tool's standard output, trimmed; empty when it is missing or fails.
    static QString ToolOutput(const QString& tool, const QStringList& arguments)
    {
        QProcess process;
        process.start(tool, arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static bool Have(const char* tool) { return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(); }

    ScopedEnv m_home{"HOME", QFile::encodeName(Path(QStringLiteral("home"))).toStdString()};
    ScopedEnv m_data{"XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("home/data"))).toStdString()};
    ScopedEnv m_dataDirs{"XDG_DATA_DIRS", QFile::encodeName(Path(QStringLiteral("home/data"))).toStdString()};
    ScopedEnv m_configDirs{"XDG_CONFIG_DIRS", QFile::encodeName(Path(QStringLiteral("config"))).toStdString()};
    std::unique_ptr<vkit::LinuxPlatform> m_linux;
};
