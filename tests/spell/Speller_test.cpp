/*
 * Checks the speller against the system dictionary and against small dictionaries written into a
 * temporary directory. Each test builds its own Speller from a path without a suffix, then looks
 * at availability, checking, suggesting and adding. The written dictionaries make encodings and
 * load failures repeatable, while the first two tests need a system dictionary to be installed.
 */
#include "platform/spell/Speller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes name.aff and name.dic into the directory and returns the dictionary's path.
QString WriteDictionary(const QTemporaryDir& dir, const QByteArray& affix, const QByteArray& words)
{
    const QString path = dir.filePath("test");
    // Each QFile closes at the end of its turn, so both files are complete on disk before a
    // Speller opens them.
    for (const auto& [suffix, bytes] : {std::pair{".aff", affix}, std::pair{".dic", words}}) {
        QFile file(path + suffix);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    return path;
}

TEST(Speller, ChecksAndSuggestsWithTheSystemDictionary)
{
    vspell::Speller speller(vspell::DefaultDictionary());
    ASSERT_TRUE(speller.Available()) << speller.LoadError().toStdString();
    EXPECT_TRUE(speller.LoadError().isEmpty());
    for (const char* word : {"receive", "caterer's", "O'Brien", "Hello", "HELLO", "I"})
        EXPECT_TRUE(speller.Check(word)) << word;
    // The typographic apostrophe has to count as the plain one accepted above.
    EXPECT_TRUE(speller.Check(QString::fromUtf8("caterer\u2019s")));
    for (const char* word : {"recieve", "teh", "Velmora"})
        EXPECT_FALSE(speller.Check(word)) << word;
    EXPECT_TRUE(speller.Suggest("recieve").contains("receive"));
    EXPECT_TRUE(speller.Suggest(QString::fromUtf8("caf\u00e9")).contains("cafe"));
}

TEST(Speller, AddedWordsAreAcceptedInTheirCaseForms)
{
    vspell::Speller speller(vspell::DefaultDictionary());
    speller.Add("velmora");
    EXPECT_TRUE(speller.Check("velmora"));
    EXPECT_TRUE(speller.Check("Velmora"));
    // A second speller on the same dictionary still rejects the word: an addition belongs to the
    // object it was made on.
    EXPECT_FALSE(vspell::Speller(vspell::DefaultDictionary()).Check("velmora"));
}

TEST(Speller, ConvertsToAndFromALatin1Dictionary)
{
    QTemporaryDir dir;
    // The bytes are Latin-1: e9 is é and fb is û. The last word is split into two literals because
    // a hex escape takes every hex digit after it, so the final e would join the e9. The leading 2
    // is the word count.
    const QString path = WriteDictionary(dir, "SET ISO8859-1\nTRY e\xe9\n",
                                         "2\ncaf\xe9\nbr\xfbl\xe9"
                                         "e\n");
    vspell::Speller speller(path);
    ASSERT_TRUE(speller.Available());
    EXPECT_TRUE(speller.Check(QString::fromUtf8("caf\u00e9")));
    // A decomposed accent is the same word.
    EXPECT_TRUE(speller.Check(QString::fromUtf8("cafe\u0301")));
    EXPECT_TRUE(speller.Check(QString::fromUtf8("br\u00fbl\u00e9e")));
    EXPECT_FALSE(speller.Check("cafe"));
    EXPECT_TRUE(speller.Suggest("cafe").contains(QString::fromUtf8("caf\u00e9")));
    // Letters Latin-1 cannot hold are never mistaken for the substitute character.
    EXPECT_FALSE(speller.Check(QString::fromUtf8("caf\u0119")));
    // The ó fits Latin-1 but the first and last letters do not, so the added word must stay
    // unknown.
    speller.Add(QString::fromUtf8("\u0142\u00f3d\u017a"));
    EXPECT_FALSE(speller.Check(QString::fromUtf8("\u0142\u00f3d\u017a")));
}

TEST(Speller, AMissingDictionaryLeavesItUnavailable)
{
    QTemporaryDir dir;
    vspell::Speller speller(dir.filePath("en_XX"));
    EXPECT_FALSE(speller.Available());
    EXPECT_EQ(speller.LoadError(), "The spelling dictionary could not be found.");
    EXPECT_FALSE(speller.Check("hello"));
    EXPECT_TRUE(speller.Suggest("helo").isEmpty());
    speller.Add("hello");
    EXPECT_FALSE(speller.Check("hello"));

    // Half a dictionary is no dictionary either.
    QFile affix(dir.filePath("half.aff"));
    ASSERT_TRUE(affix.open(QIODevice::WriteOnly));
    affix.write("SET UTF-8\n");
    affix.close();
    EXPECT_FALSE(vspell::Speller(dir.filePath("half")).Available());
}

TEST(Speller, AnEncodingWeCannotConvertLeavesItUnavailable)
{
    QTemporaryDir dir;
    // Both files exist here, so the failure comes from the SET line and carries a different
    // message from that of a missing dictionary.
    vspell::Speller speller(WriteDictionary(dir, "SET X-NO-SUCH-CODE\n", "1\nword\n"));
    EXPECT_FALSE(speller.Available());
    EXPECT_EQ(speller.LoadError(), "The spelling dictionary could not be read.");
}

} // namespace
