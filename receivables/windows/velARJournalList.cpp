/*
 * Lists the ledger in a grid that can't be edited and opens a single entry from it. Most of the
 * behaviour comes from the base list window: the constructor describes the window to it, lays out
 * the columns and hands over table and grid at the end. The overrides then supply what differs
 * here, namely the editor's caption, the buttons tied to the grid and the report.
 */
#include "receivables/windows/velARJournalList.h"

#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "receivables/engine/ARRows.h"
#include "receivables/windows/ARWindowSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

namespace {

using T = moxToolBarButtonTypes;

constexpr int JournalEntryImage = 23;

} // namespace

// The editor is named as text, so the compiler won't notice if that class is renamed; the string
// has to be changed with it.
TARJournalList::TARJournalList(QWidget* parent)
    : TListWindow({.RightsArea = varwin::ARRight,
                   .ZoomLevel = 1,
                   .EditorClass = QStringLiteral("TARJournalEntry"),
                   .WindowMenu = TPanelMenu::Accounting,
                   .ImageIndex = JournalEntryImage},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("ARJournalList"));
    setWindowTitle(QStringLiteral("Accounts Receivable Ledger"));
    Journal = new moxTable(module.db(), arrows::Journal, this);
    Journal->setObjectName(QStringLiteral("Journal"));

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});

    JournalList = new moxBaseGrid(this);
    JournalList->setObjectName(QStringLiteral("JournalList"));
    JournalList->SetLockedRowsCell(new moxColumnHeadings(JournalList));
    // Must agree with the columns added below, which are numbered 0 to 9. Another column needs
    // both a higher count and its own number.
    JournalList->SetColCount(10);
    auto* type = AddGridColumn<moxCTEditCell>(*JournalList, 0, 90, QStringLiteral("Entry Type"), Journal);
    type->SetCodeList(&module.CodeLists().clAREntryTypes);
    type->SetColumnHeading(QStringLiteral("Type"));
    AddGridColumn<moxDateCell>(*JournalList, 1, 85, QStringLiteral("Posted Date"), Journal)
        ->SetColumnHeading(QStringLiteral("Posted"));
    AddGridColumn<moxEditCell>(*JournalList, 2, 170, QStringLiteral("Reference"), Journal);
    varwin::MoneyColumn(*JournalList, 3, QStringLiteral("Amount Debit"), Journal)
        ->SetColumnHeading(QStringLiteral("Debit"));
    varwin::MoneyColumn(*JournalList, 4, QStringLiteral("Amount Credit"), Journal)
        ->SetColumnHeading(QStringLiteral("Credit"));
    mgcOutstanding = varwin::MoneyColumn(*JournalList, 5, QStringLiteral("Amount UnApplied"), Journal);
    mgcOutstanding->SetColumnHeading(QStringLiteral("Outstanding"));
    mgcOutstanding->OnValidate = varwin::WarnWhenOutstanding;
    varwin::ClientNumberColumn(*JournalList, 6, Journal, 70)->SetColumnHeading(QStringLiteral("Client"));
    AddGridColumn<moxEditCell>(*JournalList, 7, 170, QStringLiteral("Company Name"), Journal);
    varwin::NumberColumn(*JournalList, 8, QStringLiteral("Batch Number"), Journal)
        ->SetColumnHeading(QStringLiteral("Batch #"));
    varwin::NumberColumn(*JournalList, 9, QStringLiteral("Journal Transaction No"), Journal)
        ->SetColumnHeading(QStringLiteral("Journal #"));
    JournalList->SetAccess(vui::CellAccess::otxReadOnly);
    // Nothing can be edited in the cells, so a double click is free to open the entry, as the Zoom
    // button does.
    JournalList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    // The part before each dot is an object name set above, so a renamed table or grid needs the
    // same change here.
    FormSettings->SetSettings({QStringLiteral("JournalList.ColumnFormatInfo"), QStringLiteral("Journal.IndexName")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    // Comes after the columns and settings, so the base window receives a grid that is already
    // complete.
    FinishList(*Journal, *JournalList);
    resize(1000, 520);
}

TARJournalList::~TARJournalList() = default;

QString TARJournalList::EditorCaption() const
{
    return QStringLiteral("A/R Journal Entry");
}

// Zoom is the one button tied to the grid; the window offers none to add or remove ledger rows.
moxToolBarButtonSet TARJournalList::GridButtons() const
{
    return {T::tbbZoomIn};
}

// Zoom needs a row to open and the list right at level 1. If either is missing it is taken out of
// the set, and the other buttons pass through unchanged.
moxToolBarButtonSet TARJournalList::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    return hasRows && HasListRight(1) ? enabled + T::tbbZoomIn : enabled - T::tbbZoomIn;
}

// Runs the report without setting an entry number, unlike the entry window, which limits the same
// report to one row. A user without the right gets no report and no message.
void TARJournalList::Print()
{
    if (!UserHasRight(varwin::ARRight, 1))
        return;
    velRSIOARJournal report(this, false);
    report.RunReport(*this);
}
