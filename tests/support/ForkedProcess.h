#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// A helper process forked by a test, spoken to in lines over two pipes. The child runs body and
// leaves with its result through _exit, so nothing of the test framework runs twice.
class ForkedProcess final {
public:
    class Channel {
    public:
        // One line without its newline; empty once the parent has closed its end.
        std::string Receive();
        void Send(const std::string& line);

    private:
        friend class ForkedProcess;
        int m_in = -1;
        int m_out = -1;
    };

    explicit ForkedProcess(const std::function<int(Channel&)>& body);
    ~ForkedProcess(); // kills a child still running
    ForkedProcess(const ForkedProcess&) = delete;
    ForkedProcess& operator=(const ForkedProcess&) = delete;

    void Send(const std::string& line);
    // Fails the test (throws) when no line comes within a generous limit.
    std::string Receive();
    std::string Ask(const std::string& line);

    void Kill(); // SIGKILL, then reaped
    // Closes the child's input so it sees the end, then its exit code (-1 unless it exited).
    int Wait();

private:
    pid_t m_pid = -1;
    Channel m_channel;
};
