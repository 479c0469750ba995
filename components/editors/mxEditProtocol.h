#pragma once

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "platform/ui/AttachedLabel.h"

#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QFocusEvent;
class QKeyEvent;
class QMenu;
class QWidget;

using moxNotifyEvent = std::function<void(QObject* sender)>;

// The arrow of the drop-down button inside the numeric and date editors, in the editor's style.
QIcon moxDropDownButtonIcon(const QWidget& editor);
// A text with mnemonic marks as drawn: "&&" shows one "&", a single "&" marks no letter.
QString moxShownItemText(const QString& listed);

// Whether the attached label is shown, and where: its left at the editor's left plus offsetX, its
// bottom at the editor's top plus offsetY.
struct moxLabelInfo {
    bool visible = false;
    int offsetX = 0;
    int offsetY = 0;
};

// How an editor's attached label takes the message-state style.
enum class moxLabelStyling {
    StateFont,            // font, text colour and background of the state
    StateColourOnly,      // background only; the label keeps its parent's font
    EditorFontFirst,      // the editor's font when created, the state's font at later refreshes
    EditorFontUnrefreshed // as EditorFontFirst, and not refreshed when created
};

// Where the editor classes differ in the common protocol.
struct moxEditorRules {
    bool refuseCodesAtMax = false;        // message codes at or above MaxEntries are refused
    bool messageBoundUsedEntries = false; // message codes bounded by UsedEntries, not MaxEntries
    moxLabelStyling labelStyling = moxLabelStyling::StateFont;
};

// The contract every data-aware editor keeps with its table, its form's validation handlers, its
// attached label and its form's toolbar. An editor class derives from its Qt widget and from this.
class moxDataEditor {
public:
    virtual ~moxDataEditor();

    moxTable* DataTable() const { return m_table; }
    // Set DataTable before DataField: a field named while no table is set is refused.
    virtual void SetDataTable(moxTable* table);
    const QString& DataField() const { return m_field; }
    virtual void SetDataField(const QString& name);

    moxMessageStates MsgState() const { return m_state; }
    // A focused editor shows msNone as msNormal, an unfocused one msNormal as msNone.
    void SetMsgState(moxMessageStates state);
    moxCodeList* MsgTable() const { return m_msgTable; }
    void SetMsgTable(moxCodeList* table);
    int MsgNormal() const { return m_msgNormal; }
    void SetMsgNormal(int code);
    int MsgWarn() const { return m_msgWarn; }
    void SetMsgWarn(int code);
    int MsgError() const { return m_msgError; }
    void SetMsgError(int code);
    // The message of the current state; for a warning or error without a text from the message
    // table, the owner's own reason (SetOwnMessages); empty otherwise.
    QString GetMessageText() const;
    // Why the editor warns or refuses when its owner judges it without a message code: an in-cell
    // editor says what its cell says.
    void SetOwnMessages(const QString& warn, const QString& error)
    {
        m_ownWarn = warn;
        m_ownError = error;
    }
    // The name the toolbar's status list gives the editor: its caption, else the label of its form
    // row, else its field.
    QString ShownName() const;
    // A line editor's standard menu whose edits are refused as the keys are; nullptr for others.
    std::unique_ptr<QMenu> ContextMenu();

    // The form's validation: inspects the editor and sets its MsgState.
    moxNotifyEvent OnValidate;
    // Called each time the editor is about to write its value.
    moxNotifyEvent OnCheckForSave;

    const moxLabelInfo& EsLabelInfo() const { return m_labelInfo; }
    // Switching the label on needs the editor's parent; it starts with both offsets 0.
    void SetEsLabelVisible(bool visible);
    void SetEsLabelOffsets(int offsetX, int offsetY);
    vui::AttachedLabel* EsLabel() const { return m_label; }
    const QString& EsLabelCaption() const { return m_caption; }
    void SetEsLabelCaption(const QString& caption);
    // Key of the site's own prompt for the label ("FieldInfo.INI"), applied by Loaded.
    const QString& UserFieldName() const { return m_userFieldName; }
    void SetUserFieldName(const QString& name) { m_userFieldName = name; }

    // Kept here for editors whose widget has no such state of its own; those whose widget has one
    // answer from it instead.
    // Whether the value is stored as Windows-1252 (code lists, binary records): other characters
    // are refused.
    bool Cp1252Only() const { return m_cp1252Only; }
    void SetCp1252Only(bool only) { m_cp1252Only = only; }
    virtual bool ReadOnly() const { return m_readOnly; }
    virtual bool Modified() const { return m_modified; }

