#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

using velLayoutMenuClick = std::function<void(QAction* item)>;

// The "Copy From" menu: "Blank Report" when asked, then for every class of the "|"-separated list
// that has a visible layout a separator and an item "class: name" per layout. The menu is made
// (owned by owner) when menu holds none.
void BuildLayoutMenu(const QString& classes, QWidget* owner, bool includeBlank, QMenu*& menu,
                     const velLayoutMenuClick& click);
QAction* NewLayoutMenuItem(QMenu& owner, const QString& caption, const velLayoutMenuClick& click);
