#pragma once

#include "orders/windows/OrderEditor.h"

// The editor of one quote.
class TQuoteForm final : public vorders::OrderEditor {
    Q_OBJECT
public:
    explicit TQuoteForm(QWidget* parent = nullptr) : vorders::OrderEditor(vorders::QuoteKind(), parent) {}
};
