/*
 * Prints the single note a table stands on, using the first layout of the notes' class, and
 * returns without printing when layout or open table is lacking.
 */
#include "reporting/engine/velRepNotePrinter.h"

#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "reporting/engine/velReportSupport.h"

void PrintStickOnNote(moxTable* note, vrep::Device& device)
{
    const QString reportClass = QStringLiteral("Stick-On Notes");
    TMainDatabase& module = RequireMainDatabase();
    const QStringList names = ReportNamesOfClass(module.ReportLayouts, reportClass);
    if (names.isEmpty() || !note || !note->Active())
        return;
    vrep::Report report;
    vrep::LoadLayoutFromTable(module.ReportLayouts, reportClass + QLatin1Char(':') + names.first(), report);
    vrep::DataPipeline notes(QStringLiteral("Notes"), *note);
    // The one bookmark confines the pipeline to the current row; without it the report would not
    // be limited to that note.
    notes.SetBookmarks({note->GetBookmark()});
    report.AddPipeline(notes);
    report.SetDataPipeline(notes.Name());
    report.Print(device);
}
