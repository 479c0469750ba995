/*
 * Decides what becomes of a record in edit when its editor is saved, cancelled or closed. A
 * snapshot of the field values is taken once the form has loaded, and later states are compared
 * with it. A close runs the close query into Settle, which commits pending typing, compares, asks
 * if needed, and calls back into the editor to save or drop. The Save button and the answer Yes
 * both end in SaveRecord, so overrides of its hooks serve both paths. SetRecord must come before
 * the form is shown or closed, because the record pointer is used there without a null check.
 */
#include "core/windows/RecordEditor.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/FormTexts.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/Abort.h"
#include "platform/ui/MessageBoxes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>

// ---- TLoadedRecord

std::vector<vbase::Variant> TLoadedRecord::Values(const vdb::Table& record)
{
    std::vector<vbase::Variant> values;
    // Values are kept in field order, so two snapshots of one table compare position by position.
    values.reserve(std::size_t(record.FieldCount()));
    for (int i = 0; i < record.FieldCount(); ++i)
        values.push_back(record.Fields(i).AsVariant());
    return values;
}

// The same new record or the same edit: its state and its transaction number (new records draw a
// fresh one).
bool TLoadedRecord::SameEdit(const vdb::Table& record) const
{
    // Without a number field both sides are empty variants and the state alone decides. With one,
    // a second insert is told from the first by its number, though both are in the insert state.
    const vdb::Field* number = record.FindField(vfields::TransactionNumber);
    return m_taken && m_state == record.State() && (number ? number->AsVariant() : vbase::Variant()) == m_number;
}

void TLoadedRecord::Take(const vdb::Table& record)
{
    // A repeated call during the same edit must keep the first snapshot. If 5 was loaded, the user
    // typed 7 and the form is shown again, taking 7 now would hide the change.
    if (!record.Active() || !record.Editing() || SameEdit(record))
        return;
    m_taken = true;
    m_state = record.State();
    const vdb::Field* number = record.FindField(vfields::TransactionNumber);
    m_number = number ? number->AsVariant() : vbase::Variant();
    m_values = Values(record);
}

bool TLoadedRecord::Changed(const vdb::Table& record) const
{
    if (!record.Active() || !record.Editing())
        return false;
    if (!SameEdit(record))
        return record.Modified();
    // Compares values and not a modified flag: 5 overtyped with 7 and then set back to 5 is no
    // change.
    return Values(record) != m_values;
}

// ---- TEditorClosing

TEditorClosing::TEditorClosing(vui::Form& form, moxToolBar& toolBar, Steps steps)
    : QObject(&form), m_form(form), m_toolBar(toolBar), m_steps(std::move(steps))
{
    // Of finds the rule by this name, so the two literals must stay the same.
    setObjectName(QStringLiteral("EditorClosing"));
    form.installEventFilter(this);
}

TEditorClosing::~TEditorClosing()
{
    // The observer captures this object, so it must not outlive it. The guarded pointer is null if
    // the table was destroyed first, and then there is nothing to remove.
    if (m_record && m_observer >= 0)
        m_record->RemoveObserver(m_observer);
}

void TEditorClosing::Watch(moxTable& record)
{
    // Watching another record first takes the observer off the old one; otherwise the old table
    // could still clear the snapshot of the new one.
    if (m_record && m_observer >= 0)
        m_record->RemoveObserver(m_observer);
    m_record = &record;
    // Once posted or cancelled, what was loaded says nothing about the next edit.
    m_observer = record.AddObserver([this](vdb::Table& table, vdb::DataChange) {
        if (!table.Editing())
            m_loaded.Forget();
    });
}

void TEditorClosing::RecordLoaded()
{
    if (m_record)
        m_loaded.Take(*m_record);
}

bool TEditorClosing::Changed() const
{
    return (m_record && m_loaded.Changed(*m_record)) || (m_steps.changed && m_steps.changed());
}

TEditorClosing* TEditorClosing::Of(const QWidget& form)
{
    return form.findChild<TEditorClosing*>(QStringLiteral("EditorClosing"), Qt::FindDirectChildrenOnly);
}

QString TEditorClosing::SaveQuestion(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Save the changes?")
                          : QStringLiteral("Save the changes to ") + name + QStringLiteral("?");
}

// Typing the record does not show: the focused editor's, or an editor's whose value is in error
// and so was not written when the user left it.
bool TEditorClosing::EditorHoldsTyping() const
{
    // This is the form's own focus widget, which it remembers even while another window is active.
    const QWidget* focus = m_form.focusWidget();
    for (const QWidget* widget : m_form.findChildren<QWidget*>()) {
        const auto* editor = dynamic_cast<const moxDataEditor*>(widget);
        if (!editor || !editor->DataTable() || editor->DataField().isEmpty() || editor->ReadOnly() ||
            !editor->Modified())
            continue;
        if (editor->MsgState() == moxMessageStates::msError)
            return true;
        // The focus may sit on a widget inside the editor, so the parents are walked up to the
        // form until one of them is the editor.
        for (const QWidget* inside = focus; inside && inside != &m_form; inside = inside->parentWidget())
            if (inside == widget)
                return true;
    }
    return false;
}

