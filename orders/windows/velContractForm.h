#pragma once

#include "orders/windows/OrderEditor.h"

// The editor of one pending order, called a contract on screen.
class TContractForm final : public vorders::OrderEditor {
    Q_OBJECT
public:
    explicit TContractForm(QWidget* parent = nullptr) : vorders::OrderEditor(vorders::ContractKind(), parent) {}
};
