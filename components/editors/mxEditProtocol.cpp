/*
 * Ties an editor widget to one field of a table and carries the editor's message state to the
 * toolbar, the tool tip and an attached label. Callbacks registered with the table load the field
 * into the editor, while leaving the editor or posting the table sends a changed value back
 * through WriteToField. An event filter stands in front of the widget, so a key, a drop or a menu
 * edit must first get the record's lock and then fit the field. Refusals, value faults and the
 * form's validation meet in one state, which SetMsgState alone changes and GetMessageText puts
 * into words. The table has to be set before the field.
 */
#include "components/editors/mxEditProtocol.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "platform/base/Cp1252.h"
#include "platform/db/Errors.h"
#include "platform/ui/AttachedLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TypedCharacter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

using vdb::DataSetState;

// A "&" is skipped and the character behind it is taken as it is, so "R&&D &Plan" becomes "R&D
// Plan". A "&" at the very end has nothing to mark and stays.
QString moxShownItemText(const QString& listed)
{
    QString shown;
    shown.reserve(listed.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (listed.at(i) == u'&' && i + 1 < listed.size())
            ++i;
        shown += listed.at(i);
    }
    return shown;
}

QIcon moxDropDownButtonIcon(const QWidget& editor)
{
    QPixmap arrow(12, 12);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    QStyleOption option;
    option.initFrom(&editor);
    // initFrom filled in the editor's own rectangle; the arrow has to fill the 12 by 12 pixmap
    // instead.
    option.rect = arrow.rect();
    editor.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &editor);
    return QIcon(arrow);
}

namespace {

// Keys that change the value of the editor they go to; navigation, Escape and copying do not.
bool ChangesValue(const QKeyEvent& key)
{
    // Backspace and Delete are compared by key alone, so they count with any modifier held, such
    // as Ctrl+Backspace.
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Undo) ||
        key.matches(QKeySequence::Redo) || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    return vui::IsTypedCharacter(key);
}

// The text MayInsert has to judge. Keys that only remove or restore text, such as Backspace or
// Undo, give an empty string, which MayInsert lets through.
QString InsertedText(const QKeyEvent& key)
{
    if (key.matches(QKeySequence::Paste))
        return QGuiApplication::clipboard()->text();
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() ? text : QString();
}

} // namespace

// Sees the editor's events before the widget does; returning true swallows the event, so a refused
// change never reaches the text.
class moxDataEditor::ChangeGate final : public QObject {
public:
    explicit ChangeGate(moxDataEditor& owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            // The order matters: a key that changes nothing stops at the first test and takes no
            // lock, and the text is judged only once the record is held. A key refused for its
            // text can therefore leave the record held until ReleaseUnusedHold runs on Escape or
            // on leaving.
            return ChangesValue(key) && (!m_owner.MayStartChange() || !m_owner.MayInsert(InsertedText(key)));
        }
        case QEvent::Drop: {
            auto& drop = *static_cast<QDropEvent*>(event);
            const QString text = drop.mimeData() ? drop.mimeData()->text() : QString();
            if (m_owner.MayStartChange() && m_owner.MayInsert(text))
                return false;
            // Ignoring the drop as well as swallowing it tells the drag source that its data was
            // not taken.
            drop.ignore();
            return true;
        }
        case QEvent::ContextMenu: {
            std::unique_ptr<QMenu> menu = m_owner.ContextMenu();
            // Editors that are no line edit build no menu here and keep the one of their widget.
            if (!menu)
                return false;
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        default: return false;
        }
    }

private:
    moxDataEditor& m_owner;
};

// The Qt widget must stand before moxDataEditor in an editor's list of bases, as in moxEdit: it is
// then already built when the filter is installed here, and still alive when the destructor uses
// it.
moxDataEditor::moxDataEditor(QWidget& editor, moxEditorRules rules)
    : m_editor(editor), m_rules(rules), m_changeGate(std::make_unique<ChangeGate>(*this))
{
    m_editor.installEventFilter(m_changeGate.get());
}

moxDataEditor::~moxDataEditor()
{
    // The slot captures this but hangs on the widget, which outlives this part of the object, so
    // the connection has to be cut by hand.
    QObject::disconnect(m_tableDestroyed);
    if (m_table)
        m_table->UnregisterUser(&m_editor);
    // The pointer is a QPointer and turns null if the label was deleted elsewhere, which makes
    // this delete harmless.
    delete m_label.data();
}

// ---- Binding

