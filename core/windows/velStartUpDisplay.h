#pragma once

#include "platform/ui/Form.h"

#include <QRect>
#include <QWidget>

#include <vector>

class VelmoraGlobals;
class moxLabel;
namespace vui {
class Timer;
}

// The white background of the splash and About windows with their teal rectangles, each with a
// silver shadow 4 pixels down and right.
class TBrandPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TBrandPanel(QWidget* parent = nullptr);

    void AddRectangle(const QRect& rectangle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRect> m_rectangles;
};

// The splash window shown while the program starts. Its timer ends it after the splash time and
// shows the application's main window when the start-up has already left it waiting (Tag 1);
// otherwise it leaves Tag 2, so the message loop shows the main window itself.
class TStartUpDisplay final : public vui::Form {
    Q_OBJECT
public:
    // The settings must outlive the window. The application's icon becomes the window's and its
    // title the program's short name.
    explicit TStartUpDisplay(const VelmoraGlobals& globals);

    moxLabel* DisplayLabel = nullptr;
    vui::Timer* ShowTimer = nullptr;

    // What the timer does: closes and frees the window, then releases the main window.
    void ShowTimerTimer();

private:
    void FormShow();

    const VelmoraGlobals& m_globals;
    bool m_ended = false;
};
