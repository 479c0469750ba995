// Starts and ends what every test of a CTest run shares: the run's directory, made afresh, and
// the PostgreSQL server recorded in it.
//   velmora_pg_test_server start|stop <directory of the build's runs>
// A machine where no server can run still passes the start: the tests then skip their
// PostgreSQL cases with the reason, as a test executable run on its own does.
#include "tests/support/PgTestServer.h"
#include "tests/support/RunShared.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void RemoveRun(const QString& runDirectory)
{
    vtest::PgTestServer::StopShared(vtest::PgTestServer::StateFile(runDirectory));
    QDir(runDirectory).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "usage: %s start|stop <directory of the runs>\n", argv[0]);
        return 2;
    }
    const QString runs = QString::fromLocal8Bit(argv[2]);
    // The run is the ctest process that runs this test; another run on the same build keeps its own.
    const QString runDirectory = vtest::RunDirectoryOf(runs, getppid());
    if (runDirectory.isEmpty()) {
        std::fprintf(stderr, "cannot tell the run this belongs to\n");
        return 1;
    }
    if (std::strcmp(argv[1], "stop") == 0) {
        RemoveRun(runDirectory);
        return 0;
    }
    // What interrupted runs left goes first.
    for (const QString& name : QDir(runs).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString run = runs + QLatin1Char('/') + name;
        if (!vtest::RunIsLive(run))
            RemoveRun(run);
    }
    RemoveRun(runDirectory);
    if (!QDir().mkpath(runDirectory)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(runDirectory));
        return 1;
    }
    QString reason;
    if (!vtest::PgTestServer::StartShared(vtest::PgTestServer::StateFile(runDirectory), reason))
        std::printf("No shared PostgreSQL test server: %s\n", qPrintable(reason));
    return 0;
}
