#pragma once

#include "installers/kit/KitDates.h"
#include "installers/kit/KitPlatform.h"
#include "installers/kit/exceptions_Cobbleway.h"
#include "tests/support/ScopedEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The message of the kit error body throws, or "no error".
template <typename Body>
QString KitErrorOf(Body body)
{
    try {
        body();
    } catch (const vkit::Exception& error) {
        return error.Message();
    }
    return QStringLiteral("no error");
}

// A kit over a temporary directory: its folders, its registry store and the files a test makes.
class KitFixture : public ::testing::Test {
protected:
    KitFixture() { vkit::SetPlatform(&m_platform); }
    ~KitFixture() override { vkit::SetPlatform(nullptr); }

    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    // Writes a file with the given last-write date (a date-time value, UTC).
    QString MakeFile(const QString& relative, const QByteArray& contents, double date = 45000.5) const
    {
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        SetDate(path, date);
        return path;
    }

    static void SetDate(const QString& path, double date)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(vkit::MSecsFromDateTime(date), Qt::UTC),
                                     QFileDevice::FileModificationTime));
    }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    // The store's per-user root lives in the configuration folder: keep it in the test's directory.
    ScopedEnv m_config{"XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))).toStdString()};
    vkit::FolderPlatform m_platform{m_dir.filePath(QStringLiteral("machine"))};
};
