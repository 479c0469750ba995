#pragma once

#include <QString>

#include <vector>

namespace vspell {

// A word of a text, in UTF-16 units of the QString, as an editor selects it.
struct TextWord {
    int Offset = 0;
    int Length = 0;
    bool operator==(const TextWord&) const = default;
};

// The words of the text worth checking, in order: runs of letters (with their combining marks) and
// inner apostrophes; hyphens and other punctuation separate words. Skipped: words holding a digit
// (numbers, "3rd", "10am"), all-capital words of two letters or more (codes and abbreviations, as
// desktop spellers skip them by default), e-mail addresses and web addresses.
std::vector<TextWord> CheckableWords(const QString& text);

} // namespace vspell
