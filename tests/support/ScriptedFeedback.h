#pragma once

#include "platform/base/Feedback.h"

#include <QString>

#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vtest {

// The headless code's notices and questions scripted as the windows' tests script their message
// boxes: while it lives every notice, question and error is recorded instead of shown, a question
// takes the next scripted answer, and one with no answer left is closed without a choice
// (vbase::EscapeAnswer). Texts are recorded as the program's boxes would show them.
class ScriptedFeedback final {
public:
    struct Notice {
        QString Text;
        vbase::NoticeKind Kind = vbase::NoticeKind::Plain;
        vbase::Choices Choices = vbase::Choices::Ok;
    };

    ScriptedFeedback()
    {
        m_previous = vbase::InstallFeedback({
            .inform = [this](const QString& text) { Ask({text, vbase::NoticeKind::Information, vbase::Choices::Ok}); },
            .busy = {},
            .ask = [this](const vbase::Question& question) { return Ask(question); },
            .error =
                [this](const std::exception& error, const QString& prefix, const QString& suffix) {
                    if (!vbase::OfferForError(error))
                        Ask({prefix + QString::fromUtf8(error.what()) + suffix, vbase::NoticeKind::Error,
                             vbase::Choices::Ok});
                },
            .progress = {},
        });
    }
    ~ScriptedFeedback() { vbase::InstallFeedback(std::move(m_previous)); }
    ScriptedFeedback(const ScriptedFeedback&) = delete;
    ScriptedFeedback& operator=(const ScriptedFeedback&) = delete;

    // Queues the answer to the next question; one that is not among its choices throws
    // std::logic_error from the question.
    void Answer(vbase::Answer answer) { m_answers.push_back(answer); }

    const std::vector<Notice>& Shown() const { return m_shown; }
    // The text of the last notice, empty before any.
    QString LastText() const { return m_shown.empty() ? QString() : m_shown.back().Text; }

private:
    static bool IsChoiceOf(vbase::Answer answer, vbase::Choices choices)
    {
        using A = vbase::Answer;
        switch (choices) {
        case vbase::Choices::Ok: return answer == A::Ok;
        case vbase::Choices::YesNo: return answer == A::Yes || answer == A::No;
        case vbase::Choices::YesNoCancel: return answer == A::Yes || answer == A::No || answer == A::Cancel;
        case vbase::Choices::YesNoCancelAll:
            return answer == A::Yes || answer == A::No || answer == A::Cancel || answer == A::All;
        }
        return false;
    }

    vbase::Answer Ask(const vbase::Question& question)
    {
        m_shown.push_back({question.text, question.kind, question.choices});
        if (m_answers.empty())
            return vbase::EscapeAnswer(question.choices);
        const vbase::Answer answer = m_answers.front();
        m_answers.pop_front();
        if (!IsChoiceOf(answer, question.choices))
            throw std::logic_error("scripted answer is not a choice of the question: " + question.text.toStdString());
        return answer;
    }

    vbase::Feedback m_previous;
    std::deque<vbase::Answer> m_answers;
    std::vector<Notice> m_shown;
};

} // namespace vtest
