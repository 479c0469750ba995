#pragma once

#include <QString>

namespace vbase {

// Orders texts without regard to letter case: a map keyed by names spelt either way, with no
// lower-cased copy made for every look-up.
struct NoCaseLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

} // namespace vbase
