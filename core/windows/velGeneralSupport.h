#pragma once

#include "core/engine/velGeneralSupportTables.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <typeindex>

class QAction;
class QByteArray;
class QColor;
class QMenu;
class QObject;
class QWidget;
class moxControlPanel;
class moxToolBar;
class moxOrderedTable;
class moxTable;
struct moxCellAttributes;
enum class moxMessageStates;
namespace vdb {
class Database;
class Field;
} // namespace vdb
namespace vui {
class Form;
}

// Called when a launched form is done, with the form and the result it handed back.
using TFormLaunchCallback = std::function<void(vui::Form& form, int result)>;

// The record a launcher attaches to the form it opens (the form's TagPointer). The form reads it
// when it is shown, never while it is being made, and writes Result before it closes.
struct TFormLaunchInfo {
    QPointer<vui::Form> Caller;
    QPointer<vui::Form> Form;
    QPointer<QMenu> WindowMenu; // modeless launches: the window list holding the entry
    QPointer<QAction> MenuItem; // the form's entry in that list
    int RefCount = 0;           // freed when it drops to 0 or below
    // Editors: above 0 the "Transaction Number" to edit; 0 or below a new record, for the owner
    // whose number it negates. Detail-line editors: the absolute value is the owning header.
    int Id = 0;
    // As a rule the "Transaction Number" saved or shown, -1 when nothing was saved.
    int Result = 0;
    TFormLaunchCallback Callback;
    moxOrderedTable* DetailTable = nullptr; // detail-line launches: the caller's lines
    bool InsertBefore = false;              // a new line goes before the caller's current line
    int ImageIndex = -1;
    void* Data = nullptr; // the form's parameter record; not owned
    bool Modal = false;
};

// The launch record of a form, nullptr for a form no launcher opened.
TFormLaunchInfo* FormLaunchInfo(const vui::Form& form);

// A class of form a launcher can make and recognise again among the open ones.
struct TFormClass {
    std::type_index Type;
    std::function<std::unique_ptr<vui::Form>()> Create;
};

// The class FormType, made with these constructor arguments (copied: pass std::cref for a reference).
template <class FormType, class... Args>
TFormClass FormClassOf(Args... args)
{
    return {typeid(FormType), [=] { return std::unique_ptr<vui::Form>(std::make_unique<FormType>(args...)); }};
}

struct TFormLaunchOptions {
    vui::Form* Caller = nullptr;
    int Id = 0;
    // The tables of the new form on the same database and table get it as their monitor, and its
    // toolbar returns to Caller (only when both are given).
    moxTable* MonitorTable = nullptr;
    TFormLaunchCallback Callback;
    void* Data = nullptr;
    // Modeless launches.
    QMenu* WindowMenu = nullptr;
    QString Caption;
    int ImageIndex = -1;
    int MenuPosition = -1; // the entry goes before the entry at this position; -1 at the end
    // Detail-line launches.
    moxOrderedTable* DetailTable = nullptr;
    bool InsertBefore = false;
};

// The height of the main status bar along the bottom of the screen.
inline constexpr int MainStatusBarHeight = 18;

// The desktop area a full-screen window may use: the work area of the desktop without the main
// status bar's strip at its bottom.
QRect FullScreenClientArea();

// With the control panel at the right half (or left half) of the screen, the work area is the rest
// of the width and the panel's height, by the panel's frame (the one it is to get before the window
// manager framed it); without a form it is the full-screen client area. Computed
// again at every call; the fitting and centring below compute it only when it is not yet known.
void ComputeWorkArea(const QWidget* controlPanelForm);
bool WorkAreaComputed();
QRect WorkArea();
// Nothing happens without a form. The bar's window is the control panel used for a first
// computation. Both place the form by its frame, title bar and borders included: the fitted frame is
// the work area, the centred one at the form's size is kept inside it; placed again by the real frame
// once the window manager has framed the form (vui::PlaceByFrame).
void FitFormToWorkArea(QWidget* form, const moxControlPanel* controlPanel);
void CenterFormInWorkArea(QWidget* form, const moxControlPanel* controlPanel);
// Every editor of the form shows its value without taking typing or choices, and the toolbar has
// no Save or Cancel: a user who may only look.
void ShowReadOnly(QWidget& form, moxToolBar& toolBar);

// Opens a modeless form listed in the window menu, or, when the menu already lists a form of that
// class and Id, brings that one forward and returns nullptr. Returns nullptr and opens nothing
// without a window menu. The entry leaves the list and the callback runs when the form closes,
// after the form's own OnClose (set in its constructor): launched forms do not release their
// record themselves.
TFormLaunchInfo* ShowFormInWindowMenu(const TFormClass& formClass, const TFormLaunchOptions& options);
// Brings forward the form of a window-list entry.
void WindowMenuItemClick(QAction* entry);
// The form's entry leaves its window list, the callback runs and the record is freed at its last
// reference. Never raises.
void ReleaseFormLaunchInfo(TFormLaunchInfo* info);

// Shows the form modally with the caller's toolbar and control-panel bar disabled, runs the
// callback, closes the form's tables and frees the form. Returns the form's Result, or -1 when
// showing the form or the callback failed.
int ShowModalForm(const TFormClass& formClass, const TFormLaunchOptions& options);
// ShowModalForm for a line of options.DetailTable: no table is linked to the monitor table.
int ShowModalDetailForm(const TFormClass& formClass, const TFormLaunchOptions& options);

// A grid cell painted by message state: the background of msWarn and msError is the state's,
// any other state's the given colour; the font and its colour are always the state's.
void SetCellStateColors(moxMessageStates state, moxCellAttributes& attributes, const QColor& colour);
