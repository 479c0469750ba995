/*
 * Spell checks the text control that has the focus and writes the corrected text back. FieldOf
 * picks an adapter for the control, SpellCheck feeds its text to the checker, and the checker's
 * callback selects the misspelled word in the control. The adapter notes cursor and selection when
 * it is made and restores them when it is destroyed, so it has to live until after the
 * replacement.
 */
#include "components/toolbar/mxToolBar.h"

#include "platform/spell/SpellChecker.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// One text field as the spell check sees it: its text, the word to select, the corrected text.
class SpellField {
public:
    // Virtual because SpellCheck deletes the adapter through this base, and the derived
    // destructors do the restoring.
    virtual ~SpellField() = default;
    virtual QString Text() const = 0;
    virtual void Select(int offset, int length) = 0;
    // Replaces the text and marks the field modified, so the editor writes it.
    virtual void Replace(const QString& text) = 0;
};

class LineField final : public SpellField {
public:
    // Without a selection the length is 0 and the start is the cursor position, which is how the
    // destructor tells the two cases apart.
    explicit LineField(QLineEdit& edit)
        : m_edit(edit),
          m_start(edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition()),
          m_length(int(edit.selectedText().size()))
    {
    }
    ~LineField() override
    {
        if (m_length > 0)
            m_edit.setSelection(m_start, m_length);
        else
            m_edit.setCursorPosition(m_start);
    }
    QString Text() const override { return m_edit.text(); }
    void Select(int offset, int length) override { m_edit.setSelection(offset, length); }
    void Replace(const QString& text) override
    {
        // setText clears the modified flag, so the flag is set after the text.
        m_edit.setText(text);
        m_edit.setModified(true);
    }

private:
    QLineEdit& m_edit;
    int m_start;
    int m_length;
};

// Plain and formatted text edits; the replacement keeps the character format of the text.
template <typename Edit>
class DocumentField final : public SpellField {
public:
    explicit DocumentField(Edit& edit) : m_edit(edit), m_selection(edit.textCursor()) {}
    ~DocumentField() override
    {
        QTextCursor restored(m_edit.document());
        // characterCount includes the closing paragraph separator: "abc" counts 4, and the last
        // valid position is 3.
        const int end = m_edit.document()->characterCount() - 1;
        restored.setPosition(std::min(m_selection.anchor(), end));
        restored.setPosition(std::min(m_selection.position(), end), QTextCursor::KeepAnchor);
        m_edit.setTextCursor(restored);
    }
    QString Text() const override { return m_edit.toPlainText(); }
    void Select(int offset, int length) override
    {
        QTextCursor word(m_edit.document());
        word.setPosition(offset);
        word.setPosition(offset + length, QTextCursor::KeepAnchor);
        m_edit.setTextCursor(word);
    }
    void Replace(const QString& text) override
    {
        // Editing through a cursor keeps the undo history, which setPlainText would reset.
        QTextCursor all(m_edit.document());
        all.select(QTextCursor::Document);
        all.insertText(text);
        m_edit.document()->setModified(true);
    }

private:
    Edit& m_edit;
    QTextCursor m_selection;
};

// Looks at the focused widget and at most its parent. A read-only edit or no focus gives null, and
// SpellCheck then does nothing.
std::unique_ptr<SpellField> FieldOf(QWidget* focus)
{
    // A scroll area's viewport passes its focus on to the text edit around it.
    for (QWidget* widget = focus; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            return line->isReadOnly() ? nullptr : std::make_unique<LineField>(*line);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            return plain->isReadOnly() ? nullptr : std::make_unique<DocumentField<QPlainTextEdit>>(*plain);
        if (auto* rich = qobject_cast<QTextEdit*>(widget))
            return rich->isReadOnly() ? nullptr : std::make_unique<DocumentField<QTextEdit>>(*rich);
        if (widget != focus)
            break;
    }
    return nullptr;
}

} // namespace

void moxToolBar::SpellCheck()
{
    const std::unique_ptr<SpellField> field = FieldOf(FocusedControl());
    if (!field || field->Text().isEmpty())
        return;
    vspell::SpellChecker checker;
    checker.OnMisspelled = [&field](int wordOffset, int wordLength) { field->Select(wordOffset, wordLength); };
    checker.CheckText(field->Text());
    // A check that ended in another way leaves the text alone, and an unchanged text is not
    // written, so the field is not marked modified for nothing.
    if (checker.ResultCode() == vspell::SpellResult::Completed && checker.Text() != field->Text())
        field->Replace(checker.Text());
}
