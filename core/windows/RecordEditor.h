#pragma once

#include "platform/ui/Form.h"

#include <QString>

class moxTable;
class moxToolBar;

// What a record editor states of itself; everything else is the same in every editor.
struct TRecordEditorKind {
    // The security area whose level 2 changing needs.
    QString RightsArea{};
    // The records and the record as the messages name them: "catalog items", "item".
    QString Records{};
    QString Record{};
    // "Close On Save" makes Save close the editor.
    bool ClosesOnSave = true;
    // A post vetoed by a rule says the record has errors; false: it says nothing.
    bool SaysVeto = true;
};

// The base of the editors of one record opened through the form launcher. The launch id picks the
// record (below 1 a new one) and the launch result is its "Transaction Number" after each save. Save
// refuses, saying why and keeping the edit, without the right, with errors on the form or when a
// rule vetoes the post. Closing asks first when the form has errors, saves a pending edit free of
// them and stays open when that save is refused.
class TRecordEditor : public vui::Form {
    Q_OBJECT
public:
    ~TRecordEditor() override;

    // Posts a pending edit free of errors; false, with the edit kept, when it was refused.
    bool Save();
    // Drops a pending edit; closes after a new record or with "Close On Save".
    void Cancel();

    moxToolBar* ToolBar = nullptr;

protected:
    TRecordEditor(TRecordEditorKind kind, QWidget* parent);

    // The record Save posts, made by the editor's constructor.
    void SetRecord(moxTable& record);
    // The toolbar and every data editor of the form are loaded.
    void LoadControls();

    // The launch id; 0 for a form no launcher opened.
    int LaunchId() const;
    void SetResult(int result);
    // Says why the editor does not open and closes it once the show is over; the result is -1.
    void RefuseOpening(const QString& why);
    bool MayChange() const;
    bool HasErrors() const;

    // Whether a pending edit may be saved at all; the right to change unless the editor knows more.
    virtual bool MaySave() const { return MayChange(); }
    // Why Save refuses before looking at the errors; empty when it does not.
    virtual QString SaveRefusal() const;
    // Just before the errors are counted.
    virtual void CheckBeforeSave() {}
    // Just before the post, inside its error handling.
    virtual void BeforePost() {}
    // After every post, the result set.
    virtual void RecordSaved() {}
    virtual bool IsNewRecord() const;
    // Cancel drops the pending edit.
    virtual void DropRecord();
    // After a cancel that leaves the form open.
    virtual void ShowRecord() {}
    // Before closing saves or drops a pending edit.
    virtual void Closing() {}
    // Once the record was saved or dropped: closes the form's tables and frees the form.
    virtual void Closed(vui::CloseAction& action);

private:
    void FormCloseQuery(bool& canClose);
    void FormClose(vui::CloseAction& action);

    const TRecordEditorKind m_kind;
    moxTable* m_record = nullptr;
    bool m_closing = false;
};
