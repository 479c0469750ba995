#pragma once

#include "platform/ui/MessageBoxes.h"

#include <deque>
#include <vector>

namespace vui {

// The test double of the message boxes: while it lives every box is recorded instead of shown and
// answered from the script; a box with no answer left is closed without a choice (EscapeAnswer).
class ScriptedMessageBoxes final : public MessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    // Queues the answer to the next box. Throws std::logic_error from Show when the answer is not
    // one of that box's buttons.
    void Answer(ModalResult answer);

    ModalResult Show(const MessageRequest& request) override;

    const std::vector<MessageRequest>& Shown() const { return m_shown; }
    // The text of the last box, empty before any.
    QString LastText() const;

private:
    MessageBoxes* m_previous = nullptr;
    std::deque<ModalResult> m_answers;
    std::vector<MessageRequest> m_shown;
};

} // namespace vui
