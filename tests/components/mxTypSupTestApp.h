#pragma once

#include <QApplication>

// The application object of the folder's test environment (GuiTestEnvironment.cpp).
inline QApplication& TypSupTestApp()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}