void moxDataEditor::Register()
{
    // The callbacks capture this, so the registration must end before the editor does; the
    // destructor sees to it. Only the before-post callback uses its stopIt.
    m_table->RegisterUser(
        &m_editor, [this](moxTable&, bool&) { LoadFromField(); },
        [this](moxTable& table, bool& stopIt) { BeforePostCheck(table, stopIt); },
        [this](moxTable&, bool&) { LoadFromField(); }, [this](moxTable&, bool&) { LoadFromField(); },
        [this](moxTable&) { LoadIfBound(); }, nullptr);
}

void moxDataEditor::Unregister()
{
    m_table->UnregisterUser(&m_editor);
}

// Moves the binding to another table and keeps the field name if it can still be valid there.
// Throughout, a non-empty m_field means that the editor is registered with m_table; Unregister
// relies on that and does not test the table itself.
void moxDataEditor::SetDataTable(moxTable* table)
{
    if (table != m_table) {
        if (m_table && !m_field.isEmpty())
            Unregister();
        // Otherwise the end of the old table would later clear the binding to the new one.
        QObject::disconnect(m_tableDestroyed);
        m_table = table;
        if (table) {
            m_tableDestroyed = QObject::connect(table, &QObject::destroyed, &m_editor, [this] {
                m_table = nullptr;
                m_field.clear();
            });
        }
        // An open table can say whether it has the field, and the name is dropped if not. A closed
        // one cannot, so the name is kept unchecked and the editor registers.
        if (!table || m_field.isEmpty())
            m_field.clear();
        else if (table->Active() && !table->FindField(m_field))
            m_field.clear();
        else
            Register();
    }
    if (IsBoundToOpenTable())
        LoadFromField();
}

void moxDataEditor::SetDataField(const QString& name)
{
    const QString field = moxTableFieldName(name);
    // A name differing only in case, such as "NAME" for "Name", is the same binding: the spelling
    // is replaced and the registration stays.
    if (field.compare(m_field, Qt::CaseInsensitive) != 0) {
        if (!m_table) {
            m_field.clear();
        } else {
            if (!m_field.isEmpty())
                Unregister();
            if (field.isEmpty() || (m_table->Active() && !m_table->FindField(field))) {
                m_field.clear();
            } else {
                m_field = field;
                Register();
            }
        }
    } else {
        m_field = field;
    }
    // Runs even if the name did not change, so setting the same field again reloads the editor.
    if (IsBoundToOpenTable())
        LoadFromField();
}

bool moxDataEditor::IsBoundToOpenTable() const
{
    return m_table && !m_field.isEmpty() && m_table->Active();
}

vdb::Field* moxDataEditor::BoundField() const
{
    return IsBoundToOpenTable() ? m_table->FindField(m_field) : nullptr;
}

bool moxDataEditor::CanWrite() const
{
    return IsBoundToOpenTable() && !ReadOnly();
}

bool moxDataEditor::ReadyToWrite()
{
    // Both handlers run before the state is read, because either may put the editor into msError.
    // They run even when the value is unchanged or cannot be written.
    Validate();
    if (OnCheckForSave)
        OnCheckForSave(&Editor());
    return CanWrite() && Modified() && MsgState() != moxMessageStates::msError;
}

void moxDataEditor::EnsureEditMode()
{
    // Needs a bound table, so call it only after ReadyToWrite or CanWrite has returned true.
    if (!m_table->Editing())
        m_table->Edit();
}

void moxDataEditor::LoadIfBound()
{
    if (m_table && !m_field.isEmpty())
        LoadFromField();
}

void moxDataEditor::Validate()
{
    if ((!m_table || m_table->Active()) && OnValidate)
        OnValidate(&m_editor);
    // Comes after the form's handler so that a milder state set there cannot lift the fault. It
    // also applies while the table is closed and the handler is skipped.
    if (m_valueFault)
        SetMsgState(moxMessageStates::msError);
}

void moxDataEditor::BeforePostCheck(moxTable&, bool& stopIt)
{
    if (ReadOnly())
        return;
    // Writing first lets its validation set msError, which the veto below then sees. An exception
    // from the write is not caught here and goes on to the table's caller.
    if (Modified())
        WriteToField();
    stopIt = m_state == moxMessageStates::msError;
}

