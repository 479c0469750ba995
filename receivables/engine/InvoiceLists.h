#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>

#include <vector>

namespace vdb {
class Database;
class Table;
} // namespace vdb

// The check lists of the invoicing windows: what is offered and how each line reads. A line keeps
// its order, group or invoice number beside its text, so nothing is read back from the text.
struct TInvoiceListLine {
    int number = 0;
    QString text{};
};

// The orders whose function date is at most ten days after today (an order without one too),
// without an event bar, whose expected guests are not below the guaranteed count; in function
// date and client order.
std::vector<TInvoiceListLine> BuildOrderList(vdb::Database& database);
// The groups starting at most ten days after today (one without a start date too), unless one of
// their orders without an event bar expects fewer guests than guaranteed.
std::vector<TInvoiceListLine> BuildGroupList(vdb::Database& database);
// The 3000 newest invoices of the kind, newest first.
std::vector<TInvoiceListLine> BuildInvoiceList(vdb::Database& database, bool groupInvoices);

// On the current row of "OrderHeaders.DB", "GroupHeaders.DB", "InvoiceRegister.db".
QString OrderLineText(const vdb::Table& order);
QString GroupLineText(const vdb::Table& group);
QString InvoiceLineText(const vdb::Table& invoice);
// The open sales credits in company order, each line keeping the credit's "Transaction Number".
std::vector<TInvoiceListLine> BuildOpenCreditList(vdb::Database& database);
// On the current row of "SalesCreditHeaders.db".
QString OpenCreditLineText(const vdb::Table& credit);

// "$1,250.00" with the regional separators.
QString ListAmount(vbase::Currency amount);

inline constexpr int InvoiceListLimit = 3000;
