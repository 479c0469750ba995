#pragma once

#include "receivables/windows/velDetailEditOpenSalesCreditsForm.h"

// "Detail Form" of a credit that left the open state: the line editor's fields, read-only, on the
// register copy of the line the credit view stands on.
class TDetailFormIssuedSalesCredits final : public TDetailFormOpenSalesCredits {
public:
    explicit TDetailFormIssuedSalesCredits(QWidget* parent = nullptr)
        : TDetailFormOpenSalesCredits(true, "DetailFormIssuedSalesCredits", parent)
    {
    }
};
