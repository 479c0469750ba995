/*
 * Goes through the checkable words of a text and builds a corrected copy beside it. Words are read
 * from the original, replacements go into the copy, and a running shift links the two. Each word
 * first meets the earlier Ignore All and Change All decisions, then the speller, and only then the
 * installed source or the dialog.
 */
#include "platform/spell/SpellChecker.h"

#include "platform/spell/CorrectionDialog.h"
#include "platform/spell/Corrections.h"
#include "platform/spell/TextWords.h"
#include "platform/ui/MessageBoxes.h"

#include <QHash>
#include <QSet>

namespace vspell {

SpellChecker::SpellChecker(Speller& speller) : m_speller(speller)
{
}

void SpellChecker::CheckText(const QString& text)
{
    m_text = text;
    if (!m_speller.Available()) {
        m_resultCode = SpellResult::NoDictionary;
        vui::MessageDlg(m_speller.LoadError(), vui::MessageIcon::Error, vui::MessageButtons::Ok);
        return;
    }
    DialogCorrections dialog;
    CorrectionSource* const installed = InstalledCorrectionSource();
    CorrectionSource& source = installed ? *installed : dialog;

    QString corrected = text;
    qsizetype shift = 0;
    // Both collections compare the exact spelling, so Ignore All for "Teh" does not cover "teh".
    QSet<QString> ignoreAll;
    QHash<QString, QString> changeAll;
    const auto replace = [&](qsizetype at, qsizetype length, const QString& by) {
        corrected.replace(at, length, by);
        // Replacing 4 letters by 6 adds 2, so a word at offset 10 is then found at 12. This needs
        // the words in rising order.
        shift += by.size() - length;
    };
    for (const TextWord& word : CheckableWords(text)) {
        const QString spelling = text.mid(word.Offset, word.Length);
        const qsizetype at = word.Offset + shift;
        if (ignoreAll.contains(spelling))
            continue;
        if (const auto change = changeAll.constFind(spelling); change != changeAll.cend()) {
            replace(at, word.Length, *change);
            continue;
        }
        if (m_speller.Check(spelling))
            continue;
        // A copy is called, so the callback may itself replace OnMisspelled.
        if (const auto misspelled = OnMisspelled)
            misspelled(word.Offset, word.Length);
        const Correction correction = source.Decide({corrected, int(at), word.Length, m_speller.Suggest(spelling)});
        switch (correction.Action) {
        case CorrectionAction::Ignore: break;
        case CorrectionAction::IgnoreAll: ignoreAll.insert(spelling); break;
        case CorrectionAction::Change: replace(at, word.Length, correction.ChangeTo); break;
        case CorrectionAction::ChangeAll:
            changeAll.insert(spelling, correction.ChangeTo);
            replace(at, word.Length, correction.ChangeTo);
            break;
        case CorrectionAction::Add: m_speller.Add(spelling); break;
        // m_text still holds the original, so corrections made so far are dropped.
        case CorrectionAction::Cancel: m_resultCode = SpellResult::Cancelled; return;
        }
    }
    m_text = corrected;
    m_resultCode = SpellResult::Completed;
}

} // namespace vspell
