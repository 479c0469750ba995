#pragma once

#include "platform/ui/Form.h"

class QProgressBar;

// "Updating Client Records": the progress of the step that sets every client's external id, a
// stay-on-top box with one bar.
class TClientUpdateProgress final : public vui::Form {
    Q_OBJECT
public:
    explicit TClientUpdateProgress(QWidget* parent = nullptr);

    // Shows the bar at done of total and lets the window paint.
    void Progress(int done, int total);

    QProgressBar* ProgressBar = nullptr;
};