bool TEditorClosing::Settle()
{
    // A save that closes the editor comes back here with nothing left to ask.
    if (m_settling)
        return true;
    m_settling = true;
    // Clears the flag on every way out, exceptions included. Were it left set after the user chose
    // to stay, the next close would pass without a question.
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_settling};
    try {
        // Typing has to reach the record before Changed compares it, so the commits come first:
        // the focused editor, then toolbar controls with a cell in edit, then the editor's own
        // step.
        m_toolBar.CommitActiveEditor();
        for (QWidget* widget : m_form.findChildren<QWidget*>())
            if (moxToolBarControl* control = ToolBarControl(widget);
                control && control->ToolBarControlKind() != moxToolBarControlKind::LookUpCombo &&
                control->EditingCell())
                control->EndCellEdit();
        if (m_steps.commit)
            m_steps.commit();
    } catch (const std::exception& error) {
        // A refused write (a record another user holds) keeps the window and what was typed.
        vui::ShowError(error);
        return false;
    }
    const auto drop = [this] {
        if (m_steps.drop)
            m_steps.drop();
    };
    // Typing that could not be written is looked for as well, since the record alone would seem
    // unchanged. The drop still runs here because an untouched new record is in insert state and
    // has to be cancelled.
    if (!EditorHoldsTyping() && !Changed()) {
        drop();
        return true;
    }
    if (m_steps.maySave && !m_steps.maySave()) {
        drop();
        return true;
    }
    // An editor's own error test replaces the toolbar count and is not added to it. Saving is not
    // offered on this branch: the choice is to lose the edits or to stay.
    if (m_steps.hasErrors ? m_steps.hasErrors() : m_toolBar.ErrorCount() > 0) {
        if (!vui::Confirm(QString::fromLatin1(vcore::ErrorsQuestion), vui::MessageButtons::YesNoCancel))
            return false;
        drop();
        return true;
    }
    const QString name = m_steps.name ? m_steps.name() : m_form.windowTitle().trimmed();
    switch (vui::MessageDlg(SaveQuestion(name), vui::MessageIcon::Confirmation, vui::MessageButtons::YesNoCancel)) {
    // Without a save step the answer Yes gives false, so the form stays open and the edit is kept.
    case vui::ModalResult::Yes: return m_steps.save && m_steps.save();
    case vui::ModalResult::No: drop(); return true;
    default: return false;
    }
}

bool TEditorClosing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_form)
        return false;
    // Done at the first show only, as each further pass would wrap OnShow in one more layer.
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        // Ahead of the filters the form's controls have put on it since (the toolbar takes Escape
        // for Cancel); and what the form's show loads is the record as loaded.
        m_form.installEventFilter(this);
        // The handler present now is copied into the new one and runs first, so the snapshot is
        // taken after the editor has loaded its record. A handler assigned to OnShow later would
        // replace this one and the snapshot with it.
        m_form.OnShow = [this, show = m_form.OnShow] {
            if (show)
                show();
            RecordLoaded();
        };
        return false;
    }
    if (event->type() == QEvent::KeyPress && m_form.EscapeCancels()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Escape closes the editor as its close box does, never as a plain cancel.
            m_form.close();
            return true;
        }
    }
    return false;
}

// ---- TRecordEditor

