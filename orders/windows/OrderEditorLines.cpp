/*
 * Runs the line grid of an order editor: it builds the columns, reacts to cell edits, takes drops
 * of catalog items and templates, and keeps line amounts and the tax calculator in step. Grid
 * callbacks and the event filter are the entry points, and they work on the shared Details table,
 * whose current record is the line being changed. An edit goes from the cell editor into the
 * record, through the quantity and price rules, and then to a post. Most changes need MayChange,
 * and several handlers also wait for EditorActive. A pending edit has to be posted before the code
 * moves to another line or inserts one.
 */
#include "orders/windows/OrderEditor.h"

#include "catalog/engine/PickerDrag.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/OrderEditorPicker.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/velRoomBookingPicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QPalette>

namespace vorders {

namespace {

using T = moxToolBarButtonTypes;

const QString Sequence = QStringLiteral("Sequence Number");

// The values are grid column indexes, so their order is the order on screen. LineColumnCount must
// stay last because it sizes the grid.
enum LineColumn {
    ColSelector,
    ColMultiplier,
    ColQuantity,
    ColTitle,
    ColUnitPrice,
    ColExtension,
    ColContractCategory,
    ColWorkOrderCategory,
    ColPricePerPerson,
    ColPrintOnOrders,
    ColPrintOnWorkOrders,
    ColPrintOnInvoices,
    ColPrintOnProduction,
    ColNoQuantityPrice,
    LineColumnCount
};

// "Extended Price" and "Extended Cost" from the quantity and unit amounts: 0 without a unit amount.
void ExtendAmounts(vdb::Table& line)
{
    // A null quantity also gives 0. Both extended fields are written on every call, so an old
    // amount cannot survive a cleared price: quantity 3 at 2.50 stores 7.50, and clearing the
    // price stores 0.
    const vdb::Field& quantity = line.FieldByName(QStringLiteral("Quantity"));
    for (const auto& [unit, extended] :
         {std::pair{"Unit Price", "Extended Price"}, std::pair{"Unit Cost", "Extended Cost"}}) {
        const vdb::Field& unitField = line.FieldByName(QString::fromLatin1(unit));
        vbase::Currency result;
        if (!unitField.IsNull() && unitField.AsCurrency() != vbase::Currency() && !quantity.IsNull())
            result = vbase::RoundToCents(quantity.AsCurrency() * unitField.AsCurrency());
        line.FieldByName(QString::fromLatin1(extended)).SetAsCurrency(result);
    }
}

} // namespace

// Creates the grid under the given page, adds the columns, then binds Details and connects the
// handlers. Column fields, widths and code lists are fixed here, while the heading height, title
// font limit and one check box heading come from m_kind.
void OrderEditor::MakeLinesGrid(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    DetailList = new moxBaseGrid(page);
    DetailList->setObjectName(QStringLiteral("DetailList"));
    DetailList->SetColCount(LineColumnCount);
    DetailList->SetLockedRowsCell(new moxColumnHeadings(DetailList));
    DetailList->SetRowHeight(0, m_kind.detailHeadingHeight);
    auto* selector = new moxSelectionColumnCell(DetailList);
    DetailList->SetColDefaultCell(ColSelector, selector);
    DetailList->SetColWidth(ColSelector, 21);
    // Shared setup for the four number columns. It returns the cell because three of them get a
    // colour handler further down.
    auto numeric = [this](int col, const char* field, int width, moxNumericTypes kind) {
        auto* cell = AddGridColumn<moxNumericCell>(*DetailList, col, width, QString::fromLatin1(field), Details);
        cell->SetNumericType(kind);
        cell->SetDPointsDisplay(2);
        cell->SetBlankIfZero(true);
        return cell;
    };
    numeric(ColMultiplier, "Guest Multiplier", 56, moxNumericTypes::ntQuantity);
    auto* quantity = numeric(ColQuantity, "Quantity", 58, moxNumericTypes::ntQuantity);
    AddGridColumn<moxFormattedTextCell>(*DetailList, ColTitle, 280, QStringLiteral("Title"), Details)
        ->SetMaxFontSize(m_kind.titleMaxFontSize);
    auto* price = numeric(ColUnitPrice, "Unit Price", 64, moxNumericTypes::ntCurrency);
    auto* extension = numeric(ColExtension, "Extended Price", 73, moxNumericTypes::ntCurrency);
    AddGridColumn<moxCTEditCell>(*DetailList, ColContractCategory, 130, QStringLiteral("Contract Category"), Details)
        ->SetCodeList(&lists.clContractCategory);
    AddGridColumn<moxCTEditCell>(*DetailList, ColWorkOrderCategory, 115, QStringLiteral("Work Order Category"), Details)
        ->SetCodeList(&lists.clWorkOrderCats);
    // Each entry holds the column, its field and its heading. The field numbers skip from flag 2
    // to flag 4, so a field name cannot be worked out from the column position.
    const std::tuple<int, const char*, const char*> checks[] = {
        {ColPricePerPerson, "Add To Price Per Person", "Include In Price/Person"},
        {ColPrintOnOrders, "Print On Flag 0", m_kind.printOnOrdersHeading},
        {ColPrintOnWorkOrders, "Print On Flag 1", "Print On Work Orders"},
        {ColPrintOnInvoices, "Print On Flag 2", "Print On Invoices"},
        {ColPrintOnProduction, "Print On Flag 4", "Print On Production Reports"},
        {ColNoQuantityPrice, "Suppress Price/Quantity", "Do Not Print Qty / Price"}};
    for (const auto& [col, field, heading] : checks) {
        auto* cell = AddGridColumn<moxCheckBoxCell>(*DetailList, col, 58, QString::fromLatin1(field), Details);
        cell->SetColumnHeading(QString::fromLatin1(heading));
    }
    const std::pair<moxBaseTableCell*, int> coloured[] = {
        {quantity, ColQuantity}, {price, ColUnitPrice}, {extension, ColExtension}};
    // The handler is called long after this loop has ended, so it keeps its own copy of the column
    // number and passes it to LineCellAttributes.
    for (const auto& [cell, col] : coloured) {
        cell->OnResolveAttributes = [this, col](QObject*, int, int, moxCellAttributes& attributes) {
            LineCellAttributes(col, attributes);
        };
    }
    DetailList->SetDataTable(Details);
    DetailList->OnBeginEdit = [this](vui::TableGrid&, int row, int col, bool& allowIt) {
        DetailListBeginEdit(row, col, allowIt);
    };
    DetailList->OnDoneEdit = [this](vui::TableGrid&, int row, int col) { DetailListDoneEdit(row, col); };
    DetailList->OnActiveCellChanged = [this](vui::TableGrid&, int row, int) { DetailListActiveCellChanged(row); };
    // Two filters are needed: focus events arrive at the grid itself, drag and mouse events at its
    // viewport. Mouse tracking makes Qt deliver moves with no button held, which is what lets
    // eventFilter open the picker when the pointer passes over the lines.
    DetailList->installEventFilter(this);
    DetailList->viewport()->setAcceptDrops(true);
    DetailList->viewport()->setMouseTracking(true);
    DetailList->viewport()->installEventFilter(this);
}

// Sends watched events to the matching handler. Drag and drop events on the viewport are consumed
// by returning true, as are booking events that BookingFieldEvent accepts; the rest still reach
// the base class after their handler has run.
bool OrderEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Booking && BookingFieldEvent(*event))
        return true;
    if (DetailList && watched == DetailList->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const bool fromPicker =
                drag->mimeData() && drag->mimeData()->hasFormat(QString::fromLatin1(vcatalog::PickerDragMimeType));
            // Mode 0 stands for a refused drop. Data without the picker's MIME type gets it
            // without asking DetailListDragOver.
            const int mode = fromPicker ? DetailListDragOver(drag->position().toPoint()) : 0;
            if (mode > 0)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData() && drop->mimeData()->hasFormat(QString::fromLatin1(vcatalog::PickerDragMimeType))) {
                DetailListDragDrop(drop->position().toPoint());
                drop->acceptProposedAction();
            }
            return true;
        }
        case QEvent::MouseMove: ShowPicker(); break;
        default: break;
        }
    } else if (watched == DetailList) {
        if (event->type() == QEvent::FocusIn)
            DetailListEnter();
        else if (event->type() == QEvent::FocusOut) {
            // Focus that moves to a child of the grid, such as an open cell editor, does not count
            // as leaving. Without this test the line buttons would go off as soon as a cell edit
            // began.
            const QWidget* focus = QApplication::focusWidget();
            if (!(focus && DetailList->isAncestorOf(focus)))
                DetailListExit();
        }
    } else if (event->type() == QEvent::FocusOut && watched == RoomShortName) {
        RoomShortNameExit();
    } else if (event->type() == QEvent::FocusIn && watched == RoomShortName) {
        RoomShortNameEnter();
    } else if (event->type() == QEvent::FocusOut && EditorActive) {
        // Reached by a loss of focus on any other watched object, so the handler is given the
        // object to tell which one it was.
        TimeEditorExit(watched);
    }
    return vui::Form::eventFilter(watched, event);
}

