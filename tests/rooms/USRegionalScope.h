#pragma once

#include "platform/base/RegionalSettings.h"

namespace vtest {

// The U.S. regional settings (English month and day names, "," between thousands) while it lives.
class USRegionalScope final {
public:
    USRegionalScope()
    {
        vbase::SetRegional(vbase::RegionalSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    }
    ~USRegionalScope() { vbase::SetRegional(m_saved); }
    USRegionalScope(const USRegionalScope&) = delete;
    USRegionalScope& operator=(const USRegionalScope&) = delete;

private:
    vbase::RegionalSettings m_saved = vbase::Regional();
};

} // namespace vtest
