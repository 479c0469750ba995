/*
 * Checks which parts of a text are offered for spell checking and where they are reported to lie.
 * The table of cases compares the words as strings, through WordsOf, while the two tests after it
 * compare raw offsets and lengths, because a wrong unit count shows up only with characters longer
 * than one UTF-16 unit.
 */
#include "platform/spell/TextWords.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct WordsCase {
    const char* name;
    QString text;
    QStringList words;
};

QStringList WordsOf(const QString& text)
{
    QStringList words;
    // Cutting the words out by offset and length tests the positions too: a shifted offset gives a
    // different string.
    for (const vspell::TextWord& word : vspell::CheckableWords(text))
        words.append(text.mid(word.Offset, word.Length));
    return words;
}

class CheckableWordsCases : public ::testing::TestWithParam<WordsCase> {};

TEST_P(CheckableWordsCases, FindsTheWordsWorthChecking)
{
    EXPECT_EQ(WordsOf(GetParam().text), GetParam().words) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CheckableWordsCases,
    ::testing::Values(
        WordsCase{"punctuation",
                  "Tables, chairs; (linen) & \"napkins\"!\nDone.",
                  {"Tables", "chairs", "linen", "napkins", "Done"}},
        WordsCase{"inner apostrophes stay, quotes go",
                  QString::fromUtf8("'Don't' O'Brien's caterers' don\u2019t ''"),
                  {"Don't", "O'Brien's", "caterers", QString::fromUtf8("don\u2019t")}},
        WordsCase{"hyphens separate", "well-known hors-d'oeuvre -x", {"well", "known", "hors", "d'oeuvre", "x"}},
        WordsCase{"accented letters",
                  QString::fromUtf8("Crème brûlée, jalapeño."),
                  {QString::fromUtf8("Crème"), QString::fromUtf8("brûlée"), QString::fromUtf8("jalapeño")}},
        WordsCase{"digits skip the word", "3rd floor at 10am, 250 guests, room B12", {"floor", "at", "guests", "room"}},
        WordsCase{"all capitals skip the word",
                  "RSVP by Friday, I am OK with BBQ A la carte",
                  {"by", "Friday", "I", "am", "with", "A", "la", "carte"}},
        WordsCase{"e-mail addresses", "Mail jo.smith+events@example.co.uk today", {"Mail", "today"}},
        WordsCase{"web addresses",
                  "See https://example.com/menu?item=soupe and www.example.org/a-b, then http:x",
                  {"See", "and", "then", "http", "x"}},
        WordsCase{"empty and blank", "  \t\n", {}}));

TEST(CheckableWords, OffsetsCountUtf16UnitsAsEditorsDo)
{
    // The emoji takes two units, the decomposed e with its accent two more.
    const QString text = QString::fromUtf8("\U0001F382 Cafe\u0301 teh");
    const std::vector<vspell::TextWord> words = vspell::CheckableWords(text);
    // The emoji fills units 0 and 1 and the space unit 2, so the first word covers 3 to 7, accent
    // included; after the space at 8 the second starts at 9.
    EXPECT_EQ(words, (std::vector<vspell::TextWord>{{3, 5}, {9, 3}}));
}

TEST(CheckableWords, LettersBeyondTheBasicPlaneStayInTheirWord)
{
    const QString text = QString::fromUtf8("a\U0001D400b c");
    // The middle letter is a surrogate pair, so the first word has 1 + 2 + 1 = 4 units and c
    // follows the space at 5.
    EXPECT_EQ(vspell::CheckableWords(text), (std::vector<vspell::TextWord>{{0, 4}, {5, 1}}));
}

} // namespace
