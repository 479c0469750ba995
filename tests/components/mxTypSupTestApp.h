#pragma once

#include <QApplication>

// The test program's one QApplication, made by the first widget test that needs it.
inline QApplication& TypSupTestApp()
{
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *running;
    static int argc = 1;
    static char name[] = "test_components";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
