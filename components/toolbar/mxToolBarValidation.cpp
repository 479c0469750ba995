/*
 * Tracks which controls of a form are in error or warning: one status menu entry for a control,
 * and two counts that must match those entries. SetControlStatus adds, changes or removes the
 * entry and passes the new count to SetErrorCount or SetWarnCount, which refresh the status button
 * and, for errors, the Save button. The remaining methods write the focused editor back to its
 * field, and reload the controls of a form.
 */
#include "components/toolbar/mxToolBar.h"

#include "components/editors/mxEditProtocol.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PostedMessages.h"
#include "platform/ui/TableGrid.h"

#include <QAction>
#include <QToolButton>
#include <QVariant>

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

namespace {

// The stored pointer serves for comparison with a control; the click uses its own QPointer
// instead.
QObject* EntryControl(const QAction* entry)
{
    return entry->data().value<QObject*>();
}

// The editor the focus is in: the focused widget or the editor it is part of (a combo's line edit).
moxDataEditor* FocusedEditor(QWidget* focus)
{
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            return editor;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

// Loads an editor before the widgets inside it. Grids get their message in a second loop, once the
// editors at this level and below have loaded.
void ReloadControls(QWidget& container)
{
    const QList<QWidget*> children = container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(child))
            editor->LoadIfBound();
        ReloadControls(*child);
    }
    for (QWidget* child : children)
        if (IsBaseGrid(child))
            vui::PostMessage(child, WM_GRIDRESYNC, 0); // 0 keeps the active row
}

} // namespace

moxMessageStates moxToolBar::Status() const
{
    if (m_errorCount > 0)
        return S::msError;
    return m_warnCount > 0 ? S::msWarn : S::msNormal;
}

void moxToolBar::SetErrorCount(int count)
{
    if (count != m_errorCount) {
        m_errorCount = count;
        UpdateStatusButton();
        if (const moxToolBarEvent handler = OnErrorCountChange)
            handler(*this);
    }
    // Outside the test above, so a call with an unchanged count still sets the Save button, as
    // when ResetCounts passes 0. It runs after the handler and reads the count as the handler left
    // it.
    ButtonAction(T::tbbSave)->setEnabled(m_errorCount <= 0);
}

void moxToolBar::SetWarnCount(int count)
{
    if (count == m_warnCount)
        return;
    m_warnCount = count;
    UpdateStatusButton();
}

void moxToolBar::UpdateStatusButton()
{
    QAction* item = MenuItem(T::tbbStatus);
    // Errors outrank warnings: 1 error and 3 warnings give the hint "Push to see error", while the
    // menu holds all 4 entries. This branch alone forces the button visible and enabled.
    if (m_errorCount > 0) {
        SetPicture(T::tbbStatus, moxToolBarPicture::StatusError);
        QAction* button = ButtonAction(T::tbbStatus);
        button->setVisible(true);
        button->setEnabled(true);
        SetHint(T::tbbStatus,
                m_errorCount == 1 ? QStringLiteral("Push to see error") : QStringLiteral("Push to see errors"));
        item->setText(QStringLiteral("Status ERROR"));
    } else if (m_warnCount <= 0) {
        SetPicture(T::tbbStatus, moxToolBarPicture::StatusOk);
        SetHint(T::tbbStatus, QStringLiteral("Status Ok"));
        item->setText(QStringLiteral("Status OK"));
    } else {
        SetPicture(T::tbbStatus, moxToolBarPicture::StatusWarn);
        SetHint(T::tbbStatus,
                m_warnCount == 1 ? QStringLiteral("Push to see warning") : QStringLiteral("Push to see warnings"));
        item->setText(QStringLiteral("Status WARNING"));
    }
    SetButtonMenu(T::tbbStatus, m_errorCount + m_warnCount > 0 ? m_statusMenu : nullptr);
}

QAction* moxToolBar::StatusEntry(const QWidget* control) const
{
    for (QAction* entry : m_statusMenu->actions())
        if (EntryControl(entry) == control)
            return entry;
    return nullptr;
}

// Adds the entry only; raising the count is left to the caller. The destroyed connection has the
// entry as its context and so ends with it.
QAction* moxToolBar::AddStatusEntry(QWidget* control, const QString& caption, moxToolBarPicture picture)
{
    QAction* entry = m_statusMenu->AddItem(caption, PictureIndex(picture));
    entry->setData(QVariant::fromValue(static_cast<QObject*>(control)));
    connect(entry, &QAction::triggered, this, [target = QPointer<QWidget>(control)] { ShowControl(target); });
    // The form may be destroying its children: its handlers are not called then.
    connect(control, &QObject::destroyed, entry, [this, entry] { RemoveStatusEntry(entry, false); });
    return entry;
}

