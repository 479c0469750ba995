#pragma once

#include "platform/ui/Form.h"

#include <QString>

class moxTable;
class moxToolBar;

namespace vclients {

// What the client, phone-number and contact editors share: one row of one table, saved by Save or
// on close, cancelled by Cancel, with the launch result the row's "Transaction Number" after every
// post. Without the may-edit flag nothing is ever posted.
class RecordEditor : public vui::Form {
    Q_OBJECT
public:
    moxToolBar* ToolBar = nullptr;

    bool MayEdit() const { return m_mayEdit; }
    // The launch result; 0 for a form no launcher opened.
    int Result() const;

    // Posts a pending edit or insert free of errors; with "Close On Save" it closes instead.
    void Save();
    // Drops a pending edit or insert; closes after an insert or with "Close On Save".
    void Cancel();

protected:
    RecordEditor(QWidget* parent, bool asksOnErrors);

    // The edited table, made by the derived form before it calls this.
    void SetEditedTable(moxTable* table) { m_table = table; }
    void SetMayEdit(bool mayEdit) { m_mayEdit = mayEdit; }
    void SetResult(int result);
    // The launch id, 0 without a launcher.
    int LaunchId() const;
    // A launch id below 1 starts a new row with the owner field set to the id's absolute value;
    // another finds the row by "Transaction Number" and makes it the result.
    void StartOrLocateRow(const QString& ownerField);
    // The caption: the new-record text while inserting, else the row's description; the window-list
    // entry follows.
    void ShowCaption(const QString& newRecordText);
    // Posts the row and takes its number as the result; what the post raises goes on.
    void PostRow();
    // After every successful post.
    virtual void AfterPost() {}
    // Before the form closes (posting or cancelling its row).
    virtual void BeforeClose() {}

private:
    void FormCloseQuery(bool& canClose);
    void FormClose(vui::CloseAction& action);
    void CloseAfterCancel();
    bool Editing() const;

    moxTable* m_table = nullptr;
    bool m_mayEdit = true;
    bool m_asksOnErrors = false;
    bool m_cancelled = false;
};

} // namespace vclients
