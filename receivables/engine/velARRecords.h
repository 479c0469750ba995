#pragma once

#include "platform/base/Currency.h"

#include <QString>

namespace vdb {
class Field;
class Table;
} // namespace vdb

// Codes of the A/R entry-type code list.
inline constexpr int arInvoice = 0;
inline constexpr int arDeposit = 1;
inline constexpr int arPayment = 2;
inline constexpr int arMiscDebit = 3;
inline constexpr int arMiscCredit = 4;
inline constexpr int arSalesCredit = 5;
inline constexpr int arInterest = 6;

// Exactly {0, 3, 6} and {1, 2, 4, 5}; codes 7 to 9 are neither.
bool IsDebitType(int entryType);
bool IsCreditType(int entryType);

// A money field as this subsystem sums and compares it: empty reads 0.
vbase::Currency MoneyOf(const vdb::Field& field);

// "Is Debit", "Amount Debit" and "Amount Credit" from the named money field: empty or zero or
// more is a debit of that amount, below zero a credit of the amount without its sign. Puts the
// data set into edit state unless it is editing already; does not post.
void SetDebitCredit(vdb::Table& dataSet, const QString& amountFieldName);

// |a| and the comparisons of sizes the rules make.
vbase::Currency Size(vbase::Currency amount);
