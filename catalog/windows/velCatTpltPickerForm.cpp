/*
 * Runs a floating tool window with two read-only grids, catalog items and templates, whose rows
 * are dragged or sent by key into another window. Both ways move the grid's table to the chosen
 * record and wrap it in a PickerDragSource, from which the receiver reads the record, the drop
 * mode and the copy flag. A mouse drag publishes its source through SetActivePickerDrag while it
 * runs; a key hands it straight to the registered KeyboardDrop. m_jumping marks row moves made by
 * code, so they do not write back to the type choosers. CatalogPicker creates the shared window on
 * first use.
 */
#include "catalog/windows/velCatTpltPickerForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velFloatingPickers.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/ui/DragStarter.h"
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using vfields::CatalogShortName;
const QString ItemType = QStringLiteral("Item Type");
const QString TemplateType = QStringLiteral("Template Type");
constexpr int PickerPriceColumn = 2;

// Turns null by itself when the window is destroyed, so CatalogPicker can tell that it has to
// build a new one.
QPointer<TctPicker> g_picker;

} // namespace

// The picker's side of a drag: the grid it started from, the mode the target asks for and its
// cursor on the running drag.
class TctPicker::GridDrag final : public vcatalog::PickerDragSource {
public:
    GridDrag(TctPicker& picker, moxBaseGrid& grid, QDrag& drag) : m_picker(picker), m_grid(grid), m_drag(drag) {}

    bool IsTemplateDrag() const override { return &m_grid == m_picker.TemplateList; }
    const vdb::Table& DraggedRecord() const override { return m_picker.TableOf(m_grid); }
    int DropMode() const override { return m_mode; }
    void SetDropMode(int mode) override
    {
        // A repeated mode returns early, so the cursor pixmap is made only when the mode changes.
        if (mode == m_mode)
            return;
        m_mode = mode;
        const QPixmap cursor = vcatalog::PickerDropCursor(mode).pixmap();
        // Qt picks the drag cursor by the action in force at the moment, so all three actions get
        // the same picture.
        for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
            m_drag.setDragCursor(cursor, action);
    }
    bool CopyFlag() const override { return m_picker.CopyFlag(); }

private:
    // References only: the object must not outlive the drag, which holds because StartDrag keeps
    // it on its own stack.
    TctPicker& m_picker;
    moxBaseGrid& m_grid;
    QDrag& m_drag;
    int m_mode = 0;
};

// The current row of a grid handed over by keyboard, with the mode its key chose.
class TctPicker::KeyDrop final : public vcatalog::PickerDragSource {
public:
    KeyDrop(TctPicker& picker, moxBaseGrid& grid, int mode) : m_picker(picker), m_grid(grid), m_mode(mode) {}

    bool IsTemplateDrag() const override { return &m_grid == m_picker.TemplateList; }
    const vdb::Table& DraggedRecord() const override { return m_picker.TableOf(m_grid); }
    int DropMode() const override { return m_mode; }
    void SetDropMode(int mode) override { m_mode = mode; }
    // The copy flag comes from Ctrl during mouse moves, so a keyboard drop reports false whatever
    // the last mouse move left behind.
    bool CopyFlag() const override { return false; }

private:
    TctPicker& m_picker;
    moxBaseGrid& m_grid;
    int m_mode;
};