bool moxDataEditor::MayInsert(const QString& inserted)
{
    const auto* line = qobject_cast<const QLineEdit*>(&m_editor);
    if (inserted.isEmpty() || !line || line->isReadOnly())
        return true;
    QString refusal;
    // A character outside the code page does not come back unchanged from the round trip. For the
    // length, selected text counts as replaced: with a limit of 10, a text of 10 and 3 selected,
    // inserting 3 gives 10 and fits, inserting 4 gives 11 and is refused.
    if (m_cp1252Only && vbase::FromCp1252(vbase::ToCp1252(inserted)) != inserted)
        refusal = QStringLiteral("Only characters of the Windows-1252 code page can be stored here.");
    else if (line->text().size() - line->selectedText().size() + inserted.size() > line->maxLength())
        refusal = QStringLiteral("At most %1 characters fit here.").arg(line->maxLength());
    if (refusal.isEmpty())
        return true;
    Refuse(refusal);
    return false;
}

std::unique_ptr<QMenu> moxDataEditor::ContextMenu()
{
    auto* line = qobject_cast<QLineEdit*>(&m_editor);
    if (!line)
        return nullptr;
    // The line edit's own menu, whose edits pass the same gate as the keys: a held record, text
    // past the width.
    auto menu = std::make_unique<QMenu>();
    const bool writable = !line->isReadOnly();
    // A password field offers neither Cut nor Copy, as its hidden text would reach the clipboard.
    const bool selected = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
    const auto add = [&](const char* name, const QString& text, QKeySequence::StandardKey key, bool enabled, auto edit,
                         bool changes) {
        // The part behind the tab is only shown in the shortcut column; it sets up no shortcut of
        // its own.
        QAction* action =
            menu->addAction(text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        // The action fires after this function has returned, so everything is captured by value.
        // It calls the line edit directly, past the event filter, which is why the checks are made
        // again here. The clipboard is read anew because it may have changed since the menu was
        // built.
        QObject::connect(action, &QAction::triggered, line, [this, line, edit, changes, name] {
            const bool pastes = qstrcmp(name, "edit-paste") == 0;
            if (changes && (!MayStartChange() || (pastes && !MayInsert(QGuiApplication::clipboard()->text()))))
                return;
            (line->*edit)();
        });
    };
    add("edit-undo", QStringLiteral("&Undo"), QKeySequence::Undo, writable && line->isUndoAvailable(), &QLineEdit::undo,
        true);
    add("edit-redo", QStringLiteral("&Redo"), QKeySequence::Redo, writable && line->isRedoAvailable(), &QLineEdit::redo,
        true);
    menu->addSeparator();
    add("edit-cut", QStringLiteral("Cu&t"), QKeySequence::Cut, writable && selected, &QLineEdit::cut, true);
    add("edit-copy", QStringLiteral("&Copy"), QKeySequence::Copy, selected, &QLineEdit::copy, false);
    add("edit-paste", QStringLiteral("&Paste"), QKeySequence::Paste,
        writable && !QGuiApplication::clipboard()->text().isEmpty(), &QLineEdit::paste, true);
    add("edit-delete", QStringLiteral("Delete"), QKeySequence::Delete, writable && line->hasSelectedText(),
        &QLineEdit::del, true);
    menu->addSeparator();
    add("select-all", QStringLiteral("Select All"), QKeySequence::SelectAll,
        !line->text().isEmpty() && line->selectedText() != line->text(), &QLineEdit::selectAll, false);
    return menu;
}

void moxDataEditor::Refuse(const QString& why)
{
    m_refusal = why;
    // SetMsgState does nothing when the state stays the same, so a second refusal with another
    // reason has to be announced here.
    if (m_state == moxMessageStates::msWarn) {
        NotifyToolBar(&m_editor, ShownName(), GetMessageText(), m_state, moxToolBarNotice::ControlStatus);
        RefreshLabel();
    } else {
        SetMsgState(moxMessageStates::msWarn);
    }
}

bool moxDataEditor::MayStartChange()
{
    // There is no lock to take when the editor cannot write, or when the table has already left
    // browse for an edit or insert.
    if (!CanWrite() || m_table->State() != DataSetState::Browse)
        return true;
    try {
        m_table->HoldRecord();
        return true;
    } catch (const vdb::RecordLocked& locked) {
        // One box for the first refused key of a try; the keys typed behind it only keep the
        // warning. Coming back to the window starts a new try (Entering).
        Refuse(locked.Message());
        if (!m_toldLocked)
            vui::ShowError(locked);
        m_toldLocked = true;
        return false;
    }
}

void moxDataEditor::UserChangedValue()
{
    // The change is already in the widget at this point, so a refused lock is answered by loading
    // the stored value over it.
    if (!MayStartChange()) {
        LoadFromField();
        return;
    }
    if (!m_refusal.isEmpty()) {
        m_refusal.clear();
        SetMsgState(moxMessageStates::msNormal);
    }
    // An error without a value fault, set by the form's handler, stays until a later validation
    // changes it.
    if (!m_valueFault)
        return;
    SetValueFault(false);
    SetMsgState(moxMessageStates::msNormal);
}

// ---- Message states

void moxDataEditor::SetMsgState(moxMessageStates state)
{
    // The requested state is first fitted to the focus: msNormal asked of an unfocused editor in
    // msNone becomes msNone and ends as no change, without a notice.
    const bool focused = m_editor.hasFocus();
    if (focused && state == moxMessageStates::msNone)
        state = moxMessageStates::msNormal;
    else if (!focused && state == moxMessageStates::msNormal)
        state = moxMessageStates::msNone;
    if (state == m_state)
        return;
    m_state = state;
    NotifyToolBar(&m_editor, ShownName(), GetMessageText(), m_state, moxToolBarNotice::ControlStatus);
    RefreshLabel();
}

void moxDataEditor::SetMsgTable(moxCodeList* table)
{
    m_msgTable = table;
}

void moxDataEditor::SetMsgCode(int& code, int value)
{
    // With the rule on and a table of 50 entries, 49 is taken and 50 leaves the old code in place.
    // Without a message table nothing is checked, so set the table first. Negative codes pass and
    // mean no message.
    if (!m_rules.refuseCodesAtMax || !m_msgTable || value < m_msgTable->MaxEntries())
        code = value;
    RefreshLabel();
}

void moxDataEditor::SetMsgNormal(int code)
{
    SetMsgCode(m_msgNormal, code);
}
void moxDataEditor::SetMsgWarn(int code)
{
    SetMsgCode(m_msgWarn, code);
}
void moxDataEditor::SetMsgError(int code)
{
    SetMsgCode(m_msgError, code);
}

QString moxDataEditor::ShownName() const
{
    if (!m_caption.isEmpty())
        return moxShownItemText(m_caption);
    if (const QWidget* parent = m_editor.parentWidget()) {
        // Only labels lying directly in the editor's parent are searched, and the first one with
        // this editor as its buddy wins.
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->buddy() == &m_editor)
                return moxShownItemText(label->text());
        }
    }
    return m_field;
}

