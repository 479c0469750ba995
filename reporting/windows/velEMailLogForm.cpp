/*
 * Shows the e-mail log in a read-only grid. The constructor does all the work: it opens the way to
 * the log table, builds a selector, a time stamp column and six text columns, and names the parts
 * whose layout is kept. The form settings refer to the grid and table by their object names, so
 * these names must stay in step with the setting strings. FinishList comes last, once columns and
 * settings are ready.
 */
#include "reporting/windows/velEMailLogForm.h"

#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGlobalImages.h"

namespace {

using T = moxToolBarButtonTypes;

} // namespace

// The list window gets empty options: this form sets up no editor, new record or removal texts.
TEMailLog::TEMailLog(QWidget* parent) : TListWindow({}, parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("EMailLog"));
    setWindowTitle(QStringLiteral("E-Mail Log"));
    SetHelpContext(this, HelpContextNumber);

    Log = new moxTable(module.db(), QStringLiteral("EMailLog.db"), this);
    Log->setObjectName(QStringLiteral("Log"));
    Log->SetIndexName(QStringLiteral("by Descending Date"));
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbClose, T::tbbStatus});

    LogGrid = new moxBaseGrid(this);
    LogGrid->setObjectName(QStringLiteral("LogGrid"));
    Headings = new moxColumnHeadings(LogGrid);
    mgcSelector = new moxSelectionColumnCell(LogGrid);
    mgcSelector->setObjectName(QStringLiteral("mgcSelector"));
    mgcSelector->SetImageList(GlobalImages().iList);
    mgcSelector->SetImageIndexCurrent(0);
    // One selector, the Sent column and the six entries of the table below make eight; a new entry
    // there needs a higher count here.
    LogGrid->SetColCount(8);
    LogGrid->SetLockedRowsCell(Headings);
    LogGrid->SetColDefaultCell(0, mgcSelector);
    LogGrid->SetColWidth(0, 24);
    mgcSent = AddGridColumn<moxDateCell>(*LogGrid, 1, 130, QStringLiteral("Created On"), Log);
    mgcSent->setObjectName(QStringLiteral("mgcSent"));
    // The column shows a moment, not just a day, so it is set up as a time stamp.
    mgcSent->SetIsTimeStamp(true);
    // The text given to AddGridColumn names the field, "Created On"; the heading is then changed
    // without touching that link.
    mgcSent->SetColumnHeading(QStringLiteral("Sent"));
    mgcSent->SetAccess(vui::CellAccess::otxReadOnly);
    Headings->setObjectName(QStringLiteral("Headings"));
    const struct {
        const char* field;
        int width;
    } columns[] = {{"To", 180},       {"Subject", 180}, {"Attachments", 200},
                   {"Comments", 200}, {"From", 150},    {"Created By", 90}};
    // Columns 0 and 1 are taken by the selector and Sent, so "To" lands in column 2 and "Created
    // By" in column 7.
    int col = 2;
    for (const auto& column : columns) {
        // Serves both as field name and heading. The object name below is made from a copy with
        // the spaces removed: "Created By" becomes mgcCreatedBy.
        const QString field = QString::fromLatin1(column.field);
        auto* cell = AddGridColumn<moxEditCell>(*LogGrid, col++, column.width, field, Log);
        // A kept layout finds its columns by these names.
        cell->setObjectName(QStringLiteral("mgc") + QString(field).remove(QLatin1Char(' ')));
        cell->SetAccess(vui::CellAccess::otxReadOnly);
    }

    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("LogGrid.ColumnFormatInfo"), QStringLiteral("Log.IndexName"),
                               QStringLiteral("moxIndexSelector1.ItemIndex")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    FinishList(*Log, *LogGrid);
    resize(760, 420);
}

TEMailLog::~TEMailLog() = default;
