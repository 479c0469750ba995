/*
 * Runs a form's toolbar: a fixed set of buttons, each paired with an item of the context menu.
 * Button clicks, menu items and function keys meet in ButtonClick, which commits the active editor
 * and then has RunCommand call the handler the form has set. Two sets, shown and enabled, hold the
 * buttons' state; changes to them are merely recorded until Loaded runs and reach the widgets from
 * then on. Loaded also chains the toolbar into the form's key and deactivate hooks, so it must run
 * once the toolbar sits in its form. When the form loses activation, open cell edits are ended.
 */
#include "components/toolbar/mxToolBar.h"

#include "components/data/mxTable.h"
#include "components/toolbar/mxToolBarImages.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TableGrid.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <vector>

using T = moxToolBarButtonTypes;

namespace {

constexpr int BarHeight = 29;

const QString SaveRefusedText =
    QStringLiteral("This record has errors and cannot be saved. Push the status button to see them.");

T TypeAt(int ordinal)
{
    return static_cast<T>(ordinal);
}

// The tab page nearest the control that holds it, or nullptr.
QWidget* TabPageOf(QWidget* control, QTabWidget** tabs)
{
    // QTabWidget keeps its pages in an inner stacked widget, so a page's tab widget is its
    // grandparent, and indexOf confirms that the widget really is a page. The walk goes outward
    // and stops at the window; tabs is written only when a page is found.
    for (QWidget* widget = control; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        QWidget* stack = widget->parentWidget();
        auto* tabWidget = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabWidget && tabWidget->indexOf(widget) >= 0) {
            *tabs = tabWidget;
            return widget;
        }
    }
    return nullptr;
}

// Closing an editor saves it: Escape that reaches a form whose Escape cancels drops the edit first,
// as the toolbar's Cancel does. A form the Cancel has closed does not see the key again.
class EscapeCancelsEdit final : public QObject {
public:
    // The form owns this filter, which can therefore outlive the toolbar; hence a QPointer to the
    // toolbar but a plain reference to the form.
    EscapeCancelsEdit(vui::Form& form, moxToolBar& toolBar) : QObject(&form), m_form(form), m_toolBar(&toolBar)
    {
        form.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter stays on the form, so each key press checks anew that the form cancels on
        // Escape and that the toolbar is still alive and still in this form.
        if (watched != &m_form || event->type() != QEvent::KeyPress || !m_form.EscapeCancels() || !m_toolBar ||
            m_toolBar->window() != &m_form)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        m_toolBar->ClickButton(moxToolBarButtonTypes::tbbCancel);
        // If Cancel is hidden or disabled, ClickButton does nothing, the form stays visible, and
        // Escape goes on to the form's own handling.
        return !m_form.isVisible();
    }

private:
    vui::Form& m_form;
    QPointer<moxToolBar> m_toolBar;
};

} // namespace

QString ButtonNameStem(moxToolBarButtonTypes type)
{
    QString stem;
    for (const QChar c : QString::fromLatin1(ButtonInfo(type).caption))
        if (c.isLetterOrNumber())
            stem += c;
    return stem;
}

moxToolBar::moxToolBar(QWidget* parent) : moxBaseToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(ToolBarPictureSize, ToolBarPictureSize));
    setMinimumHeight(BarHeight);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(this, mapToGlobal(pos)); });
    BuildButtons();
}

moxToolBar::~moxToolBar()
{
    if (m_controlPanel)
        m_controlPanel->DetachToolBar(this);
    if (m_monitorTable)
        m_monitorTable->UnregisterUser(this);
}

moxToolBar::ButtonParts& moxToolBar::Parts(moxToolBarButtonTypes type)
{
    return m_parts[static_cast<std::size_t>(type)];
}

const moxToolBar::ButtonParts& moxToolBar::Parts(moxToolBarButtonTypes type) const
{
    return m_parts[static_cast<std::size_t>(type)];
}

QToolButton* moxToolBar::Button(moxToolBarButtonTypes type) const
{
    return Parts(type).button;
}
QAction* moxToolBar::ButtonAction(moxToolBarButtonTypes type) const
{
    return Parts(type).action;
}
QAction* moxToolBar::MenuItem(moxToolBarButtonTypes type) const
{
    return Parts(type).item;
}
moxToolBarPicture moxToolBar::ButtonPicture(moxToolBarButtonTypes type) const
{
    return Parts(type).picture;
}

