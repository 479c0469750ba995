#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace vtest {

// Pictures for a person to look at, kept only when VELMORA_SHOTS_DIR names a directory.
inline void KeepShot(const QImage& shot, const QString& name)
{
    const QString byHand = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (!byHand.isEmpty())
        shot.save(QDir(byHand).filePath(name + QStringLiteral(".png")));
}

// Grabs the window into the test process's temporary directory, and keeps it as above; the picture,
// to check that something was drawn.
inline QImage SaveWindowShot(QWidget& window, const QString& name)
{
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QDir::temp().filePath(name + QStringLiteral(".png"))));
    KeepShot(shot, name);
    return shot;
}

} // namespace vtest
