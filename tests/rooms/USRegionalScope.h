#pragma once

#include "tests/support/RegionalScope.h"

#include <QLocale>

namespace vtest {

// The U.S. regional settings (English month and day names, "," between thousands) while it lives.
class USRegionalScope final {
private:
    RegionalScope m_scope{vbase::RegionalSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates))};
};

} // namespace vtest
