#pragma once

#include "catalog/engine/CatalogTableSupport.h"
#include "core/windows/velGeneralSupport.h" // ShowReadOnly

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class moxBaseGrid;
class moxCTEdit;
class moxCheckListFields;
class moxTable;
class moxToolBar;

namespace vui {
class Form;
}

// What the catalog windows share besides the rules of catalog/engine/CatalogTableSupport.h: the
// registered editors, the "Print On" list, data-aware editors and the spell check.

// Opens the editor registered under className as a modeless window listed in the control panel's
// configuration menu, with the launch id; closed reports the editor's result. Until the class is
// registered the user is told it is not available yet.
void OpenRegisteredEditor(vui::Form& caller, const char* className, int id, const QString& caption, moxTable* monitor,
                          int imageIndex, std::function<void(int result)> closed);

// The "Print On" list over the row's "Print On Flag 0".."9", captioned from clPrintOnFlags.
moxCheckListFields* MakePrintOnList(QWidget* parent, moxTable* table);
// Shown with "Print On Flags" level 1, changed with level 2 where the record may be changed at all.
void ApplyPrintOnRights(moxCheckListFields& list, bool recordMayChange);

// The data-aware editor bound to the table's field.
template <class Editor>
Editor* BindEditor(Editor* editor, moxTable* table, const QString& field)
{
    editor->SetDataTable(table);
    editor->SetDataField(field);
    return editor;
}

// A record editor's caption: newCaption while the record is entered, else its central description.
QString RecordEditorCaption(moxTable& record, const QString& newCaption);
// A short name typed is in error when blank or when another record holds it in any letter case.
bool ShortNameInError(moxTable& record, const QString& field, const QString& typed);

// The floating pickers' pages: a grid, with a "Jump To" drop-down of the types beside it.
QWidget* PickerPage(QWidget* parent, moxBaseGrid* grid, moxCTEdit* jump, const QString& caption);
// The record number of a data row of a picker's grid; 0 for the headings.
int PickerRecNoOfRow(const moxBaseGrid& grid, int row);
// The jump drop-down shows the type of the grid's active row (0 when it has none).
void ShowPickerRowType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField);
// The grid moves to the first record of the type chosen in the jump drop-down; it stays where it
// was when no record has that type. The table's index leads with the type.
void JumpToPickerType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField);
