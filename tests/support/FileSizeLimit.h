#pragma once

#include "tests/support/ForkedProcess.h"

#include <sys/resource.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>

// Runs body in a forked child whose files cannot grow past limit bytes, as on a full disk: a write
// across the limit is cut short and the next one fails with EFBIG (the signal that would end the
// child is ignored). Returns the line body gives back, or the text of what it threw.
inline std::string UnderFileSizeLimit(rlim_t limit, const std::function<std::string()>& body)
{
    ForkedProcess child([&](ForkedProcess::Channel& channel) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 98;
        std::string reply;
        try {
            reply = body();
        } catch (const std::exception& error) {
            reply = std::string("thrown: ") + error.what();
        }
        for (char& c : reply) {
            if (c == '\n')
                c = ' ';
        }
        channel.Send(reply);
        return 0;
    });
    const std::string reply = child.Receive();
    child.Wait();
    return reply;
}

// Inside UnderFileSizeLimit's body: lets files grow again, as when space was freed.
inline void LiftFileSizeLimit()
{
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = size.rlim_max;
    setrlimit(RLIMIT_FSIZE, &size);
}