vui::PopupMenu* moxToolBar::FindOrCreateMenu(const QString& name, const QString& bannerText)
{
    auto* menu = new vui::PopupMenu(this);
    menu->setObjectName(name);
    menu->SetBannerText(bannerText);
    menu->SetJustification(vui::BannerJustification::Bottom);
    menu->SetImages(&ToolBarImages());
    return menu;
}

void moxToolBar::BuildButtons()
{
    m_statusMenu = FindOrCreateMenu(QStringLiteral("StatusPopUpMenu"), QStringLiteral("Status"));
    m_notesMenu = FindOrCreateMenu(QStringLiteral("NotePopUpMenu"), QStringLiteral("Notes"));
    m_contextMenu = FindOrCreateMenu(QStringLiteral("ToolBarPopUpMenu"), QStringLiteral(" "));
    connect(m_contextMenu, &QMenu::aboutToShow, this, &moxToolBar::PrepareContextMenu);

    for (int ordinal = 0; ordinal < moxToolBarButtonCount; ++ordinal) {
        const T type = TypeAt(ordinal);
        const moxToolBarButtonInfo& info = ButtonInfo(type);
        const QString caption = QString::fromLatin1(info.caption);
        ButtonParts& parts = Parts(type);
        parts.action = addAction(caption);
        parts.button = qobject_cast<QToolButton*>(widgetForAction(parts.action));
        parts.button->setObjectName(QStringLiteral("tb") + ButtonNameStem(type));
        // Clicking a button must leave the focus in the field or grid, because commands such as
        // Help work on the focused control.
        parts.button->setFocusPolicy(Qt::NoFocus);
        parts.button->setAutoRaise(true);
        parts.item = m_contextMenu->AddItem(caption, PictureIndex(info.picture));
        parts.item->setObjectName(QStringLiteral("mi") + ButtonNameStem(type));
        SetPicture(type, info.picture);
        connect(parts.action, &QAction::triggered, this, [this, type] { ButtonClick(type); });
        connect(parts.item, &QAction::triggered, this, [this, type] { ButtonClick(type); });
    }
    SetButtonMenu(T::tbbNote, m_notesMenu);
    // Applied directly, because the setters do nothing for an unchanged set and hold back until
    // Loaded has run.
    ApplyEnabled();
    ApplyShown();
}

void moxToolBar::Loaded()
{
    if (m_loaded)
        return;
    TakeOverForm();
    m_loaded = true;
    m_shown = m_shown + T::tbbHelp;
    // The two buttons stand for links: they show only while the link is set.
    if (!m_controlPanel)
        m_shown = m_shown - T::tbbCPanel;
    if (!m_returnControl && !m_returnForm)
        m_shown = m_shown - T::tbbZoomOut;
    ApplyEnabled();
    ApplyShown();
}

void moxToolBar::TakeOverForm()
{
    auto* form = qobject_cast<vui::Form*>(window());
    // Hooking the same form again would put the toolbar's handlers into the chain twice.
    if (!form || form == m_form)
        return;
    m_form = form;
    // The lambdas live in the form and may outlast the toolbar, so they reach it through a
    // QPointer.
    const QPointer<moxToolBar> self(this);
    form->OnKeyDown = [self, previous = form->OnKeyDown](const QKeyEvent& key) {
        if (self && self->FormKeyDown(key))
            return true;
        return previous && previous(key);
    };
    new EscapeCancelsEdit(*form, *this);
    // Unlike with keys, both handlers run here, the toolbar's first, so the edits it ends are
    // finished before the earlier handler starts.
    form->OnDeactivate = [self, previous = form->OnDeactivate] {
        if (self)
            self->FormDeactivate();
        if (previous)
            previous();
    };
    form->SetKeyPreview(true);
}

void moxToolBar::SetShownButtons(moxToolBarButtonSet buttons)
{
    if (buttons == m_shown)
        return;
    m_shown = buttons;
    if (m_loaded)
        ApplyShown();
}

void moxToolBar::SetEnabledButtons(moxToolBarButtonSet buttons)
{
    if (buttons == m_enabled)
        return;
    m_enabled = buttons;
    if (m_loaded)
        ApplyEnabled();
}

