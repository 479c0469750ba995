#pragma once

#include "platform/base/RegionalSettings.h"

namespace vtest {

// The given regional settings while it lives, the program's own defaults ("M/d/yyyy", "$1,234.50")
// unless told otherwise, so a test expecting written dates and amounts passes under any locale.
class RegionalScope final {
public:
    explicit RegionalScope(const vbase::RegionalSettings& settings = {}) { vbase::SetRegional(settings); }
    ~RegionalScope() { vbase::SetRegional(m_saved); }
    RegionalScope(const RegionalScope&) = delete;
    RegionalScope& operator=(const RegionalScope&) = delete;

private:
    vbase::RegionalSettings m_saved = vbase::Regional();
};

} // namespace vtest
