/*
 * Supplies the looks that forms share: fonts and colours by message state, colours by tab depth,
 * and the list of font families. Each table is built at its first call, kept in a function's
 * static and handed out by reference, so a later change of palette or installed fonts does not
 * show in it.
 */
#include "components/forms/mxTypSup.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

// The state's number is the index, so the array's order has to follow the enumeration and the
// number must stay within 0 to 3.
const moxMessageStateStyle& MessageStateStyles(moxMessageStates state)
{
    static const std::array<moxMessageStateStyle, 4> styles = [] {
        const QPalette palette = QGuiApplication::palette();
        const moxMessageStateStyle none{QFont(QStringLiteral("Arial"), 8), palette.color(QPalette::WindowText),
                                        palette.color(QPalette::Button)};
        moxMessageStateStyle normal = none;
        normal.background = QColor(0, 255, 0);
        moxMessageStateStyle warn = none;
        warn.background = QColor(255, 255, 0);
        moxMessageStateStyle error = none;
        error.fontColour = Qt::white;
        error.background = QColor(255, 0, 0);
        return std::array<moxMessageStateStyle, 4>{none, normal, warn, error};
    }();
    return styles[static_cast<std::size_t>(state)];
}

const std::array<QColor, 8>& TabDepthColours()
{
    static const std::array<QColor, 8> colours = {QColor(0, 128, 0),     QColor(0, 0, 128),  QColor(128, 0, 128),
                                                  QColor(0, 128, 128),   QColor(0, 0, 0),    QColor(128, 0, 0),
                                                  QColor(128, 128, 128), QColor(128, 128, 0)};
    return colours;
}

const QStringList& InstalledFontNames()
{
    static const QStringList names = [] {
        QStringList list;
        GetFontNames(list);
        return list;
    }();
    return names;
}

void GetFontNames(QStringList& list)
{
    list.clear();
    for (const QString& family : QFontDatabase::families(QFontDatabase::Any)) {
        if (!QFontDatabase::isScalable(family))
            continue;
        // Skips a family that differs from the last one kept in letter case only.
        if (!list.isEmpty() && list.constLast().compare(family, Qt::CaseInsensitive) == 0)
            continue;
        list.append(family);
    }
    list.sort(Qt::CaseInsensitive);
}
