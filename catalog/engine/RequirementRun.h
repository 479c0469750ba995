#pragma once

#include "core/engine/ReportRun.h"

namespace vcatalog {

// The production reports' runs are the shared report runs.
using RequirementRun = vcore::ReportRun;

} // namespace vcatalog
