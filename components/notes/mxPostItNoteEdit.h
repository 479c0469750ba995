#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <functional>

class moxAuditPanel;
class moxDateEdit;
class moxEdit;
class moxFormattedText;
class moxMessageBar;
class moxTable;
class moxTimeEdit;
class moxTSLabel;
class moxToolBar;
struct moxNoteEditRequest;
namespace vdb {
class Database;
}

// The editor of one stick-on note ("Stick-On Note"): tickle date and time, subject and text. It
// settles its note whichever way it closes: Save and closing without errors store it, Cancel, Void
// and closing with errors discard it; a database error on the way is dropped without a message,
// so a note that could not be stored is simply not there.
class TPostItNoteEdit final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 284;
    static constexpr int ClientHeight = 382;

    explicit TPostItNoteEdit(QWidget* parent = nullptr);
    ~TPostItNoteEdit() override;

    // Shows the text as the title (in place of its lines) and repaints at once.
    void SetOwnerDescription(const QString& text);

    // Shows the note modally: the request's stored note, or, for a number of 0 or less or a note no
    // longer there, a new note of the owner with no tickle date. The note table is opened on the
    // request's file for the showing and closed afterwards, so the editor holds no table between
    // uses. Errors of opening reach the caller.
    void EditNote(const moxNoteEditRequest& request);

    moxToolBar* ToolBar = nullptr;
    moxTSLabel* lblTitle = nullptr;
    moxDateEdit* edtTickleDate = nullptr;
    moxTimeEdit* edtTickleTime = nullptr;
    moxEdit* edtSubject = nullptr;
    moxFormattedText* edtNote = nullptr;
    moxAuditPanel* AuditPanel = nullptr;
    moxMessageBar* MessageBar = nullptr;
    moxTable* tblNote = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose(vui::CloseAction& action);
    void ValidateSubject();
    void UpdatePrint();
    void Save();
    void Cancel();
    void Void();
    void Print();
    void OpenNoteTable(vdb::Database& database, const QString& tableName);
    void LoadNote(const moxNoteEditRequest& request);
    // Posts the note; when that fails the note is cancelled, so nothing half-stored stays behind.
    void PostOrDiscard();
    void CancelQuietly();

    bool m_placed = false;
};

// The form toolbars' note editor: one TPostItNoteEdit for the run, made at the first note opened.
// The program installs it once at start-up; until then the notes menus open nothing.
void InstallPostItNoteEditor();

// Shows the editor's note in the report engine's screen preview. Installed by the reporting
// subsystem; while none is, Print stays disabled with the hint "Not available yet" (a placeholder
// until the report engine exists).
using moxNotePrinter = std::function<void(TPostItNoteEdit& editor)>;
void SetNotePrinter(moxNotePrinter printer);
const moxNotePrinter& NotePrinter();
