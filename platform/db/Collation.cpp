#include "platform/db/Collation.h"

#include <utility>
#include <vector>

#include <QChar>
#include <array>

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

enum class Level { Base, Folded, Exact };

char32_t Weight(char32_t cp, Level level)
{
    if (level == Level::Exact)
        return cp == U'~' ? TildeWeight : cp;
    if (cp < TableSize)
        return level == Level::Base ? WeightTable().base[cp] : WeightTable().folded[cp];
    return level == Level::Base ? BaseLetter(cp) : QChar::toCaseFolded(cp);
}

int CompareAt(const unsigned char* a, const unsigned char* aEnd, const unsigned char* b, const unsigned char* bEnd,
              Level level)
{
    while (a < aEnd && b < bEnd) {
        const char32_t wa = Weight(Next(a, aEnd), level);
        const char32_t wb = Weight(Next(b, bEnd), level);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a < aEnd)
        return 1;
    if (b < bEnd)
        return -1;
    return 0;
}

} // namespace

int CompareText(const char* a, int aLength, const char* b, int bLength, bool caseInsensitive)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const auto* ea = pa + aLength;
    const auto* eb = pb + bLength;
    if (const int r = CompareAt(pa, ea, pb, eb, Level::Base))
        return r;
    if (const int r = CompareAt(pa, ea, pb, eb, Level::Folded))
        return r;
    if (caseInsensitive)
        return 0;
    return CompareAt(pa, ea, pb, eb, Level::Exact);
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
        char32_t base = Weight(cp, Level::Base);
        char32_t folded = Weight(cp, Level::Folded);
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

int CompareText(const QString& a, const QString& b, bool caseInsensitive)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return CompareText(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()), caseInsensitive);
}

} // namespace vdb
