#pragma once

#include "platform/ui/Form.h"

#include <QString>

class TEditorClosing;
class moxTable;
class moxToolBar;

namespace vclients {

// What the client, phone-number and contact editors share: one row of one table, saved by Save,
// cancelled by Cancel, with the launch result the row's "Transaction Number" after every post.
// Closing follows the record editors' rule (TEditorClosing): a changed row asks to be saved,
// dropped or kept open. Without the may-edit flag nothing is ever posted.
class RecordEditor : public vui::Form {
    Q_OBJECT
public:
    moxToolBar* ToolBar = nullptr;

    bool MayEdit() const { return m_mayEdit; }
    // The launch result; 0 for a form no launcher opened.
    int Result() const;

    // Posts a pending edit or insert free of errors; with "Close On Save" it then closes.
    void Save();
    // Drops a pending edit; after an insert or with "Close On Save" it closes instead, as every
    // close does.
    void Cancel();

protected:
    // The record as the messages name it: "phone number".
    RecordEditor(QWidget* parent, QString record);

    // The edited table, made by the derived form before it calls this.
    void SetEditedTable(moxTable* table);
    void SetMayEdit(bool mayEdit) { m_mayEdit = mayEdit; }
    void SetResult(int result);
    // The launch id, 0 without a launcher.
    int LaunchId() const;
    // A launch id below 1 starts a new row with the owner field set to the id's absolute value;
    // another finds the row by "Transaction Number" and makes it the result. A row that is not
    // there (another user removed it) is refused: the editor says so and closes; false then.
    bool StartOrLocateRow(const QString& ownerField);
    // The caption: the new-record text while inserting, else the row's description; the window-list
    // entry follows.
    void ShowCaption(const QString& newRecordText);
    // Posts the row and takes its number as the result; what the post raises goes on.
    void PostRow();
    // After every successful post.
    virtual void AfterPost() {}
    // Before the form closes, its row saved or dropped.
    virtual void BeforeClose() {}

private:
    // The save of Save and of a close: false, with the row kept, when it was refused.
    bool SaveRow(bool quiet);
    void FormClose(vui::CloseAction& action);
    bool Editing() const;

    const QString m_record;
    moxTable* m_table = nullptr;
    TEditorClosing* m_closing = nullptr;
    bool m_mayEdit = true;
};

} // namespace vclients
