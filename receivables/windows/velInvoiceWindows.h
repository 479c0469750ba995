#pragma once

// Registers the invoicing windows by class name: "Invoice Orders", "Invoice Groups", "Invoice
// Register" and "Re-Print Invoices Form".
void RegisterInvoiceWindows();
