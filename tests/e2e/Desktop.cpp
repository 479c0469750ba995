/*
 * Gives a test a private X display with its own home directory, and drives a program on it as a
 * user would. Construction writes the font configuration, starts Xvfb and then openbox;
 * StartProgram adds numbered copies of the program. Input goes in through xdotool, while state
 * comes back over a Unix socket where each copy answers JSON requests. As the two roads are not in
 * step, the compound actions poll with WaitUntil between input and the next step. Failures are
 * thrown as exceptions, and child processes run in their own process groups so that End can stop
 * each with its descendants.
 */
#include "tests/e2e/Desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Throws instead of using a gtest assertion, so a failure deep inside a helper that returns a
// value also ends the test.
[[noreturn]] void Fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

// Stretches the time limits on slow machines. Unset, zero, negative or non-numeric values count as
// 1, since atoi turns text without a leading number into 0.
int TimeFactor()
{
    const char* factor = std::getenv("VELMORA_TEST_TIME_FACTOR");
    const int value = factor ? std::atoi(factor) : 1;
    return value > 0 ? value : 1;
}

// Between two looks at state another process changes.
void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The strings own the bytes that Spawn's envp points into, so the vector has to live until the
// process has been started.
std::vector<std::string> EnvironmentStrings(const QProcessEnvironment& environment)
{
    std::vector<std::string> strings;
    for (const QString& key : environment.keys())
        strings.push_back((key + QLatin1Char('=') + environment.value(key)).toStdString());
    return strings;
}

// Starts a process with no input, its errors going to the log and its output to outputFd, or to
// the log when that is negative. A keepFd of 0 or more arrives in the child as descriptor 3. The
// caller owns the returned pid and has to wait for it; a program that cannot be started throws.
pid_t Spawn(const QStringList& command, const QProcessEnvironment& environment, const QString& log, int keepFd,
            int outputFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logPath = log.toStdString();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 stays open across exec, while the close-on-exec original vanishes in
    // the child.
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Output and errors may share one log through two separate opens; O_APPEND keeps either from
    // overwriting the other, and keeps what earlier runs wrote.
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new group whose number is its own pid. Child::End
    // depends on this when it signals the negative pid.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask is inherited across exec, so it is emptied here; a SIGTERM blocked in the
    // test process would otherwise stay blocked in the child.
    posix_spawnattr_setsigmask(&attributes, &none);

    std::vector<std::string> args;
    for (const QString& a : command)
        args.push_back(a.toStdString());
    // Pointers are taken only after args is complete, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = EnvironmentStrings(environment);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    // The error comes back as the return value, not through errno. The program is searched for on
    // the PATH of the test process, not the one in envp.
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        Fail(QStringLiteral("cannot start %1: %2 (scripts/install-deps installs the desktop bench's programs)")
                 .arg(command.first(), QString::fromLocal8Bit(std::strerror(error))));
    return pid;
}

// Runs a tool to its end; its output, or a failure naming it.
QString RunTool(const QStringList& command, const QProcessEnvironment& environment, const QString& log,
                bool mustSucceed)
{
    int fds[2];
    // With close-on-exec set, the tool keeps the write end only as its standard output and no
    // stray copy holds the pipe open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        Fail(QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const pid_t pid = Spawn(command, environment, log, -1, fds[1]);
    // Our own write end has to go before reading, or read would never report the end of the
    // output.
    close(fds[1]);
    QByteArray output;
    char buffer[4096];
    // The output is drained before waitpid, since a tool with more to say than the pipe holds
    // would block and never end. An interrupted read is tried again; end of file or another error
    // stops the loop.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, int(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Death by a signal counts as failure too. The message shows the raw wait status, so on Linux
    // exit code 1 reads as 256.
    if (mustSucceed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        Fail(QStringLiteral("%1 failed (status %2); see %3").arg(command.join(QLatin1Char(' '))).arg(status).arg(log));
    return QString::fromLocal8Bit(output);
}

// Missing members read as 0, so an absent rectangle becomes an empty one, which Field passes over.
QRect RectFrom(const QJsonValue& value)
{
    const QJsonObject r = value.toObject();
    return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt());
}

