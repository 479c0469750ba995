/*
 * Builds the picker window and carries a row from either of its two grids into a drag. A press
 * passes through eventFilter, which notes the Ctrl key, and then the drag starter calls StartDrag.
 * That selects the row, publishes a GridDrag as the active source, runs the drag and withdraws the
 * source again. The type box under each grid follows the current row and can also move it, and
 * m_jumping keeps these two directions from triggering each other. One shared instance is reached
 * through the free functions at the end.
 */
#include "catalog/windows/velISPicker.h"

#include "catalog/engine/PickerDrag.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velFloatingPickers.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/ui/DragStarter.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString IngredientTypeField = QStringLiteral("Ingredient Type");
const QString RecipeTypeField = QStringLiteral("Recipe Type");
constexpr int RecipeJumpRows = 12;

// Turns null by itself when the picker is deleted, so a later call to IngredientPicker makes a new
// one instead of returning a dangling pointer.
QPointer<TisPicker> g_ingredientPicker;

} // namespace

// The picker's side of a drag: what is dragged, and the cursor the target asks for on the running
// drag.
class TisPicker::GridDrag final : public vcatalog::IngredientPickerDragSource {
public:
    // The cursor is set here because SetDropMode returns early when the mode is unchanged, so a
    // target asking for the starting mode would never cause it to be set.
    GridDrag(QDrag& drag, QString ingredient, QString recipe, bool copy)
        : m_drag(drag), m_ingredient(std::move(ingredient)), m_recipe(std::move(recipe)), m_copy(copy)
    {
        ShowCursor();
    }

    QString DraggedIngredientShortName() const override { return m_ingredient; }
    QString DraggedRecipeShortName() const override { return m_recipe; }
    bool CopyFlag() const override { return m_copy; }
    int DropMode() const override { return m_mode; }
    void SetDropMode(int mode) override
    {
        if (mode == m_mode)
            return;
        m_mode = mode;
        ShowCursor();
    }

private:
    void ShowCursor()
    {
        // The same pixmap is set for all three actions, so the cursor follows the drop mode and
        // not the action Qt settles on with the target.
        const QPixmap cursor = vcatalog::PickerDropCursor(m_mode).pixmap();
        for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
            m_drag.setDragCursor(cursor, action);
    }

    // Held by reference, so this object may be used only while the QDrag exists.
    QDrag& m_drag;
    const QString m_ingredient;
    const QString m_recipe;
    const bool m_copy;
    // Both grids start a drag with the replace cursor.
    int m_mode = vcatalog::CRREPLACE;
};

