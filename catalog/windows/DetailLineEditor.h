#pragma once

#include "core/windows/RecordEditor.h"

#include <vector>

class QWidget;
class moxOrderedTable;
class moxTable;
class TMainDatabase;

namespace vcatalog {

// What a line editor states of its header and lines: the central tables, the rights and the texts.
struct DetailLineEditorKind {
    QString RightsArea{};
    QString Records{}; // "templates": "You may not change templates."
    QString Record{};  // "template": "The template was not found; ..."
    moxTable TMainDatabase::*HeaderTable = nullptr;
    moxTable TMainDatabase::*LineTable = nullptr;
};

// The base of the editors of one line of a header, opened through the detail-line launcher: a
// positive id edits the caller's current line of that header, a negative one adds a line of the
// editor's type before or after it, stored only when saved, so that a line given up leaves the
// lines and their numbers as they were. The launch result is the line's number after each save.
// Changing needs the kind's level 2: a refused or failed save says so and keeps the edit.
class DetailLineEditor : public TRecordEditor {
    Q_OBJECT
public:
    ~DetailLineEditor() override;

    // The line type of an editor whose lines have no "Line Type" (the detail lines of a header).
    static constexpr int NoLineType = -1;

    bool IsNewLine() const { return m_newLine; }

    moxTable* Header = nullptr;
    moxOrderedTable* Lines = nullptr;

protected:
    DetailLineEditor(const DetailLineEditorKind& kind, int lineType, const char* objectName, const char* caption,
                     QWidget* parent);

    // Called by the editor's constructor once its controls exist.
    void FinishConstruction();
    // Spell Check is offered while one of these has the focus.
    void SpellCheckFields(std::vector<QWidget*> fields);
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
    // At every show, after the first show's work.
    virtual void EveryShow() {}

private:
    void FormShow();
    void FirstShow();
    void BeforePost() override { BeforeLinePost(); }
    void PostRecord() override;
    void RecordSaved() override;
    bool IsNewRecord() const override { return m_newLine; }
    void DropRecord() override;
    void ShowRecord() override;
    void Closed(vui::CloseAction& action) override;
    void DropNewLine();

    DetailLineEditorKind m_kind;
    int m_lineType;
    bool m_shown = false;
    bool m_newLine = false;
    bool m_insertBefore = false;
};

} // namespace vcatalog
