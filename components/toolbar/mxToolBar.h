#pragma once

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBarBase.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "components/toolbar/mxToolBarTypes.h"

#include <QLabel>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;
namespace vui {
class Form;
class PopupMenu;
} // namespace vui

// The command bar of every entry and list form: 17 picture buttons mirrored by a context menu and
// reached by function keys, each turned into an event the form handles. Before any command it
// commits the focused editor; it counts the warnings and errors its form's editors report (a status
// menu lists the faulty fields, Save is refused while an error stands); it shows and opens the
// stick-on notes of the monitored record, and spell-checks the focused text field.
//
// Leaving the form commits the focused editor and ends grid cell edits, but posts nothing: a pending
// edit stays pending until the form's own Save (with its checks) or Cancel settles it.
class moxToolBar : public moxBaseToolBar, public moxToolBarSink {
    Q_OBJECT
    Q_INTERFACES(moxToolBarSink)
public:
    using moxToolBarEvent = std::function<void(moxToolBar& sender)>;

    explicit moxToolBar(QWidget* parent = nullptr);
    ~moxToolBar() override;

    // The end of the form's set-up, before its editors' Loaded: takes over the form's key and
    // deactivation hooks (the form's own run after the toolbar's), switches its key preview on,
    // shows Help, shows the control-panel and return buttons only when their links are set, and
    // applies both button sets. Until then the toolbar is loading: it ignores status reports.
    void Loaded();
    bool IsLoading() const override { return !m_loaded; }

    moxToolBarButtonSet ShownButtons() const { return m_shown; }
    void SetShownButtons(moxToolBarButtonSet buttons);
    moxToolBarButtonSet EnabledButtons() const { return m_enabled; }
    void SetEnabledButtons(moxToolBarButtonSet buttons);

    // msNormal without warnings and errors, msWarn with warnings only, msError with errors.
    moxMessageStates Status() const;
    int ErrorCount() const { return m_errorCount; }
    // Sets the Save button (not its menu item, not EnabledButtons) to ErrorCount <= 0 in every
    // case; a later change of EnabledButtons sets it from the set again.
    void SetErrorCount(int count);
    int WarnCount() const { return m_warnCount; }
    void SetWarnCount(int count);

    moxControlPanel* ControlPanel() const { return m_controlPanel; }
    // Attaches to the panel (detaching from the old one) and adds the control-panel button to both sets.
    void SetControlPanel(moxControlPanel* panel);
    moxTable* MonitorTable() const { return m_monitorTable; }
    // The table whose current record's stick-on notes the notes button shows; nullptr hides it.
    void SetMonitorTable(moxTable* table);
    QWidget* ReturnControl() const { return m_returnControl; }
    void SetReturnControl(QWidget* control);
    QWidget* ReturnForm() const { return m_returnForm; }
    void SetReturnForm(QWidget* form);
    moxMessageBar* MessageBar() const { return m_messageBar; }
    void SetMessageBar(moxMessageBar* bar) { m_messageBar = bar; }
    // Set while a floating picker is shown, so that its taking the focus is not leaving the form.
    bool IgnoreDeactivate() const { return m_ignoreDeactivate; }
    void SetIgnoreDeactivate(bool ignore) { m_ignoreDeactivate = ignore; }

    moxToolBarEvent OnHelp;
    moxToolBarEvent OnCPanel;
    moxToolBarEvent OnDesktop;
    moxToolBarEvent OnNote;
    moxToolBarEvent OnPrint;
    moxToolBarEvent OnZoomIn;
    moxToolBarEvent OnZoomOut;
    moxToolBarEvent OnSave;
    moxToolBarEvent OnCancel;
    moxToolBarEvent OnClose;
    moxToolBarEvent OnVoid;
    moxToolBarEvent OnInsert;
    moxToolBarEvent OnInsertBefore;
    moxToolBarEvent OnInsertAfter;
    moxToolBarEvent OnRefresh;
    moxToolBarEvent OnStatus;
    moxToolBarEvent OnErrorCountChange;

    // An editor reports its new message state (editors report changes only).
    void SetControlStatus(QWidget* control, const QString& caption, moxMessageStates state,
                          const QString& message) override;
    // Shows the text in the control panel's status bar and in the message bar; an empty text in
    // msNormal is shown as msNone.
    void SetMessage(const QString& text, moxMessageStates state) override;
    // Both counts to 0 and the status menu emptied with them.
    void ResetCounts() override;

    // Writes the focused editor's pending value into its field, then clears the message. Raises
    // what the editor's write raises.
    void CommitActiveEditor();
    // Reloads every editor of the form from its field and resyncs its data-aware grids.
    void ReloadFormControls(QWidget& form);