// ---- The picker

void OrderEditor::HidePickers()
{
    CatalogPickerAccess* picker = CatalogPicker();
    if (picker && picker->Visible())
        picker->Hide();
    if (TRoomBookingPicker* bookings = ExistingRoomBookingPicker(); bookings && bookings->isVisible())
        bookings->hide();
}

// Called for every mouse move over the lines, so it returns early if the picker is already
// visible, the toolbar has errors or this editor is not the active window.
void OrderEditor::ShowPicker()
{
    CatalogPickerAccess* picker = CatalogPicker();
    if (!picker || ToolBar->ErrorCount() > 0 || picker->Visible() || QApplication::activeWindow() != this)
        return;
    // Showing the picker can take activation away from this window, so the toolbar is told to
    // ignore that for the duration of the call. The flag is cleared on the exception path too;
    // otherwise it would stay set for later, genuine deactivations.
    ToolBar->SetIgnoreDeactivate(true);
    try {
        picker->ShowBeside(*DetailList, m_kind.pickerStaysOnTop,
                           Header->FieldByName(QStringLiteral("Price List")).AsInteger());
    } catch (...) {
        ToolBar->SetIgnoreDeactivate(false);
        throw;
    }
    ToolBar->SetIgnoreDeactivate(false);
}

// ---- Entering and leaving the grid