void moxToolBar::ApplyEnabled()
{
    for (int ordinal = 0; ordinal < moxToolBarButtonCount; ++ordinal) {
        const ButtonParts& parts = Parts(TypeAt(ordinal));
        const bool enabled = m_enabled.Contains(TypeAt(ordinal));
        parts.action->setEnabled(enabled);
        parts.item->setEnabled(enabled);
    }
}

void moxToolBar::ApplyShown()
{
    for (int ordinal = 0; ordinal < moxToolBarButtonCount; ++ordinal) {
        const ButtonParts& parts = Parts(TypeAt(ordinal));
        const bool shown = m_shown.Contains(TypeAt(ordinal));
        parts.action->setVisible(shown);
        parts.item->setVisible(shown);
    }
}

void moxToolBar::SetPicture(moxToolBarButtonTypes type, moxToolBarPicture picture)
{
    ButtonParts& parts = Parts(type);
    parts.picture = picture;
    parts.action->setIcon(ToolBarIcon(picture));
    m_contextMenu->SetImageIndex(parts.item, PictureIndex(picture));
}

void moxToolBar::SetHint(moxToolBarButtonTypes type, const QString& hint)
{
    Parts(type).action->setToolTip(hint);
}

void moxToolBar::SetButtonMenu(moxToolBarButtonTypes type, QMenu* menu)
{
    QToolButton* button = Parts(type).button;
    if (button->menu() == menu)
        return;
    button->setMenu(menu);
    // With MenuButtonPopup the button's face still runs the command and its arrow opens the menu;
    // DelayedPopup is Qt's default for a button without one.
    button->setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void moxToolBar::SetDropDownMenu(moxToolBarButtonTypes type, QMenu* menu)
{
    // A menu passed in for these two is ignored. They are also the two whose drop-downs
    // PrepareContextMenu mirrors into the context menu.
    if (type == T::tbbNote || type == T::tbbStatus)
        return;
    SetButtonMenu(type, menu);
}

QWidget* moxToolBar::FocusedControl() const
{
    // A window remembers its focus child while it is inactive, so this still answers when another
    // window has the focus.
    return window()->focusWidget();
}

// ---- Links

void moxToolBar::SetControlPanel(moxControlPanel* panel)
{
    if (panel == m_controlPanel)
        return;
    // The old panel lets go before the new one is stored and attached; the button then takes its
    // picture and text from the new panel's state.
    if (m_controlPanel)
        m_controlPanel->DetachToolBar(this);
    m_controlPanel = panel;
    if (!panel)
        return;
    panel->AttachToolBar(this);
    ShowControlPanelButton(panel->PanelShown());
    SetShownButtons(m_shown + T::tbbCPanel);
    SetEnabledButtons(m_enabled + T::tbbCPanel);
}

void moxToolBar::ShowControlPanelButton(bool panelShown)
{
    const QString caption = panelShown ? QStringLiteral("Hide Control Panel") : QStringLiteral("Show Control Panel");
    SetPicture(T::tbbCPanel, panelShown ? moxToolBarPicture::CPanelHide : moxToolBarPicture::CPanelShow);
    SetHint(T::tbbCPanel, caption);
    MenuItem(T::tbbCPanel)->setText(caption);
}

void moxToolBar::SetReturnHint(const QString& caption)
{
    const QString hint = caption.isEmpty() ? QStringLiteral("Return") : QStringLiteral("Return to ") + caption;
    SetHint(T::tbbZoomOut, hint);
    MenuItem(T::tbbZoomOut)->setText(hint);
    SetEnabledButtons(m_enabled + T::tbbZoomOut);
    SetShownButtons(m_shown + T::tbbZoomOut);
}

void moxToolBar::SetReturnControl(QWidget* control)
{
    // Without this, the end of an earlier control would clear the link to the newer one.
    disconnect(m_returnControlDestroyed);
    m_returnControl = control;
    if (!control) {
        SetShownButtons(m_shown - T::tbbZoomOut);
        return;
    }
    m_returnControlDestroyed = connect(control, &QObject::destroyed, this, [this] { SetReturnControl(nullptr); });
    QTabWidget* tabs = nullptr;
    QWidget* page = TabPageOf(control, &tabs);
    SetReturnHint(page ? tabs->tabText(tabs->indexOf(page)) : QString());
}

void moxToolBar::SetReturnForm(QWidget* form)
{
    m_returnForm = form;
    if (!form) {
        SetShownButtons(m_shown - T::tbbZoomOut);
        return;
    }
    SetReturnHint(form->windowTitle());
}

// ---- Commands

bool moxToolBar::ClickButton(moxToolBarButtonTypes type)
{
    // The result says whether the click was taken, and FormKeyDown passes it on: a key for a
    // hidden or disabled button counts as unhandled.
    if (!m_shown.Contains(type) || !m_enabled.Contains(type))
        return false;
    QToolButton* button = Button(type);
    // A button with a menu opens it below its left edge in place of running its command. So F12
    // pops up the Notes menu, while a mouse click on that button's face fires OnNote.
    if (QMenu* menu = button->menu()) {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        return true;
    }
    ButtonClick(type);
    return true;
}

void moxToolBar::ButtonClick(moxToolBarButtonTypes type)
{
    try {
        // The buttons take no focus, so text still being typed has not been stored by a focus
        // change. Committing comes first so that the command works on current data; if it throws,
        // the error is shown and the command is not run.
        CommitActiveEditor();
        RunCommand(type);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void moxToolBar::RunCommand(moxToolBarButtonTypes type)
{
    const auto fire = [this](const moxToolBarEvent& event) {
        // The copy keeps the handler alive while it runs, even if it replaces its own event or the
        // toolbar goes away. An empty event is skipped.
        if (const moxToolBarEvent handler = event)
            handler(*this);
    };
    switch (type) {
    case T::tbbHelp:
        if (OnHelp)
            fire(OnHelp);
        else
            ContextHelp();
        break;
    case T::tbbCPanel:
        if (m_controlPanel)
            m_controlPanel->ToggleVisible();
        fire(OnCPanel);
        break;
    case T::tbbDesktop: fire(OnDesktop); break;
    case T::tbbNote: fire(OnNote); break;
    case T::tbbPrint: fire(OnPrint); break;
    case T::tbbZoomIn: fire(OnZoomIn); break;
    case T::tbbSpell: SpellCheck(); break;
    case T::tbbSave:
        // The commit above may have cleared the last error; a key reaches here whatever the button shows.
        if (m_errorCount > 0) {
            vui::MessageDlg(SaveRefusedText, vui::MessageIcon::Warning, vui::MessageButtons::Ok);
            break;
        }
        fire(OnSave);
        break;
    case T::tbbCancel: fire(OnCancel); break;
    case T::tbbInsert: fire(OnInsert); break;
    case T::tbbInsertBefore: fire(OnInsertBefore); break;
    case T::tbbInsertAfter: fire(OnInsertAfter); break;
    case T::tbbVoid: fire(OnVoid); break;
    case T::tbbRefresh:
        if (m_monitorTable && m_monitorTable->Active())
            m_monitorTable->Refresh();
        fire(OnRefresh);
        break;
    case T::tbbZoomOut: fire(OnZoomOut); break;
    case T::tbbClose:
        if (OnClose)
            fire(OnClose);
        else
            CloseForm();
        break;
    case T::tbbStatus: fire(OnStatus); break;
    }
}

void moxToolBar::ContextHelp()
{
    QWidget* const form = window();
    QWidget* control = FocusedControl();
    if (!control)
        control = form;
    // Climbs to the nearest ancestor with a help context above 0: a field with 0 inside a panel
    // with 12 shows 12. The form ends the climb whatever its own value.
    while (control != form && HelpContext(control) <= 0 && control->parentWidget())
        control = control->parentWidget();
    ShowContextHelp(HelpContext(control));
}

void moxToolBar::CloseForm()
{
    // A return control wins over a return form: it is shown and the form stays open.
    if (m_returnControl) {
        ShowControl(m_returnControl);
        return;
    }
    // Closing can destroy the toolbar, so nothing of it is touched afterwards. The local QPointer
    // also turns null if the return form goes with the close.
    const QPointer<QWidget> returnForm = m_returnForm;
    window()->close();
    if (!returnForm)
        return;
    if (auto* form = qobject_cast<vui::Form*>(returnForm.data())) {
        form->Show();
        return;
    }
    returnForm->show();
    returnForm->raise();
    returnForm->activateWindow();
}

// ---- Keys

bool moxToolBar::FormKeyDown(const QKeyEvent& key)
{
    QWidget* const focus = FocusedControl();
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The search starts at the parent, so Tab in a cell's editor moves to the grid around it,
        // while a grid that has the focus itself does not count.
        for (QWidget* widget = focus ? focus->parentWidget() : nullptr; widget && !widget->isWindow();
             widget = widget->parentWidget()) {
            if (IsBaseGrid(widget)) {
                widget->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    case Qt::Key_Insert: {
        const moxToolBarControl* control = ToolBarControl(focus);
        if (!control || control->ToolBarControlKind() == moxToolBarControlKind::CodeListGrid)
            return false;
        // Ctrl+Insert presses Insert After; otherwise Insert is tried first and, when that button
        // cannot be used, Insert Before.
        if (key.modifiers() & Qt::ControlModifier)
            return ClickButton(T::tbbInsertAfter);
        return ClickButton(T::tbbInsert) || ClickButton(T::tbbInsertBefore);
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A list opens its current row, as a desktop list does: a grid that cannot be edited at all,
        // or one whose Enter does not move between cells (typing or F2 edits a cell in place).
        const auto* grid = qobject_cast<const vui::TableGrid*>(focus);
        // The Enter key of the number pad carries KeypadModifier, so that one is allowed. With
        // another modifier, or while a cell is being edited, Enter passes through.
        if (!IsBaseGrid(focus) || !grid || grid->InEditingState() || (key.modifiers() & ~Qt::KeypadModifier))
            return false;
        const bool list = grid->Access() == vui::CellAccess::otxReadOnly || !grid->Options().enterToArrow;
        return list && ClickButton(T::tbbZoomIn);
    }
    // The grid itself must hold the focus; in a cell's editor Delete is left to the text.
    case Qt::Key_Delete: return IsBaseGrid(focus) && ClickButton(T::tbbVoid);
    case Qt::Key_F3: return ClickButton(T::tbbSave);
    // The desktop's own save key, beside F3.
    case Qt::Key_S: return key.modifiers() == Qt::ControlModifier && ClickButton(T::tbbSave);
    case Qt::Key_F4: return ClickButton(T::tbbPrint);
    case Qt::Key_F5: return ClickButton(T::tbbVoid);
    case Qt::Key_F6: return ClickButton(T::tbbSpell);
    case Qt::Key_F7: return SelectNextPage(!(key.modifiers() & Qt::ShiftModifier));
    case Qt::Key_F8: return ClickButton(T::tbbZoomIn);
    case Qt::Key_F9: return ClickButton(T::tbbDesktop);
    case Qt::Key_F10: return ClickButton(T::tbbCancel);
    case Qt::Key_F11: return ClickButton(T::tbbClose);
    case Qt::Key_F12: return ClickButton(T::tbbNote);
    default: return false;
    }
}

// The last tab widget among the form's direct children turns to its next usable page, round the end.
bool moxToolBar::SelectNextPage(bool forward)
{
    QTabWidget* tabs = nullptr;
    for (QObject* child : window()->children())
        if (auto* candidate = qobject_cast<QTabWidget*>(child))
            tabs = candidate;
    if (!tabs)
        return false;
    const int count = tabs->count();
    for (int step = 1; step < count; ++step) {
        // Adding count keeps the remainder from going negative: with 4 pages, stepping back from
        // page 0 gives (0 - 1 + 4) % 4 = 3. The step stays below count, so the current page is not
        // tried again.
        const int index = (tabs->currentIndex() + (forward ? step : -step) + count) % count;
        if (tabs->isTabVisible(index) && tabs->isTabEnabled(index)) {
            tabs->setCurrentIndex(index);
            break;
        }
    }
    return true;
}

// ---- Leaving the form

void moxToolBar::FormDeactivate()
{
    if (m_ignoreDeactivate)
        return;
    try {
        CommitActiveEditor();
    } catch (...) {
    }
    // The grids are found before any edit ends: ending one runs the form's handlers and frees
    // widgets of the form (a cell editor's format button), so the list of them is not walked
    // meanwhile, and a grid gone with an earlier edit is passed over.
    std::vector<QPointer<QWidget>> editing;
    for (QWidget* widget : window()->findChildren<QWidget*>()) {
        const moxToolBarControl* control = ToolBarControl(widget);
        if (control && control->ToolBarControlKind() != moxToolBarControlKind::LookUpCombo && control->EditingCell())
            editing.emplace_back(widget);
    }
    const QPointer<moxToolBar> self(this);
    for (const QPointer<QWidget>& grid : editing) {
        if (!grid)
            continue;
        try {
            ToolBarControl(grid)->EndCellEdit();
        } catch (...) {
        }
        // A handler run by the end of the edit may have destroyed the toolbar, and the lines below
        // read its members.
        if (!self)
            return;
    }
    if (m_controlPanel && m_controlPanel->StatusBar())
        m_controlPanel->StatusBar()->SetMessage({}, moxMessageStates::msNone);
}

// ---- Context menu

void moxToolBar::AttachContextMenu(QWidget* control)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // Attaching a control twice would otherwise open the menu twice per request. UniqueConnection
    // works with member functions but not with lambdas, so the slot finds its control through
    // sender().
    connect(control, &QWidget::customContextMenuRequested, this, &moxToolBar::ControlContextMenuRequested,
            Qt::UniqueConnection);
}

void moxToolBar::ControlContextMenuRequested(const QPoint& pos)
{
    if (auto* control = qobject_cast<QWidget*>(sender()))
        ShowContextMenu(control, control->mapToGlobal(pos));
}

void moxToolBar::ShowContextMenu(QWidget* openedOn, const QPoint& globalPos)
{
    // Set before popup, which emits aboutToShow, where PrepareContextMenu reads it.
    m_contextMenuControl = openedOn;
    m_contextMenu->popup(globalPos);
}

void moxToolBar::PrepareContextMenu()
{
    // The control that was right-clicked takes the focus, so that the command chosen works on it.
    // The toolbar itself and controls that accept no focus are passed over.
    if (QWidget* control = m_contextMenuControl;
        control && control != this && !control->hasFocus() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::PopupFocusReason);
    for (int ordinal = 0; ordinal < moxToolBarButtonCount; ++ordinal) {
        const T type = TypeAt(ordinal);
        const ButtonParts& parts = Parts(type);
        // The menu offers what can be used right now: an item whose button is hidden or disabled
        // is hidden, not greyed.
        const bool usable = parts.action->isVisible() && parts.action->isEnabled();
        parts.item->setVisible(usable);
        parts.item->setEnabled(usable);
        if (type != T::tbbNote && type != T::tbbStatus)
            continue;
        // The drop-down's own items, shared rather than copied, so they act and look as there.
        QMenu* dropDown = parts.button->menu();
        // Without a drop-down, the submenu left from an earlier opening is taken off the item and
        // deleted.
        if (!dropDown) {
            if (QMenu* subMenu = parts.item->menu<QMenu*>()) {
                parts.item->setMenu(static_cast<QMenu*>(nullptr));
                subMenu->deleteLater();
            }
            continue;
        }
        // Handlers that fill the drop-down as it opens get their chance now, since its items are
        // read without it being shown.
        emit dropDown->aboutToShow();
        auto* subMenu = parts.item->menu<QMenu*>();
        if (!subMenu) {
            auto* made = new vui::PopupMenu(m_contextMenu);
            made->SetBanner(false);
            parts.item->setMenu(made);
            subMenu = made;
        }
        // This drops the shared actions of the last opening. QMenu deletes just the actions it
        // owns, so the drop-down keeps its own.
        subMenu->clear();
        subMenu->addActions(dropDown->actions());
    }
}

void moxToolBar::OfferSpellCheck(std::vector<QWidget*> fields)
{
    // Spell check starts disabled and becomes available when the focus enters one of the fields.
    // Call this once: a further call adds another connection with its own list, and the two would
    // overrule one another.
    SetEnabledButtons(EnabledButtons() - T::tbbSpell);
    connect(qApp, &QApplication::focusChanged, this, [this, fields = std::move(fields)](QWidget*, QWidget* now) {
        if (!now || !window()->isAncestorOf(now))
            return;
        // The stored pointers are compared and not followed, so a field may be deleted meanwhile.
        const bool text = std::find(fields.begin(), fields.end(), now) != fields.end();
        SetEnabledButtons(text ? EnabledButtons() + T::tbbSpell : EnabledButtons() - T::tbbSpell);
    });
}

#include "moc_mxToolBar.cpp"