// Lets "Phone Number:" and "Phone Number" compare equal. Outer spaces go first so that a colon
// followed by a space is still found, and one colon at most is removed.
QString WithoutColon(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace

// Limit shared by the start of the X server, an answer from the probe and each WaitUntil: 20
// seconds, or 60000 ms with a factor of 3.
int WaitLimitMs()
{
    return 20000 * TimeFactor();
}

QRect Widget::Rect() const
{
    return RectFrom(data.value("rect"));
}

QRect Window::Rect() const
{
    return RectFrom(data.value("rect"));
}

// The frame as the program itself reports it; FrameOnScreen works it out from the X server and
// window manager instead.
QRect Window::Frame() const
{
    return RectFrom(data.value("frame"));
}

// The process starts in the initializer, so a failed start throws before there is an object to
// destroy.
Child::Child(const QStringList& command, const QProcessEnvironment& environment, const QString& log, int keepFd)
    : m_pid(Spawn(command, environment, log, keepFd, -1))
{
}

Child::~Child()
{
    End();
}

// Looks without blocking. The status is kept because waitpid can collect it once only. Death by a
// signal is given as 128 plus its number, as shells do: SIGKILL, 9, becomes 137.
std::optional<int> Child::Exited()
{
    if (!m_status && m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return m_status;
}

void Child::End()
{
    // A child already collected is not signalled, because the system may have given its pid to
    // another process.
    if (m_pid <= 0 || Exited())
        return;
    // The minus sign addresses the whole process group, so helpers the child has started get the
    // signal as well.
    kill(-m_pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!Exited() && Clock::now() < deadline)
        Pause(10);
    // After five seconds of grace, which the time factor does not stretch, the group is killed.
    // SIGKILL cannot be ignored, so the wait that follows may block.
    if (!Exited()) {
        kill(-m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_status = 128 + SIGKILL;
    }
}

// The order matters: the fonts must be written before an X client reads them, and the window
// manager needs the display number that StartServer sets. If a later step throws, the Child
// objects already made still end their processes when the members are destroyed.
Desktop::Desktop(Options options) : m_options(std::move(options))
{
    QDir().mkpath(m_options.dir);
    for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache", "home/run", "logs", "shots"})
        QDir().mkpath(QDir(m_options.dir).filePath(QLatin1String(sub)));
    // The XDG base directory rules require a runtime directory that its owner alone can access.
    QFile::setPermissions(QDir(m_options.dir).filePath(QStringLiteral("home/run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFontConfig();
    StartServer();
    StartWindowManager();
}

// Clients go before the server: the newest program first, then the window manager. Ending the
// server earlier would break their connections and make them die with errors during a normal
// shutdown.
Desktop::~Desktop()
{
    for (auto it = m_programs.rbegin(); it != m_programs.rend(); ++it)
        (*it)->End();
    if (m_windowManager)
        m_windowManager->End();
    if (m_server)
        m_server->End();
}

QString Desktop::Home() const
{
    return QDir(m_options.dir).filePath(QStringLiteral("home"));
}

// Only names the path and creates nothing. It lies under the XDG_DATA_HOME that ProgramEnvironment
// sets, so the two have to change together.
QString Desktop::SiteDirectory() const
{
    return QDir(Home()).filePath(QStringLiteral(".local/share/velmora/Velmora"));
}

void Desktop::WriteFontConfig()
{
    // Only the fonts the suite brings, under the names the forms ask for. Without them every text
    // would draw as boxes and the pictures show nothing.
    if (!QFileInfo::exists(QDir(QStringLiteral(VELMORA_TEST_FONT_DIR)).filePath(QStringLiteral("DejaVuSans.ttf"))))
        Fail(QStringLiteral("the suite's fonts are not in \"%1\"").arg(QStringLiteral(VELMORA_TEST_FONT_DIR)));
    // Each listed name becomes one alias, ten in all, so a request for "Arial" is answered with
    // DejaVu Sans. The lists are split at spaces, so a family name of several words cannot be
    // added this way.
    QString aliases;
    const std::pair<const char*, const char*> families[] = {
        {"DejaVu Sans", "Arial Helvetica Tahoma Verdana sans-serif Sans"},
        {"DejaVu Serif", "Times serif"},
        {"DejaVu Sans Mono", "Courier monospace"}};
    for (const auto& [family, names] : families)
        for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' ')))
            aliases +=
                QStringLiteral(
                    "  <alias binding=\"same\"><family>%1</family><prefer><family>%2</family></prefer></alias>\n")
                    .arg(name, QLatin1String(family));
    // The cache directory sits in the desktop's own home, which keeps the run apart from the
    // fontconfig cache of the user running the tests.
    const QString text =
        QStringLiteral(
            "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n%3</fontconfig>\n")
            .arg(QStringLiteral(VELMORA_TEST_FONT_DIR),
                 QDir(m_options.dir).filePath(QStringLiteral("home/.cache/fontconfig")), aliases);
    QFile file(QDir(m_options.dir).filePath(QStringLiteral("fonts.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    file.write(text.toUtf8());
}

// Starts from an empty environment and passes on named variables alone, so the settings of the
// surrounding session do not change the outcome. The window manager and the tools use copy 0's
// environment.
QProcessEnvironment Desktop::ProgramEnvironment(int copy) const
{
    QProcessEnvironment environment;
    const QString home = Home();
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       inherited.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")));
    for (const char* pass : {"VELMORA_TEST_TIME_FACTOR", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (inherited.contains(QLatin1String(pass)))
            environment.insert(QLatin1String(pass), inherited.value(QLatin1String(pass)));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // Each copy its own runtime directory, as two workstations have.
    const QString run = home + QStringLiteral("/run") + (copy ? QString::number(copy) : QString());
    // The constructor makes the directory for copy 0, "run"; those for later copies, such as
    // "run1", first come into being here.
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("LANG"), m_options.locale);
    // LC_ALL overrides LANG and the single LC_ variables, so the test's locale decides how numbers
    // and dates are written.
    environment.insert(QStringLiteral("LC_ALL"), m_options.locale);
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), QDir(m_options.dir).filePath(QStringLiteral("fonts.conf")));
    // Forces Qt's X11 plugin, so the windows appear on the display that xdotool acts on.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VELMORA_E2E_NOW"), m_options.now);
    environment.insert(QStringLiteral("VELMORA_E2E_PROBE"), ProbePath(copy));
    return environment;
}

// Used both for the program's environment and by Ask, so the two agree on the socket. The whole
// path has to fit in sun_path, 108 bytes on Linux with its closing zero; keep the desktop
// directory short.
QString Desktop::ProbePath(int copy) const
{
    return QDir(m_options.dir).filePath(QStringLiteral("probe%1.sock").arg(copy));
}

void Desktop::StartServer()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        Fail(QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Width, height and colour depth, for example "1366x768x24".
    const QString size = QStringLiteral("%1x%2x24").arg(m_options.size.width()).arg(m_options.size.height());
    // The server picks a free display itself and writes its number to fd 3 once it is ready.
    m_server = std::make_unique<Child>(QStringList{QStringLiteral("Xvfb"), QStringLiteral("-displayfd"),
                                                   QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                                                   size, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                   QStringLiteral("-noreset")},
                                       QProcessEnvironment::systemEnvironment(),
                                       QDir(m_options.dir).filePath(QStringLiteral("logs/xvfb.log")), fds[1]);
    // With our write end closed, a server that dies early shows as end of file and ends the loop
    // at once instead of using up the time limit.
    close(fds[1]);
    QByteArray number;
    pollfd waiting{fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::milliseconds(WaitLimitMs());
    // The newline marks the number as complete; without it the first digit of "12" could be taken
    // for the display. The short poll lets the deadline be checked even when nothing arrives.
    while (!number.endsWith('\n') && Clock::now() < deadline) {
        if (poll(&waiting, 1, 100) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1)
                break;
            number.append(c);
        }
    }
    close(fds[0]);
    if (!number.endsWith('\n'))
        Fail(QStringLiteral("the X server did not start; see %1").arg(QDir(m_options.dir).filePath("logs/xvfb.log")));
    // A line of "99" becomes the display name ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

void Desktop::StartWindowManager()
{
    QProcessEnvironment environment = ProgramEnvironment(0);
    m_windowManager = std::make_unique<Child>(QStringList{QStringLiteral("openbox")}, environment,
                                              QDir(m_options.dir).filePath(QStringLiteral("logs/openbox.log")));
    // The window manager is in charge once it has named its check window on the root.
    WaitUntil(
        [&] {
            // Failure is allowed here, as xprop may find no such property until openbox has set
            // it. The text "window id" appears once the property holds a window.
            const QString out =
                RunTool({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                        environment, QDir(m_options.dir).filePath(QStringLiteral("logs/xprop.log")), false);
            return out.contains(QLatin1String("window id"));
        },
        QStringLiteral("the window manager to start"));
}

// Returns without waiting for a window. The copy number is the index in m_programs and selects the
// probe socket, runtime directory and log. Ended copies stay in the list, so a second run is copy
// 1 even when the first is over. The copies share one home, which is how a later run finds saved
// settings.
void Desktop::StartProgram()
{
    const int copy = int(m_programs.size());
    m_programs.push_back(
        std::make_unique<Child>(QStringList{m_options.program} + m_options.arguments, ProgramEnvironment(copy),
                                QDir(m_options.dir).filePath(QStringLiteral("logs/program%1.log").arg(copy))));
}

// Reports on the first copy alone, and gives nothing while it runs or before a program was
// started.
std::optional<int> Desktop::ProgramExited()
{
    return m_programs.empty() ? std::nullopt : m_programs.front()->Exited();
}

// Sends one request per connection, as a line of JSON, and reads one line back. A refused
// connection is ordinary while a program starts or after it has ended, so it yields an object with
// "error" and the callers see empty lists. A program that accepts but does not answer in time
// throws.
QJsonObject Desktop::Ask(const QJsonObject& request, int copy)
{
    const std::string path = ProbePath(copy).toStdString();
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return QJsonObject{{"error", QStringLiteral("no probe")}};
    }
    // Compact JSON holds no raw line break, so the newline can mark the end of the request.
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    if (write(fd, line.constData(), size_t(line.size())) != line.size()) {
        close(fd);
        return QJsonObject{{"error", QStringLiteral("probe write")}};
    }
    QByteArray answer;
    pollfd reading{fd, POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::milliseconds(WaitLimitMs());
    // An answer may arrive in several pieces; they are joined until the closing newline is there.
    while (!answer.endsWith('\n') && Clock::now() < deadline) {
        if (poll(&reading, 1, 100) > 0) {
            char buffer[65536];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            answer.append(buffer, int(n));
        }
    }
    close(fd);
    if (!answer.endsWith('\n'))
        Fail(QStringLiteral("the program did not answer the probe (busy or hung)"));
    return QJsonDocument::fromJson(answer).object();
}

// Without a probe to answer, the missing "windows" value reads as an empty array and the list is
// empty.
QList<Window> Desktop::Windows(int copy)
{
    QList<Window> windows;
    for (const QJsonValue& w : Ask(QJsonObject{{"op", "windows"}}, copy).value("windows").toArray())
        windows.append(Window{w.toObject()});
    return windows;
}

std::optional<Window> Desktop::FindWindow(const QString& title, int copy)
{
    for (const Window& w : Windows(copy))
        if (w.Title() == title)
            return w;
    return std::nullopt;
}

QList<Widget> Desktop::Widgets(const Window& window, int copy)
{
    QList<Widget> widgets;
    const QJsonObject answer = Ask(QJsonObject{{"op", "widgets"}, {"id", window.Id()}}, copy);
    // When the answer has a menu, it is put first as a widget of its own, which is where MenuPath
    // finds its "actions".
    if (answer.contains("menu"))
        widgets.append(Widget{answer.value("menu").toObject()});
    for (const QJsonValue& w : answer.value("widgets").toArray())
        widgets.append(Widget{w.toObject()});
    return widgets;
}

std::optional<Widget> Desktop::Focused(int copy)
{
    const QJsonObject answer = Ask(QJsonObject{{"op", "focus"}}, copy);
    if (!answer.contains("widget"))
        return std::nullopt;
    return Widget{answer.value("widget").toObject()};
}

// Checks first and looks at the clock last, so a condition that already holds succeeds without a
// pause. An exception thrown by the check passes straight through.
void Desktop::WaitUntil(const std::function<bool()>& check, const QString& what)
{
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(WaitLimitMs());
    for (;;) {
        if (check()) {
            // Logged so a loaded machine's near misses show before they become failures.
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            // A wait is called slow once it has used more than a quarter of the limit: over 5000
            // ms of the usual 20000.
            if (took * 4 > WaitLimitMs())
                std::fprintf(stderr, "slow wait (%lld ms): %s\n", static_cast<long long>(took), qPrintable(what));
            return;
        }
        // A program that ended with an error will not bring about the awaited state, so the wait
        // stops early. Status 0 is let pass, because a clean end is often what the test waits for.
        for (const auto& program : m_programs)
            if (auto status = program->Exited(); status && *status != 0)
                Fail(QStringLiteral("the program ended (status %1) while waiting for %2; see %3/logs")
                         .arg(*status)
                         .arg(what, m_options.dir));
        if (Clock::now() >= deadline) {
            // The picture is taken before throwing, while the screen still shows the state that
            // was waited on.
            const QString shot = Shot(QStringLiteral("timeout"));
            Fail(QStringLiteral("waited in vain for %1 (screen: %2)").arg(what, shot));
        }
        Pause(25);
    }
}

// Returns the window as the last look saw it; its position and state are not updated afterwards,
// so ask again after a move or a change of focus.
Window Desktop::WaitForWindow(const QString& title, bool active, int copy)
{
    std::optional<Window> found;
    WaitUntil(
        [&] {
            found = FindWindow(title, copy);
            return found && (!active || found->Active());
        },
        QStringLiteral("the window \"%1\"%2").arg(title, active ? QStringLiteral(" to be active") : QString()));
    return *found;
}

// Also satisfied when the program has ended cleanly, since a copy that cannot be reached lists no
// windows.
void Desktop::WaitWindowGone(const QString& title, int copy)
{
    WaitUntil([&] { return !FindWindow(title, copy); }, QStringLiteral("the window \"%1\" to close").arg(title));
}

Widget Desktop::WaitForWidget(const QString& windowTitle, const std::function<bool(const Widget&)>& match,
                              const QString& what, int copy)
{
    std::optional<Widget> found;
    WaitUntil(
        [&] {
            // The window is looked up again on each round, because it may not be open yet or may
            // have been replaced by another with the same title.
            const auto window = FindWindow(windowTitle, copy);
            if (!window)
                return false;
            for (const Widget& w : Widgets(*window, copy))
                if (match(w)) {
                    found = w;
                    return true;
                }
            return false;
        },
        QStringLiteral("%1 in \"%2\"").arg(what, windowTitle));
    return *found;
}

// Waits for the button to be enabled as well as present, so a click on the result is not lost on a
// greyed button.
Widget Desktop::Button(const QString& windowTitle, const QString& text, int copy)
{
    return WaitForWidget(
        windowTitle,
        [&](const Widget& w) { return w.Class().contains(QLatin1String("Button")) && w.Text() == text && w.Enabled(); },
        QStringLiteral("the button \"%1\"").arg(text), copy);
}

// Finds a field by the label the probe reports for it. Labels themselves and widgets with an empty
// rectangle are passed over; nth counts the remaining matches from 0.
Widget Desktop::Field(const QString& windowTitle, const QString& label, int nth, int copy)
{
    std::optional<Widget> found;
    WaitUntil(
        [&] {
            const auto window = FindWindow(windowTitle, copy);
            if (!window)
                return false;
            // Starts again at each look, or matches from earlier rounds would be counted twice. It
            // grows only for a widget that passes the other tests: with nth 1 the first match
            // moves it from 0 to 1 and the second is returned.
            int seen = 0;
            for (const Widget& w : Widgets(*window, copy))
                if (WithoutColon(w.Label()) == WithoutColon(label) && !w.Rect().isEmpty() &&
                    !w.Class().contains(QLatin1String("Label")) && seen++ == nth) {
                    found = w;
                    return true;
                }
            return false;
        },
        QStringLiteral("the field \"%1\" in \"%2\"").arg(label, windowTitle));
    return *found;
}

QString Desktop::XTool(const QStringList& arguments, bool mustSucceed)
{
    return RunTool(QStringList{QStringLiteral("xdotool")} + arguments, ProgramEnvironment(0),
                   QDir(m_options.dir).filePath(QStringLiteral("logs/xdotool.log")), mustSucceed);
}

// Asks the X server, so it still works when the program's probe is gone. The title is escaped and
// anchored at both ends, so "Confirm" does not match a longer title containing it.
QStringList Desktop::XWindowsTitled(const QString& title)
{
    // xdotool matches a regular expression; it ends with status 1 when nothing matches.
    const QString ids = XTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')},
                              false);
    return ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The second xdotool command acts on the window found by the first. With no active window the
// result is empty rather than a failure.
QString Desktop::ActiveXWindowTitle()
{
    return XTool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}, false).trimmed();
}

// Takes the client area from xwininfo and adds the borders the window manager reports. A client at
// (100, 120) of 400 by 300 with borders left 1, right 1, top 20, bottom 1 gives a frame at (99,
// 100) of 402 by 321. Gives nothing when either tool's answer lacks a value.
std::optional<QRect> Desktop::FrameOnScreen(const Window& window)
{
    const QString log = QDir(m_options.dir).filePath(QStringLiteral("logs/xwininfo.log"));
    const QString info =
        RunTool({QStringLiteral("xwininfo"), QStringLiteral("-id"), window.Id()}, ProgramEnvironment(0), log, false);
    // The search is case-sensitive, so "Width" does not pick up the "Border width" line of
    // xwininfo.
    const auto number = [&](const QString& key) -> std::optional<int> {
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::escape(key) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toInt();
    };
    const auto x = number(QStringLiteral("Absolute upper-left X"));
    const auto y = number(QStringLiteral("Absolute upper-left Y"));
    const auto width = number(QStringLiteral("Width"));
    const auto height = number(QStringLiteral("Height"));
    if (!x || !y || !width || !height)
        return std::nullopt;
    const QString extents =
        RunTool({QStringLiteral("xprop"), QStringLiteral("-id"), window.Id(), QStringLiteral("_NET_FRAME_EXTENTS")},
                ProgramEnvironment(0), log, false);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
    if (!match.hasMatch())
        return std::nullopt;
    // The property lists left, right, top, bottom, while adjusted takes left, top, right, bottom;
    // hence the captures in the order 1, 3, 2, 4.
    return QRect(*x, *y, *width, *height)
        .adjusted(-match.captured(1).toInt(), -match.captured(3).toInt(), match.captured(2).toInt(),
                  match.captured(4).toInt());
}

void Desktop::Click(QPoint at, int button)
{
    XTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
           QStringLiteral("click"), QString::number(button)});
}

// Both clicks come from one xdotool call, 60 ms apart; two separate calls would add the time of
// starting a process to the gap.
void Desktop::DoubleClick(QPoint at)
{
    XTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
           QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
           QStringLiteral("60"), QStringLiteral("1")});
}

// Drags with the left button in three stages, each confirmed by the probe: the drag has started,
// it has reached the target, it has ended.
void Desktop::Drag(QPoint from, QPoint to)
{
    auto move = [&](QPoint p) {
        XTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
    };
    move(from);
    XTool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Past the drag distance in small steps, as a hand moves; then the source must be dragging.
    const QPoint direction = (to - from).manhattanLength() > 0 ? (to - from) : QPoint(1, 0);
    // Scales the direction to steps of a fixed length. For a drag of (30, 40) the length is 50, so
    // step 4 moves to (2, 3) and step 24 to (14, 19) from the start. Equal points use the
    // direction (1, 0), so the pointer still moves enough to begin a drag.
    const double length = std::max(1.0, std::hypot(direction.x(), direction.y()));
    for (int step = 4; step <= 24; step += 4)
        move(from + QPoint(int(direction.x() * step / length), int(direction.y() * step / length)));
    WaitUntil(
        [&] {
            return Ask(QJsonObject{{"op", "drag"}}).value("dragging").toBool();
        },
        QStringLiteral("a drag to start from (%1, %2)").arg(from.x()).arg(from.y()));
    // Remembered so that the wait below can tell a new position from one reported before the
    // pointer set off.
    const int before = Ask(QJsonObject{{"op", "drag"}}).value("moves").toInt();
    const int steps = 8;
    // Eight even steps; the last is 8/8 of the way and lands exactly on the target.
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * i / steps);
    // Released only once the target has seen the drag where the pointer is.
    WaitUntil(
        [&] {
            // Both conditions are needed: a higher count shows that fresh moves arrived, and the
            // position, within 2 pixels counted across and down together, shows that the last of
            // them did.
            const QJsonObject drag = Ask(QJsonObject{{"op", "drag"}});
            return drag.value("moves").toInt() > before &&
                   (QPoint(drag.value("x").toInt(), drag.value("y").toInt()) - to).manhattanLength() <= 2;
        },
        QStringLiteral("the drag to reach (%1, %2)").arg(to.x()).arg(to.y()));
    XTool({QStringLiteral("mouseup"), QStringLiteral("1")});
    WaitUntil(
        [&] {
            return !Ask(QJsonObject{{"op", "drag"}}).value("dragging").toBool();
        },
        QStringLiteral("the drag to end"));
}

