/*
 * Stands between a database client and a PostgreSQL server on Unix sockets and can cut a
 * connection just before or just after a COMMIT. The constructor derives the server's socket path
 * and a client connection string from the given one, listens, and starts a thread that runs Run.
 * That thread forwards bytes both ways and parses the client's side only to recognise a COMMIT. A
 * cut armed through m_armed is used up by the first COMMIT seen, on whichever connection it comes.
 */
#include "tests/support/PgCutProxy.h"

#include <libpq-fe.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vtest {
namespace {

constexpr quint32 ProtocolVersion3 = 196608; // the startup message's code; others are requests before it

quint32 BigEndian32(const char* bytes)
{
    // Read as unsigned, since a plain char of 0x80 or more could be negative and spoil the upper
    // bits.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

sockaddr_un SocketAddress(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills the array exactly is refused too, which leaves room for the terminating
    // zero already in the cleared address.
    if (std::size_t(path.size()) >= sizeof(address.sun_path))
        throw std::runtime_error("the socket path is too long: " + path.toStdString());
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return address;
}

bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // One call may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL
        // turns a closed peer into an error return instead of SIGPIPE.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// One program's connection and the proxy's to the server, with what the program sent so far of
// a message not yet whole.
struct Pair {
    int program = -1;
    int server = -1;
    QByteArray pending;
    bool started = false;
    bool dropAnswer = false;

    ~Pair()
    {
        close(program);
        close(server);
    }

    // The whole messages at the front of pending: whether one is a COMMIT.
    bool TakeMessagesSeeCommit()
    {
        bool commit = false;
        for (;;) {
            // Messages before and including the startup one have only a 4-byte length; later ones
            // put a type byte in front of it.
            const int header = started ? 5 : 4;
            if (pending.size() < header)
                return commit;
            const quint32 length = BigEndian32(pending.constData() + header - 4);
            // The length counts itself but not the type byte. A query of COMMIT and its zero has
            // length 4 + 7 = 11, so the whole message is 11 + 5 - 4 = 12 bytes.
            const qsizetype whole = qsizetype(length) + header - 4;
            if (pending.size() < whole)
                return commit;
            if (!started) {
                // A request sent ahead of the startup message carries another code, so the next
                // message is again read without a type byte.
                started = length >= 8 && BigEndian32(pending.constData() + 4) == ProtocolVersion3;
            } else if (pending[0] == 'Q') {
                // The copy ends at the query's terminating zero, so messages behind it are not
                // looked at. Leading blanks and lower case still match.
                commit = commit || QByteArray(pending.constData() + 5).trimmed().toUpper().startsWith("COMMIT");
            }
            pending.remove(0, whole);
        }
    }
};

} // namespace

PgCutProxy::PgCutProxy(const QString& serverConnection, const QString& directory)
{
    const QByteArray text = serverConnection.toUtf8();
    PQconninfoOption* options = PQconninfoParse(text.constData(), nullptr);
    if (!options)
        throw std::runtime_error("the server connection cannot be read");
    QByteArray host;
    QByteArray port = "5432";
    QString rest;
    // Host and port are taken out because the client must get the proxy's directory instead; the
    // other options that have a value are passed on unchanged.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QByteArray keyword(option->keyword);
        if (keyword == "host")
            host = option->val;
        else if (keyword == "port")
            port = option->val;
        else
            rest += QStringLiteral(" %1='%2'").arg(QString::fromUtf8(keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    m_serverSocket = host + "/.s.PGSQL." + port;
    m_connection = QStringLiteral("host='%1' port=%2").arg(directory, QString::fromUtf8(port)) + rest;

    // The socket is named after the server's port, as libpq builds the name from the host
    // directory and the port in m_connection.
    const sockaddr_un address = SocketAddress(directory.toUtf8() + "/.s.PGSQL." + port);
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 || pipe(m_wake) != 0)
        throw std::runtime_error("the proxy cannot listen");
    // Started once the socket listens, so a client may connect as soon as the constructor returns.
    m_thread = std::thread([this] { Run(); });
}

PgCutProxy::~PgCutProxy()
{
    // The byte makes the wake pipe readable, which ends the thread's endless poll. The descriptors
    // are closed only after the join, when Run no longer uses them.
    const char stop = 0;
    (void)!write(m_wake[1], &stop, 1);
    m_thread.join();
    close(m_listener);
    close(m_wake[0]);
    close(m_wake[1]);
}

void PgCutProxy::Run()
{
    std::vector<std::unique_ptr<Pair>> pairs;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        // Built anew each round: the wake pipe, the listener, then two entries for each pair, so
        // pair 0 has entries 2 and 3 and pair 1 has 4 and 5.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const auto& pair : pairs) {
            fds.push_back({pair->program, POLLIN, 0});
            fds.push_back({pair->server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            auto pair = std::make_unique<Pair>();
            pair->program = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            pair->server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un server = SocketAddress(m_serverSocket);
            // If the server cannot be reached, the pair is destroyed here and its destructor
            // closes the client's connection.
            if (pair->program >= 0 && pair->server >= 0 &&
                connect(pair->server, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0)
                pairs.push_back(std::move(pair));
        }
        // The pairs polled this round; those accepted above are polled from the next.
        std::vector<bool> ended(pairs.size(), false);
        // With one polled pair there are 4 entries: i = 0 passes and i = 2 stops, even if a second
        // pair was just accepted.
        for (std::size_t i = 0; i + 2 < fds.size() && i / 2 < pairs.size(); i += 2) {
            Pair& pair = *pairs[i / 2];
            const pollfd& fromProgram = fds[i + 2];
            const pollfd& fromServer = fds[i + 3];
            if (fromProgram.revents) {
                const ssize_t got = recv(pair.program, buffer.data(), buffer.size(), 0);
                if (got <= 0) {
                    ended[i / 2] = true;
                    continue;
                }
                pair.pending.append(buffer.data(), got);
                const bool commit = pair.TakeMessagesSeeCommit();
                // Exchanging with 0 disarms the cut as it is taken, so it works once. The stored
                // value is the Cut plus 1, which keeps 0 free for none.
                const int armed = commit ? m_armed.exchange(0) : 0;
                if (armed == int(Cut::BeforeTheCommit) + 1) {
                    // The bytes just received are not forwarded, so the server does not get the
                    // complete COMMIT.
                    ++m_cuts;
                    ended[i / 2] = true;
                    continue;
                }
                // Here the COMMIT is still forwarded below. The server's next bytes are then
                // thrown away and the connection closed, so the client cannot learn the outcome.
                pair.dropAnswer = pair.dropAnswer || armed == int(Cut::AfterTheCommit) + 1;
                if (!SendAll(pair.server, buffer.data(), std::size_t(got)))
                    ended[i / 2] = true;
            }
            if (fromServer.revents && !ended[i / 2]) {
                const ssize_t got = recv(pair.server, buffer.data(), buffer.size(), 0);
                if (got <= 0 || pair.dropAnswer) {
                    m_cuts += pair.dropAnswer ? 1 : 0;
                    ended[i / 2] = true;
                    continue;
                }
                if (!SendAll(pair.program, buffer.data(), std::size_t(got)))
                    ended[i / 2] = true;
            }
        }
        // Going backwards keeps the indexes still to be visited valid after an erase, which also
        // closes both sockets of the pair.
        for (std::size_t i = ended.size(); i-- > 0;) {
            if (ended[i])
                pairs.erase(pairs.begin() + qsizetype(i));
        }
    }
}

} // namespace vtest
