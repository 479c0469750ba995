/*
 * Runs the spelling checker without a dialog: a ScriptedCorrections object answers its questions
 * and records them. Answers are queued before CheckText, which uses them up in order, and the
 * tests then compare the words asked about, the result code and the final text. The misspelling
 * callback is checked too, as its offsets have to fit the text as given and not the corrected one.
 */
#include "platform/spell/SpellChecker.h"

#include "platform/spell/ScriptedCorrections.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using vspell::CorrectionAction;
using vspell::SpellResult;

QStringList AskedWords(const vspell::ScriptedCorrections& corrections)
{
    QStringList words;
    for (const vspell::CorrectionRequest& request : corrections.Asked())
        words.append(request.Word());
    return words;
}

class SpellCheckerTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the speller must come before the
    // checker that is constructed from it.
    vspell::Speller m_speller{vspell::DefaultDictionary()};
    vspell::ScriptedCorrections m_corrections;
    vspell::SpellChecker m_checker{m_speller};
};

TEST_F(SpellCheckerTest, ReportsWordsWhereTheGivenTextHasThemAsChangesShiftTheRest)
{
    // Offsets count UTF-16 units. The cake emoji takes two, so "Plese" starts at 3, and "cafe"
    // with its combining accent is five units long, not four.
    const QString text = QString::fromUtf8("\U0001F382 Plese recieve the cafe\u0301 menuu, for O'Brien's party.");
    QLineEdit field(text);
    QStringList selected;
    std::vector<std::pair<int, int>> reported;
    m_checker.OnMisspelled = [&](int offset, int length) {
        reported.emplace_back(offset, length);
        // Selects in a field that keeps the original text, as an application would; a wrong offset
        // shows up as a wrong word.
        field.setSelection(offset, length);
        selected.append(field.selectedText());
    };
    m_corrections.Answer(CorrectionAction::Change, "Please");
    m_corrections.Answer(CorrectionAction::Ignore);
    m_corrections.Answer(CorrectionAction::Change, "cafe");
    m_corrections.Answer(CorrectionAction::Change, "menu");

    m_checker.CheckText(text);

    const QString cafe = QString::fromUtf8("cafe\u0301");
    // "Please" is one letter longer than "Plese", so "recieve" moves from 9 to 10 in the corrected
    // text, yet 9 must still be reported.
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{int(text.indexOf("Plese")), 5},
                                                          {int(text.indexOf("recieve")), 7},
                                                          {int(text.indexOf(cafe)), 5},
                                                          {int(text.indexOf("menuu")), 5}}));
    EXPECT_EQ(selected, (QStringList{"Plese", "recieve", cafe, "menuu"}));
    // The user sees each word in the text as corrected so far.
    EXPECT_EQ(AskedWords(m_corrections), (QStringList{"Plese", "recieve", cafe, "menuu"}));
    EXPECT_TRUE(m_corrections.Asked()[1].Text.contains("Please recieve"));
    EXPECT_TRUE(m_corrections.Asked()[1].Suggestions.contains("receive"));
    EXPECT_EQ(m_checker.ResultCode(), SpellResult::Completed);
    EXPECT_EQ(m_checker.Text(), QString::fromUtf8("\U0001F382 Please recieve the cafe menu, for O'Brien's party."));
}

// The first "teh" is ignored and stays, since Change All works from its own word onwards. The
// third is replaced with neither a question nor a callback, hence two reports for three
// misspellings.
TEST_F(SpellCheckerTest, ChangeAllChangesTheLaterOccurrencesWithoutAsking)
{
    int reported = 0;
    m_checker.OnMisspelled = [&](int, int) { ++reported; };
    m_corrections.Answer(CorrectionAction::Ignore);
    m_corrections.Answer(CorrectionAction::ChangeAll, "the");

    m_checker.CheckText("teh soup and teh salad, then teh cake");

    EXPECT_EQ(AskedWords(m_corrections), (QStringList{"teh", "teh"}));
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(m_checker.ResultCode(), SpellResult::Completed);
    EXPECT_EQ(m_checker.Text(), "teh soup and the salad, then the cake");
}

