/*
 * Connects the feedback hooks of the base layer to windows. InstallFeedback registers one handler
 * for each kind of feedback; for questions, small functions translate kind, choices and result
 * between the two layers' enumerations.
 */
#include "platform/ui/Feedback.h"

#include "platform/base/Feedback.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PleaseWaitWindow.h"

#include <QPointer>

#include <memory>

namespace vui {

namespace {

// The return after the switch serves Confirmation and also any value outside the enumeration.
MessageIcon IconOf(vbase::NoticeKind kind)
{
    switch (kind) {
    case vbase::NoticeKind::Information: return MessageIcon::Information;
    case vbase::NoticeKind::Warning: return MessageIcon::Warning;
    case vbase::NoticeKind::Error: return MessageIcon::Error;
    case vbase::NoticeKind::Plain: return MessageIcon::None;
    case vbase::NoticeKind::Confirmation: break;
    }
    return MessageIcon::Confirmation;
}

MessageButtons ButtonsOf(vbase::Choices choices)
{
    switch (choices) {
    case vbase::Choices::Ok: return MessageButtons::Ok;
    case vbase::Choices::YesNo: return MessageButtons::YesNo;
    case vbase::Choices::YesNoCancel: return MessageButtons::YesNoCancel;
    case vbase::Choices::YesNoCancelAll: break;
    }
    return MessageButtons::YesNoCancelAll;
}

// A result without a counterpart, such as None, becomes Cancel, so an unanswered box never counts
// as consent.
vbase::Answer AnswerOf(ModalResult result)
{
    switch (result) {
    case ModalResult::Ok: return vbase::Answer::Ok;
    case ModalResult::Yes: return vbase::Answer::Yes;
    case ModalResult::No: return vbase::Answer::No;
    case ModalResult::All: return vbase::Answer::All;
    default: break;
    }
    return vbase::Answer::Cancel;
}

// Made at the first need and kept until the program ends.
PleaseWaitWindow& PleaseWait()
{
    // The QPointer turns null if the window is destroyed, and the next call then makes a new one.
    static QPointer<PleaseWaitWindow> window;
    if (!window)
        window = new PleaseWaitWindow;
    return *window;
}

void ShowPleaseWait(const QString& text)
{
    PleaseWaitWindow& window = PleaseWait();
    // An empty text is the signal to take the window down.
    if (text.isEmpty()) {
        window.hide();
        return;
    }
    window.SetText(text);
    window.show();
    // Paints at once, because the caller is busy and may not return to the message loop for a
    // while.
    window.repaint();
}

} // namespace

void InstallFeedback()
{
    // The busy handler returns its HourGlass as shared_ptr<void>; the pointer remembers the real
    // type, so releasing the last copy still runs the HourGlass destructor.
    vbase::InstallFeedback({
        .inform = [](const QString& text) { MessageDlg(text, MessageIcon::Information, MessageButtons::Ok); },
        .busy = []() -> std::shared_ptr<void> { return std::make_shared<HourGlass>(); },
        .ask = [](const vbase::Question& question) {
            return AnswerOf(MessageDlg(question.text, IconOf(question.kind), ButtonsOf(question.choices)));
        },
        .error = [](const std::exception& error, const QString& prefix, const QString& suffix) {
            ShowError(error, prefix, suffix);
        },
        .progress = ShowPleaseWait,
    });
}

} // namespace vui