TisPicker::TisPicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("ISPicker"));
    setWindowTitle(QStringLiteral("Ingredient/Sub-Recipe Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press on it to start a drag keeps the editor it serves the active form.
    SetServesActiveForm(true);

    // Separate table objects opened under the central tables' names, so the index and the current
    // row chosen here belong to the picker alone.
    Ingredients = new moxTable(module.db(), module.Ingredients.TableName(), this);
    Ingredients->setObjectName(QStringLiteral("Ingredients"));
    Ingredients->SetMonitor(&module.Ingredients);
    Ingredients->SetIndexName(QStringLiteral("by Ingredient Type"));
    Recipes = new moxTable(module.db(), module.Recipes.TableName(), this);
    Recipes->setObjectName(QStringLiteral("Recipes"));
    Recipes->SetMonitor(&module.Recipes);
    Recipes->SetIndexName(QStringLiteral("by Type & Short Name"));

    // Both grids are built alike: of the two columns only column 1 is bound to a field, and the
    // grid is read-only because rows are only dragged from here.
    const auto list = [this](const char* name, const QString& field, moxTable* table) {
        auto* grid = new moxBaseGrid(this);
        grid->setObjectName(QString::fromLatin1(name));
        grid->SetColCount(2);
        grid->SetLockedRowsCell(new moxColumnHeadings(grid));
        AddGridColumn<moxFormattedTextCell>(*grid, 1, 300, field, table)->SetMaxFontSize(8);
        grid->SetAccess(vui::CellAccess::otxReadOnly);
        grid->SetDataTable(table);
        return grid;
    };
    IngredientList = list("IngredientList", QStringLiteral("Name"), Ingredients);
    RecipeList = list("RecipeList", vfields::Title, Recipes);

    IngredientJump = new moxCTEdit(this);
    IngredientJump->setObjectName(QStringLiteral("IngredientJump"));
    IngredientJump->SetCodeList(&lists.clIngredientTypes);
    RecipeJump = new moxCTEdit(this);
    RecipeJump->setObjectName(QStringLiteral("RecipeJump"));
    RecipeJump->SetCodeList(&lists.clRecipeTypes);
    RecipeJump->setMaxVisibleItems(RecipeJumpRows);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(
        PickerPage(PageControl1, IngredientList, IngredientJump, QStringLiteral("&Jump To Ingredient Type")),
        QStringLiteral("&Ingredients"));
    PageControl1->addTab(PickerPage(PageControl1, RecipeList, RecipeJump, QStringLiteral("J&ump To Recipe Type")),
                         QStringLiteral("&Recipes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    resize(560, 220);

    // Each pass wires one grid to its own type box. The lambdas outlive the loop, so they copy the
    // pointers and the field name instead of referring to the loop's bindings.
    for (auto [grid, jump, type] :
         {std::tuple{IngredientList, IngredientJump, IngredientTypeField}, std::tuple{RecipeList, RecipeJump, RecipeTypeField}}) {
        // m_ctrlAtPress is read when the drag begins, so it holds the key state of the latest
        // press.
        new vui::DragStarter(*grid->viewport(),
                             [this, grid = grid](const QPoint& press) { StartDrag(*grid, press, m_ctrlAtPress); });
        // Installed after the drag starter, so it is asked first and sees the press that arms it.
        grid->viewport()->installEventFilter(this);
        grid->OnEnteringRow = [this, grid = grid, jump = jump, type = type](vui::TableGrid&, int) {
            if (!m_jumping)
                ShowPickerRowType(*grid, TableOf(*grid), *jump, type);
        };
        connect(jump, &QComboBox::activated, this, [this, grid = grid, jump = jump, type = type] {
            if (m_jumping)
                return;
            // The jump moves the grid's row, which fires OnEnteringRow; the flag stops that
            // handler from setting the type box while the jump is using it.
            m_jumping = true;
            JumpToPickerType(*grid, TableOf(*grid), *jump, type);
            m_jumping = false;
        });
    }
    OnShow = [this] { FormShow(); };

    IngredientList->Loaded();
    RecipeList->Loaded();
    IngredientJump->Loaded();
    RecipeJump->Loaded();
    OpenFormTables(*this);
}

// The viewports are child widgets and are deleted later by the base class destructor, when this
// class's part is already gone. Taking the filter off first keeps their last events away from a
// half-destroyed window.
TisPicker::~TisPicker()
{
    for (moxBaseGrid* grid : {IngredientList, RecipeList})
        grid->viewport()->removeEventFilter(this);
}

// WA_ShowWithoutActivating, set in the constructor, keeps show() from activating the window. A
// picker already visible is left alone, so its lists keep their rows.
void TisPicker::ShowInactive()
{
    if (!isVisible())
        show();
}

// Each show refreshes both lists and returns them to the first row. The page and the focus are set
// only the first time, so a later show keeps the tab last used.
void TisPicker::FormShow()
{
    for (auto [grid, table] : {std::pair{IngredientList, Ingredients}, std::pair{RecipeList, Recipes}}) {
        table->Refresh();
        table->First();
        grid->PostResync(0);
    }
    if (!m_shown) {
        m_shown = true;
        PageControl1->setCurrentIndex(0);
        IngredientList->setFocus();
    }
}

// Any grid other than RecipeList counts as the ingredient grid, so pass only the picker's own two.
moxTable& TisPicker::TableOf(const moxBaseGrid& grid) const
{
    return &grid == RecipeList ? *Recipes : *Ingredients;
}

bool TisPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != IngredientList->viewport() && watched != RecipeList->viewport())
        return vui::Form::eventFilter(watched, event);
    // Noted at the press because the drag starts only later, when the key may have been released.
    // The event is passed on, so the press still reaches the drag starter.
    if (event->type() == QEvent::MouseButtonPress)
        m_ctrlAtPress = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
    // A drag back over the picker's own grids shows the standard cursor again.
    if (event->type() == QEvent::DragEnter && vcatalog::ActiveIngredientPickerDrag())
        vcatalog::ActiveIngredientPickerDrag()->SetDropMode(0);
    return vui::Form::eventFilter(watched, event);
}

void TisPicker::StartDrag(moxBaseGrid& grid, const QPoint& press, bool ctrlAtPress)
{
    moxTable& table = TableOf(grid);
    const vui::TableGrid::CellPosition cell = grid.CellAtPoint(press);
    const int recNo = PickerRecNoOfRow(grid, cell.row);
    // Record numbers run from 1 to RecordCount: with 40 records, 40 can be dragged and 41 is
    // refused. Locked columns and a closed table give no drag either.
    if (recNo < 1 || cell.col < grid.LockedCols() || !table.Active() || recNo > table.RecordCount())
        return;
    // Between these two calls the grid's row and the table's record disagree, so the row handler
    // is held off until both match.
    m_jumping = true;
    grid.SetActiveRow(cell.row);
    table.SetRecNo(recNo);
    m_jumping = false;
    // The held-off row handler did not update the type box, so it is set here from the selected
    // record.
    const bool recipe = &grid == RecipeList;
    (recipe ? RecipeJump : IngredientJump)
        ->SetCode(table.FieldByName(recipe ? RecipeTypeField : IngredientTypeField).AsInteger());

    auto* drag = new QDrag(&grid);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(vcatalog::IngredientPickerDragMimeType), QByteArray());
    drag->setMimeData(mime);
    // Only one of the two names is read from the table, which tells the target what is dragged.
    // Ctrl counts for a recipe only; an ingredient drag has the copy flag false.
    GridDrag source(*drag, recipe ? QString() : table.FieldByName(vfields::IngredientShortName).AsString(),
                    recipe ? table.FieldByName(vfields::RecipeShortName).AsString() : QString(), recipe && ctrlAtPress);
    m_drag = drag;
    // The source lives on this stack frame, so its pointer must be withdrawn on every way out: the
    // guard covers a failure, the two lines at the end the normal return.
    vcatalog::SetActiveIngredientPickerDrag(&source);
    const vbase::OnFailure endDrag([this] {
        vcatalog::SetActiveIngredientPickerDrag(nullptr);
        m_drag = nullptr;
    });
    // exec returns only when the drag has ended, which keeps the source alive throughout. A
    // RunDrag replacement must likewise finish its work before it returns.
    if (RunDrag)
        RunDrag(*drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    vcatalog::SetActiveIngredientPickerDrag(nullptr);
    m_drag = nullptr;
}

TisPicker& IngredientPicker()
{
    if (!g_ingredientPicker)
        g_ingredientPicker = new TisPicker();
    return *g_ingredientPicker;
}

TisPicker* ExistingIngredientPicker()
{
    return g_ingredientPicker.data();
}

// Deleting a null pointer does nothing, so this may be called when no picker was made.
void FreeIngredientPicker()
{
    delete g_ingredientPicker.data();
}

#include "moc_velISPicker.cpp"
