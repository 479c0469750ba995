#include "tests/support/PgTestServer.h"

#include "tests/support/RunShared.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vtest {
namespace {

constexpr auto StartBudget = std::chrono::seconds(60);
constexpr auto StartPoll = std::chrono::milliseconds(20);
constexpr auto FastStopBudget = std::chrono::seconds(10);

QString g_reason;

// The databases this process made on the run's shared server: dropped when it ends, or a whole
// run's would fill the disk.
QStringList g_madeOnShared;

// The server programs: the distribution's newest version, else the ones on PATH.
QString FindBinaries()
{
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int best = 0;
    QString found;
    for (const QString& version : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (version.toInt() > best && QFile::exists(bin + QStringLiteral("/initdb")) &&
            QFile::exists(bin + QStringLiteral("/postgres"))) {
            best = version.toInt();
            found = bin;
        }
    }
    if (!found.isEmpty())
        return found;
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

// The account the server runs under: none when we are not root.
std::optional<passwd> ServerAccount()
{
    if (geteuid() != 0)
        return std::nullopt;
    passwd* account = getpwnam("postgres");
    if (!account)
        throw std::runtime_error("running as root, and there is no \"postgres\" account to run the server under");
    return *account;
}

// Forks a child running program with arguments under the server account, its output into log.
// A detached child starts a session of its own, so it outlives this process and its terminal.
enum class ChildLifetime { Waited, DiesWithParent, Detached };

pid_t Spawn(const std::optional<passwd>& account, const QString& program, const QStringList& arguments,
            const QString& log, ChildLifetime lifetime)
{
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        args.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray logName = QFile::encodeName(log);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int out = open(logName.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    if (account && (setgid(account->pw_gid) != 0 || setuid(account->pw_uid) != 0))
        _exit(126);
    if (lifetime == ChildLifetime::Detached)
        setsid();
    if (lifetime == ChildLifetime::DiesWithParent) {
        prctl(PR_SET_PDEATHSIG, SIGQUIT);
        if (getppid() != parent)
            _exit(125);
    }
    execv(argv[0], argv.data());
    _exit(127);
}

QString ReadLog(const QString& log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).right(2000) : QString();
}

void DropMadeDatabases(const QString& adminConnection)
{
    if (g_madeOnShared.isEmpty())
        return;
    PGconn* connection = PQconnectdb(adminConnection.toUtf8().constData());
    // A made site other processes copy is marked a template, which the server refuses to drop:
    // it stays for the run.
    for (const QString& name : std::as_const(g_madeOnShared))
        PQclear(PQexec(connection, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name).toUtf8().constData()));
    PQfinish(connection);
    g_madeOnShared.clear();
}

} // namespace

PgTestServer* PgTestServer::Instance()
{
    static std::unique_ptr<PgTestServer> server = [] {
        std::unique_ptr<PgTestServer> made(new PgTestServer);
        if (made->Attach(StateFile(RunDirectory())))
            return made;
        try {
            made->Start(false);
        } catch (const std::exception& error) {
            g_reason = QStringLiteral("No PostgreSQL test server: %1.").arg(QString::fromUtf8(error.what()));
            made.reset();
        }
        return made;
    }();
    return server.get();
}

QString PgTestServer::UnavailableReason()
{
    return g_reason;
}

namespace {

// The tests' private folders are closed to other accounts; the server's account needs to pass
// through them (not to list them) to reach its own folder.
void LetOtherAccountsPassThrough(const QString& directory)
{
    for (QDir dir(directory);;) {
        struct stat info {};
        const QByteArray path = QFile::encodeName(dir.absolutePath());
        if (stat(path.constData(), &info) != 0 || info.st_uid != geteuid() || (info.st_mode & S_IXOTH))
            return;
        if (chmod(path.constData(), (info.st_mode & 07777) | S_IXOTH) != 0)
            throw std::runtime_error("cannot open the temporary directory to the postgres account");
        if (!dir.cdUp())
            return;
    }
}

} // namespace

