/*
 * Builds a popup menu of report layouts, with BuildLayoutMenu gathering the names per class and
 * NewLayoutMenuItem wiring each click. An existing menu is added to, not cleared.
 */
#include "reporting/windows/velReportSupportMenus.h"

#include "reporting/engine/velReportSupport.h"

#include <QMenu>

QAction* NewLayoutMenuItem(QMenu& owner, const QString& caption, const velLayoutMenuClick& click)
{
    QAction* item = owner.addAction(caption);
    // With the menu as context, the connection ends when the menu is destroyed.
    QObject::connect(item, &QAction::triggered, &owner, [item, click] { click(item); });
    return item;
}

void BuildLayoutMenu(const QString& classes, QWidget* owner, bool includeBlank, QMenu*& menu,
                     const velLayoutMenuClick& click)
{
    if (!menu)
        menu = new QMenu(owner);
    if (includeBlank)
        NewLayoutMenuItem(*menu, QStringLiteral("Blank Report"), click);
    QString list = classes.trimmed();
    if (!list.endsWith(QLatin1Char('|')))
        list += QLatin1Char('|');
    // Only the list's outer ends are trimmed; spaces beside an inner bar become part of the class
    // name.
    for (const QString& reportClass : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList names = ReportNamesOfClass(reportClass);
        if (names.isEmpty())
            continue;
        menu->addSeparator();
        for (const QString& name : names)
            NewLayoutMenuItem(*menu, reportClass + QStringLiteral(": ") + name, click);
    }
}