TctPicker::TctPicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Catalog & Template Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Showing the picker leaves the focus in the window being edited.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press on it to start a drag keeps the editor it serves the active form.
    SetServesActiveForm(true);
    m_priceList = lists.clPriceList.GetDefaultCode();

    // The picker has table objects of its own, separate from the module's, to carry its index,
    // filter and current record.
    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->setObjectName(QStringLiteral("Catalog"));
    Catalog->SetIndexName(QStringLiteral("by Item Type"));
    Templates = new moxTable(module.db(), module.Templates.TableName(), this);
    Templates->setObjectName(QStringLiteral("Templates"));
    Templates->SetIndexName(QStringLiteral("by Type and Name"));
    Templates->SetOnFilterRecord([](vdb::Table& row, bool& accept) {
        accept = row.FieldByName(QStringLiteral("Show In Pick List")).AsBoolean();
    });
    Templates->SetFiltered(true);

    CatalogList = new moxBaseGrid(this);
    CatalogList->setObjectName(QStringLiteral("CatalogList"));
    CatalogList->SetColCount(4);
    CatalogList->SetLockedRowsCell(new moxColumnHeadings(CatalogList));
    AddGridColumn<moxFormattedTextCell>(*CatalogList, 1, 300, QStringLiteral("Title"), Catalog)->SetMaxFontSize(8);
    auto* price =
        AddGridColumn<moxNumericCell>(*CatalogList, PickerPriceColumn, 90, QStringLiteral("Unit Cost"), Catalog);
    price->SetNumericType(moxNumericTypes::ntCurrency);
    price->SetColumnHeading(QStringLiteral("Price"));
    AddGridColumn<moxNumericCell>(*CatalogList, 3, 70, QStringLiteral("Minimum Order Quantity"), Catalog)
        ->SetColumnHeading(QStringLiteral("Minimum"));
    CatalogList->SetAccess(vui::CellAccess::otxReadOnly);
    CatalogList->SetDataTable(Catalog);
    // The price on the picker's list, worked out per row as it is drawn.
    auto shownPrice = std::make_shared<vbase::Currency>();
    // The cell receives a pointer, so the value has to live on after the callback returns. The
    // lambda's shared pointer keeps it alive, and each price drawn overwrites the one before.
    CatalogList->OnGetCellData = [this, shownPrice](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        // Headings and the other columns keep what the grid supplies.
        if (col != PickerPriceColumn || row < CatalogList->LockedRows())
            return;
        if (moxTable* record = CatalogList->RecordOfRow(row)) {
            *shownPrice = ListPriceOf(*record, m_priceList);
            cell = shownPrice.get();
        }
    };

    TemplateList = new moxBaseGrid(this);
    TemplateList->setObjectName(QStringLiteral("TemplateList"));
    TemplateList->SetColCount(4);
    TemplateList->SetLockedRowsCell(new moxColumnHeadings(TemplateList));
    AddGridColumn<moxEditCell>(*TemplateList, 1, 110, QStringLiteral("Template Short Name"), Templates)
        ->SetColumnHeading(QStringLiteral("Name"));
    AddGridColumn<moxEditCell>(*TemplateList, 2, 260, QStringLiteral("Title"), Templates);
    auto* type = AddGridColumn<moxCTEditCell>(*TemplateList, 3, 110, TemplateType, Templates);
    type->SetCodeList(&lists.clTemplateTypes);
    type->SetColumnHeading(QStringLiteral("Type"));
    TemplateList->SetAccess(vui::CellAccess::otxReadOnly);
    TemplateList->SetDataTable(Templates);

    JumpToItemType = new moxCTEdit(this);
    JumpToItemType->setObjectName(QStringLiteral("JumpToItemType"));
    JumpToItemType->SetCodeList(&lists.clCatalogItemType);
    JumpToTemplateType = new moxCTEdit(this);
    JumpToTemplateType->setObjectName(QStringLiteral("JumpToTemplateType"));
    JumpToTemplateType->SetCodeList(&lists.clTemplateTypes);

    Pages = new QTabWidget(this);
    Pages->addTab(PickerPage(Pages, CatalogList, JumpToItemType, QStringLiteral("Jump To Item Type")),
                  QStringLiteral("Catalog"));
    Pages->addTab(PickerPage(Pages, TemplateList, JumpToTemplateType, QStringLiteral("Jump To Template Type")),
                  QStringLiteral("Templates"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages);
    resize(722, 168);

    for (moxBaseGrid* grid : {CatalogList, TemplateList}) {
        new vui::DragStarter(*grid->viewport(), [this, grid](const QPoint& press) { StartDrag(*grid, press); });
        // Installed after the drag starter, so it is asked first and sees the move that starts a drag.
        grid->viewport()->installEventFilter(this);
        grid->viewport()->setMouseTracking(true);
        grid->installEventFilter(this);
        // The link runs both ways: entering a row shows its type in the chooser, and choosing a
        // type below moves the grid.
        grid->OnEnteringRow = [this, grid](vui::TableGrid&, int) {
            if (grid == CatalogList)
                ShowRowType(*grid, *Catalog, *JumpToItemType, ItemType);
            else
                ShowRowType(*grid, *Templates, *JumpToTemplateType, TemplateType);
        };
    }
    // QComboBox sends activated for a user's choice only, so a code set by the program does not
    // start a jump.
    connect(JumpToItemType, &QComboBox::activated, this,
            [this] { JumpToType(*CatalogList, *Catalog, *JumpToItemType, ItemType); });
    connect(JumpToTemplateType, &QComboBox::activated, this,
            [this] { JumpToType(*TemplateList, *Templates, *JumpToTemplateType, TemplateType); });
    OnShow = [this] { FormShow(); };

    CatalogList->Loaded();
    TemplateList->Loaded();
    JumpToItemType->Loaded();
    JumpToTemplateType->Loaded();
    // Opened last, when the grids, cells and choosers that use the tables are complete.
    OpenFormTables(*this);
}

