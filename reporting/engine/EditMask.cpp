/*
 * Puts a stored text through an edit mask in three steps: the mask becomes a list of positions,
 * stored literals are dropped from the text, and the remaining characters are dealt out to the
 * input positions. Characters are not checked against their mask class, so a letter under "9" is
 * still printed.
 */
#include "reporting/engine/EditMask.h"

#include <QStringList>

#include <vector>

namespace {

enum class Case { Keep, Upper, Lower };

// One position of the mask: a place for a typed character, or a literal printed as it stands.
struct Position {
    bool input = false;
    QChar literal;
    Case letterCase = Case::Keep;
};

bool IsInputCharacter(QChar c)
{
    return QStringLiteral("LlAaCc09#").contains(c);
}

std::vector<Position> Positions(const QString& mask, bool& fillFromLeft)
{
    std::vector<Position> positions;
    Case letterCase = Case::Keep;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        // The pair "<>" is tested before the single signs; otherwise its "<" would switch to small
        // letters and its ">" to capitals.
        const QChar c = mask[i];
        if (c == QLatin1Char('!')) {
            fillFromLeft = true;
        } else if (c == QLatin1Char('<') && i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
            letterCase = Case::Keep;
            ++i;
        } else if (c == QLatin1Char('>')) {
            letterCase = Case::Upper;
        } else if (c == QLatin1Char('<')) {
            letterCase = Case::Lower;
        } else if (c == QLatin1Char('\\')) {
            // A backslash at the very end of the mask has nothing to take and is dropped.
            if (i + 1 < mask.size())
                positions.push_back({false, mask[++i], letterCase});
        } else if (c == QLatin1Char('_')) {
            positions.push_back({false, QLatin1Char(' '), letterCase});
        } else {
            positions.push_back({IsInputCharacter(c), c, letterCase});
        }
    }
    return positions;
}

QChar Cased(QChar c, Case letterCase)
{
    return letterCase == Case::Upper ? c.toUpper() : letterCase == Case::Lower ? c.toLower() : c;
}

} // namespace

QString FormatMaskText(const QString& editMask, const QString& text)
{
    const QStringList parts = editMask.split(QLatin1Char(';'));
    const bool literalsStored = parts.size() < 2 || parts.at(1).trimmed() != QLatin1String("0");
    bool fillFromLeft = false;
    const std::vector<Position> positions = Positions(parts.at(0), fillFromLeft);
    if (positions.empty())
        return text;

    // The typed characters: with stored literals, a literal at its own place is not typed.
    QString typed;
    // Text "123-45" under mask "000-00" gives "12345": the "-" at index 3 equals the literal there
    // and is skipped. A different character at that place counts as typed.
    if (literalsStored) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool atLiteral = std::size_t(i) < positions.size() && !positions[std::size_t(i)].input &&
                                   positions[std::size_t(i)].literal == text[i];
            if (!atLiteral)
                typed += text[i];
        }
    } else {
        typed = text;
    }
    qsizetype inputs = 0;
    for (const Position& position : positions)
        inputs += position.input ? 1 : 0;
    // With mask "!000-0000" and text "1234" there are 7 inputs and 4 characters, so next starts at
    // -3 and the result is three blanks followed by "-1234". Too long a text loses its first
    // characters with "!" and its last ones without it.
    qsizetype next = fillFromLeft ? typed.size() - inputs : 0; // below 0: that many blanks first

    QString result;
    for (const Position& position : positions) {
        if (!position.input) {
            result += position.literal;
            continue;
        }
        result += next >= 0 && next < typed.size() ? Cased(typed[next], position.letterCase) : QLatin1Char(' ');
        ++next;
    }
    return result;
}
