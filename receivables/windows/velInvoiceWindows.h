#pragma once

// Registers the invoicing windows by class name: "Invoice Orders", "Invoice Groups" and "Re-Print
// Invoices Form".
void RegisterInvoiceWindows();
