#pragma once

#include "receivables/windows/InvoiceRunForm.h"

// "Invoice Orders": the orders of the coming days invoiced one by one.
class TInvoiceOrdersForm final : public InvoiceRunForm {
    Q_OBJECT
public:
    explicit TInvoiceOrdersForm(QWidget* parent = nullptr) : InvoiceRunForm(TInvoiceKind::Order, parent) {}
};
