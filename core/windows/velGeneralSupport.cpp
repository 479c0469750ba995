/*
 * Launches forms, modal or listed in a window menu, and places windows in a shared work area. A
 * launcher makes the form, adds a record to LaunchRecords, puts its address in the form's
 * TagPointer and shows the form; the callback later gets the form and its Result. A modal launch
 * gives its record back before it returns, a modeless one through the OnClose step added by
 * ReleaseOnClose. The work area is computed at first need and kept until ComputeWorkArea is called
 * again.
 */
#include "core/windows/velGeneralSupport.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/DisabledScope.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TableGrid.h"
#include "platform/ui/WorkArea.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>
#include <vector>

namespace {

QRect g_workArea;
bool g_workAreaComputed = false;

// The owner of every launch record; a record leaves it at its last reference.
std::vector<std::unique_ptr<TFormLaunchInfo>>& LaunchRecords()
{
    static std::vector<std::unique_ptr<TFormLaunchInfo>> records;
    return records;
}

// The vector may move its unique_ptrs as it grows, but the records themselves stay put, so this
// reference and the address in the form's tag remain good until the record is erased.
TFormLaunchInfo& NewLaunchRecord(const TFormLaunchOptions& options, vui::Form& form)
{
    auto& info = *LaunchRecords().emplace_back(std::make_unique<TFormLaunchInfo>());
    info.RefCount = 1;
    info.Caller = options.Caller;
    info.Form = &form;
    info.Id = options.Id;
    info.Callback = options.Callback;
    info.Data = options.Data;
    form.SetTagPointer(&info);
    return info;
}

// Compares addresses only, so a pointer to a freed record can be looked up without being
// dereferenced.
auto FindLaunchRecord(const TFormLaunchInfo* info)
{
    auto& records = LaunchRecords();
    return std::find_if(records.begin(), records.end(), [info](const auto& record) { return record.get() == info; });
}

// A record already freed is not touched again.
bool IsLaunchRecord(const TFormLaunchInfo* info)
{
    return info && FindLaunchRecord(info) != LaunchRecords().end();
}

void FreeLaunchRecord(TFormLaunchInfo* info)
{
    const auto found = FindLaunchRecord(info);
    if (found == LaunchRecords().end())
        return;
    // A tag that has since been pointed at something else is left alone.
    if (info->Form && info->Form->TagPointer() == info)
        info->Form->SetTagPointer(nullptr);
    LaunchRecords().erase(found);
}

TFormLaunchInfo* RecordOfEntry(const QAction* entry)
{
    // Without this test a null entry would match the first record that has no menu item, such as a
    // modal one.
    if (!entry)
        return nullptr;
    for (const auto& record : LaunchRecords())
        if (record->MenuItem == entry)
            return record.get();
    return nullptr;
}

bool IsSeparator(const QAction* entry)
{
    return entry->isSeparator() || entry->text() == QLatin1String("-");
}

moxToolBar* LastToolBar(const QObject& form)
{
    const QList<moxToolBar*> toolBars = form.findChildren<moxToolBar*>();
    return toolBars.isEmpty() ? nullptr : toolBars.last();
}

// The form's tables on the monitor's database and table get it as their monitor; its toolbar
// returns to the caller.
void LinkLaunchedForm(vui::Form& form, vui::Form& caller, moxTable* monitor, bool modal)
{
    if (monitor)
        for (moxTable* table : form.findChildren<moxTable*>())
            if (table->GetDatabase() == monitor->GetDatabase() && table->TableName() == monitor->TableName())
                table->SetMonitor(monitor);
    if (moxToolBar* toolBar = LastToolBar(form)) {
        toolBar->SetReturnForm(&caller);
        if (modal)
            toolBar->SetShownButtons(toolBar->ShownButtons() - moxToolBarButtonTypes::tbbZoomOut);
    }
}

QAction* AddWindowEntry(QMenu& menu, const TFormLaunchOptions& options)
{
    const QList<QAction*> entries = menu.actions();
    // A position outside the list gives nullptr, which appends: with three entries, 1 goes before
    // the second, while 3 and -1 go to the end.
    QAction* before =
        options.MenuPosition >= 0 && options.MenuPosition < entries.size() ? entries.at(options.MenuPosition) : nullptr;
    QAction* entry = nullptr;
    if (auto* officeLook = qobject_cast<vui::PopupMenu*>(&menu)) {
        entry = officeLook->InsertItem(before, options.Caption, options.ImageIndex);
    } else {
        entry = new QAction(options.Caption, &menu);
        menu.insertAction(before, entry);
    }
    const QList<QAction*> now = menu.actions();
    const qsizetype at = now.indexOf(entry);
    // Undoes the hiding in ReleaseFormLaunchInfo, which hides a separator left with nothing after
    // it.
    if (at > 0 && IsSeparator(now.at(at - 1)))
        now.at(at - 1)->setVisible(true);
    QObject::connect(entry, &QAction::triggered, entry, [entry] { WindowMenuItemClick(entry); });
    return entry;
}

// A modeless launched form gives its record back when it closes, after its own close steps.
void ReleaseOnClose(vui::Form& form)
{
    // The form's own OnClose is copied into the new one and runs first, so it can still change the
    // action. This must therefore be called after the constructor has set it.
    form.OnClose = [previous = form.OnClose, &form](vui::CloseAction& action) {
        if (previous)
            previous(action);
        // With any other action the form stays open and keeps its record.
        if (action != vui::CloseAction::Hide && action != vui::CloseAction::Free)
            return;
        TFormLaunchInfo* info = FormLaunchInfo(form);
        if (!info || info->Modal)
            return;
        // Hide becomes Free here: a launched modeless form is not kept hidden, as its menu entry
        // goes too.
        action = vui::CloseAction::Free;
        ReleaseFormLaunchInfo(info);
    };
}

int RunModalForm(const TFormClass& formClass, const TFormLaunchOptions& options, bool detail)
{
    // Made outside the try below, so an exception from making the form reaches the caller, before
    // any record exists.
    std::unique_ptr<vui::Form> form = formClass.Create();
    TFormLaunchInfo& info = NewLaunchRecord(options, *form);
    info.Modal = true;
    if (detail) {
        info.DetailTable = options.DetailTable;
        info.InsertBefore = options.InsertBefore;
    }
    if (options.Caller && (detail || options.MonitorTable))
        LinkLaunchedForm(*form, *options.Caller, detail ? nullptr : options.MonitorTable, true);

    int result = -1;
    // Tells afterwards whether the form was destroyed while it ran or in the callback.
    const QPointer<vui::Form> alive(form.get());
    {
        // The caller's toolbar and control-panel bar stay disabled while the modal form runs.
        moxToolBar* callerBar = options.Caller ? LastToolBar(*options.Caller) : nullptr;
        const vui::DisabledScope disabled{callerBar, callerBar ? callerBar->ControlPanel() : nullptr};
        try {
            form->ShowModal();
            // What ShowModal returns is not used; the form reports through its record, whose
            // Result stays 0 if it never writes one.
            result = info.Result;
            if (info.Callback && alive)
                info.Callback(*form, result);
        } catch (...) {
            result = -1;
        }
    }
    // Gives up the pointer without deleting, since a second delete of the same form would follow
    // otherwise.
    if (!alive)
        (void)form.release(); // it freed itself
    // The record outlives this call if someone else has added a reference.
    if (--info.RefCount <= 0)
        FreeLaunchRecord(&info);
    if (form) {
        CloseFormTables(*form);
        form.reset();
    }
    return result;
}

} // namespace

