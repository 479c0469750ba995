/*
 * Prints the note an editor is on by loading the first "Stick-On Notes" layout into a temporary
 * report and feeding it from the editor's own table.
 */
#include "reporting/windows/velRepNotePrinter.h"

#include "components/notes/mxPostItNoteEdit.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "reporting/windows/velReportSupport.h"

void PrintStickOnNote(TPostItNoteEdit& editor, vrep::Device& device)
{
    const QString reportClass = QStringLiteral("Stick-On Notes");
    TMainDatabase& module = RequireMainDatabase();
    const QStringList names = ReportNamesOfClass(module.ReportLayouts, reportClass);
    if (names.isEmpty() || !editor.tblNote || !editor.tblNote->Active())
        return;
    vrep::Report report;
    // The layout key is class and name joined by a colon, such as "Stick-On Notes:Small" for a
    // layout named Small.
    vrep::LoadLayoutFromTable(module.ReportLayouts, reportClass + QLatin1Char(':') + names.first(), report);
    vrep::DataPipeline notes(QStringLiteral("Notes"), *editor.tblNote);
    // The single bookmark limits the pipeline to the table's current row.
    notes.SetBookmarks({editor.tblNote->GetBookmark()});
    report.AddPipeline(notes);
    report.SetDataPipeline(notes.Name());
    report.Print(device);
}
