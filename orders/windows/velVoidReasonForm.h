#pragma once

#include "platform/ui/Form.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <optional>

class QLabel;
class moxCTEdit;
class moxFormattedText;
class moxToolBar;

// "Reason For Void": the reason code and notes a void records in the register. One instance lives
// for the run (the start-up makes it); the void routines show it, and callers that record a reason
// without asking set its two fields themselves.
class TVoidReasonForm final : public vui::Form, public vrooms::VoidReasonProvider {
    Q_OBJECT
public:
    // On the central data module, whose code lists must outlive the dialog.
    explicit TVoidReasonForm(QWidget* parent = nullptr);
    ~TVoidReasonForm() override;

    moxToolBar* ToolBar = nullptr;
    moxCTEdit* Reason = nullptr;
    moxFormattedText* Notes = nullptr;
    QLabel* Explanation = nullptr;

    // Shown modally: the chosen reason (0 when none) and notes after Save, nothing after Cancel.
    std::optional<vrooms::VoidReason> AskVoidReason() override;
    // What the two fields hold now, for a caller that filled them without showing the dialog.
    vrooms::VoidReason Held() const;
    void Hold(const vrooms::VoidReason& reason);

private:
    void FormShow();
    void NotesEnter();
    void NotesExit();
};

// The run's instance; nullptr before the start-up made it and after it is gone.
TVoidReasonForm* VoidReasonForm();
