/*
 * Picks out the words of a text that a spell check should look at. CheckableWords first collects
 * the spans of web and e-mail addresses, then walks the text once, jumping over those spans and
 * gathering runs of word characters. Spans and words both come in ascending order, so a single
 * iterator that moves only forwards keeps the two in step. Positions are UTF-16 indices
 * throughout, while character classes are asked of whole code points.
 */
#include "platform/spell/TextWords.h"

#include <QRegularExpression>

#include <utility>

namespace vspell {

namespace {

using Span = std::pair<qsizetype, qsizetype>;

bool IsWordChar(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool IsApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || c == U'\u02BC';
}

char32_t CodePointAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    // A surrogate without its partner is returned as it stands; it counts as neither letter nor
    // mark, so it separates words.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

qsizetype CodePointSize(char32_t c)
{
    return QChar::requiresSurrogates(c) ? 2 : 1;
}

std::vector<Span> Addresses(const QString& text)
{
    // The e-mail branch needs a dot after the @, so a bare "name@host" does not match and is read
    // as two words.
    static const QRegularExpression address(R"((?:\b[a-z][a-z0-9+.\-]*://|\bwww\.)[^\s<>"]+)"
                                            R"(|[\w.%+\-]+@[\w\-]+(?:\.[\w\-]+)+)",
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    std::vector<Span> spans;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        spans.emplace_back(match.capturedStart(), match.capturedEnd());
    }
    return spans;
}

bool Worth(const QString& text, qsizetype start, qsizetype end)
{
    // "3rd" fails at its digit and "USA" has three capitals and no lower-case letter, so both are
    // skipped. "I" has one capital and "PCs" a lower-case letter, so both are kept, as are words
    // in scripts without case.
    int capitals = 0;
    bool lower = false;
    for (qsizetype i = start; i < end;) {
        const char32_t c = CodePointAt(text, i);
        if (QChar::isNumber(c))
            return false;
        capitals += QChar::isUpper(c) ? 1 : 0;
        lower = lower || QChar::isLower(c);
        i += CodePointSize(c);
    }
    return lower || capitals < 2;
}

} // namespace

std::vector<TextWord> CheckableWords(const QString& text)
{
    const std::vector<Span> addresses = Addresses(text);
    auto address = addresses.begin();
    std::vector<TextWord> words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (address != addresses.end() && address->second <= i)
            ++address;
        if (address != addresses.end() && address->first <= i) {
            i = address->second;
            continue;
        }
        char32_t c = CodePointAt(text, i);
        if (!IsWordChar(c)) {
            i += CodePointSize(c);
            continue;
        }
        const qsizetype start = i;
        qsizetype end = i;
        while (end < text.size()) {
            c = CodePointAt(text, end);
            if (IsWordChar(c)) {
                end += CodePointSize(c);
                continue;
            }
            // An apostrophe belongs to the word only between two of its characters.
            const qsizetype next = end + CodePointSize(c);
            // In "don't" the apostrophe at 3 is followed by a letter, so the word runs on to 5; in
            // "dogs' " it is followed by a space and the word ends before it.
            if (IsApostrophe(c) && next < text.size() && IsWordChar(CodePointAt(text, next))) {
                end = next;
                continue;
            }
            break;
        }
        // A word running into an address ("name@host") is part of it.
        const bool inAddress = address != addresses.end() && address->first < end;
        // The address pattern takes no apostrophe: in "o'clock@" plus a host the word spans 0 to 7
        // but the address starts at 2, so the word is dropped.
        if (!inAddress && Worth(text, start, end))
            words.push_back({int(start), int(end - start)});
        i = end;
    }
    return words;
}

} // namespace vspell