TctPicker::~TctPicker()
{
    // The grids are children and are destroyed later, by the base destructor. With the filters
    // off, no event they raise by then is routed to this object.
    for (moxBaseGrid* grid : {CatalogList, TemplateList}) {
        grid->viewport()->removeEventFilter(this);
        grid->removeEventFilter(this);
    }
}

// There is one receiver at a time, and a new call replaces the last. Passing a null target turns
// keyboard drops off.
void TctPicker::SetKeyboardDrop(QObject* target, KeyboardDrop drop)
{
    m_keyTarget = target;
    m_keyDrop = std::move(drop);
}

bool TctPicker::DropByKeyboard(moxBaseGrid& grid, bool above)
{
    moxTable& table = TableOf(grid);
    const int recNo = PickerRecNoOfRow(grid, grid.ActiveRow());
    // With 12 records only 1 to 12 are accepted. False tells eventFilter to let the key go on to
    // its usual handling.
    if (!m_keyTarget || !m_keyDrop || recNo < 1 || !table.Active() || recNo > table.RecordCount())
        return false;
    table.SetRecNo(recNo);
    const bool templates = &grid == TemplateList;
    // Templates are copied in and catalog items inserted; above or below comes from the key.
    const int mode = templates ? (above ? vcatalog::CRCOPYABOVE : vcatalog::CRCOPYBELOW)
                               : (above ? vcatalog::CRINSERTABOVE : vcatalog::CRINSERTBELOW);
    // Lives on the stack, so the receiver may use it only during the call.
    KeyDrop source(*this, grid, mode);
    m_keyDrop(source, mode);
    return true;
}

// Closes a vertical gap and leaves a picker that touches or overlaps the grid where it is. QRect's
// bottom() is top + height - 1: a picker 168 high at 100 ends at 267, so for a grid starting at
// 400 it moves to 232 and ends at 399. Below a grid ending at 599, a picker at 650 moves up to
// 600.
int TctPicker::SnappedTop(const QRect& picker, const QRect& grid)
{
    if (picker.bottom() < grid.top() - 1)
        return grid.top() - picker.height();
    if (picker.top() > grid.bottom() + 1)
        return grid.bottom() + 1;
    return picker.top();
}

void TctPicker::SnapToGrid(const QWidget& grid)
{
    const QRect gridRect(grid.mapToGlobal(QPoint(0, 0)), grid.size());
    // frameGeometry includes the title bar and move() places the frame, so both sides of the sum
    // use the same measure. The left edge is kept.
    const QRect frame = frameGeometry();
    const int top = SnappedTop(frame, gridRect);
    if (top != frame.top())
        move(frame.left(), top);
}

void TctPicker::GotoCatalogItem(const QString& shortName)
{
    // Already on that item, compared without regard to case: the row and the view stay as they
    // are.
    if (!Catalog->Active() ||
        (!Catalog->IsEmpty() &&
         Catalog->FieldByName(CatalogShortName).AsString().compare(shortName, Qt::CaseInsensitive) == 0))
        return;
    // SetActiveRow may enter a new row; the flag keeps that from changing the type chooser.
    m_jumping = true;
    const bool found = Catalog->Locate(CatalogShortName, shortName, {.caseInsensitive = true});
    if (found)
        CatalogList->SetActiveRow(CatalogList->RowOfRecNo(Catalog->RecNo()));
    m_jumping = false;
    if (found)
        CatalogList->InvalidateTable();
}

void TctPicker::SetPriceList(int code)
{
    if (code == m_priceList)
        return;
    m_priceList = code;
    // Prices are worked out as rows are drawn, so a hidden picker needs only the new code.
    if (isVisible())
        CatalogList->InvalidateTable();
}

void TctPicker::ShowInactive()
{
    if (!isVisible())
        show();
}

