#pragma once

#include "platform/spell/Corrections.h"

#include <deque>
#include <vector>

namespace vspell {

// The test double of the correction dialog: while it lives every misspelled word is recorded
// instead of shown and answered from the script; a word with no answer left cancels the check.
class ScriptedCorrections final : public CorrectionSource {
public:
    ScriptedCorrections();
    ~ScriptedCorrections() override;
    ScriptedCorrections(const ScriptedCorrections&) = delete;
    ScriptedCorrections& operator=(const ScriptedCorrections&) = delete;

    // Queues the answer to the next word.
    void Answer(CorrectionAction action, const QString& changeTo = {});

    Correction Decide(const CorrectionRequest& request) override;

    const std::vector<CorrectionRequest>& Asked() const { return m_asked; }

private:
    CorrectionSource* m_previous = nullptr;
    std::deque<Correction> m_answers;
    std::vector<CorrectionRequest> m_asked;
};

} // namespace vspell
