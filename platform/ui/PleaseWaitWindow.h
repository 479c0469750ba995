#pragma once

#include <QWidget>

class QLabel;

namespace vui {

// The "Please wait . . ." window of long operations when there is no status bar to write to: 331 x 115
// pixels in the tool-tip colours, centred on the screen, with one word-wrapped text in its middle
// (at first "Please wait."). Showing and hiding are its caller's.
class PleaseWaitWindow final : public QWidget {
    Q_OBJECT
public:
    explicit PleaseWaitWindow(QWidget* parent = nullptr);

    QString Text() const;
    // Replaces the text and paints it at once, so it shows while the caller keeps the thread busy.
    void SetText(const QString& text);

private:
    QLabel* m_msg = nullptr;
};

} // namespace vui
