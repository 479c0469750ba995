#pragma once

#include "components/grid/mxListOrganizer.h"
#include "components/toolbar/mxToolBarTypes.h"
#include "core/engine/velMainControlPanelCommands.h"
#include "platform/ui/Form.h"

#include <QString>

#include <functional>

class moxBaseGrid;
class moxControlPanel;
class moxTable;
class moxToolBar;

// How a list removes a record that other rows may name: why the record may not go (empty when it
// may), asked before the question, and the removal, which looks at the uses again inside its own
// transaction and raises when they stand in the way. Without it the row is deleted.
struct TRemovalRule {
    std::function<QString(const moxTable& record)> refusal{};
    std::function<void(moxTable& record)> remove{};
};

// What a list window states of itself; everything else is the same in every list.
struct TListWindowKind {
    // The security area of its rights (1 view, 2 add and change, 3 remove); empty: nothing is asked.
    QString RightsArea{};
    // The level Zoom In asks; 0 asks none.
    int ZoomLevel = 1;
    // The editor Zoom In and Insert open by its registered class name, listed in that window menu.
    QString EditorClass{};
    TPanelMenu WindowMenu = TPanelMenu::Configuration;
    int ImageIndex = -1;
    // Insert's launch id and window-list caption.
    int NewRecordId = 0;
    QString NewCaption{};
    // Void asks RemoveQuestion, the active row's NameField and "?" first.
    QString RemoveQuestion{};
    QString NameField{};
    TRemovalRule Removal{};
    // Print's report class; empty: the list prints nothing of its own.
    QString ReportClass{};
    // The organizer panel ("Order List", "Search For") under the grid and the standard layout.
    bool Organized = true;
    // Zoom In, Insert and Void come with the grid's focus and go when it is left; false: they are
    // set at every show and change whatever has the focus.
    bool ButtonsFollowFocus = true;
    // Its cells are typed into where they stand, at level 2; false: the grid only shows the rows,
    // and a row is changed in its editor.
    bool EditsInPlace = false;
};

// The base of the list windows: one table in a grid, its records opened and added through an
// editor, removed after asking. A single window: closing only hides it. Every action asks its
// right itself, so one reached without it changes nothing.
class TListWindow : public vui::Form {
    Q_OBJECT
public:
    ~TListWindow() override;

    void SetControlPanel(moxControlPanel* panel);

    virtual void ZoomIn();
    void InsertNew();
    virtual void Void();
    virtual void Print();
    virtual void RefreshList();
    // An editor it opened went away having saved the record of that "Transaction Number" (0 or
    // below: nothing was saved).
    virtual void EditorClosed(int result);

    moxToolBar* ToolBar = nullptr;
    moxListOrganizer Organizer;

protected:
    TListWindow(TListWindowKind kind, QWidget* parent);

    // The end of the list's constructor, once its table and grid are made: binds them, wires the
    // toolbar, makes the organizer and the layout, loads the controls and opens the form's tables.
    void FinishList(moxTable& table, moxBaseGrid& grid);

    bool HasRows() const;
    // Moves the table to the grid's active row; false without rows.
    bool MoveToActiveRow();
    void ResyncTo(int recNo);
    // The record of that number becomes the active row; false when the table has none.
    bool ResyncToRecord(int number);
    // Editing in place (for a list that edits in place) needs level 2, and so do changeButtons to be
    // shown; Void is shown at level 3.
    void ShowWhatRightsAllow(moxToolBarButtonSet changeButtons);
    // Writes the cell's editor to its field and posts the row edited in place.
    void PostCellEdit(int col);
    // True once, at the first show.
    bool FirstShow();
    bool HasBeenShown() const { return m_shown; }

    virtual bool HasListRight(int level) const;
    virtual void GridEnter();
    void GridExit();
    // After a change of the rows, where the grid offers its buttons now.
    void UpdateGridButtons();
    // The buttons the grid offers, taken away when it is left.
    virtual moxToolBarButtonSet GridButtons() const;
    // The enabled buttons on entering the grid: Insert with level 2, Zoom In with rows, Void with
    // rows and level 3.
    virtual moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const;

    virtual void FormShow();
    // At the first show: fitted to the work area.
    virtual void FirstShown();
    // At every show, after its tables were read again.
    virtual void Shown() {}
    virtual void OpenEditor(int id, const QString& caption);
    // Zoom In's window-list caption: the record's description.
    virtual QString EditorCaption() const;
    virtual bool ConfirmRemoval();
    // Deletes the active row; the row after it becomes active.
    virtual void RemoveActiveRow();

    bool eventFilter(QObject* watched, QEvent* event) override;

    const TListWindowKind& Kind() const { return m_kind; }

private:
    int ActiveNumber() const;
    void ShowChangesMadeElsewhere();

    const TListWindowKind m_kind;
    moxTable* m_table = nullptr;
    moxBaseGrid* m_grid = nullptr;
    bool m_shown = false;
};
