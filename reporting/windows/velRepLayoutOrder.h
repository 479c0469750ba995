#pragma once

#include <QString>

class moxIndexSelector;

// Selects a layout's "Default Index" in a report order list: empty the primary index, a number
// the entry at that position (an older row's way), else the index of that name. The table takes
// the order; an entry that cannot be found selects none.
void SelectLayoutOrder(moxIndexSelector& order, const QString& defaultIndex);
// What a post stores for the selected entry: the name of a secondary index, empty for the primary.
QString LayoutOrderName(const moxIndexSelector& order);