void PgTestServer::Start(bool detached)
{
    m_ownerPid = getpid();
    m_binaries = FindBinaries();
    if (m_binaries.isEmpty())
        throw std::runtime_error(
            "the server programs (initdb, postgres) are not installed; scripts/install-deps installs them");
    const std::optional<passwd> account = ServerAccount();
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velmora-pg-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    m_directory = QFile::decodeName(pattern);
    if (account && chown(pattern.constData(), account->pw_uid, account->pw_gid) != 0)
        throw std::runtime_error("cannot hand the temporary directory to the postgres account");
    if (account)
        LetOtherAccountsPassThrough(QDir::tempPath());

    const QString log = m_directory + QStringLiteral("/server.log");
    const pid_t initdb =
        Spawn(account, m_binaries + QStringLiteral("/initdb"),
              {QStringLiteral("-D"), m_directory + QStringLiteral("/data"), QStringLiteral("-A"),
               QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("velmora"), QStringLiteral("-E"),
               QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")},
              log, ChildLifetime::Waited);
    int status = 0;
    if (waitpid(initdb, &status, 0) != initdb || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(("initdb failed: " + ReadLog(log)).toStdString());

    m_serverPid = Spawn(account, m_binaries + QStringLiteral("/postgres"),
                        {QStringLiteral("-D"), m_directory + QStringLiteral("/data"), QStringLiteral("-k"), m_directory,
                         QStringLiteral("-c"), QStringLiteral("listen_addresses="), QStringLiteral("-c"),
                         QStringLiteral("fsync=off"), QStringLiteral("-c"), QStringLiteral("max_connections=300"),
                         // A test server keeps nothing past its run: no crash safety, no replicas.
                         QStringLiteral("-c"), QStringLiteral("full_page_writes=off"), QStringLiteral("-c"),
                         QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"), QStringLiteral("wal_level=minimal"),
                         QStringLiteral("-c"), QStringLiteral("max_wal_senders=0")},
                        log, detached ? ChildLifetime::Detached : ChildLifetime::DiesWithParent);
    const QByteArray probe = Connection(QStringLiteral("postgres")).toUtf8();
    const auto deadline = std::chrono::steady_clock::now() + StartBudget;
    while (PQping(probe.constData()) != PQPING_OK) {
        if (waitpid(m_serverPid, &status, WNOHANG) == m_serverPid) {
            m_serverPid = -1;
            throw std::runtime_error(("the server stopped: " + ReadLog(log)).toStdString());
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the server did not start in time");
        std::this_thread::sleep_for(StartPoll);
    }
}

PgTestServer::~PgTestServer()
{
    if (getpid() != m_ownerPid)
        return;
    if (m_shared) {
        DropMadeDatabases(Connection(QStringLiteral("postgres")));
        return;
    }
    if (m_serverPid > 0) {
        kill(m_serverPid, SIGINT); // fast shutdown: clients are gone
        waitpid(m_serverPid, nullptr, 0);
    }
    if (!m_directory.isEmpty())
        QDir(m_directory).removeRecursively();
}

QString PgTestServer::Connection(const QString& database) const
{
    return QStringLiteral("host=%1 dbname=%2 user=velmora sslmode=disable").arg(m_directory, database);
}

QString PgTestServer::NewDatabase(const QString& templateConnection)
{
    // Unique across the processes of a run on a shared server, also when a process id comes back.
    const QString name = QStringLiteral("t%1_%2_%3")
                             .arg(getpid())
                             .arg(++m_databases)
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(name);
    if (!templateConnection.isEmpty()) {
        // Only names of our own making reach the statement.
        static const QRegularExpression ownName(QStringLiteral("\\bdbname=(t[0-9a-f_]+)\\b"));
        const QRegularExpressionMatch match = ownName.match(templateConnection);
        if (!match.hasMatch())
            throw std::runtime_error(("not a test database: " + templateConnection).toStdString());
        // Copied as files, not page by page through the write-ahead log: a third of the time for a
        // made site, on a server that never syncs.
        sql += QStringLiteral(" TEMPLATE %1 STRATEGY FILE_COPY").arg(match.captured(1));
    }
    const QByteArray admin = Connection(QStringLiteral("postgres")).toUtf8();
    PGconn* connection = PQconnectdb(admin.constData());
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString error = QString::fromUtf8(PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
    if (!created)
        throw std::runtime_error(("cannot create a test database: " + error).toStdString());
    if (m_shared)
        g_madeOnShared.append(name);
    return Connection(name);
}

QString PgTestServer::StateFile(const QString& runDirectory)
{
    return runDirectory + QStringLiteral("/pg-server.state");
}

namespace {

struct SharedState {
    QString directory;
    pid_t serverPid = -1;
};

// Still running: a server that has exited but waits to be reaped by its new parent counts as gone.
bool Running(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 || line.mid(nameEnd + 2, 1) != "Z";
}

bool Ended(pid_t pid, std::chrono::seconds budget)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (Running(pid)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(StartPoll);
    }
    return true;
}

// The server and its children, one command line a line.
QString ServerProcesses(pid_t server)
{
    QString listed;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (pid == server || (fields.size() > 1 && fields[1].toInt() == server))
            listed += QStringLiteral("  %1 %2\n").arg(pid).arg(QString::fromUtf8(command.readAll().replace('\0', ' ')));
    }
    return listed;
}

std::optional<SharedState> ReadState(const QString& stateFile)
{
    QFile file(stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines[0].isEmpty())
        return std::nullopt;
    bool number = false;
    const int pid = lines[1].toInt(&number);
    if (!number || pid <= 0)
        return std::nullopt;
    return SharedState{lines[0], pid};
}

} // namespace

bool PgTestServer::Attach(const QString& stateFile)
{
    const std::optional<SharedState> state = ReadState(stateFile);
    if (!state)
        return false;
    m_directory = state->directory;
    if (PQping(Connection(QStringLiteral("postgres")).toUtf8().constData()) != PQPING_OK) {
        m_directory.clear();
        return false;
    }
    m_shared = true;
    m_ownerPid = getpid();
    return true;
}

bool PgTestServer::StartShared(const QString& stateFile, QString& reason)
{
    StopShared(stateFile);
    PgTestServer server;
    try {
        server.Start(true);
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
        if (server.m_serverPid > 0)
            kill(server.m_serverPid, SIGINT);
        if (!server.m_directory.isEmpty())
            QDir(server.m_directory).removeRecursively();
        server.m_directory.clear();
        server.m_serverPid = -1;
        return false;
    }
    QSaveFile file(stateFile);
    const bool saved =
        file.open(QIODevice::WriteOnly) &&
        file.write(QStringLiteral("%1\n%2\n").arg(server.m_directory).arg(server.m_serverPid).toUtf8()) > 0 &&
        file.commit();
    if (!saved) {
        reason = QStringLiteral("cannot record the server in %1").arg(stateFile);
        kill(server.m_serverPid, SIGINT);
        return false;
    }
    // The server is the run's now: this object must not stop it.
    server.m_shared = true;
    return true;
}

void PgTestServer::StopShared(const QString& stateFile)
{
    const std::optional<SharedState> state = ReadState(stateFile);
    QFile::remove(stateFile);
    if (!state)
        return;
    // Not our child: wait for it to be gone by probing, then remove its files. Its data is thrown
    // away, so a fast shutdown that does not end soon is cut short, saying who kept it.
    if (kill(state->serverPid, SIGINT) == 0 && !Ended(state->serverPid, FastStopBudget)) {
        std::printf("The test server took over %lld s to stop; still running:\n%s",
                    static_cast<long long>(FastStopBudget.count()), qPrintable(ServerProcesses(state->serverPid)));
        kill(state->serverPid, SIGQUIT);
        Ended(state->serverPid, StartBudget);
    }
    if (state->directory.contains(QStringLiteral("/velmora-pg-")))
        QDir(state->directory).removeRecursively();
}

} // namespace vtest
