#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>

namespace vdb {
class Database;
class Table;
} // namespace vdb

// The records an invoice leaves behind: its register row, the order's history row, the sales
// history and the clients' year-to-date sales.

// Who an invoice is sent to: the order's (or group's) client, or the parent it bills.
struct TBillTo {
    int customerNumber = 0;
    QString companyName{};
    QString primaryContact{};
    QString externalId{};
    // The bill-to client is the order's own client.
    bool ownClient = true;
};

// The client that pays for the client of that number: up the "Parent Customer" chain while each
// client invoices its parent. A client not on file is billed as the header names it.
TBillTo FindBillTo(vdb::Database& database, int customerNumber, const vdb::Table& header);

// An amount field of the order's "Amount Ex Net", which older order tables spell "Amoutn Ex Net".
vbase::Currency ExNetOf(const vdb::Table& order);
// "Amount Sub Total" less "Amount % Discounts" less "Amount Flat Discount": what year-to-date
// sales and booking actuals count.
vbase::Currency NetSalesOf(const vdb::Table& row);

// The invoice register row (in insert state) of an order invoice, from the recalculated order.
void FillOrderInvoiceRow(vdb::Table& invoice, const vdb::Table& order, const TBillTo& billTo, int invoiceNumber,
                         vbase::TDateTime invoiceDate);

// The history row of the order, found by its "Transaction Number" or made, posted.
void WriteOrderHistory(vdb::Table& history, const vdb::Table& order, int invoiceNumber, vbase::TDateTime invoiceDate,
                       int taxTransactionNumber);

// One posted row of "SalesHistory.db" for the recalculated order. serviceCharge is the rate the
// recalculation used; withPackagePricing copies "Package Pricing" too (group invoices).
void WriteSalesHistory(vdb::Table& salesHistory, vdb::Database& database, const vdb::Table& order,
                       const TBillTo& billTo, int invoiceNumber, vbase::TDateTime invoiceDate,
                       vbase::Currency serviceCharge, bool withPackagePricing);

// Raises the client's "Own Sales" and every ancestor's "Child Sales", all of them "Total Sales",
// in the year's rows (made when missing). The climb stops at a parent not on file and at a client
// met before, so a cycle of parents ends.
void UpdateClientYTDSales(vdb::Database& database, int customerNumber, int year, vbase::Currency amount);

// One posted row of "SalesHistory.db" for the recalculated credit (entry type 1), as of its issue
// date. invoice is the register row of the invoice credited, when there is one; the function's
// client is that invoice's (the credit's own client without one).
void WriteCreditSalesHistory(vdb::Table& salesHistory, vdb::Database& database, const vdb::Table& credit,
                             const vdb::Table* invoice, vbase::TDateTime issueDate, vbase::Currency serviceCharge);
