#pragma once

#include "core/windows/RecordEditor.h"

#include <vector>

class QFormLayout;
class QWidget;
class moxCheckListFields;
class moxNumericEdit;
class moxOrderedTable;
class moxTable;

namespace vcatalog {

// What the three template line editors share. Opened by the template editor through the
// detail-line launcher: a positive id edits the caller's current line of that template, a negative
// one adds a line of the editor's type before or after it, stored only when saved, so that a line
// given up leaves the template's lines and their numbers as they were. The launch result is the
// line's number after each save. Changing needs "Templates" level 2: a refused or failed save says
// so and keeps the edit.
class TemplateLineEditor : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int NegativeMessage = 28; // of clErrorsAndWarnings

    ~TemplateLineEditor() override;

    bool IsNewLine() const { return m_newLine; }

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
    void QuantityTyped(moxNumericEdit& typed, moxNumericEdit& other);
    void BeforePost() override { BeforeLinePost(); }
    void PostRecord() override;
    void RecordSaved() override;
    bool IsNewRecord() const override { return m_newLine; }
    void DropRecord() override;
    void ShowRecord() override;
    void Closed(vui::CloseAction& action) override;
    void DropNewLine();

    int m_lineType;
    bool m_shown = false;
    bool m_newLine = false;
    bool m_insertBefore = false;
};

} // namespace vcatalog