    // Runs OnValidate when the editor is unbound or its table is open.
    virtual void Validate();
    virtual void LoadFromField() = 0;
    // Writes only a changed value, free of errors, into an open table; raises what the table
    // raises (a locked record), leaving the value pending.
    virtual void WriteToField() = 0;
    // The table's before-post callback: commits a pending change, then vetoes while in msError.
    virtual void BeforePostCheck(moxTable& table, bool& stopIt);
    virtual void LoadIfBound();
    // End of the form's set-up: the label takes its state and the site's prompt, the toolbar hears
    // the state.
    virtual void Loaded();

protected:
    moxDataEditor(QWidget& editor, moxEditorRules rules);

    QWidget& Editor() const { return m_editor; }
    // Editors answering ReadOnly and Modified from the flags kept here; each publishes the setters
    // its users need.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsBoundToOpenTable() const;
    // The bound field of the open table, nullptr otherwise.
    vdb::Field* BoundField() const;
    // Table and field set, table open, editor not read-only: the first write conditions.
    bool CanWrite() const;
    // The start of a write of the editor's value: validates it, lets the form check it, and says
    // whether a changed value free of errors may go to the bound field.
    bool ReadyToWrite();
    // Puts the table into edit mode unless it already edits or inserts.
    void EnsureEditMode();

    // True for a real entry into the editor (not its window being activated again or a pop-up
    // closing).
    bool Entering(const QFocusEvent& event);
    // The protocol's entry step: the message line shows a standing message, else the state becomes
    // msNormal.
    void EnterEditor();
    // True when the editor is really left (not for a pop-up or another window taking the focus).
    bool Leaving(const QFocusEvent& event);
    // The protocol's leave: WriteToField (an error is shown in a box), then msNormal drops to msNone.
    void LeaveWrite();
    // Escape in an editor bound to an open table reloads it; it is consumed only when the user had
    // changed the value, so an untouched editor leaves Escape to its window.
    bool HandleEscape(QKeyEvent& event);
    // The grid cells' in-place editors ask their grid to end the edit and keep the value; the
    // editor then writes nothing itself.
    virtual bool EndInPlaceEdit() { return false; }

    // A value the editor cannot show or read (a stored value out of its range, a typed text that is
    // no date): Validate then holds the editor in msError so nothing is written over the stored
    // value. The user's next change lifts it. why, when given, is the error's message: what to enter.
    void SetValueFault(bool fault, const QString& why = {})
    {
        m_valueFault = fault;
        m_faultText = fault ? why : QString();
    }
    bool ValueFault() const { return m_valueFault; }
    void UserChangedValue();
    // The first change of a bound value takes the record's lock, so a record another user holds is
    // refused (with the holder's name) before anything is typed into it; the table stays in browse.
    // The box tells each try: the first refused key after entering the editor or coming back to
    // its window.
    bool MayStartChange();
    // Text a key would insert that the field cannot hold is refused with a warning saying why.
    bool MayInsert(const QString& inserted);

    void RefreshLabel();
    // The input is refused: the warning state says why until the next accepted change.
    void Refuse(const QString& why);

private:
    void Register();
    void Unregister();
    void SetMsgCode(int& code, int value);
    // A record held for a change that was never written goes back to the other users.
    void ReleaseUnusedHold();
    void ApplyLabelStyle(bool withFont);

    // Refuses a key on a record another user holds (MayStartChange) or whose text the field cannot
    // hold (MayInsert).
    class ChangeGate;

    QWidget& m_editor;
    const moxEditorRules m_rules;
    std::unique_ptr<ChangeGate> m_changeGate;
    QString m_refusal; // why the last input was refused, shown as the warning until the next change
    bool m_cp1252Only = false;
    QPointer<moxTable> m_table;
    QMetaObject::Connection m_tableDestroyed;
    QString m_field;
    moxMessageStates m_state = moxMessageStates::msNone;
    QPointer<moxCodeList> m_msgTable;
    int m_msgNormal = -1;
    int m_msgWarn = -1;
    int m_msgError = -1;
    QString m_ownWarn;
    QString m_ownError;
    moxLabelInfo m_labelInfo;
    QPointer<vui::AttachedLabel> m_label;
    QString m_caption;
    QString m_userFieldName;
    bool m_entered = false;
    bool m_toldLocked = false; // the record-locked box was shown since the editor or its window was entered
    bool m_valueFault = false;
    QString m_faultText;
    bool m_readOnly = false;
    bool m_modified = false;
};