void moxToolBar::RemoveStatusEntry(QAction* entry, bool notify)
{
    // Entries go later (one may be running its own click), so one already taken out is ignored.
    if (!m_statusMenu->actions().contains(entry))
        return;
    // The picture tells which of the two counts the entry belongs to.
    const bool error = vui::PopupMenu::ImageIndex(entry) == PictureIndex(moxToolBarPicture::StatusError);
    m_statusMenu->removeAction(entry);
    entry->deleteLater();
    // The setters also run OnErrorCountChange when the error count changes; without notify the
    // count is lowered directly and the button updates are repeated here.
    if (notify) {
        if (error)
            SetErrorCount(m_errorCount - 1);
        else
            SetWarnCount(m_warnCount - 1);
        return;
    }
    (error ? m_errorCount : m_warnCount) -= 1;
    UpdateStatusButton();
    ButtonAction(T::tbbSave)->setEnabled(m_errorCount <= 0);
}

void moxToolBar::SetControlStatus(QWidget* control, const QString& caption, moxMessageStates state,
                                  const QString& message)
{
    if (IsLoading() || !control)
        return;
    AttachContextMenu(control);
    QAction* entry = StatusEntry(control);
    // Only the focused control writes to the message line, so checking another field does not
    // overwrite the message of the one being edited.
    const bool focused = control->hasFocus();
    const QString text = caption + QStringLiteral(": ") + message;
    // The entry names the field and, where the form gave one, what is wrong with it.
    const QString entryText = message.isEmpty() ? caption : text;

    if (state == S::msNone || state == S::msNormal) {
        if (entry)
            RemoveStatusEntry(entry);
        if (focused)
            SetMessage(message.isEmpty() ? QString() : text, message.isEmpty() ? S::msNone : S::msNormal);
        return;
    }

    // A state other than none, normal or warn counts as an error.
    const bool warn = state == S::msWarn;
    const moxToolBarPicture picture = warn ? moxToolBarPicture::StatusWarn : moxToolBarPicture::StatusError;
    if (!entry) {
        // The entry goes in before the count is raised, so the error handler already finds it in
        // the menu.
        AddStatusEntry(control, entryText, picture);
        warn ? SetWarnCount(m_warnCount + 1) : SetErrorCount(m_errorCount + 1);
    } else if (vui::PopupMenu::ImageIndex(entry) != PictureIndex(picture)) {
        m_statusMenu->SetImageIndex(entry, PictureIndex(picture));
        entry->setText(entryText);
        // A change of kind lowers one count and raises the other: a sole error that becomes a
        // warning takes the counts from 1 and 0 to 0 and 1, which enables Save again.
        if (warn) {
            SetErrorCount(m_errorCount - 1);
            SetWarnCount(m_warnCount + 1);
        } else {
            SetWarnCount(m_warnCount - 1);
            SetErrorCount(m_errorCount + 1);
        }
    } else {
        entry->setText(entryText);
    }
    if (focused)
        SetMessage(text, state);
}

void moxToolBar::SetMessage(const QString& text, moxMessageStates state)
{
    // A normal state without text is shown as msNone. Either of the two targets below may be
    // absent.
    const moxMessageStates shown = text.isEmpty() && state == S::msNormal ? S::msNone : state;
    if (m_controlPanel && m_controlPanel->StatusBar())
        m_controlPanel->StatusBar()->SetMessage(text, shown);
    if (m_messageBar)
        m_messageBar->SetMessage(text, shown);
}

void moxToolBar::ResetCounts()
{
    if (IsLoading())
        return;
    // actions returns the list by value, so removing entries does not disturb the loop. The menu
    // is emptied first, so the handler run by SetErrorCount sees no old entries.
    for (QAction* entry : m_statusMenu->actions()) {
        m_statusMenu->removeAction(entry);
        entry->deleteLater();
    }
    SetErrorCount(0);
    SetWarnCount(0);
}

void moxToolBar::CommitActiveEditor()
{
    QWidget* focus = FocusedControl();
    if (moxDataEditor* editor = FocusedEditor(focus))
        editor->WriteToField();
    // A cell typed in and not left yet holds what the user sees as entered (a price, a quantity):
    // the grid keeps it before anything reads the record, as leaving the cell would.
    for (QWidget* widget = focus; widget && !widget->isWindow(); widget = widget->parentWidget())
        if (auto* grid = qobject_cast<vui::TableGrid*>(widget)) {
            if (grid->InEditingState())
                grid->StopEditingState(true);
            // Only the innermost grid around the focus is handled.
            break;
        }
    SetMessage({}, S::msNone);
}

// The form itself is just the starting point: editors are loaded only if they lie inside it.
void moxToolBar::ReloadFormControls(QWidget& form)
{
    const vui::HourGlass hourGlass;
    ReloadControls(form);
}
