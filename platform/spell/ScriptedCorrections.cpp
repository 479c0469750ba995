/*
 * Answers the spell check from a queue of prepared corrections and keeps each request for later
 * inspection.
 */
#include "platform/spell/ScriptedCorrections.h"

namespace vspell {

ScriptedCorrections::ScriptedCorrections() : m_previous(InstallCorrectionSource(this))
{
}

ScriptedCorrections::~ScriptedCorrections()
{
    // Puts back the source found at construction, so nested objects must end in reverse order.
    InstallCorrectionSource(m_previous);
}

void ScriptedCorrections::Answer(CorrectionAction action, const QString& changeTo)
{
    m_answers.push_back({action, changeTo});
}

Correction ScriptedCorrections::Decide(const CorrectionRequest& request)
{
    m_asked.push_back(request);
    if (m_answers.empty())
        return {};
    Correction answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace vspell
