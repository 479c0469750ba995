#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace vtest {

// Grabs the window into the test process's temporary directory (and into VELMORA_SHOTS_DIR when
// that is set, to look at by hand); the picture, to check that something was drawn.
inline QImage SaveWindowShot(QWidget& window, const QString& name)
{
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QDir::temp().filePath(name + QStringLiteral(".png"))));
    const QString byHand = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (!byHand.isEmpty())
        shot.save(QDir(byHand).filePath(name + QStringLiteral(".png")));
    return shot;
}

} // namespace vtest
