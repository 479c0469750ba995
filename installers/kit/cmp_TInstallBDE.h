#pragma once

#include "installers/kit/cmp_TInstallContainer.h"

namespace vkit {

// The database-engine installer of a script. Our programs bring their database engine with them,
// so there is nothing to install or configure: the object keeps its place in the script (always
// first among the install's objects, no alias for a container) and does nothing more.
class TInstallBDE : public TFileContainer {
public:
    using TFileContainer::TFileContainer;
    QString ClassName() const override { return QStringLiteral("TInstallBDE"); }
};

} // namespace vkit
