#pragma once

#include "components/data/mxTypSupValues.h"
#include "platform/base/Variant.h"

#include <QString>

class QObject;
class moxBaseGrid;
class moxIntIdCell;
class moxNumericCell;
class moxTable;

// What the A/R windows share: their right, their money and number columns.
namespace varwin {

inline const QString ARRight = QStringLiteral("Accounts Receivable");

// A column of money with two decimals, blank at zero.
moxNumericCell* MoneyColumn(moxBaseGrid& grid, int col, const QString& field, moxTable* table, int width = 90);
// A column of whole numbers, blank at zero.
moxNumericCell* NumberColumn(moxBaseGrid& grid, int col, const QString& field, moxTable* table, int width = 70);

// A column of client numbers: digits alone, never grouped as an amount would be; blank at zero.
moxIntIdCell* ClientNumberColumn(moxBaseGrid& grid, int col, moxTable* table, int width = 80);

// The judgement of an outstanding amount: a warning unless it is empty or zero.
void WarnWhenOutstanding(QObject* sender, const vbase::Variant& value, moxMessageStates& rslt);

} // namespace varwin
