#pragma once

#include "platform/spell/Speller.h"

#include <QString>

#include <functional>

namespace vspell {

// Completed: every word was settled and Text() is the corrected text. Cancelled (also before any
// check) and NoDictionary (the user was told): Text() is the text as given.
enum class SpellResult { Completed = 0, Cancelled = 1, NoDictionary = 2 };

// The spell check of one text: each misspelled word is reported through OnMisspelled and put to
// the user (the correction dialog, or the installed correction source); the corrections make
// Text().
class SpellChecker {
public:
    explicit SpellChecker(Speller& speller = SessionSpeller());

    // Runs just before a word is put to the user, with the word's place in the text given to
    // CheckText (not in the text as corrected so far), so an editor still showing that text can
    // select it. Words changed by an earlier Change All are not reported.
    std::function<void(int WordOffset, int WordLength)> OnMisspelled;

    // Ignore All holds for the rest of this check; Add puts the word in the speller for its
    // lifetime (the session speller: the program's run). A replacement is not checked again.
    void CheckText(const QString& text);
    const QString& Text() const { return m_text; }
    SpellResult ResultCode() const { return m_resultCode; }

private:
    Speller& m_speller;
    QString m_text;
    SpellResult m_resultCode = SpellResult::Cancelled;
};

} // namespace vspell
