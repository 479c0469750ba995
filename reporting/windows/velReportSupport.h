#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;
class moxTable;

using velLayoutMenuClick = std::function<void(QAction* item)>;

// The "Report Name" of every layout of the class that is not hidden, sorted; the class is compared
// without regard to case. The layouts table keeps its current row and, afterwards, shows again.
QStringList ReportNamesOfClass(moxTable& layouts, const QString& reportClass);
// On the central data module's "ReportLayouts.DB".
QStringList ReportNamesOfClass(const QString& reportClass);

// The "Copy From" menu: "Blank Report" when asked, then for every class of the "|"-separated list
// that has a visible layout a separator and an item "class: name" per layout. The menu is made
// (owned by owner) when menu holds none.
void BuildLayoutMenu(const QString& classes, QWidget* owner, bool includeBlank, QMenu*& menu,
                     const velLayoutMenuClick& click);
QAction* NewLayoutMenuItem(QMenu& owner, const QString& caption, const velLayoutMenuClick& click);