QString moxDataEditor::GetMessageText() const
{
    // The reason for a refusal or a value fault outranks the message codes; -1 stands for no code.
    int code = -1;
    switch (m_state) {
    case moxMessageStates::msNone: return {};
    case moxMessageStates::msNormal: code = m_msgNormal; break;
    case moxMessageStates::msWarn:
        if (!m_refusal.isEmpty())
            return m_refusal;
        code = m_msgWarn;
        break;
    case moxMessageStates::msError:
        if (m_valueFault && !m_faultText.isEmpty())
            return m_faultText;
        code = m_msgError;
        break;
    }
    QString text;
    if (m_msgTable && code >= 0) {
        const int bound = m_rules.messageBoundUsedEntries ? m_msgTable->UsedEntries() : m_msgTable->MaxEntries();
        if (code < bound)
            text = m_msgTable->GetDescription(code);
    }
    // An unused or empty entry gives way to the owner's reason if there is one; otherwise the
    // table's text stands. In msNormal it is returned as it is.
    if (m_state != moxMessageStates::msNormal && (text.isEmpty() || text == moxCodeList::NotUsedText())) {
        const QString& own = m_state == moxMessageStates::msWarn ? m_ownWarn : m_ownError;
        if (!own.isEmpty())
            return own;
    }
    return text;
}

// ---- The attached label

void moxDataEditor::SetEsLabelVisible(bool visible)
{
    if (visible == m_labelInfo.visible)
        return;
    m_labelInfo = {visible, 0, 0};
    delete m_label.data();
    if (!visible || !m_editor.parentWidget())
        return;
    m_label = new vui::AttachedLabel(m_editor, m_caption);
    // The two state stylings take everything from RefreshLabel. EditorFontFirst takes only the
    // state's background now, and EditorFontUnrefreshed takes nothing from the state until the
    // next refresh.
    switch (m_rules.labelStyling) {
    case moxLabelStyling::StateFont:
    case moxLabelStyling::StateColourOnly: RefreshLabel(); break;
    case moxLabelStyling::EditorFontFirst:
        m_label->setFont(m_editor.font());
        ApplyLabelStyle(false);
        break;
    case moxLabelStyling::EditorFontUnrefreshed: m_label->setFont(m_editor.font()); break;
    }
    m_label->Reposition();
}

