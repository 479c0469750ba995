#pragma once

#include "receivables/windows/InvoiceRunForm.h"

// "Invoice Groups": one invoice for each whole group of functions.
class TInvoiceGroupsForm final : public InvoiceRunForm {
    Q_OBJECT
public:
    explicit TInvoiceGroupsForm(QWidget* parent = nullptr) : InvoiceRunForm(TInvoiceKind::Group, parent) {}
};
