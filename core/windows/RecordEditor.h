#pragma once

#include "platform/base/Variant.h"
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class moxTable;
class moxToolBar;

// What a record held once its editor had loaded it, so that what an editor puts into a new record
// itself (a transaction number, defaults, values from its caller) is not taken for the user's change.
class TLoadedRecord final {
public:
    // The record as it stands now, unless this edit was taken already.
    void Take(const vdb::Table& record);
    void Forget() { m_taken = false; }
    // In edit or insert and different from what was loaded; an edit never taken counts from the row
    // it read.
    bool Changed(const vdb::Table& record) const;

private:
    bool SameEdit(const vdb::Table& record) const;
    static std::vector<vbase::Variant> Values(const vdb::Table& record);

    bool m_taken = false;
    vdb::DataSetState m_state = vdb::DataSetState::Inactive;
    vbase::Variant m_number;
    std::vector<vbase::Variant> m_values;
};

// The one rule of closing an editor, whichever way it is closed: its window's close box or Alt+F4,
// Escape, Cancel or Close, a menu, the program's end. The focused editor first writes what was typed
// into the record; a changed record then asks whether to save it (Yes), drop it (No) or stay
// (Cancel); with errors on the form it asks whether the edits may be lost. An unchanged record is
// dropped without a question. The editor makes it as a child of its form and sends every close
// through Settle (its close query does); Escape that reaches the form closes it.
class TEditorClosing final : public QObject {
    Q_OBJECT
public:
    struct Steps {
        // Writes what else holds typing (a grid of the editor's own), after the focused editor.
        std::function<void()> commit;
        // Pending work beyond the watched record (a line in edit); may be empty.
        std::function<bool()> changed;
        // Default: the toolbar counts errors.
        std::function<bool()> hasErrors;
        // False: the user may not save, and a change is dropped without a question. Default: true.
        std::function<bool()> maySave;
        // Saves; false when that was refused (the editor has said why and kept the edit).
        std::function<bool()> save;
        // Drops the pending edit; called also when nothing changed.
        std::function<void()> drop;
        // What the question names; default: the window's caption.
        std::function<QString()> name;
    };

    TEditorClosing(vui::Form& form, moxToolBar& toolBar, Steps steps);
    ~TEditorClosing() override;

    // The record whose changes count; what it holds after each show of the form is its loaded state.
    void Watch(moxTable& record);
    // Takes what the watched record holds now as loaded (for an editor that starts a record later).
    void RecordLoaded();
    bool Changed() const;

    // True when the form may close: the change was saved or dropped, or there was none. False when
    // the user stays or the save was refused, with everything typed kept.
    bool Settle();

    // The rule of a form; nullptr when it has none.
    static TEditorClosing* Of(const QWidget& form);
    static QString SaveQuestion(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EditorHoldsTyping() const;

    vui::Form& m_form;
    moxToolBar& m_toolBar;
    Steps m_steps;
    QPointer<moxTable> m_record;
    int m_observer = -1;
    TLoadedRecord m_loaded;
    bool m_settling = false;
    bool m_shown = false;
};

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
// rule vetoes the post. Closing follows TEditorClosing: a changed record asks to be saved, dropped
// or kept open, and a save that is refused keeps the editor open.
class TRecordEditor : public vui::Form {
    Q_OBJECT
public:
    ~TRecordEditor() override;

    // Posts a pending edit free of errors; false, with the edit kept, when it was refused. With
    // "Close On Save" the editor then closes.
    bool Save();
    // Drops a pending edit and shows the record again; after a new record or with "Close On Save"
    // it closes instead, as every close does.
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
    // Moves the record to the row whose "Transaction Number" is the id; a row that is not there
    // (another user removed it) refuses the opening, saying so, and gives false.
    bool LocateRecord(int id);
    // The record of the launch id at the first show: below 1 a new record is inserted, else the
    // record is located as above; false when it is not there.
    bool StartRecord();
    // Where the first show places the window in the work area.
    enum class Placement { Centred, Fitted };
    // The first show's common part: the window placed, the record of the launch id started. True
    // only at the first show with the record there; later shows and a refused opening give false.
    bool StartAtFirstShow(Placement placement);
    // Whether the first show has been; until then nothing the form shows is loaded.
    bool Shown() const { return m_firstShown; }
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
    // The post itself; an editor may store a new record otherwise (a line in its place).
    virtual void PostRecord();
    // The launch result after a post: the record's "Transaction Number" unless the editor's records
    // are numbered otherwise.
    virtual int SavedNumber() const;
    // After every post, the result set.
    virtual void RecordSaved() {}
    virtual bool IsNewRecord() const;
    // Cancel drops the pending edit.
    virtual void DropRecord();
    // After a cancel that leaves the form open.
    virtual void ShowRecord() {}
    // When the form closes, its record saved or dropped.
    virtual void Closing() {}
    // Once the record was saved or dropped: closes the form's tables and frees the form.
    virtual void Closed(vui::CloseAction& action);
    // Save without closing: for rows of the record's own that need it saved first.
    bool SaveRecord();

private:
    void FormClose(vui::CloseAction& action);

    const TRecordEditorKind m_kind;
    moxTable* m_record = nullptr;
    TEditorClosing* m_closing = nullptr;
    bool m_firstShown = false;
};
