#include "platform/db/Collation.h"

#include <QChar>
#include <QStringView>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace vdb {
namespace {

constexpr char32_t TildeWeight = 0x110000; // above every code point
constexpr char32_t TableSize = 0x250;      // Latin-1 and Latin Extended-A/B

struct Weights {
    std::array<char32_t, TableSize> base{};   // accents and case removed
    std::array<char32_t, TableSize> folded{}; // case removed
};

char32_t BaseLetter(char32_t cp)
{
    switch (cp) { // letters without a canonical decomposition
    case 0xD8:
    case 0xF8: return U'o';
    case 0x110:
    case 0x111: return U'd';
    case 0x141:
    case 0x142: return U'l';
    case 0xDF: return U's';
    default: break;
    }
    char32_t c = cp;
    while (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            break;
        c = parts.at(0).unicode();
    }
    return QChar::toCaseFolded(c);
}

const Weights& WeightTable()
{
    static const Weights weights = [] {
        Weights w;
        for (char32_t cp = 0; cp < TableSize; ++cp) {
            w.folded[cp] = QChar::toCaseFolded(cp);
            w.base[cp] = BaseLetter(cp);
        }
        w.base[U'~'] = TildeWeight;
        w.folded[U'~'] = TildeWeight;
        return w;
    }();
    return weights;
}

// Decodes one UTF-8 sequence; a malformed byte stands for itself.
char32_t Next(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else
        return c;
    if (end - p < extra)
        return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

// Decodes one UTF-16 character; a lone surrogate is "?", as QString::toUtf8 writes it.
char32_t Next(const char16_t*& p, const char16_t* end)
{
    const char16_t c = *p++;
    if (!QChar::isSurrogate(c))
        return c;
    if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
        return QChar::surrogateToUcs4(c, *p++);
    return U'?';
}

// Where two texts may first decode apart: after the units they share, back to where a character
// begins in both. An ASCII byte is a character of its own, never part of a malformed sequence.
std::size_t SharedStart(const unsigned char* a, const unsigned char* aEnd, const unsigned char* b,
                        const unsigned char* bEnd)
{
    std::size_t start = std::size_t(std::mismatch(a, aEnd, b, bEnd).first - a);
    while (start > 0 && a[start - 1] >= 0x80)
        --start;
    return start;
}

std::size_t SharedStart(const char16_t* a, const char16_t* aEnd, const char16_t* b, const char16_t* bEnd)
{
    const std::size_t start = std::size_t(std::mismatch(a, aEnd, b, bEnd).first - a);
    return start > 0 && QChar::isHighSurrogate(a[start - 1]) ? start - 1 : start;
}

enum class Level { Base, Folded, Exact };

char32_t Weight(const Weights& table, char32_t cp, Level level)
{
    if (level == Level::Exact)
        return cp == U'~' ? TildeWeight : cp;
    if (cp < TableSize)
        return level == Level::Base ? table.base[cp] : table.folded[cp];
    return level == Level::Base ? BaseLetter(cp) : QChar::toCaseFolded(cp);
}

template <typename Unit>
int CompareAt(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd, Level level)
{
    const Weights& table = WeightTable();
    while (a < aEnd && b < bEnd) {
        const char32_t wa = Weight(table, Next(a, aEnd), level);
        const char32_t wb = Weight(table, Next(b, bEnd), level);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a < aEnd)
        return 1;
    if (b < bEnd)
        return -1;
    return 0;
}

template <typename Unit>
int CompareUnits(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd, bool caseInsensitive)
{
    // What both begin with weighs the same at every level.
    const std::size_t shared = SharedStart(a, aEnd, b, bEnd);
    a += shared;
    b += shared;
    if (const int r = CompareAt(a, aEnd, b, bEnd, Level::Base))
        return r;
    if (const int r = CompareAt(a, aEnd, b, bEnd, Level::Folded))
        return r;
    if (caseInsensitive)
        return 0;
    return CompareAt(a, aEnd, b, bEnd, Level::Exact);
}

} // namespace

int CompareText(const char* a, int aLength, const char* b, int bLength, bool caseInsensitive)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    return CompareUnits(pa, pa + aLength, pb, pb + bLength, caseInsensitive);
}

int CompareText(const QString& a, const QString& b, bool caseInsensitive)
{
    const QStringView va(a);
    const QStringView vb(b);
    return CompareUnits(va.utf16(), va.utf16() + va.size(), vb.utf16(), vb.utf16() + vb.size(), caseInsensitive);
}

TextWeights CollationWeights()
{
    const auto append = [](QString& text, char32_t cp) { text += QString::fromUcs4(&cp, 1); };
    const auto covered = [](char32_t cp) {
        return (cp < 0x3000 && (cp < 0xD800 || cp > 0xDFFF)) || (cp >= 0xFF00 && cp < 0xFFF0);
    };
    // A storage's translate looks each character up from the start of from: the Latin blocks go
    // first, small letters, digits and capitals foremost, unchanged ones included, so most texts
    // never look far.
    constexpr char32_t LatinEnd = 0x250;
    std::vector<char32_t> order = {U' '};
    for (const auto& [first, last] : {std::pair{U'a', U'z'}, std::pair{U'0', U'9'}, std::pair{U'A', U'Z'}}) {
        for (char32_t cp = first; cp <= last; ++cp)
            order.push_back(cp);
    }
    std::vector<bool> placed(0x10000);
    for (const char32_t cp : order)
        placed[cp] = true;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (covered(cp) && !placed[cp])
            order.push_back(cp);
    }
    TextWeights weights;
    for (const char32_t cp : order) {
        char32_t base = Weight(WeightTable(), cp, Level::Base);
        char32_t folded = Weight(WeightTable(), cp, Level::Folded);
        if (base == TildeWeight)
            base = folded = 0x10FFFF;
        else if (!covered(base) || !covered(folded))
            base = folded = cp;
        if (cp >= LatinEnd && base == cp && folded == cp)
            continue;
        append(weights.from, cp);
        append(weights.base, base);
        append(weights.folded, folded);
    }
    return weights;
}

} // namespace vdb
