/*
 * Builds the spelling dialog, fills it for one word at a time and turns the way it was closed into
 * a Correction. DialogCorrections::Decide drives each round on one reused dialog: Present,
 * ShowModal, then Chosen. The buttons, a double click on a suggestion and Escape end in Choose,
 * which keeps the action and sets the modal result. The replacement is read from edtChangeTo; a
 * suggestion only gets there by being copied into it.
 */
#include "platform/spell/CorrectionDialog.h"

#include <QColor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vspell {

CorrectionDialog::CorrectionDialog(QWidget* parent) : vui::Form(parent)
{
    setWindowTitle("Spelling");

    edtNotInDictionary = new QTextEdit(this);
    edtNotInDictionary->setReadOnly(true);
    edtNotInDictionary->setAcceptRichText(false);
    edtChangeTo = new QLineEdit(this);
    lstSuggestions = new QListWidget(this);

    auto* notInDictionary = new QLabel("&Not in Dictionary:", this);
    notInDictionary->setBuddy(edtNotInDictionary);
    auto* changeTo = new QLabel("C&hange To:", this);
    changeTo->setBuddy(edtChangeTo);
    auto* suggestions = new QLabel("&Suggestions:", this);
    suggestions->setBuddy(lstSuggestions);

    btnIgnore = new QPushButton("&Ignore", this);
    btnIgnoreAll = new QPushButton("I&gnore All", this);
    btnChange = new QPushButton("&Change", this);
    btnChangeAll = new QPushButton("Change A&ll", this);
    btnAdd = new QPushButton("&Add", this);
    btnCancel = new QPushButton("Cancel", this);
    btnChange->setDefault(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnIgnore, btnIgnoreAll, btnChange, btnChangeAll, btnAdd})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnCancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(notInDictionary, 0, 0);
    layout->addWidget(edtNotInDictionary, 1, 0);
    layout->addWidget(changeTo, 2, 0);
    layout->addWidget(edtChangeTo, 3, 0);
    layout->addWidget(suggestions, 4, 0);
    layout->addWidget(lstSuggestions, 5, 0);
    layout->addLayout(buttons, 0, 1, 6, 1);
    resize(460, 360);

    connect(btnIgnore, &QPushButton::clicked, this, [this] { Choose(CorrectionAction::Ignore); });
    connect(btnIgnoreAll, &QPushButton::clicked, this, [this] { Choose(CorrectionAction::IgnoreAll); });
    connect(btnChange, &QPushButton::clicked, this, [this] { Choose(CorrectionAction::Change); });
    connect(btnChangeAll, &QPushButton::clicked, this, [this] { Choose(CorrectionAction::ChangeAll); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { Choose(CorrectionAction::Add); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Choose(CorrectionAction::Cancel); });
    connect(edtChangeTo, &QLineEdit::textChanged, this, [this] { ChangeToEdited(); });
    // Setting the text fires textChanged in turn, so ChangeToEdited also runs when a suggestion is
    // picked.
    connect(lstSuggestions, &QListWidget::currentTextChanged, edtChangeTo, &QLineEdit::setText);
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { Choose(CorrectionAction::Change); });

    SetKeyPreview(true);
    // Only plain Escape is handled; it takes the same way through Choose as the Cancel button.
    OnKeyDown = [this](const QKeyEvent& key) {
        if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier)
            return false;
        Choose(CorrectionAction::Cancel);
        return true;
    };
}

void CorrectionDialog::Present(const CorrectionRequest& request)
{
    // The dialog still holds the action of the word before. Resetting it makes Chosen report
    // Cancel if the window closes without Choose.
    m_action = CorrectionAction::Cancel;
    edtNotInDictionary->setPlainText(request.Text);
    QTextCursor word(edtNotInDictionary->document());
    word.setPosition(request.WordOffset);
    word.setPosition(request.WordOffset + request.WordLength, QTextCursor::KeepAnchor);
    // An extra selection colours the word without changing the document or the user's own
    // selection.
    QTextEdit::ExtraSelection mark;
    mark.cursor = word;
    mark.format.setForeground(QColor(Qt::red));
    mark.format.setFontWeight(QFont::Bold);
    edtNotInDictionary->setExtraSelections({mark});
    // mark.cursor is a separate copy and keeps its range. This cursor drops the selection, whose
    // highlight would cover the red mark, and stays at the end of the word so that the view can
    // scroll there.
    word.clearSelection();
    edtNotInDictionary->setTextCursor(word);
    edtNotInDictionary->ensureCursorVisible();

    // Emptying the list can change the current item, and the signal for that would overwrite
    // edtChangeTo.
    lstSuggestions->blockSignals(true);
    lstSuggestions->clear();
    lstSuggestions->addItems(request.Suggestions);
    lstSuggestions->blockSignals(false);
    edtChangeTo->setText(request.Suggestions.isEmpty() ? request.Word() : request.Suggestions.front());
    if (!request.Suggestions.isEmpty())
        lstSuggestions->setCurrentRow(0);
    edtChangeTo->setFocus();
    edtChangeTo->selectAll();
}

// Reads the edit field at the time of the call, so it must come after ShowModal and before the
// next Present.
Correction CorrectionDialog::Chosen() const
{
    const bool changes = m_action == CorrectionAction::Change || m_action == CorrectionAction::ChangeAll;
    return {m_action, changes ? edtChangeTo->text() : QString()};
}

void CorrectionDialog::Choose(CorrectionAction action)
{
    const bool changes = action == CorrectionAction::Change || action == CorrectionAction::ChangeAll;
    // The disabled buttons do not cover a double click on a suggestion, which comes here directly,
    // so an empty replacement is refused here as well and the dialog stays open.
    if (changes && edtChangeTo->text().isEmpty())
        return;
    m_action = action;
    SetModalResult(action == CorrectionAction::Cancel ? vui::ModalResult::Cancel : vui::ModalResult::Ok);
}

void CorrectionDialog::ChangeToEdited()
{
    const bool replacement = !edtChangeTo->text().isEmpty();
    btnChange->setEnabled(replacement);
    btnChangeAll->setEnabled(replacement);
}

DialogCorrections::DialogCorrections() = default;
DialogCorrections::~DialogCorrections() = default;

Correction DialogCorrections::Decide(const CorrectionRequest& request)
{
    if (!m_dialog)
        m_dialog = std::make_unique<CorrectionDialog>();
    m_dialog->Present(request);
    // The empty Correction has Cancel as its action, which ends the whole check and not just this
    // word.
    if (m_dialog->ShowModal() != vui::ModalResult::Ok)
        return {};
    return m_dialog->Chosen();
}

} // namespace vspell

#include "moc_CorrectionDialog.cpp"
