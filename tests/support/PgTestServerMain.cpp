// Starts and stops the PostgreSQL server that every test of a CTest run shares:
//   velmora_pg_test_server start|stop <state file>
// A machine where no server can run still passes the start: the tests then skip their
// PostgreSQL cases with the reason, as a test executable run on its own does.
#include "tests/support/PgTestServer.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "usage: %s start|stop <state file>\n", argv[0]);
        return 2;
    }
    const QString stateFile = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "stop") == 0) {
        vtest::PgTestServer::StopShared(stateFile);
        return 0;
    }
    QString reason;
    if (!vtest::PgTestServer::StartShared(stateFile, reason))
        std::printf("No shared PostgreSQL test server: %s\n", qPrintable(reason));
    return 0;
}
