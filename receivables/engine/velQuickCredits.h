#pragma once

#include <QString>

class TMainDatabase;

namespace vdb {
class Table;
}

// The open credit of a whole invoice, made in one step under the quick credit window.

inline const QString DuplicateCreditQuestion =
    QStringLiteral("A sales credit already exists for this invoice. Continue?");

// Whether an issued or an open credit already names the invoice.
bool CreditExistsForInvoice(TMainDatabase& module, int invoiceNumber);
// The question asked before the invoice register row is credited.
QString QuickCreditQuestion(const vdb::Table& invoice);

struct TQuickCreditMade {
    int transactionNumber = 0;
    int creditNumber = 0;
    // The window's log line.
    QString logLine{};
};

// One transaction: the header with the invoice's amounts negated (its discounts too, so the
// credit adds up) and one line per sales category the invoice sold or cost in, from the highest
// code down. A field that cannot be copied fails the credit with "Error assigning field " + its
// name, nothing stored. Needs "Sales Credits" at level 2.
TQuickCreditMade MakeQuickCredit(TMainDatabase& module, int invoiceNumber, const QString& reference,
                                 const QString& note);
