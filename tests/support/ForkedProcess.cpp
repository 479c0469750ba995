/*
 * Forks a helper process and exchanges text lines with it over two pipes, one for each direction.
 * The constructor splits into the child, which runs the body and exits, and the parent, which
 * keeps the opposite ends. Both sides share ReadLine and WriteLine, but only the parent's reads
 * have a time limit. The parent's descriptors are also recorded in one process-wide set, so that
 * children forked later can close their inherited copies.
 */
#include "tests/support/ForkedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <stdexcept>

namespace {

constexpr int kReplyTimeoutMs = 30000;

// Sanitizer builds run helpers several times slower: their test preset sets this factor.
int ReplyTimeoutMs()
{
    const char* factor = std::getenv("VELMORA_TEST_TIME_FACTOR");
    const int scale = factor ? std::atoi(factor) : 1;
    // A factor of 4 gives 120000 ms. Text that is no number reads as 0 and is raised to 1, and 50
    // is lowered to 20.
    return kReplyTimeoutMs * std::clamp(scale, 1, 20);
}

// The parent's ends of every helper's pipes. A later child must not keep them open, or an earlier
// child would never see its input end.
std::set<int>& ParentEnds()
{
    static std::set<int> ends;
    return ends;
}

std::string ReadLine(int fd, int timeoutMs)
{
    std::string line;
    for (;;) {
        // A negative limit skips the poll and lets the read block. Otherwise the limit applies to
        // each byte, not to the whole line.
        if (timeoutMs >= 0) {
            pollfd ready{fd, POLLIN, 0};
            const int rc = poll(&ready, 1, timeoutMs);
            if (rc == 0)
                throw std::runtime_error("no reply from the helper process");
            if (rc < 0 && errno == EINTR)
                continue;
        }
        // Reading single bytes leaves whatever follows the newline in the pipe for the next call.
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // End of input or a read error returns what was collected so far, which may be empty.
        if (got <= 0 || c == '\n')
            return line;
        line += c;
    }
}

void CloseEnd(int& fd)
{
    if (fd >= 0) {
        // Forgotten along with the close, because the system may give the same number to an
        // unrelated file afterwards.
        ParentEnds().erase(fd);
        close(fd);
        fd = -1;
    }
}

void WriteLine(int fd, const std::string& line)
{
    const std::string data = line + '\n';
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("the helper process is gone");
        }
        done += static_cast<size_t>(written);
    }
}

} // namespace

std::string ForkedProcess::Channel::Receive()
{
    return ReadLine(m_in, -1);
}

void ForkedProcess::Channel::Send(const std::string& line)
{
    WriteLine(m_out, line);
}

ForkedProcess::ForkedProcess(const std::function<int(Channel&)>& body)
{
    // With the signal ignored, writing to a dead child fails with EPIPE and WriteLine can throw,
    // instead of the test program being killed.
    signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0)
        throw std::runtime_error("pipe failed");
    // Output still buffered at the fork would exist in both processes and be printed twice.
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        for (const int fd : ParentEnds())
            close(fd);
        // While the child held its own copy of this write end, its input could not reach the end.
        close(toChild[1]);
        close(toParent[0]);
        Channel channel;
        channel.m_in = toChild[0];
        channel.m_out = toParent[1];
        int code = 0;
        try {
            code = body(channel);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "helper process failed: %s\n", error.what());
            code = 99;
        }
        std::fflush(nullptr);
        _exit(code);
    }
    close(toChild[0]);
    close(toParent[1]);
    m_channel.m_in = toParent[0];
    m_channel.m_out = toChild[1];
    // A program the parent starts later (the test database server) must not keep them either.
    for (const int fd : {m_channel.m_in, m_channel.m_out})
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    ParentEnds().insert({m_channel.m_in, m_channel.m_out});
}

ForkedProcess::~ForkedProcess()
{
    if (m_pid > 0)
        Kill();
    CloseEnd(m_channel.m_in);
    CloseEnd(m_channel.m_out);
}

void ForkedProcess::Send(const std::string& line)
{
    WriteLine(m_channel.m_out, line);
}

std::string ForkedProcess::Receive()
{
    return ReadLine(m_channel.m_in, ReplyTimeoutMs());
}

std::string ForkedProcess::Ask(const std::string& line)
{
    Send(line);
    return Receive();
}

void ForkedProcess::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
    m_pid = -1;
}

int ForkedProcess::Wait()
{
    if (m_pid <= 0)
        return -1;
    // Closed before waiting: a child blocked in Receive then gets an empty line and can finish,
    // where otherwise both would wait for ever.
    CloseEnd(m_channel.m_out);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
    m_pid = -1;
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
