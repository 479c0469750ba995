#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vbase {

// How code without a user interface tells the user something or shows that it is busy. The user
// interface installs its message box and hourglass (vui::InstallFeedback, done by the application
// object); until then nothing is shown.
struct Feedback {
    // An information box with an OK button.
    std::function<void(const QString& text)> inform;
    // Shows the user that work is under way for as long as the returned token lives.
    std::function<std::shared_ptr<void>()> busy;
};

// Replaces the installed feedback and returns the one before.
Feedback InstallFeedback(Feedback feedback);

void Inform(const QString& text);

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
