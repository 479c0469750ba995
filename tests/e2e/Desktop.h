#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace e2e {

// How long any one wait on the screen may take before the case fails naming what it waited for.
// Generous: a wait ends as soon as what it waits for is there.
int WaitLimitMs();

// A process the desktop started, ended (TERM, then KILL) with the desktop.
class Child final {
public:
    Child(const QStringList& command, const QProcessEnvironment& environment, const QString& log, int keepFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t Pid() const { return m_pid; }
    // The exit status once it ended, else nothing (does not wait).
    std::optional<int> Exited();
    void End();

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

struct Widget {
    QJsonObject data;
    QString Class() const { return data.value("class").toString(); }
    QString Text() const { return data.value("text").toString(); }
    QString Label() const { return data.value("label").toString(); }
    QString Name() const { return data.value("name").toString(); }
    bool Focus() const { return data.value("focus").toBool(); }
    bool Enabled() const { return data.value("enabled").toBool(); }
    QRect Rect() const;
    QPoint Center() const { return Rect().center(); }
};

struct Window {
    QJsonObject data;
    QString Title() const { return data.value("title").toString(); }
    QString Class() const { return data.value("class").toString(); }
    QString Id() const { return data.value("id").toString(); }
    bool Active() const { return data.value("active").toBool(); }
    QRect Rect() const;  // the client area on the screen
    QRect Frame() const; // with the window manager's frame
};

// One X server with a window manager, the program on it, real input through the X server (XTest,
// by xdotool) and the probe's view of the program's windows. Everything lives in dir.
class Desktop final {
public:
    struct Options {
        QString dir;           // private directory of this desktop (made)
        QSize size{1366, 768}; // the screen
        QString locale = QStringLiteral("en_US.UTF-8");
        QString now = QStringLiteral("2027-03-01T10:00:00"); // the program's clock
        QString program;                                     // the driven program
        QStringList arguments;
    };
    explicit Desktop(Options options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts the program (again: a second copy on the same site when one runs).
    void StartProgram();
    // The first copy's exit status once it ended.
    std::optional<int> ProgramExited();
    QString Home() const;
    QString SiteDirectory() const; // the default site's database directory
    QString Display() const { return m_display; }

    // The probe's answers.
    QJsonObject Ask(const QJsonObject& request, int copy = 0);
    QList<Window> Windows(int copy = 0);
    std::optional<Window> FindWindow(const QString& title, int copy = 0);
    QList<Widget> Widgets(const Window& window, int copy = 0);
    // The window's frame as the X server has it: the client window's place on the screen grown by
    // the frame extents the window manager put on it (_NET_FRAME_EXTENTS); nothing before it did.
    std::optional<QRect> FrameOnScreen(const Window& window);
    std::optional<Widget> Focused(int copy = 0);
    // The X windows titled exactly so (their ids), as the X server has them: for a program that
    // carries no probe.
    QStringList XWindowsTitled(const QString& title);
    // The title of the X window that has the focus, as the X server has it; empty when none.
    QString ActiveXWindowTitle();

    // Waits until check holds (polled), failing the case with what after the wait limit.
    void WaitUntil(const std::function<bool()>& check, const QString& what);
    // The window with this title, once it is shown; with active, once it also has the focus.
    Window WaitForWindow(const QString& title, bool active = true, int copy = 0);
    void WaitWindowGone(const QString& title, int copy = 0);
    // A widget of the window matching the predicate, once there.
    Widget WaitForWidget(const QString& windowTitle, const std::function<bool(const Widget&)>& match,
                         const QString& what, int copy = 0);
    Widget Button(const QString& windowTitle, const QString& text, int copy = 0);
    Widget Field(const QString& windowTitle, const QString& label, int nth = 0, int copy = 0);

    // Real input.
    void Click(QPoint at, int button = 1);
    void DoubleClick(QPoint at);
    void Click(const Widget& widget) { Click(widget.Center()); }
    void Click(const QRect& rect) { Click(rect.center()); }
    void Drag(QPoint from, QPoint to);
    void Type(const QString& text);
    void Key(const QString& keys); // xdotool key names: "Tab", "ctrl+s", "alt+F4"
    // Clicks the field, selects what it holds and types text over it; nth counts fields of one label.
    void Fill(const QString& windowTitle, const QString& label, const QString& text, int nth = 0);
    // Opens the combo box of that label and clicks the item.
    void Choose(const QString& windowTitle, const QString& label, const QString& item);
    // Clicks the item of the open popup menu (waiting for it), then of each submenu in turn.
    void MenuPath(const QStringList& items, int copy = 0);

    // A picture of the whole screen, into the desktop's directory (or VELMORA_E2E_SHOTS) as name.png.
    QString Shot(const QString& name);

private:
    void StartServer();
    void StartWindowManager();
    void WriteFontConfig();
    QString XTool(const QStringList& arguments, bool mustSucceed = true);
    QProcessEnvironment ProgramEnvironment(int copy) const;
    QString ProbePath(int copy) const;

    Options m_options;
    QString m_display;
    std::unique_ptr<Child> m_server;
    std::unique_ptr<Child> m_windowManager;
    std::vector<std::unique_ptr<Child>> m_programs;
};

} // namespace e2e
