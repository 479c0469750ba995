#pragma once

#include <QString>

namespace vdb {

// The text orders of indexes. Letters compare first without accents and letter case, so accented
// letters sort with their base letters; then accents decide, then (case-sensitive order only)
// letter case. "~" sorts after every other character, so "ABC~~~" ends a range of every text
// beginning with "ABC". Equal under the case-sensitive order means the same characters.
int CompareText(const char* a, int aLength, const char* b, int bLength, bool caseInsensitive);
int CompareText(const QString& a, const QString& b, bool caseInsensitive);

} // namespace vdb
