#pragma once

#include <QString>

namespace vdb {

// The text orders of indexes. Letters compare first without accents and letter case, so accented
// letters sort with their base letters; then accents decide, then (case-sensitive order only)
// letter case. "~" sorts after every other character, so "ABC~~~" ends a range of every text
// beginning with "ABC". Equal under the case-sensitive order means the same characters.
int CompareText(const char* a, int aLength, const char* b, int bLength, bool caseInsensitive);
int CompareText(const QString& a, const QString& b, bool caseInsensitive);

// The first two levels of that order as one-to-one character maps, for a storage that computes
// the order itself: the character at each place of from weighs the one at the same place of base
// (and of folded), every other character itself; "~" maps to U+10FFFF. Latin, Greek, Cyrillic and
// the other alphabetic scripts below U+3000 are covered, and the full-width forms. The Latin
// blocks come first and whole (a character that weighs itself included).
struct TextWeights {
    QString from;
    QString base;
    QString folded;
};
TextWeights CollationWeights();

} // namespace vdb