bool OrderEditor::HasLines() const
{
    // Active is tested first, so a closed table counts as having no lines and is not asked for its
    // record count.
    return Details->Active() && Details->RecordCount() > 0;
}

// The result can lie beyond the last record for a blank row, so callers compare it with
// RecordCount before using it.
int OrderEditor::LineRecNoOfRow(int row) const
{
    return DetailList->RecNoOfRow(row);
}

// Inserting is offered even in an empty grid, while zoom and void need a line to act on.
// DetailListExit takes all four buttons away again.
void OrderEditor::DetailListEnter()
{
    if (ToolBar->ErrorCount() > 0)
        return;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    if (HasLines())
        enabled = enabled + T::tbbZoomIn + T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled + T::tbbInsertBefore + T::tbbInsertAfter);
}

void OrderEditor::DetailListExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsertBefore - T::tbbInsertAfter -
                               T::tbbVoid);
}

// ---- Drag and drop from the picker

int OrderEditor::DetailListDragOver(const QPoint& point)
{
    // Returns the drop mode for the pointer position, or 0 if dropping is not possible now: no
    // change allowed, no picker drag under way, or a cell being edited.
    vcatalog::PickerDragSource* source = vcatalog::ActivePickerDrag();
    if (!MayChange || !source || DetailList->InEditingState())
        return 0;
    const vui::TableGrid::CellPosition cell = DetailList->CellAtPoint(point);
    vcatalog::PickerDropPoint at;
    at.y = point.y();
    // Headings and blank rows below the last line leave the row details unset, so the mode is then
    // chosen from the position alone.
    if (cell.row >= DetailList->LockedRows() && LineRecNoOfRow(cell.row) <= Details->RecordCount()) {
        at.overDataRow = true;
        at.rowTop = DetailList->RowOffset(cell.row);
        at.rowHeight = DetailList->RowHeight(cell.row);
    }
    const int mode = vcatalog::PickerDropModeAt(at, source->IsTemplateDrag());
    // The mode is stored in the drag source because DetailListDragDrop reads it from there instead
    // of working it out again.
    if (source->DropMode() != mode)
        source->SetDropMode(mode);
    return mode;
}