void moxDataEditor::SetEsLabelOffsets(int offsetX, int offsetY)
{
    m_labelInfo.offsetX = offsetX;
    m_labelInfo.offsetY = offsetY;
    if (m_label)
        m_label->SetOffsets(offsetX, offsetY);
}

void moxDataEditor::SetEsLabelCaption(const QString& caption)
{
    if (m_label)
        m_label->setText(caption);
    m_caption = caption;
}

void moxDataEditor::RefreshLabel()
{
    // Without a visible label this call does nothing, but the editor's own tool tip is still
    // brought up to date.
    ApplyLabelStyle(m_rules.labelStyling != moxLabelStyling::StateColourOnly);
    m_editor.setToolTip(GetMessageText());
}

void moxDataEditor::ApplyLabelStyle(bool withFont)
{
    if (!m_labelInfo.visible || !m_label || !m_label->parentWidget())
        return;
    const moxMessageStateStyle& style = MessageStateStyles(m_state);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, style.background);
    if (withFont) {
        palette.setColor(QPalette::WindowText, style.fontColour);
        m_label->setFont(style.font);
    }
    // A label paints no background by itself, so the state's colour would not show without this.
    m_label->setAutoFillBackground(true);
    m_label->setPalette(palette);
    m_label->setToolTip(GetMessageText());
    // The state's font may have changed the label's size, so it is placed again last.
    m_label->Reposition();
}

void moxDataEditor::Loaded()
{
    if (m_state != moxMessageStates::msNone)
        m_editor.setToolTip(GetMessageText());
    if (m_label && m_label->parentWidget()) {
        RefreshLabel();
        // The prompt is set before the toolbar is told, because ShownName prefers the caption.
        if (!m_userFieldName.isEmpty())
            SetEsLabelCaption(GetFieldPrompt(m_userFieldName, m_caption));
    }
    NotifyToolBar(&m_editor, ShownName(), GetMessageText(), m_state, moxToolBarNotice::ControlStatus);
}

// ---- Entering and leaving

bool moxDataEditor::Entering(const QFocusEvent& event)
{
    if (m_entered) {
        // Back from another window (the box that told of the lock, the other program): a key
        // refused now is a new try, told again.
        if (event.reason() == Qt::ActiveWindowFocusReason)
            m_toldLocked = false;
        return false;
    }
    m_entered = true;
    return true;
}

void moxDataEditor::EnterEditor()
{
    m_toldLocked = false;
    // SetMsgState would stay silent about a state that already stands, so its message is sent
    // directly. The other branch needs the editor to have the focus already, or msNormal would be
    // turned back into msNone.
    if (m_state != moxMessageStates::msNone)
        NotifyToolBar(&m_editor, ShownName(), ShownName() + QStringLiteral(": ") + GetMessageText(), m_state,
                      moxToolBarNotice::Message);
    else
        SetMsgState(moxMessageStates::msNormal);
}

bool moxDataEditor::Leaving(const QFocusEvent& event)
{
    // After a pop-up or a window change m_entered stays true, so the returning focus is not taken
    // for a new entry and nothing is written in between.
    if (!m_entered || event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
        return false;
    m_entered = false;
    return true;
}

void moxDataEditor::LeaveWrite()
{
    try {
        WriteToField();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Follows the write on purpose: a write that began an edit has taken the table out of browse,
    // and the record then stays held.
    ReleaseUnusedHold();
    // Only msNormal ends with the focus; a warning or an error stays visible on the editor that
    // was left.
    if (m_state == moxMessageStates::msNormal)
        SetMsgState(moxMessageStates::msNone);
}

bool moxDataEditor::HandleEscape(QKeyEvent& event)
{
    if (event.key() != Qt::Key_Escape || !IsBoundToOpenTable())
        return false;
    // With nothing typed to take back, Escape goes on to the window, which may close.
    const bool typed = Modified();
    LoadFromField();
    ReleaseUnusedHold();
    if (!typed)
        return false;
    event.accept();
    return true;
}

void moxDataEditor::ReleaseUnusedHold()
{
    // Browse with a held record means that MayStartChange took the lock but no edit followed. In
    // any other state Cancel would throw away changes already made.
    if (IsBoundToOpenTable() && m_table->State() == DataSetState::Browse && m_table->HoldsRecord())
        m_table->Cancel();
}
