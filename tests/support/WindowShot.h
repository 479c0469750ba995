#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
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

// The windows where they stand on a 1366 x 768 screen of dark gray, kept as above.
inline void KeepScreenShot(std::initializer_list<QWidget*> windows, const QString& name)
{
    QCoreApplication::processEvents();
    QImage screen(1366, 768, QImage::Format_RGB32);
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
    painter.end();
    KeepShot(screen, name);
}

} // namespace vtest