// The double dash ends xdotool's options, so text such as "-5" is typed and not read as an option.
void Desktop::Type(const QString& text)
{
    XTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("--"), text});
}

// Spaces separate key strokes, so "End shift+Home" is two of them; the space bar itself has to be
// given by its key name.
void Desktop::Key(const QString& keys)
{
    XTool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--")} +
          keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

void Desktop::Fill(const QString& windowTitle, const QString& label, const QString& text, int nth)
{
    const Widget field = Field(windowTitle, label, nth);
    Click(field);
    // Compares rectangles rather than identity, because the focus may be reported for a widget
    // inside the field. Typing before the focus arrives would send the text elsewhere.
    WaitUntil(
        [&] {
            const auto focus = Focused();
            return focus && focus->Rect().intersects(field.Rect());
        },
        QStringLiteral("the focus in \"%1\"").arg(label));
    // Moves to the end and selects back to the start of the line, so the typed text replaces the
    // old content.
    Key(QStringLiteral("End shift+Home"));
    Type(text);
}

void Desktop::Choose(const QString& windowTitle, const QString& label, const QString& item)
{
    // The arrow opens the list of every kind of combo box, also of those the user types in.
    const QRect box = Field(windowTitle, label).Rect();
    // Eight pixels in from the right edge falls on the arrow rather than on the text part.
    Click(QPoint(box.right() - 8, box.center().y()));
    std::optional<QPoint> at;
    WaitUntil(
        [&] {
            // Qt shows the list in a top-level window of its own, so it is searched for among all
            // the program's windows and not inside the one holding the field.
            for (const Window& w : Windows())
                if (w.Class() == QLatin1String("QComboBoxPrivateContainer"))
                    for (const Widget& list : Widgets(w))
                        for (const QJsonValue& entry : list.data.value("items").toArray())
                            if (entry.toObject().value("text").toString() == item) {
                                at = RectFrom(entry.toObject().value("rect")).center();
                                return true;
                            }
            return false;
        },
        QStringLiteral("\"%1\" in the list of \"%2\"").arg(item, label));
    Click(*at);
    // The list has to be gone before going on, as an open popup would take the next click or key.
    WaitUntil(
        [&] {
            for (const Window& w : Windows())
                if (w.Class() == QLatin1String("QComboBoxPrivateContainer"))
                    return false;
            return true;
        },
        QStringLiteral("the list of \"%1\" to close").arg(label));
    // The closed list alone does not prove the choice was taken, so the field must also show the
    // item.
    WaitUntil([&] { return Field(windowTitle, label).Text() == item; },
              QStringLiteral("\"%1\" to show \"%2\"").arg(label, item));
}

// Clicks through open menus, one item per level. The first item is already looked for in a popup,
// so the caller has to open the first menu beforehand. Nothing is waited for after the last click.
void Desktop::MenuPath(const QStringList& items, int copy)
{
    // Each step's item is looked for in a menu not passed through yet, so a submenu's item named
    // like its parent ("Clients" under "Clients") is the one clicked.
    QStringList passed;
    for (const QString& item : items) {
        std::optional<QPoint> at;
        QString menuId;
        WaitUntil(
            [&] {
                // Disabled items do not match, so an item that is still grey is waited for until
                // it is enabled or the time runs out.
                for (const Window& w : Windows(copy))
                    if (w.data.value("popup").toBool() && !passed.contains(w.Id()))
                        for (const Widget& menu : Widgets(w, copy))
                            for (const QJsonValue& action : menu.data.value("actions").toArray())
                                if (action.toObject().value("text").toString() == item &&
                                    action.toObject().value("enabled").toBool()) {
                                    at = RectFrom(action.toObject().value("rect")).center();
                                    menuId = w.Id();
                                    return true;
                                }
                return false;
            },
            QStringLiteral("the menu item \"%1\"").arg(item));
        // Noted by window id, so the next round looks in the submenu and not in this menu, which
        // stays open beside it.
        passed << menuId;
        Click(*at);
    }
}

// Saves the whole screen and returns the path. VELMORA_E2E_SHOTS, when set, replaces the desktop's
// own directory, which lets pictures outlive it; a repeated name writes to the same path.
QString Desktop::Shot(const QString& name)
{
    QString dir = qEnvironmentVariable("VELMORA_E2E_SHOTS");
    if (dir.isEmpty())
        dir = QDir(m_options.dir).filePath(QStringLiteral("shots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    // An error status from the tool is let pass, because WaitUntil calls this while reporting a
    // timeout and that message matters more. The returned path may then name no file.
    RunTool({QStringLiteral("import"), QStringLiteral("-window"), QStringLiteral("root"), path}, ProgramEnvironment(0),
            QDir(m_options.dir).filePath(QStringLiteral("logs/import.log")), false);
    return path;
}

} // namespace e2e
