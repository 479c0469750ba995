#pragma once

#include "platform/ui/Form.h"
#include "rooms/velRoomBookSupport.h"

class QPlainTextEdit;
class QPushButton;
class moxCTEdit;

namespace vrooms {

// Placeholder for the program-wide void-reason dialog, which the orders subsystem has not built
// yet: a reason code of clVoidReasons and notes, OK or Cancel.
class VoidReasonDialog final : public vui::Form {
    Q_OBJECT
public:
    explicit VoidReasonDialog(QWidget* parent = nullptr);

    moxCTEdit* Reason = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Asks through the placeholder dialog.
class DialogVoidReasons final : public VoidReasonProvider {
public:
    std::optional<VoidReason> AskVoidReason() override;
};

} // namespace vrooms