// Carries out the drop in the mode last set while dragging. It first ends any edit, then makes the
// target line current, since the insert, replace and copy steps all work relative to the current
// record.
void OrderEditor::DetailListDragDrop(const QPoint& point)
{
    vcatalog::PickerDragSource* source = vcatalog::ActivePickerDrag();
    if (!MayChange || !source)
        return;
    DetailList->SuspendPainting();
    try {
        // If the cell edit refuses to end with true, it is ended with false, so the drop never
        // continues with a cell editor open.
        if (DetailList->InEditingState() && !DetailList->StopEditingState(true))
            DetailList->StopEditingState(false);
        if (Details->Editing())
            Details->Post();
        int mode = source->DropMode();
        const vui::TableGrid::CellPosition cell = DetailList->CellAtPoint(point);
        const int recNo = cell.row >= DetailList->LockedRows() ? LineRecNoOfRow(cell.row) : 0;
        if (HasLines()) {
            // A drop on the headings or below the last row adds after the last line.
            if (recNo < 1 || recNo > Details->RecordCount())
                Details->Last();
            else
                Details->SetRecNo(recNo);
        } else if (mode == vcatalog::CRREPLACE) {
            // An empty table has no line to overwrite, so a replace becomes an insert.
            mode = vcatalog::CRINSERTBELOW;
        }
        if (source->IsTemplateDrag())
            DropTemplate(mode);
        else
            DropCatalogItem(mode);
    } catch (const std::exception& error) {
        // Painting resumes before the message appears, because the box is shown over a grid that
        // would otherwise stay frozen behind it.
        DetailList->ResumePainting();
        vui::ShowError(error);
        return;
    }
    DetailList->InvalidateTable();
    DetailList->ResumePainting();
}

// Needs an active drag, which DetailListDragDrop has checked. Guest count and the header's price
// list go into the fill; modes other than insert and replace do nothing.
void OrderEditor::DropCatalogItem(int mode)
{
    const vdb::Table& item = vcatalog::ActivePickerDrag()->DraggedRecord();
    const int priceList = Header->FieldByName(QStringLiteral("Price List")).AsInteger();
    const QString alias = QString::fromLatin1(m_kind.lineAlias);
    switch (mode) {
    case vcatalog::CRINSERTABOVE:
    case vcatalog::CRINSERTBELOW: {
        // Filled before its one post: the line is written and mirrored once.
        const moxOrderedTable::LineFill fill = [&](vdb::Table& line) {
            FillDetailFromCatalog(item, line, priceList, GuestCount(), alias);
        };
        if (mode == vcatalog::CRINSERTABOVE)
            Details->InsertBefore(fill);
        else
            Details->InsertAfter(fill);
        // Posts only if the insert has left the line in edit state.
        if (Details->Editing())
            Details->Post();
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbZoomIn + T::tbbVoid);
        DetailList->SyncRowCount();
        break;
    }
    case vcatalog::CRREPLACE:
        FillDetailFromCatalog(item, *Details, priceList, GuestCount(), alias);
        if (Details->Editing())
            Details->Post();
        DetailList->PostResync(0);
        break;
    default: break;
    }
}