void TctPicker::FormShow()
{
    // Each show rereads both tables and starts again from their first records, whatever was
    // selected before.
    for (auto [grid, table] : {std::pair{CatalogList, Catalog}, std::pair{TemplateList, Templates}}) {
        table->Refresh();
        table->First();
        grid->PostResync(0);
    }
}

moxTable& TctPicker::TableOf(const moxBaseGrid& grid) const
{
    return &grid == TemplateList ? *Templates : *Catalog;
}

moxCTEdit& TctPicker::JumpOf(const moxBaseGrid& grid) const
{
    return &grid == TemplateList ? *JumpToTemplateType : *JumpToItemType;
}

void TctPicker::ShowRowType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField)
{
    if (!m_jumping)
        ShowPickerRowType(grid, table, jump, typeField);
}

void TctPicker::JumpToType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField)
{
    if (m_jumping)
        return;
    // Moving to the first row of the type would otherwise call ShowRowType and write to the
    // chooser the user has just set.
    m_jumping = true;
    JumpToPickerType(grid, table, jump, typeField);
    m_jumping = false;
}

bool TctPicker::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == CatalogList || watched == TemplateList) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Insert asks for a place above, Return and Enter for one below. The key is consumed only
        // when the drop was made.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Insert) &&
            DropByKeyboard(*static_cast<moxBaseGrid*>(watched), key == Qt::Key_Insert))
            return true;
        return vui::Form::eventFilter(watched, event);
    }
    if (watched != CatalogList->viewport() && watched != TemplateList->viewport())
        return vui::Form::eventFilter(watched, event);
    // Remembers Ctrl as of the last mouse move over a grid, which GridDrag reports as the copy
    // flag.
    if (event->type() == QEvent::MouseMove)
        m_copyFlag = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
    // A drag back over the picker's own grids shows the standard cursor again.
    if (event->type() == QEvent::DragEnter && vcatalog::ActivePickerDrag())
        vcatalog::ActivePickerDrag()->SetDropMode(0);
    return vui::Form::eventFilter(watched, event);
}

void TctPicker::StartDrag(moxBaseGrid& grid, const QPoint& press)
{
    moxTable& table = TableOf(grid);
    const vui::TableGrid::CellPosition cell = grid.CellAtPoint(press);
    const int recNo = PickerRecNoOfRow(grid, cell.row);
    // A press on the headings or on empty space maps to no record and starts nothing.
    if (recNo < 1 || !table.Active() || recNo > table.RecordCount())
        return;
    // Row and record are set by hand here, so the row-entry handler is held off and the chooser is
    // set once, below.
    m_jumping = true;
    grid.SetActiveRow(cell.row);
    table.SetRecNo(recNo);
    m_jumping = false;
    JumpOf(grid).SetCode(table.FieldByName(&grid == TemplateList ? TemplateType : ItemType).AsInteger());

    auto* drag = new QDrag(&grid);
    auto* mime = new QMimeData;
    // The data is empty on purpose: the format name only marks the drag, and the record is read
    // from the active source.
    mime->setData(QString::fromLatin1(vcatalog::PickerDragMimeType), QByteArray());
    drag->setMimeData(mime);
    GridDrag source(*this, grid, *drag);
    m_drag = drag;
    vcatalog::SetActivePickerDrag(&source);
    // Covers an exception during the drag; the normal path clears the same two pointers at the
    // end. Otherwise the active source would point at a GridDrag that has left the stack.
    const vbase::OnFailure endDrag([this] {
        vcatalog::SetActivePickerDrag(nullptr);
        m_drag = nullptr;
    });
    // A replacement for exec must also return only when the drag is over, since source ends with
    // this method.
    if (RunDrag)
        RunDrag(*drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    vcatalog::SetActivePickerDrag(nullptr);
    m_drag = nullptr;
}

TctPicker& CatalogPicker()
{
    if (!g_picker)
        g_picker = new TctPicker();
    return *g_picker;
}

// Null when there is no picker, for callers that must not create one just to ask.
TctPicker* ExistingCatalogPicker()
{
    return g_picker.data();
}

void FreeCatalogPicker()
{
    // Deleting null does nothing, so this may be called without a picker or twice. g_picker then
    // reads null, and a later CatalogPicker call builds a new window.
    delete g_picker.data();
}

#include "moc_velCatTpltPickerForm.cpp"
