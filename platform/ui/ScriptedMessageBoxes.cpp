/*
 * Puts itself in place of the current message boxes on construction and brings those back on
 * destruction, so nested instances must end in reverse order of creation. In between, Answer fills
 * a queue that Show empties from the front, one entry per box.
 */
#include "platform/ui/ScriptedMessageBoxes.h"

#include <stdexcept>

namespace vui {

namespace {

bool IsButtonOf(ModalResult answer, MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return answer == ModalResult::Ok;
    case MessageButtons::YesNo: return answer == ModalResult::Yes || answer == ModalResult::No;
    case MessageButtons::YesNoCancel:
        return answer == ModalResult::Yes || answer == ModalResult::No || answer == ModalResult::Cancel;
    case MessageButtons::YesNoCancelAll:
        return answer == ModalResult::Yes || answer == ModalResult::No || answer == ModalResult::Cancel ||
               answer == ModalResult::All;
    }
    return false;
}

} // namespace

ScriptedMessageBoxes::ScriptedMessageBoxes() : m_previous(InstallMessageBoxes(this))
{
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    InstallMessageBoxes(m_previous);
}

void ScriptedMessageBoxes::Answer(ModalResult answer)
{
    m_answers.push_back(answer);
}

ModalResult ScriptedMessageBoxes::Show(const MessageRequest& request)
{
    // Recorded before the answer is checked, so a box whose scripted answer makes Show throw still
    // appears in Shown.
    m_shown.push_back(request);
    if (m_answers.empty())
        return EscapeAnswer(request.Buttons);
    const ModalResult answer = m_answers.front();
    // Removed before the check, so a wrong answer is used up and does not carry over to the next
    // box.
    m_answers.pop_front();
    if (!IsButtonOf(answer, request.Buttons))
        throw std::logic_error("scripted answer is not a button of the box: " + request.Text.toStdString());
    return answer;
}

QString ScriptedMessageBoxes::LastText() const
{
    return m_shown.empty() ? QString() : m_shown.back().Text;
}

} // namespace vui
