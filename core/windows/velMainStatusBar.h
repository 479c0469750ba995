#pragma once

#include "platform/ui/Form.h"

class moxStatusBar;

// The main status bar window along the bottom of the screen: the date, the logged-in user and the
// progress texts of long operations (its bar is the first made, so ShowStatusMessage writes into
// it). A double click on the bar closes the main window, through the main window's own closing
// steps, which ends the program. Moving the mouse onto the window hides the floating pickers.
class TMainStatusBarForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TMainStatusBarForm(QWidget* parent = nullptr);

    moxStatusBar* MainStatusBar = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
};
