#pragma once

#include "platform/ui/Form.h"

#include <vector>

class QFormLayout;
class QWidget;
class moxCheckListFields;
class moxNumericEdit;
class moxOrderedTable;
class moxTable;
class moxToolBar;

namespace vcatalog {

// What the three template line editors share. Opened by the template editor through the
// detail-line launcher: a positive id edits the caller's current line of that template, a negative
// one adds a line of the editor's type before or after it. The launch result is the line's number
// after each save. Changing needs "Templates" level 2: a refused or failed save says so and keeps
// the edit; closing posts a line without errors and drops a new line never saved.
class TemplateLineEditor : public vui::Form {
    Q_OBJECT
public:
    static constexpr int NegativeMessage = 28; // of clErrorsAndWarnings

    ~TemplateLineEditor() override;

    // Posts a pending line without errors; false, with the edit kept, when it was refused.
    bool Save();
    void Cancel();
    bool IsNewLine() const { return m_newLine; }

    moxToolBar* ToolBar = nullptr;
    moxTable* Header = nullptr;
    moxOrderedTable* Lines = nullptr;
    moxCheckListFields* PrintOn = nullptr;

protected:
    TemplateLineEditor(int lineType, const char* objectName, const char* caption, QWidget* parent);

    // Called by the editor's constructor once its controls exist.
    void FinishConstruction();
    // A "Print On" list bound to the line.
    moxCheckListFields* MakePrintOnList(QWidget* parent);
    // Quantity and Guest Multiplier exclude each other; a negative one warns.
    void PairQuantities(moxNumericEdit* quantity, moxNumericEdit* multiplier);
    // Spell Check is offered while one of these has the focus.
    void SpellCheckFields(std::vector<QWidget*> fields);
    // The tax category rows are captioned with the site's short tax names and hidden when unused.
    void AddTaxRows(QFormLayout& layout, QWidget* tax1, QWidget* tax2);
    bool MayChange() const;
    bool Shown() const { return m_shown; }
    void EditLine();

    // A new line's own fields, after "Line Type" is set.
    virtual void NewLineDefaults() {}
    // Whenever another line, or the line again, is loaded.
    virtual void LineLoaded() {}
    // Just before the line is posted.
    virtual void BeforeLinePost() {}
    // After every post of the line.
    virtual void LinePosted() {}

private:
    void FormShow();
    void FirstShow();
    void FormCloseQuery(bool& canClose);
    void FormClose(vui::CloseAction& action);
    void QuantityTyped(moxNumericEdit& typed, moxNumericEdit& other);
    bool PostLine();
    void DeleteNewLine();
    void SetResult(int result);
    bool HasErrors() const;

    int m_lineType;
    bool m_shown = false;
    bool m_newLine = false;
    bool m_closing = false;
};

} // namespace vcatalog