// Ignore All is case-sensitive, so "zorbal" is asked about separately. The third answer is for the
// second check, which must ask about "Zorbal" again.
TEST_F(SpellCheckerTest, IgnoreAllHoldsForTheSameSpellingUntilTheCheckEnds)
{
    m_corrections.Answer(CorrectionAction::IgnoreAll);
    m_corrections.Answer(CorrectionAction::Ignore);
    m_corrections.Answer(CorrectionAction::Ignore);

    m_checker.CheckText("Zorbal sauce, Zorbal rice and zorbal");
    EXPECT_EQ(AskedWords(m_corrections), (QStringList{"Zorbal", "zorbal"}));
    EXPECT_EQ(m_checker.ResultCode(), SpellResult::Completed);
    EXPECT_EQ(m_checker.Text(), "Zorbal sauce, Zorbal rice and zorbal");

    m_checker.CheckText("Zorbal");
    // The record runs on across checks: two questions from the first and one from the second.
    EXPECT_EQ(AskedWords(m_corrections).size(), 3);
}

// The added word is kept by the speller, not the checker, so a second checker sharing that speller
// accepts it. One answer is queued, and the second "Velmora" in the same text must not need
// another.
TEST_F(SpellCheckerTest, AddedWordsStayAcceptedForLaterChecksWithTheSameSpeller)
{
    m_corrections.Answer(CorrectionAction::Add);
    m_checker.CheckText("Velmora menus from Velmora");
    EXPECT_EQ(AskedWords(m_corrections), QStringList{"Velmora"});
    EXPECT_EQ(m_checker.ResultCode(), SpellResult::Completed);

    vspell::SpellChecker later(m_speller);
    later.CheckText("The Velmora kitchen");
    EXPECT_EQ(m_corrections.Asked().size(), 1u);
    EXPECT_EQ(later.ResultCode(), SpellResult::Completed);
    EXPECT_EQ(later.Text(), "The Velmora kitchen");
}

TEST_F(SpellCheckerTest, CancelKeepsTheTextAsGiven)
{
    EXPECT_EQ(m_checker.ResultCode(), SpellResult::Cancelled); // nothing checked yet

    m_corrections.Answer(CorrectionAction::Change, "Please");
    m_corrections.Answer(CorrectionAction::Cancel);
    m_checker.CheckText("Plese recieve teh menu");
    EXPECT_EQ(AskedWords(m_corrections), (QStringList{"Plese", "recieve"}));
    EXPECT_EQ(m_checker.ResultCode(), SpellResult::Cancelled);
    // The accepted change to "Please" is dropped too: a cancelled check gives back the whole text
    // as it was, not a half-corrected one.
    EXPECT_EQ(m_checker.Text(), "Plese recieve teh menu");

    // A check the script no longer answers is cancelled too.
    m_checker.CheckText("recieve");
    EXPECT_EQ(m_checker.ResultCode(), SpellResult::Cancelled);
    EXPECT_EQ(m_checker.Text(), "recieve");
}

TEST_F(SpellCheckerTest, AClearTextCompletesWithoutAsking)
{
    // Numbers, "7pm", a capital abbreviation and a mail address must not raise a question, and an
    // empty text counts as completed, not cancelled.
    for (const QString& text : {QString("Dinner for 120 guests at 7pm, RSVP to jo@example.com."), QString()}) {
        m_checker.CheckText(text);
        EXPECT_EQ(m_checker.ResultCode(), SpellResult::Completed);
        EXPECT_EQ(m_checker.Text(), text);
    }
    EXPECT_TRUE(m_corrections.Asked().empty());
}

TEST(SpellChecker, AMissingDictionaryIsReportedNotChecked)
{
    QTemporaryDir dir;
    // The folder is new and empty, so no dictionary can be found under this path.
    vspell::Speller speller(dir.filePath("en_XX"));
    vspell::ScriptedCorrections corrections;
    vui::ScriptedMessageBoxes boxes;
    vspell::SpellChecker checker(speller);
    bool reported = false;
    checker.OnMisspelled = [&](int, int) { reported = true; };

    checker.CheckText("Plese recieve");

    EXPECT_EQ(checker.ResultCode(), SpellResult::NoDictionary);
    // The text has two misspellings, so a checker that went on without a dictionary would show it
    // through the callback or a question. Instead one error box appears and the text stays as
    // given.
    EXPECT_EQ(checker.Text(), "Plese recieve");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().Text, "The spelling dictionary could not be found.");
    EXPECT_EQ(boxes.Shown().front().Icon, vui::MessageIcon::Error);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(corrections.Asked().empty());
}

} // namespace
