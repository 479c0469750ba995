#pragma once

#include "platform/ui/ModalResult.h"

#include <QString>

#include <exception>
#include <functional>

namespace vui {

enum class MessageIcon { None, Information, Warning, Error, Confirmation };
// YesNoCancelAll: All answers Yes for this and every later case of a run.
enum class MessageButtons { Ok, YesNo, YesNoCancel, YesNoCancelAll };

struct MessageRequest {
    QString Title;
    QString Text;
    MessageIcon Icon = MessageIcon::None;
    MessageButtons Buttons = MessageButtons::Ok;
};

// Where every box of the program is shown: Qt's dialogs by default, a scripted double in tests.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box and waits for the user; the answer is one of the request's buttons.
    virtual ModalResult Show(const MessageRequest& request) = 0;
};

// The answer of a box closed without a choice (Escape or the window's close button).
ModalResult EscapeAnswer(MessageButtons buttons);

MessageBoxes& CurrentMessageBoxes();
// Makes boxes (not owned; nullptr: Qt's dialogs) the current ones and returns the ones before.
MessageBoxes* InstallMessageBoxes(MessageBoxes* boxes);

// A box titled after its icon ("Information", "Warning", "Error", "Confirm"), or after the
// application without one. The text is shown as it is, never as markup.
ModalResult MessageDlg(const QString& text, MessageIcon icon, MessageButtons buttons);
// A plain box with an OK button.
void ShowMessage(const QString& text);
// The system's questions: true only when the user answers Yes.
bool Confirm(const QString& text, MessageButtons buttons = MessageButtons::YesNoCancel);
// An error box with the exception's text between prefix and suffix ("Show error (" ... ")"),
// unless the error offer (vbase::SetErrorOffer) takes the error.
void ShowError(const std::exception& error, const QString& prefix = {}, const QString& suffix = {});

} // namespace vui