    // Presses the button as its key does: only when it is both shown and enabled; a drop-down
    // button pops its menu up below itself. True when the button took the key.
    bool ClickButton(moxToolBarButtonTypes type);
    // What a click on the button or its menu item does: commit the focused editor, then the command.
    // Errors are shown to the user.
    void ButtonClick(moxToolBarButtonTypes type);
    // The form's key handling: the function keys, Shift+F7, Tab in grids, Ins, Ctrl+Ins and Del.
    // True when the key was consumed.
    bool FormKeyDown(const QKeyEvent& key);
    // What leaving the form does (nothing while IgnoreDeactivate), before the form's own handler.
    void FormDeactivate();

    // Spell-checks the focused text field of the form and writes back the corrected text.
    void SpellCheck();
    // Spell Check (F6 and its button) is enabled while one of the fields has the focus and disabled
    // when the focus moves to another control of the form.
    void OfferSpellCheck(std::vector<QWidget*> fields);
    void RebuildNotesMenu();
    // Opens the note whose transaction number is tag, or a new note for tag 0 or less.
    void NoteMenuClick(int tag);

    // A form's own drop-down menu for a button (Tools, Properties, Insert/New); not owned, nullptr
    // removes it. The notes and status buttons keep theirs.
    void SetDropDownMenu(moxToolBarButtonTypes type, QMenu* menu);
    // Shows the control-panel button for a shown (offer to hide) or hidden (offer to show) panel.
    void ShowControlPanelButton(bool panelShown);

    QToolButton* Button(moxToolBarButtonTypes type) const;
    QAction* ButtonAction(moxToolBarButtonTypes type) const;
    QAction* MenuItem(moxToolBarButtonTypes type) const;
    moxToolBarPicture ButtonPicture(moxToolBarButtonTypes type) const;
    vui::PopupMenu* StatusMenu() const { return m_statusMenu; }
    vui::PopupMenu* NotesMenu() const { return m_notesMenu; }
    vui::PopupMenu* ContextMenu() const { return m_contextMenu; }
    // Shown only while the monitored record has notes.
    QLabel* NoteLabel() const { return m_noteLabel; }

private:
    struct ButtonParts {
        QAction* action = nullptr; // the button's own action in the bar
        QToolButton* button = nullptr;
        QAction* item = nullptr; // its context-menu item
        moxToolBarPicture picture = moxToolBarPicture::Help;
    };

    ButtonParts& Parts(moxToolBarButtonTypes type);
    const ButtonParts& Parts(moxToolBarButtonTypes type) const;
    void BuildButtons();
    vui::PopupMenu* FindOrCreateMenu(const QString& name, const QString& bannerText);
    void ApplyEnabled();
    void ApplyShown();
    void SetPicture(moxToolBarButtonTypes type, moxToolBarPicture picture);
    void SetHint(moxToolBarButtonTypes type, const QString& hint);
    void SetButtonMenu(moxToolBarButtonTypes type, QMenu* menu);
    void UpdateStatusButton();
    QAction* AddStatusEntry(QWidget* control, const QString& caption, moxToolBarPicture picture);
    // Takes the entry out of the counts; a control destroyed in its state only leaves it quietly.
    void RemoveStatusEntry(QAction* entry, bool notify = true);
    QAction* StatusEntry(const QWidget* control) const;
    void AttachContextMenu(QWidget* control);
    void ControlContextMenuRequested(const QPoint& pos);
    void ShowContextMenu(QWidget* openedOn, const QPoint& globalPos);
    void PrepareContextMenu();
    void TakeOverForm();
    void RunCommand(moxToolBarButtonTypes type);
    void ContextHelp();
    void CloseForm();
    void SetReturnHint(const QString& caption);
    bool SelectNextPage(bool forward);
    void PrepareNotes();
    void UpdateNoteLabel(moxToolBarPicture picture);
    QWidget* FocusedControl() const;

    std::array<ButtonParts, moxToolBarButtonCount> m_parts;
    moxToolBarButtonSet m_shown{moxToolBarButtonTypes::tbbHelp, moxToolBarButtonTypes::tbbClose,
                                moxToolBarButtonTypes::tbbStatus};
    moxToolBarButtonSet m_enabled = moxToolBarButtonSet::All();
    vui::PopupMenu* m_statusMenu = nullptr;
    vui::PopupMenu* m_notesMenu = nullptr;
    vui::PopupMenu* m_contextMenu = nullptr;
    QPointer<QWidget> m_contextMenuControl;
    bool m_loaded = false;
    int m_errorCount = 0;
    int m_warnCount = 0;
    QPointer<moxControlPanel> m_controlPanel;
    QPointer<moxTable> m_monitorTable;
    QMetaObject::Connection m_monitorDestroyed;
    QPointer<QWidget> m_returnControl;
    QMetaObject::Connection m_returnControlDestroyed;
    QPointer<QWidget> m_returnForm;
    QPointer<moxMessageBar> m_messageBar;
    QPointer<QLabel> m_noteLabel;
    QAction* m_noteLabelAction = nullptr;
    bool m_ignoreDeactivate = false;
    QPointer<vui::Form> m_form;
};
