#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace vbase {

// What a question offers, and what the user answered. YesNoCancelAll: All answers Yes for this
// and every later case of a run.
enum class Choices { Ok, YesNo, YesNoCancel, YesNoCancelAll };
enum class Answer { Ok, Yes, No, Cancel, All };
// Plain: a box titled after the application, without an icon.
enum class NoticeKind { Plain, Information, Warning, Error, Confirmation };

struct Question {
    QString text;
    NoticeKind kind = NoticeKind::Confirmation;
    Choices choices = Choices::YesNoCancel;
};

// How code without a user interface tells the user something, asks, or shows that it is busy. The
// user interface installs its message boxes, hourglass and progress text (vui::InstallFeedback,
// done by the application object); until then nothing is shown and every question is answered as
// if the user had closed its box without a choice.
struct Feedback {
    // An information box with an OK button.
    std::function<void(const QString& text)> inform;
    // Shows the user that work is under way for as long as the returned token lives.
    std::function<std::shared_ptr<void>()> busy;
    // A question box; the answer is one of its choices.
    std::function<Answer(const Question& question)> ask;
    // An error box with the error's text between prefix and suffix.
    std::function<void(const std::exception& error, const QString& prefix, const QString& suffix)> error;
    // The text of long work in progress; an empty text ends it.
    std::function<void(const QString& text)> progress;
};

// Replaces the installed feedback and returns the one before.
Feedback InstallFeedback(Feedback feedback);

void Inform(const QString& text);
Answer Ask(const Question& question);
Answer Ask(const QString& text, NoticeKind kind, Choices choices);
// A plain box with an OK button.
void ShowMessage(const QString& text);
// True only when the user answers Yes.
bool Confirm(const QString& text, Choices choices = Choices::YesNoCancel);
void ShowError(const std::exception& error, const QString& prefix = {}, const QString& suffix = {});
void ShowProgress(const QString& text);

// What the program offers for an error before an error box shows it plainly (a reconnect after a
// lost server connection): true when it took the error. None: every error is shown plainly.
using ErrorOffer = std::function<bool(const std::exception& error)>;
void SetErrorOffer(ErrorOffer offer);
// True when the offer took the error.
bool OfferForError(const std::exception& error);

// The answer of a box closed without a choice (Escape or the window's close button).
Answer EscapeAnswer(Choices choices);

// Shows the user that work is under way for its lifetime; scopes nest.
class BusyScope final {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::shared_ptr<void> m_token;
};

} // namespace vbase
