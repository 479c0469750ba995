#pragma once

#include <QString>

#include <functional>

#include <sys/types.h>

namespace vtest {

// Where a CTest run keeps what its test processes share, made afresh by the run's setup test and
// removed by its cleanup test: under the build's VELMORA_TEST_RUNS, a directory named after the
// ctest process, the parent of every test of the run, so that two runs on one build never share
// or remove each other's. Outside CTest a directory of this process alone. TestMain settles it
// before any test, so helper processes forked by a test share their parent's, and hands it down in
// VELMORA_TEST_RUN to the programs a test starts.
QString RunDirectory();

// The run directory under runs of the ctest process pid: its id and start time, so a process id
// that comes back names another run. Empty when there is no such process.
QString RunDirectoryOf(const QString& runs, pid_t ctest);

// True when the run directory belongs to a process still running.
bool RunIsLive(const QString& runDirectory);

// The directory place/name, filled by make once for every process that asks: the first to ask
// makes it while the others wait on its lock, and a make that fails leaves nothing behind.
QString MadeOnce(const QString& place, const QString& name, const std::function<void(const QString& directory)>& make);

} // namespace vtest
