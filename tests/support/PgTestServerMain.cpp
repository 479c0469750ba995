// Starts and ends what every test of a CTest run shares: the run's directory, made afresh, and
// the PostgreSQL server recorded in it.
//   velmora_pg_test_server start|stop <run directory>
// A machine where no server can run still passes the start: the tests then skip their
// PostgreSQL cases with the reason, as a test executable run on its own does.
#include "tests/support/PgTestServer.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "usage: %s start|stop <run directory>\n", argv[0]);
        return 2;
    }
    const QString runDirectory = QString::fromLocal8Bit(argv[2]);
    const QString stateFile = vtest::PgTestServer::StateFile(runDirectory);
    // What an earlier run left (an interrupted one included) goes first: made things must come
    // from this build.
    vtest::PgTestServer::StopShared(stateFile);
    QDir(runDirectory).removeRecursively();
    if (std::strcmp(argv[1], "stop") == 0)
        return 0;
    if (!QDir().mkpath(runDirectory)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(runDirectory));
        return 1;
    }
    QString reason;
    if (!vtest::PgTestServer::StartShared(stateFile, reason))
        std::printf("No shared PostgreSQL test server: %s\n", qPrintable(reason));
    return 0;
}
