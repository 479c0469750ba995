#pragma once

#include <QString>

#include <functional>

namespace vtest {

// Where a CTest run keeps what its test processes share (VELMORA_TEST_RUN_DIR, made afresh by
// the run's setup test); outside CTest a directory of this process alone.
QString RunDirectory();

// The directory place/name, filled by make once for every process that asks: the first to ask
// makes it while the others wait on its lock, and a make that fails leaves nothing behind.
QString MadeOnce(const QString& place, const QString& name, const std::function<void(const QString& directory)>& make);

} // namespace vtest
