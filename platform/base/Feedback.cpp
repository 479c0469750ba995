/*
 * Passes messages, questions, errors, progress and busy signals to the handlers held in one
 * process-wide Feedback, and quietly does nothing where a handler is empty. The shorter question
 * helpers build a Question and go through Ask, which falls back to EscapeAnswer without a handler.
 * The error offer lives in a separate static, so replacing the feedback leaves it in place.
 */
#include "platform/base/Feedback.h"

#include <utility>

namespace vbase {

namespace {

Feedback& Installed()
{
    static Feedback feedback;
    return feedback;
}

ErrorOffer& CurrentErrorOffer()
{
    static ErrorOffer offer;
    return offer;
}

} // namespace

Feedback InstallFeedback(Feedback feedback)
{
    // The caller can keep the returned set and install it again later to undo the change.
    return std::exchange(Installed(), std::move(feedback));
}

void Inform(const QString& text)
{
    if (Installed().inform)
        Installed().inform(text);
}

Answer Ask(const Question& question)
{
    if (Installed().ask)
        return Installed().ask(question);
    return EscapeAnswer(question.choices);
}

Answer Ask(const QString& text, NoticeKind kind, Choices choices)
{
    return Ask({.text = text, .kind = kind, .choices = choices});
}

void ShowMessage(const QString& text)
{
    Ask({.text = text, .kind = NoticeKind::Plain, .choices = Choices::Ok});
}

bool Confirm(const QString& text, Choices choices)
{
    // Answer::All gives false here too, so a caller offering YesNoCancelAll needs Ask to tell it
    // from a refusal.
    return Ask({.text = text, .kind = NoticeKind::Confirmation, .choices = choices}) == Answer::Yes;
}

void ShowError(const std::exception& error, const QString& prefix, const QString& suffix)
{
    if (Installed().error)
        Installed().error(error, prefix, suffix);
}

void ShowProgress(const QString& text)
{
    if (Installed().progress)
        Installed().progress(text);
}

void SetErrorOffer(ErrorOffer offer)
{
    CurrentErrorOffer() = std::move(offer);
}

bool OfferForError(const std::exception& error)
{
    const ErrorOffer& offer = CurrentErrorOffer();
    return offer && offer(error);
}

Answer EscapeAnswer(Choices choices)
{
    switch (choices) {
    case Choices::Ok: return Answer::Ok;
    case Choices::YesNo: return Answer::No;
    case Choices::YesNoCancel:
    case Choices::YesNoCancelAll: break;
    }
    return Answer::Cancel;
}

BusyScope::BusyScope()
{
    if (Installed().busy)
        m_token = Installed().busy();
}

BusyScope::~BusyScope() = default;

} // namespace vbase