TFormLaunchInfo* FormLaunchInfo(const vui::Form& form)
{
    return static_cast<TFormLaunchInfo*>(form.TagPointer());
}

QRect FullScreenClientArea()
{
    QRect area = vui::DesktopWorkArea();
    // A work area 1080 high leaves 1062; one lower than the status bar gives 0 instead of a
    // negative height.
    area.setHeight(std::max(0, area.height() - MainStatusBarHeight));
    return area;
}

void ComputeWorkArea(const QWidget* controlPanelForm)
{
    const QRect screen = FullScreenClientArea();
    g_workArea = screen;
    if (controlPanelForm) {
        // The panel by its frame, or by the frame it is to get while the window manager frames it.
        const QRect panel = controlPanelForm->geometry().marginsAdded(vui::ExpectedFrameMargins(*controlPanelForm));
        const int left = panel.left() - screen.left();
        // On a screen 1920 wide starting at 0, a panel 200 wide at left 0 gives a work area from
        // 200 to 1920; at left 1720 it gives 0 to 1720.
        const int workLeft = left < screen.width() / 2 ? left + panel.width() : 0;
        const int workRight = screen.width() - panel.width() + workLeft;
        g_workArea = QRect(screen.left() + workLeft, screen.top(), workRight - workLeft, panel.height());
    }
    g_workAreaComputed = true;
}

bool WorkAreaComputed()
{
    return g_workAreaComputed;
}

QRect WorkArea()
{
    return g_workArea;
}

namespace {

void EnsureWorkArea(const moxControlPanel* controlPanel)
{
    if (!g_workAreaComputed)
        ComputeWorkArea(controlPanel ? controlPanel->window() : nullptr);
}

} // namespace

void FitFormToWorkArea(QWidget* form, const moxControlPanel* controlPanel)
{
    if (!form)
        return;
    EnsureWorkArea(controlPanel);
    const QRect area = g_workArea;
    vui::PlaceByFrame(*form, [area](const QMargins&) { return area; });
}