TRecordEditor::TRecordEditor(TRecordEditorKind kind, QWidget* parent) : vui::Form(parent), m_kind(std::move(kind))
{
    ToolBar = new moxToolBar(this);
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    // The callbacks run at closing time, when the derived editor is complete, so its overrides of
    // the virtual methods are the ones called. The empty steps leave Settle with the toolbar's
    // commit, the watched record and the window title.
    m_closing = new TEditorClosing(*this, *ToolBar,
                                   {.commit = {},
                                    .changed = {},
                                    .hasErrors = [this] { return HasErrors(); },
                                    .maySave = [this] { return MaySave(); },
                                    .save = [this] { return SaveRecord(); },
                                    .drop = [this] { DropRecord(); },
                                    .name = {}});
    OnCloseQuery = [this](bool& canClose) { canClose = m_closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
    SetEscapeCancels(true);
}

TRecordEditor::~TRecordEditor() = default;

void TRecordEditor::SetRecord(moxTable& record)
{
    m_record = &record;
    m_closing->Watch(record);
}

void TRecordEditor::LoadControls()
{
    ToolBar->Loaded();
    for (QWidget* widget : findChildren<QWidget*>())
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            editor->Loaded();
}

int TRecordEditor::LaunchId() const
{
    // With no launch info the id is 0, which StartRecord takes as a request for a new record.
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    return info ? info->Id : 0;
}

void TRecordEditor::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

void TRecordEditor::RefuseOpening(const QString& why)
{
    vui::ShowMessage(why);
    SetResult(-1);
    // Queued so that the close query and close handler do not run inside the show handler that
    // called this.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TRecordEditor::LocateRecord(int id)
{
    if (m_record->Locate(vfields::TransactionNumber, id))
        return true;
    RefuseOpening(QStringLiteral("The ") + m_kind.Record +
                  QStringLiteral(" was not found; another user may have removed it."));
    return false;
}

bool TRecordEditor::StartRecord()
{
    // Id 12 looks for the row numbered 12, while 0 and -1 both insert a new record.
    if (LaunchId() >= 1)
        return LocateRecord(LaunchId());
    m_record->Insert();
    m_record->RefreshControls();
    return true;
}

bool TRecordEditor::StartAtFirstShow(Placement placement)
{
    if (m_firstShown)
        return false;
    if (placement == Placement::Fitted)
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    else
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const bool started = StartRecord();
    // Set after a refused start too, so a later show does not try again. While StartRecord runs,
    // Shown still gives false.
    m_firstShown = true;
    return started;
}

bool TRecordEditor::MayChange() const
{
    return UserHasRight(m_kind.RightsArea, 2);
}

bool TRecordEditor::HasErrors() const
{
    return ToolBar->ErrorCount() > 0;
}

int TRecordEditor::SavedNumber() const
{
    return m_record->FieldByName(vfields::TransactionNumber).AsInteger();
}

bool TRecordEditor::IsNewRecord() const
{
    return m_record->State() == vdb::DataSetState::Insert;
}

QString TRecordEditor::SaveRefusal() const
{
    if (MaySave())
        return {};
    return QStringLiteral("You may not change ") + m_kind.Records +
           QStringLiteral("; the changes are kept until you cancel them.");
}

bool TRecordEditor::Save()
{
    if (!SaveRecord())
        return false;
    // The record has normally left edit by now, so the close query finds nothing to ask.
    // SaveRecord stays apart from this step because Settle calls it in the middle of a close.
    if (m_kind.ClosesOnSave && VelmoraGlobals::Instance().CloseOnSave)
        close();
    return true;
}

bool TRecordEditor::SaveRecord()
{
    // The focused editor's typing must be in the record before the edit state is tested. A record
    // not in edit counts as saved, since there is nothing to post.
    ToolBar->CommitActiveEditor();
    if (!m_record->Editing())
        return true;
    if (const QString refusal = SaveRefusal(); !refusal.isEmpty()) {
        vui::ShowMessage(refusal);
        return false;
    }
    // Runs ahead of the count so that errors it puts on the form stop the save.
    CheckBeforeSave();
    const QString hasErrors = QStringLiteral("The ") + m_kind.Record + QStringLiteral(" has errors and was not saved.");
    if (HasErrors()) {
        vui::ShowMessage(hasErrors);
        return false;
    }
    // Abort stands for a veto and gets the general message or none; other exceptions show their
    // own text. Neither handler cancels the edit, so the user can correct it and save again.
    try {
        BeforePost();
        PostRecord();
    } catch (const vbase::Abort&) {
        if (m_kind.SaysVeto)
            vui::ShowMessage(hasErrors);
        return false;
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The ") + m_kind.Record + QStringLiteral(" was not saved: "));
        return false;
    }
    // The number is read after the post and set before the hook, so RecordSaved can rely on the
    // launch result. For a form without launch info SetResult does nothing.
    SetResult(SavedNumber());
    RecordSaved();
    return true;
}

void TRecordEditor::PostRecord()
{
    m_record->Post();
}

void TRecordEditor::DropRecord()
{
    if (m_record->Editing())
        m_record->Cancel();
}

void TRecordEditor::Cancel()
{
    // A new record has no stored row to return to, so the form closes, and that close may still
    // ask about changes. The branch below drops the edit without asking.
    if (IsNewRecord() || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    DropRecord();
    ShowRecord();
}

void TRecordEditor::FormClose(vui::CloseAction& action)
{
    Closing();
    // Settled by the close query; what is left (a record the user may not save) is dropped.
    if (m_record->Editing())
        DropRecord();
    // Comes last because it closes the form's tables, and the pending edit has to be cancelled
    // while the record is still open.
    Closed(action);
}

void TRecordEditor::Closed(vui::CloseAction& action)
{
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

#include "moc_RecordEditor.cpp"
