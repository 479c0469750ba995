#pragma once

class moxBaseGrid;
class moxTable;
class moxToolBar;

namespace vui {
class Form;
}

namespace vrooms {

// The wait-list commands of the wait list window and of the room book's wait-list pane, each
// checking its "Wait List" level itself (1 opens, 2 adds, 3 removes).
class WaitListCommands {
public:
    WaitListCommands(vui::Form& form, moxTable& table, moxBaseGrid& grid, moxToolBar& toolBar);

    void GridEnter();
    void GridExit();
    void ZoomIn();
    void InsertNew();
    void Void();
    // Entries are edited in place with the "Wait List" level 2; each edit is posted at once.
    void ApplyAccess();
    void DoneEdit(int col);
    // The table on the grid's active row; false without entries.
    bool MoveToActiveEntry();
    // The grid re-reads its rows and makes the record's row active (0: keeps the row).
    void ResyncTo(int recNo);

private:
    void OpenEditor(int id);

    vui::Form& m_form;
    moxTable& m_table;
    moxBaseGrid& m_grid;
    moxToolBar& m_toolBar;
};

} // namespace vrooms