void CenterFormInWorkArea(QWidget* form, const moxControlPanel* controlPanel)
{
    if (!form)
        return;
    EnsureWorkArea(controlPanel);
    const QRect area = g_workArea;
    // Taken now, so that a later placement with other frame margins still centres the size the
    // form had at this call.
    const QSize client = form->size();
    // Halves truncate toward zero; a window larger than the area is kept inside it.
    vui::PlaceByFrame(*form, [area, client](const QMargins& margins) {
        const QSize outer = client.grownBy(margins);
        // In an area of 1720 by 700 at the origin, an outer size of 520 by 450 lands at 600, 125.
        // One 800 high would start at -50, which FittedFrame then corrects.
        const QRect centred(area.left() + (area.width() - outer.width()) / 2,
                            area.top() + (area.height() - outer.height()) / 2, outer.width(), outer.height());
        return vui::FittedFrame(centred, area);
    });
}

TFormLaunchInfo* ShowFormInWindowMenu(const TFormClass& formClass, const TFormLaunchOptions& options)
{
    QMenu* menu = options.WindowMenu;
    if (!menu)
        return nullptr;
    const QList<QAction*> entries = menu->actions();
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        const TFormLaunchInfo* open = RecordOfEntry(*entry);
        // The exact class must match, not a base class, and so must the Id: the same editor for
        // another Id opens a second form.
        if (open && open->Form && std::type_index(typeid(*open->Form)) == formClass.Type && open->Id == options.Id) {
            WindowMenuItemClick(*entry);
            return nullptr;
        }
    }

    // Freed by its own close.
    vui::Form& form = *formClass.Create().release();
    TFormLaunchInfo& info = NewLaunchRecord(options, form);
    info.WindowMenu = menu;
    info.ImageIndex = options.ImageIndex;
    ReleaseOnClose(form);
    if (options.Caller && options.MonitorTable)
        LinkLaunchedForm(form, *options.Caller, options.MonitorTable, false);
    // MenuItem has to be set before the click below, which finds the form to show through it.
    info.MenuItem = AddWindowEntry(*menu, options);
    WindowMenuItemClick(info.MenuItem);
    // The record goes when the form closes, so the pointer is good only that long unless a
    // reference is added.
    return &info;
}

void WindowMenuItemClick(QAction* entry)
{
    const TFormLaunchInfo* info = RecordOfEntry(entry);
    if (info && info->Form)
        info->Form->Show();
}

void ReleaseFormLaunchInfo(TFormLaunchInfo* info)
{
    if (!IsLaunchRecord(info))
        return;
    try {
        if (QMenu* menu = info->WindowMenu) {
            if (QAction* entry = info->MenuItem) {
                const QList<QAction*> entries = menu->actions();
                const qsizetype at = entries.indexOf(entry);
                if (at >= 0) {
                    // Only a separator directly before the last entry is hidden: in "Arrange",
                    // separator, "Clients", it goes with "Clients".
                    if (at == entries.size() - 1 && at > 0 && IsSeparator(entries.at(at - 1)))
                        entries.at(at - 1)->setVisible(false);
                    menu->removeAction(entry);
                    // Deleted later, because a signal of this entry may still be running.
                    entry->deleteLater();
                }
            }
        }
        info->WindowMenu = nullptr;
        info->MenuItem = nullptr;
    } catch (...) {
    }
    // Lowered before the callback, so a callback that throws cannot keep the reference; the record
    // is freed only after it has run.
    --info->RefCount;
    try {
        if (info->Callback && info->Form)
            info->Callback(*info->Form, info->Result);
    } catch (...) {
    }
    if (info->RefCount <= 0)
        FreeLaunchRecord(info);
}

int ShowModalForm(const TFormClass& formClass, const TFormLaunchOptions& options)
{
    return RunModalForm(formClass, options, false);
}

int ShowModalDetailForm(const TFormClass& formClass, const TFormLaunchOptions& options)
{
    return RunModalForm(formClass, options, true);
}

void SetCellStateColors(moxMessageStates state, moxCellAttributes& attributes, const QColor& colour)
{
    const moxMessageStateStyle& style = MessageStateStyles(state);
    const bool flagged = state == moxMessageStates::msWarn || state == moxMessageStates::msError;
    attributes.color = flagged ? style.background : colour;
    attributes.font = style.font;
    attributes.fontColor = style.fontColour;
}

void ShowReadOnly(QWidget& form, moxToolBar& toolBar)
{
    using T = moxToolBarButtonTypes;
    toolBar.SetShownButtons(toolBar.ShownButtons() - T::tbbSave - T::tbbCancel);
    for (QLineEdit* editor : form.findChildren<QLineEdit*>()) {
        // A combo box's inner line edit is skipped, as the whole combo box is disabled below. The
        // other editors become read-only, not disabled, so their text can still be selected and
        // copied.
        if (!qobject_cast<QComboBox*>(editor->parentWidget()))
            editor->setReadOnly(true);
    }
    for (QPlainTextEdit* editor : form.findChildren<QPlainTextEdit*>())
        editor->setReadOnly(true);
    for (QComboBox* combo : form.findChildren<QComboBox*>())
        combo->setEnabled(false);
}
