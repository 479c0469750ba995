/*
 * Lists the notes of "StickOnNotes.DB" in tickle-date order, marks those due today in red, and
 * opens or removes the active one. The grid's active row and the table's current record are
 * separate positions, so ZoomIn and Void bring the table to the row through MoveToActiveNote
 * before they touch a note. Which buttons are offered depends on whether there are rows and, for
 * Print, on a report interface being registered; the Print hint is brought up to date whenever the
 * grid is entered.
 */
#include "core/windows/velViewNotesList.h"

#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/forms/mxFormSettings.h"
#include "components/editors/mxLabels.h"
#include "components/notes/mxPostItNoteEdit.h"
#include "components/data/mxTable.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/NoteDescriptions.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/base/DateTime.h"
#include "platform/ui/DisabledScope.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"

#include <QAction>

#include <stdexcept>

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
const QString TickleDate = QStringLiteral("Tickle Date");
using vfields::AttachedTo;

bool DueToday(const vdb::Table& note)
{
    const vdb::Field& tickle = note.FieldByName(TickleDate);
    // Only the day counts: a tickle at 15:00 today matches, one from yesterday does not. The null
    // test comes first so that an empty date is never converted.
    return !tickle.IsNull() && vbase::DateOf(tickle.AsDateTime()) == vbase::Clock::Today();
}

// The control panel runs the report only once its interface class is registered.
bool PrintAvailable()
{
    return MainControlPanel() && WindowRegistry().HasReportInterface(QString::fromLatin1(StickOnNotesReportInterface));
}

void ShowPrintHint(moxToolBar& toolBar)
{
    toolBar.ButtonAction(T::tbbPrint)
        ->setToolTip(PrintAvailable() ? QString::fromLatin1(ButtonInfo(T::tbbPrint).caption)
                                      : QString::fromLatin1(NotAvailableYetText));
}

} // namespace

TViewNotesList::TViewNotesList(QWidget* parent) : TListWindow({}, parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("ViewNotesList"));
    setWindowTitle(QStringLiteral("Stick-On Notes"));
    SetHelpContext(this, HelpContextNumber);

    Notes = new moxTable(module.db(), QStringLiteral("StickOnNotes.DB"), this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->SetIndexName(QStringLiteral("by Tickle Date"));
    // This field is not stored; OnCalcFields fills it through the central module, held by
    // reference, which must therefore outlive the window.
    Notes->AddCalculatedField({.name = AttachedTo, .type = vdb::FieldType::String, .size = 60});
    // Described as the central notes table describes its notes.
    Notes->OnCalcFields = [&module](vdb::Table& dataSet) { module.Notes().tblNotesCalcFields(dataSet); };

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // The three buttons that need a note start disabled; OfferGridButtons turns them on once there
    // are rows.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbPrint - T::tbbZoomIn - T::tbbVoid);

    NoteList = new moxBaseGrid(this);
    NoteList->setObjectName(QStringLiteral("NoteList"));
    Headings = new moxColumnHeadings(NoteList);
    mgcSelector = new moxSelectionColumnCell(NoteList);
    mgcSelector->setObjectName(QStringLiteral("mgcSelector"));
    mgcSelector->SetImageList(GlobalImages().iList);
    mgcSelector->SetImageIndexCurrent(0);
    NoteList->SetColCount(9);
    NoteList->SetLockedRowsCell(Headings);
    NoteList->SetColDefaultCell(0, mgcSelector);
    NoteList->SetColWidth(0, 24);
    mgcTickleDate = AddGridColumn<moxDateCell>(*NoteList, 1, 75, TickleDate, Notes);
    mgcTickleTime = AddGridColumn<moxTimeCell>(*NoteList, 2, 69, QStringLiteral("Tickle Time"), Notes);
    mgcAttachedTo = AddGridColumn<moxEditCell>(*NoteList, 3, 303, AttachedTo, Notes);
    mgcSubject = AddGridColumn<moxEditCell>(*NoteList, 4, 252, QStringLiteral("Subject"), Notes);
    mgcCreatedBy = AddGridColumn<moxEditCell>(*NoteList, 5, 91, QStringLiteral("Created By"), Notes);
    mgcCreatedOn = AddGridColumn<moxDateCell>(*NoteList, 6, 103, QStringLiteral("Created On"), Notes);
    mgcLastModifiedBy = AddGridColumn<moxEditCell>(*NoteList, 7, 105, QStringLiteral("Last Modified By"), Notes);
    mgcLastModifiedOn = AddGridColumn<moxDateCell>(*NoteList, 8, 103, QStringLiteral("Last Modified On"), Notes);
    for (moxEditCell* cell : {mgcAttachedTo, mgcCreatedBy, mgcLastModifiedBy})
        cell->SetAccess(vui::CellAccess::otxReadOnly);
    mgcCreatedOn->SetIsTimeStamp(true);
    mgcLastModifiedOn->SetIsTimeStamp(true);
    NoteList->OnDoneEdit = [this](vui::TableGrid&, int, int col) { PostCellEdit(col); };
    NoteList->OnGetCellAttributes = [this](vui::TableGrid&, int row, int, moxCellAttributes& attributes) {
        CellAttributes(row, attributes);
    };

    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("NoteList.ColumnFormatInfo"), QStringLiteral("Notes.IndexName"),
                               QStringLiteral("moxIndexSelector1.ItemIndex")});
    FinishList(*Notes, *NoteList);
    ShowPrintHint(*ToolBar);
    resize(544, 375);
}