// Copies the lines of a dragged template above or below the current line; other modes are ignored.
// Errors are rethrown after the clean-up, and DetailListDragDrop shows them.
void OrderEditor::DropTemplate(int mode)
{
    if (mode != vcatalog::CRCOPYABOVE && mode != vcatalog::CRCOPYBELOW)
        return;
    auto& templateHeader = const_cast<vdb::Table&>(vcatalog::ActivePickerDrag()->DraggedRecord());
    auto* templates = dynamic_cast<moxTable*>(&templateHeader);
    // Runs on success and on failure, so the calculator's updating state and the wait cursor
    // always end. The row limit counts headings as well: 12 lines under 1 locked row give 13.
    auto cleanUp = [this] {
        DetailList->SetRowLimit(Details->RecordCount() + DetailList->LockedRows());
        DetailList->SyncRowCount();
        TaxCalculator->SetUpdating(false);
        QApplication::restoreOverrideCursor();
        if (HasLines())
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbZoomIn + T::tbbVoid);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TaxCalculator->SetUpdating(true);
    try {
        // The check sits inside the try block so that a wrong record type also goes through the
        // clean-up.
        if (!templates)
            throw std::logic_error("The dragged template is not a form table.");
        DropTemplateLines(*templates, mode == vcatalog::CRCOPYABOVE);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

// ---- Exchanging rows

void OrderEditor::DetailListRowsChanged(int row1, int row2)
{
    if (!MayChange || !EditorActive || row1 == row2)
        return;
    try {
        ExchangeLines(row1, row2);
    } catch (const std::exception& error) {
        // Both twins report it: a silent failure would leave the user guessing at the order.
        vui::ShowError(error);
    }
    // Runs after a failure as well, so the grid shows the stored order and not the one the user
    // dragged.
    DetailList->PostResync(0);
}

// One transaction: a failure leaves both lines as they were, and no line keeps a negative number.
void OrderEditor::ExchangeLines(int row1, int row2)
{
    moxUpdateScope quiet(*Details);
    const vdb::Bookmark position = Details->GetBookmark();
    // Both numbers are read before anything changes, because renumber finds lines by number and
    // moves the current record.
    Details->SetRecNo(LineRecNoOfRow(row1));
    const int first = Details->FieldByName(Sequence).AsInteger();
    Details->SetRecNo(LineRecNoOfRow(row2));
    const int second = Details->FieldByName(Sequence).AsInteger();
    auto renumber = [this](int from, int to) {
        if (!Details->Locate(Sequence, vbase::Variant(from)))
            throw std::runtime_error("A line to exchange is gone.");
        Details->Edit();
        Details->FieldByName(Sequence).SetAsInteger(to);
        Details->Post();
    };
    InLinesTransaction([&] {
        // The second line is parked on its negative number so that two lines never share one. For
        // 2 and 5: 5 becomes -5, 2 becomes 5, then -5 becomes 2. A direct swap would leave two
        // lines numbered 5, and Locate could not tell them apart. This relies on numbers that are
        // not 0.
        renumber(second, -second);
        renumber(first, second);
        renumber(-second, first);
    });
    // The lines have new positions now, so the table is read again before returning to the line
    // that was current, provided its bookmark still holds.
    Details->Refresh();
    if (!position.IsNull() && Details->BookmarkValid(position))
        Details->GotoBookmark(position);
}

// ---- Insert through the line editor

void OrderEditor::ToolBarInsertBefore()
{
    InsertWithLineEditor(true);
}

void OrderEditor::ToolBarInsertAfter()
{
    InsertWithLineEditor(false);
}

// Opens the line editor as a modal form and then selects the line it reports. It acts only while
// the focus is in the grid, as the insert position comes from the active row.
void OrderEditor::InsertWithLineEditor(bool before)
{
    if (!MayChange || QApplication::focusWidget() == nullptr ||
        !(QApplication::focusWidget() == DetailList || DetailList->isAncestorOf(QApplication::focusWidget())))
        return;
    HidePickers();
    // The line editor works on the stored lines: a cell edit under way ends first, with its rules.
    DetailList->EndCellEdit();
    // The header has to be stored before a line is added to it; if that fails, the insert is
    // dropped.
    if (Header->Editing() && !PostHeader())
        return;
    if (Details->Editing())
        Details->Post();
    // The active row may be a heading, so the record number is raised to at least 1.
    if (HasLines())
        Details->SetRecNo(std::max(1, LineRecNoOfRow(DetailList->ActiveRow())));
    TFormLaunchOptions options;
    options.Caller = this;
    // The header's number is passed negated, so order 1042 goes in as -1042. The result comes back
    // positive and is looked up as the Transaction Number of a line.
    options.Id = -Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    options.DetailTable = Details;
    options.InsertBefore = before;
    const TFormClass editor{typeid(OrderEditor),
                            [] { return WindowRegistry().CreateForm(QStringLiteral("TDetailForm")); }};
    const int result = ShowModalDetailForm(editor, options);
    Details->Refresh();
    if (result > 0 && Details->Locate(QStringLiteral("Transaction Number"), result)) {
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbZoomIn + T::tbbVoid);
        DetailList->SyncRowCount();
        DetailList->PostResync(DetailList->RowOfRecNo(Details->RecNo()));
    }
}

// ---- Cell edits

void OrderEditor::DetailListBeginEdit(int, int col, bool& allowIt)
{
    if (!MayChange) {
        allowIt = false;
        return;
    }
    if (col == ColQuantity) {
        try {
            allowIt = Details->RecordCount() > 0;
        } catch (const std::exception&) {
            allowIt = true;
        }
    }
}

// The order matters: the typed value goes into the field first, then the rule for that column
// reads it, then the line is posted. The multiplier, quantity and price rules post by themselves
// through ExtendLine, so the last post serves the remaining columns.
void OrderEditor::DetailListDoneEdit(int row, int col)
{
    if (!EditorActive || !MayChange || row < DetailList->LockedRows())
        return;
    vui::TableCell* cell = DetailList->ColDefaultCell(col);
    auto* editor = cell ? dynamic_cast<moxDataEditor*>(cell->EditorControl()) : nullptr;
    DetailList->RunUserAction([&] {
        if (editor)
            editor->WriteToField();
        if (col == ColMultiplier)
            RequantifyLine();
        else if (col == ColQuantity || col == ColUnitPrice)
            ExtendLine();
        if (Details->Editing())
            Details->Post();
    });
}

// Works out the quantity again from the guest count after a multiplier change, then leaves the
// amounts and the post to ExtendLine.
void OrderEditor::RequantifyLine()
{
    if (!MayChange || !HasLines())
        return;
    if (!Details->Editing())
        Details->Edit();
    vdb::Field& quantity = Details->FieldByName(QStringLiteral("Quantity"));
    quantity.SetAsCurrency(
        QuantityFromGuests(Details->FieldByName(QStringLiteral("Guest Multiplier Rounding")).AsInteger(), GuestCount(),
                           CurrencyOrZero(*Details, "Quantity"), CurrencyOrZero(*Details, "Guest Multiplier")));
    ExtendLine();
}

// Finishes a quantity or price change: it settles the multiplier, recalculates the amounts and
// posts the line.
void OrderEditor::ExtendLine()
{
    if (!MayChange || !HasLines())
        return;
    if (!Details->Editing())
        Details->Edit();
    const vdb::Field& quantity = Details->FieldByName(QStringLiteral("Quantity"));
    const vdb::Field& multiplier = Details->FieldByName(QStringLiteral("Guest Multiplier"));
    if (!quantity.IsNull() && !multiplier.IsNull() && multiplier.AsCurrency() != vbase::Currency()) {
        const vbase::Currency fromGuests =
            QuantityFromGuests(Details->FieldByName(QStringLiteral("Guest Multiplier Rounding")).AsInteger(),
                               GuestCount(), quantity.AsCurrency(), multiplier.AsCurrency());
        // A typed quantity that differs from the guest calculation wins, and the multiplier is set
        // to 0 so that it no longer claims to explain the quantity. If the guests give 25, typing
        // 30 clears the multiplier and typing 25 keeps it.
        if (quantity.AsCurrency() != fromGuests)
            Details->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(vbase::Currency());
    }
    ExtendAmounts(*Details);
    Details->Post();
}

// Lets the picker follow the active line, but only for lines with Synchronize set and a catalog
// name. Headings and blank rows are skipped.
void OrderEditor::DetailListActiveCellChanged(int row)
{
    if (!EditorActive || row < DetailList->LockedRows() || LineRecNoOfRow(row) > Details->RecordCount())
        return;
    CatalogPickerAccess* picker = CatalogPicker();
    moxTable* line = DetailList->RecordOfRow(row);
    if (!picker || !line || !IsSet(*line, "Synchronize"))
        return;
    const QString item = line->FieldByName(QStringLiteral("Catalog Short Name")).AsString();
    if (!item.isEmpty())
        picker->GotoCatalogItem(item);
}

// ---- Line rules

void OrderEditor::DetailsBeforePost(vdb::Table& line)
{
    ExtendAmounts(line);
}

void OrderEditor::DetailsAfterPost(vdb::Table& posted)
{
    if (EditorActive)
        SetCalculatorLine(posted);
}

void OrderEditor::DetailsBeforeDelete(vdb::Table& line)
{
    if (!EditorActive)
        return;
    // The line's number is read while the record still exists, since it is the key the calculator
    // removes by.
    RunGuarded([&] { TaxCalculator->RemoveLine(line.FieldByName(QStringLiteral("Transaction Number")).AsInteger()); },
               true);
}

// ---- Colours

int OrderEditor::PackagePricingCode() const
{
    return PackagePricing->currentIndex() < 0 ? 0 : PackagePricing->currentData().toInt();
}

int OrderEditor::PackagePricingPosition() const
{
    return PackagePricing->currentIndex();
}

void OrderEditor::LineCellAttributes(int col, moxCellAttributes& attributes)
{
    if (!EditorActive || !HasLines())
        return;
    // While the grid is binding rows, the record of that row decides the look; at other times it
    // is the current line.
    moxTable* line = DetailList->BindingRows() ? DetailList->RowRecord() : Details;
    if (!line)
        return;
    const bool perPerson = IsSet(*line, "Add To Price Per Person");
    const QPalette palette = DetailList->palette();
    switch (col) {
    case ColUnitPrice:
        // For lines counted in the price per person, code 0 gives grey and code 1 dark blue. Any
        // other code uses the cell's own colour for the text, so the price blends into the cell.
        if (!perPerson)
            attributes.fontColor = palette.color(QPalette::WindowText);
        else if (PackagePricingCode() == 0)
            attributes.fontColor = QColor(128, 128, 128);
        else if (PackagePricingCode() == 1)
            attributes.fontColor = QColor(0, 0, 128);
        else
            attributes.fontColor = attributes.color;
        break;
    case ColQuantity:
        // A quantity that comes from a guest multiplier is drawn in the disabled text colour,
        // though this does not stop it being edited.
        if (CurrencyOrZero(*line, "Guest Multiplier") != vbase::Currency())
            attributes.fontColor = palette.color(QPalette::Disabled, QPalette::Text);
        break;
    case ColExtension:
        attributes.fontColor =
            perPerson && PackagePricingPosition() >= 1 ? attributes.color : palette.color(QPalette::WindowText);
        // Access depends on the list position, not the code. At position 2, a unit price of 4.00
        // makes the cell read-only and a price of 0 leaves it normal; from position 3 on it is
        // normal at any price.
        attributes.access = CurrencyOrZero(*line, "Unit Price") == vbase::Currency() || PackagePricingPosition() >= 3
                                ? vui::CellAccess::otxNormal
                                : vui::CellAccess::otxReadOnly;
        break;
    default: break;
    }
}

} // namespace vorders
