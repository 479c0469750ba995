/*
 * Runs the toolbar's spell check, by F6 or by its button, on the focused line edit or text memo. A
 * correction source installed for the program answers for each misspelled word, and the toolbar
 * writes the answer back, marks the field as modified and restores the selection.
 * ScriptedCorrections replays prepared answers and records the questions, while SelectionWatcher
 * records what was selected at the time of asking.
 */
#include "mxToolBarFixture.h"

#include "platform/spell/ScriptedCorrections.h"

#include <QPlainTextEdit>

namespace toolbartest {
namespace {

using vspell::CorrectionAction;

// Answers Change with the replacement and notes what the field had selected when asked.
class SelectionWatcher final : public vspell::CorrectionSource {
public:
    // Installs itself last, when the field and replacement are already set, and keeps the source
    // it displaced. The destructor puts that one back, so nested sources must go in reverse order
    // of creation.
    SelectionWatcher(QLineEdit& field, QString replacement)
        : m_field(field), m_replacement(std::move(replacement)), m_previous(vspell::InstallCorrectionSource(this))
    {
    }
    ~SelectionWatcher() override { vspell::InstallCorrectionSource(m_previous); }

    // Reads the selection at the moment of the question, since it is given back once the check
    // ends.
    vspell::Correction Decide(const vspell::CorrectionRequest&) override
    {
        selections.push_back(m_field.selectedText());
        return {CorrectionAction::Change, m_replacement};
    }

    QStringList selections;

private:
    QLineEdit& m_field;
    QString m_replacement;
    vspell::CorrectionSource* m_previous;
};

TEST_F(ToolBarTest, SpellCheckCorrectsTheFocusedLineEdit)
{
    vspell::ScriptedCorrections corrections;
    corrections.Answer(CorrectionAction::Change, QStringLiteral("small"));
    plain->setText(QStringLiteral("A smal table"));
    // Cleared so that the flag checked below can come from the correction alone.
    plain->setModified(false);
    Focus(plain);
    plain->setCursorPosition(1);

    Press(Qt::Key_F6);
    ASSERT_EQ(corrections.Asked().size(), 1u);
    // In "A smal table" the word starts at index 2, after "A ", and has 4 letters.
    EXPECT_EQ(corrections.Asked()[0].WordOffset, 2);
    EXPECT_EQ(corrections.Asked()[0].WordLength, 4);
    EXPECT_EQ(plain->text(), QStringLiteral("A small table"));
    EXPECT_TRUE(plain->isModified());
    EXPECT_EQ(plain->cursorPosition(), 1); // the selection is given back
    EXPECT_FALSE(plain->hasSelectedText());
}

TEST_F(ToolBarTest, TheMisspelledWordIsSelectedWhileItIsPutToTheUser)
{
    plain->setText(QStringLiteral("Chiars and tabels"));
    Focus(plain);
    plain->setSelection(0, 6);
    SelectionWatcher watcher(*plain, QStringLiteral("fixed"));
    toolBar->ButtonClick(T::tbbSpell);
    EXPECT_EQ(watcher.selections, (QStringList{QStringLiteral("Chiars"), QStringLiteral("tabels")}));
    EXPECT_EQ(plain->text(), QStringLiteral("fixed and fixed"));
    // The selection returns by position, not by word: the first six characters of "fixed and
    // fixed" are "fixed " with its space.
    EXPECT_EQ(plain->selectedText(), QStringLiteral("fixed "));
}

TEST_F(ToolBarTest, ACancelledSpellCheckLeavesTheTextAlone)
{
    vspell::ScriptedCorrections corrections;
    corrections.Answer(CorrectionAction::Cancel);
    plain->setText(QStringLiteral("A smal table"));
    plain->setModified(false);
    Focus(plain);
    Press(Qt::Key_F6);
    EXPECT_EQ(corrections.Asked().size(), 1u);
    EXPECT_EQ(plain->text(), QStringLiteral("A smal table"));
    EXPECT_FALSE(plain->isModified());
}

TEST_F(ToolBarTest, ASpellCorrectedEditorIsCommittedByTheNextSave)
{
    vspell::ScriptedCorrections corrections;
    corrections.Answer(CorrectionAction::Change, QStringLiteral("Chairs"));
    // Posting the misspelling makes it the stored value, so the editor shows it without any
    // pending change of its own.
    table->Edit();
    table->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Chiars"));
    table->Post();
    ASSERT_EQ(name->text(), QStringLiteral("Chiars"));
    QString nameAtSave;
    toolBar->OnSave = [&](moxToolBar&) { nameAtSave = table->FieldByName(QStringLiteral("Name")).AsString(); };
    Focus(name);
    Press(Qt::Key_F6);
    // Save commits the focused editor before OnSave runs, which works here because the correction
    // marked the editor as modified.
    Press(Qt::Key_F3);
    EXPECT_EQ(nameAtSave, QStringLiteral("Chairs"));
}

TEST_F(ToolBarTest, SpellCheckWorksInAPlainTextEditAndSkipsReadOnlyFields)
{
    vspell::ScriptedCorrections corrections;
    corrections.Answer(CorrectionAction::Change, QStringLiteral("Bring"));
    auto* memo = new QPlainTextEdit(form.get());
    form->layout()->addWidget(memo);
    memo->show();
    memo->setPlainText(QStringLiteral("Brnig the cake.\nThanks"));
    memo->document()->setModified(false);
    Focus(memo);
    Press(Qt::Key_F6);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Bring the cake.\nThanks"));
    EXPECT_TRUE(memo->document()->isModified());

    plain->setText(QStringLiteral("A smal table"));
    plain->setReadOnly(true);
    Focus(plain);
    Press(Qt::Key_F6);
    // Still the one question from the memo: the read-only field was not checked.
    EXPECT_EQ(corrections.Asked().size(), 1u);
}

} // namespace
} // namespace toolbartest
