/*
 * Passes the editor's note table on to the overload that takes a table.
 */
#include "reporting/windows/velRepNoteEditorPrint.h"

#include "components/notes/mxPostItNoteEdit.h"
#include "reporting/engine/velRepNotePrinter.h"

void PrintStickOnNote(TPostItNoteEdit& editor, vrep::Device& device)
{
    PrintStickOnNote(editor.tblNote, device);
}
