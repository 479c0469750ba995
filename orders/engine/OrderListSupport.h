#pragma once

#include "orders/engine/velCopyInfoParameters.h"

#include <QString>

class moxTable;

// What the order, quote and register lists share in their rules: the kinds' texts and the copy of
// a list's record into a new order or quote. Their windows' part is orders/windows/OrderListActions.h.
namespace vorders {

// The kinds' texts (class names, captions, field names) are Latin-1 literals.
inline QString KindText(const char* text)
{
    return QString::fromLatin1(text);
}

// A copy into a new order needs "Contracts" at level 2, into a new quote "Quotes" at level 2.
bool MayCopyInto(bool toOrder);

// The copy dialog's launch data for the source's current record into a new order or quote.
// monitor is the table whose rules the new header follows.
velCopyInfoParameters CopyLaunchData(const moxTable& source, bool toOrder, moxTable& monitor,
                                     const QString& sourceDetailTable, const QString& sourceKind);

} // namespace vorders
