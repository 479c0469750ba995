/*
 * Translates between a layout's stored order text and the entry selected in the order list, where
 * an entry without valid item data stands for the primary index.
 */
#include "reporting/windows/velRepLayoutOrder.h"

#include "components/grid/mxIndexSelector.h"

void SelectLayoutOrder(moxIndexSelector& order, const QString& defaultIndex)
{
    const QString wanted = defaultIndex.trimmed();
    bool isNumber = false;
    const int position = wanted.toInt(&isNumber);
    int entry = -1;
    if (wanted.isEmpty()) {
        for (int item = 0; item < order.count() && entry < 0; ++item) {
            if (!order.itemData(item).isValid())
                entry = item;
        }
    } else if (isNumber && position >= 0) {
        // With three entries, "2" selects the last one and "3" gives -1, no selection.
        entry = position < order.count() ? position : -1;
    } else {
        entry = order.findText(wanted, Qt::MatchFixedString);
    }
    // Changing the entry stays silent; ApplySelection then puts it into effect explicitly.
    const QSignalBlocker quiet(&order);
    order.setCurrentIndex(entry);
    order.ApplySelection();
}

QString LayoutOrderName(const moxIndexSelector& order)
{
    const int entry = order.currentIndex();
    return entry >= 0 && order.itemData(entry).isValid() ? order.itemText(entry) : QString();
}
