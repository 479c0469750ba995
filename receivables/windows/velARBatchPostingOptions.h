#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

// "Post A/R Batch Ready Entries?": "POST" answers Ok, "DON'T POST" Cancel.
class TARBatchPostingOptions final : public vui::Form {
    Q_OBJECT
public:
    explicit TARBatchPostingOptions(QWidget* parent = nullptr);

    QLabel* lText = nullptr;
    QPushButton* btnPost = nullptr;
    QPushButton* btnDontPost = nullptr;
};
