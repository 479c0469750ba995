#pragma once

#include <QString>
#include <QtPlugin>
#include <functional>

class QWidget;
namespace vdb {
class Database;
}

// What the form toolbar asks of the grids and the lookup combo of its form: Ins, Ctrl+Ins and Del
// act in them, Tab from a grid's in-place editor returns to the grid, leaving the form ends cell
// edits and a reload of the form resyncs the data-aware grids. Those widgets implement it and
// declare Q_INTERFACES(moxToolBarControl).
enum class moxToolBarControlKind { BaseGrid, CodeListGrid, LookUpCombo };

class moxToolBarControl {
public:
    virtual ~moxToolBarControl() = default;
    virtual moxToolBarControlKind ToolBarControlKind() const = 0;
    // Grids: true while a cell is being edited in place.
    virtual bool EditingCell() const { return false; }
    // Grids: ends the cell edit keeping the value, or discarding it when it cannot be kept.
    virtual void EndCellEdit() {}
};
Q_DECLARE_INTERFACE(moxToolBarControl, "Velmora.moxToolBarControl/1")

// The widget's toolbar role; nullptr for a widget that has none.
moxToolBarControl* ToolBarControl(QWidget* widget);
bool IsBaseGrid(QWidget* widget);

// The note the toolbar's notes menu asks the note editor to open.
struct moxNoteEditRequest {
    vdb::Database* database = nullptr; // and table file of the shared notes table
    QString notesTableName;
    int noteTransactionNumber = 0;  // 0 or less, or a note no longer there: append a new note
    int ownerTransactionNumber = 0; // the monitored record
    QString ownerTable;             // the monitored table's file name
    QString ownerDescription;
    QWidget* returnForm = nullptr; // the form the editor returns to
};

// Shows the note editor modally; the program installs it at start-up (InstallPostItNoteEditor).
// Without one the notes menu's items open nothing.
using moxNoteEditor = std::function<void(const moxNoteEditRequest& request)>;
void SetNoteEditor(moxNoteEditor editor);
const moxNoteEditor& NoteEditor();

// Help topics by context number: 0 (the default) means none, so the search goes on outwards.
int HelpContext(const QWidget* widget);
void SetHelpContext(QWidget* widget, int context);

// Opens the help topic of the context number. A placeholder until the help viewer is built: it
// tells the user that there is no help for the topic.
void ShowContextHelp(int context);
