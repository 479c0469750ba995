#pragma once

#include "platform/spell/Corrections.h"
#include "platform/ui/Form.h"

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace vspell {

// The "Spelling" dialog: the text with the misspelled word marked, the replacement and the
// dictionary's suggestions. Any button but Cancel closes it with Ok; Cancel, Escape and the
// window's close button with Cancel.
class CorrectionDialog final : public vui::Form {
    Q_OBJECT
public:
    explicit CorrectionDialog(QWidget* parent = nullptr);

    // Shows the request; "Change To" starts with the first suggestion, or the word without one.
    void Present(const CorrectionRequest& request);
    // The button that closed the dialog, with the replacement of Change and Change All.
    Correction Chosen() const;

    QTextEdit* edtNotInDictionary = nullptr;
    QLineEdit* edtChangeTo = nullptr;
    QListWidget* lstSuggestions = nullptr;
    QPushButton* btnIgnore = nullptr;
    QPushButton* btnIgnoreAll = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnChangeAll = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void Choose(CorrectionAction action);
    void ChangeToEdited();

    CorrectionAction m_action = CorrectionAction::Cancel;
};

// Asks through one correction dialog, created on the first word and kept for the rest of the check.
class DialogCorrections final : public CorrectionSource {
public:
    DialogCorrections();
    ~DialogCorrections() override;
    Correction Decide(const CorrectionRequest& request) override;

private:
    std::unique_ptr<CorrectionDialog> m_dialog;
};

} // namespace vspell
