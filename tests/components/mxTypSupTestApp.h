#pragma once

#include <QApplication>

// The application object of the GUI test environment (tests/support/GuiTestEnvironment).
inline QApplication& TypSupTestApp()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}