// Defined here, where the note editor's header is included, because destroying m_noteEditor needs
// the complete type.
TViewNotesList::~TViewNotesList() = default;

void TViewNotesList::FormShow()
{
    Notes->Refresh();
    if (FirstShow()) {
        FirstShown();
        // The search key is a date, so it relies on the "by Tickle Date" index chosen in the
        // constructor. It runs at the first show only, after the refresh, and the grid then
        // follows the table to the record found.
        Notes->FindNearest({vbase::Variant::FromDateTime(vbase::Clock::Today())});
        if (Notes->RecNo() > 0)
            NoteList->SetActiveRow(NoteList->RowOfRecNo(Notes->RecNo()));
    }
    ResyncTo(0);
}

// Print waits for the stick-on notes report; without notes it is left as it is.
moxToolBarButtonSet TViewNotesList::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    if (!hasRows)
        return enabled - T::tbbZoomIn - T::tbbVoid;
    enabled = enabled + T::tbbZoomIn + T::tbbVoid;
    // Print is added but never taken away, so without the report it keeps the state it came with.
    return PrintAvailable() ? enabled + T::tbbPrint : enabled;
}

moxToolBarButtonSet TViewNotesList::GridButtons() const
{
    return {T::tbbPrint, T::tbbZoomIn, T::tbbVoid};
}

void TViewNotesList::GridEnter()
{
    TListWindow::GridEnter();
    ShowPrintHint(*ToolBar);
}

bool TViewNotesList::HasActiveNote() const
{
    if (!Notes->Active())
        return false;
    // Record numbers start at 1, so with 5 notes 1 to 5 pass and 0 or 6 do not; an empty list
    // fails for every number.
    const int recNo = NoteList->ActiveRecNo();
    return recNo >= 1 && recNo <= Notes->RecordCount();
}

bool TViewNotesList::MoveToActiveNote()
{
    if (!HasActiveNote())
        return false;
    MoveTableToActiveRow(*NoteList, *Notes);
    return true;
}

void TViewNotesList::Void()
{
    // The row is checked before asking, so there is no question without a note, and again
    // afterwards by MoveToActiveNote, because the list may have changed while the question was
    // open.
    if (!HasActiveNote() || !vui::Confirm(QStringLiteral("Remove this note?"), vui::MessageButtons::YesNoCancel))
        return;
    if (!MoveToActiveNote())
        return;
    Notes->Delete();
    ResyncTo(0);
    UpdateGridButtons();
}

void TViewNotesList::ZoomIn()
{
    if (!MoveToActiveNote())
        return;
    if (!m_noteEditor)
        m_noteEditor = std::make_unique<TPostItNoteEdit>();
    moxNoteEditRequest request;
    request.database = Notes->GetDatabase();
    request.notesTableName = Notes->TableName();
    // These fields are read from the table's current record, which is the right note only because
    // MoveToActiveNote ran first.
    request.noteTransactionNumber = Notes->FieldByName(TransactionNumber).AsInteger();
    request.ownerTransactionNumber = Notes->FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger();
    request.ownerTable = Notes->FieldByName(QStringLiteral("Owner Table")).AsString();
    request.ownerDescription = Notes->FieldByName(AttachedTo).AsString();

    // Whatever the editor did, the list shows the notes as they now are.
    struct Afterwards {
        TViewNotesList& list;
        ~Afterwards()
        {
            // A destructor must not let an exception out: it would end the program, above all
            // while an exception from EditNote is unwinding. A failed refresh is therefore
            // dropped, and the grid resync is still posted.
            try {
                list.Notes->Refresh();
            } catch (const std::exception&) {
            }
            list.NoteList->PostResync(0);
        }
    } afterwards{*this};
    // Declared after afterwards and so destroyed before it: the toolbar is released first, then
    // the list is refreshed, also when EditNote throws.
    const vui::DisabledScope disabled{ToolBar, ToolBar->ControlPanel()};
    m_noteEditor->EditNote(request);
}

void TViewNotesList::Print()
{
    TMainControlPanelForm* panel = MainControlPanel();
    // The panel can be missing even when the button was offered earlier, so it is checked at the
    // moment of use.
    if (!panel)
        throw std::runtime_error(NotAvailableYetText);
    panel->RunReportInterface(QString::fromLatin1(StickOnNotesReportInterface));
}

void TViewNotesList::CellAttributes(int row, moxCellAttributes& attributes)
{
    // Heading rows have no note. The column is not looked at, so a due note is coloured across its
    // whole row.
    if (row < NoteList->LockedRows())
        return;
    const moxTable* note = NoteList->RecordOfRow(row);
    if (note && DueToday(*note)) {
        attributes.color = QColor(Qt::red);
        attributes.fontColor = QColor(Qt::white);
    }
}

#include "moc_velViewNotesList.cpp"
