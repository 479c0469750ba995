#pragma once

#include "platform/ui/Form.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QApplication;

namespace vui {

// The one application object of a program: owns Qt's application (Fusion style), runs the message
// loop and ends it. Windows closing do not end the program; Terminate or closing the main form does.
// For its lifetime the feedback of code without a user interface shows in boxes and the hourglass.
class Application final : public QObject {
    Q_OBJECT
public:
    // argc must outlive the object.
    Application(int& argc, char** argv);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, nullptr before and after it.
    static Application* Current();

    // The program's name as shown to the user (task bar, boxes without an icon).
    QString Title() const;
    void SetTitle(const QString& title);
    QIcon Icon() const;
    void SetIcon(const QIcon& icon);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    Form* MainForm() const { return m_mainForm; }
    void SetMainForm(Form* form) { m_mainForm = form; }
    // When false, Run leaves the main form hidden for someone else to show.
    bool ShowMainForm() const { return m_showMainForm; }
    void SetShowMainForm(bool show) { m_showMainForm = show; }

    // How long a tool tip stays up, in milliseconds; 0 leaves it to Qt.
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int milliseconds);

    // Handles every event waiting now (the long operations' way to keep windows alive).
    void ProcessMessages();
    // Ends the message loop (also from inside a modal form or ProcessMessages); a later Run returns
    // at once.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    // Shows the main form (unless told not to) and runs the message loop until Terminate.
    int Run();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QApplication> m_app;
    QPointer<Form> m_mainForm;
    int m_tag = 0;
    int m_hintHidePause = 0;
    bool m_showMainForm = true;
    bool m_terminated = false;
};

} // namespace vui
