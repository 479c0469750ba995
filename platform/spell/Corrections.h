#pragma once

#include <QString>
#include <QStringList>

namespace vspell {

enum class CorrectionAction { Ignore, IgnoreAll, Change, ChangeAll, Add, Cancel };

// What the user chose for one misspelled word; ChangeTo is the replacement of Change and ChangeAll.
struct Correction {
    CorrectionAction Action = CorrectionAction::Cancel;
    QString ChangeTo;
};

// A misspelled word put to the user, within the text as corrected so far.
struct CorrectionRequest {
    QString Text;
    int WordOffset = 0;
    int WordLength = 0;
    QStringList Suggestions;

    QString Word() const { return Text.mid(WordOffset, WordLength); }
};

// Where the spell check gets the user's decisions: the correction dialog by default, a scripted
// double in tests.
class CorrectionSource {
public:
    virtual ~CorrectionSource() = default;
    virtual Correction Decide(const CorrectionRequest& request) = 0;
};

// The installed source; nullptr: the spell check asks through its correction dialog.
CorrectionSource* InstalledCorrectionSource();
// Installs source (not owned; nullptr: the dialog) and returns the one before.
CorrectionSource* InstallCorrectionSource(CorrectionSource* source);

} // namespace vspell
