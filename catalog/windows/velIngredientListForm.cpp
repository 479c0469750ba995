/*
 * Lists the ingredients in a read-only grid, with most of the window's behaviour supplied by the
 * list window base from the settings passed to its constructor. Columns 1 to 8 show fields of the
 * ingredient table; the two supplier columns are filled while drawing, by looking up the company
 * name in a second table. The constructor creates the tables first, then the toolbar, grid and
 * stored settings, and hands table and grid to FinishList once both are set up.
 */
#include "catalog/windows/velIngredientListForm.h"

#include "catalog/engine/CatalogRemovals.h"
#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/IngredientRules.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"

namespace {

using T = moxToolBarButtonTypes;

using vfields::IngredientShortName;
using vfields::SupplierShortName;
constexpr int IngredientImage = 42;

} // namespace

// The settings use designated initializers, which must stand in the order in which the struct
// declares its members, so a new entry has to go in its matching place. Members not named here
// keep their defaults.
TIngredientListForm::TIngredientListForm(QWidget* parent)
    : TListWindow({.RightsArea = vcatalog::IngredientRight,
                   .EditorClass = QStringLiteral("TIngredientForm"),
                   .WindowMenu = TPanelMenu::Recipes,
                   .ImageIndex = IngredientImage,
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Ingredient"),
                   .RemoveQuestion = QStringLiteral("Remove the ingredient "),
                   .NameField = IngredientShortName,
                   .Removal = {.refusal =
                                   [](const moxTable& row) {
                                       // The refusal check works from the short name alone, so it
                                       // is read from the row at the moment of asking.
                                       return vcatalog::IngredientRemovalRefusal(
                                           row.FieldByName(IngredientShortName).AsString());
                                   },
                               .remove = &vcatalog::RemoveIngredient},
                   .ReportClass = QStringLiteral("Ingredients")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("IngredientListForm"));
    setWindowTitle(QStringLiteral("Ingredient List"));

    Ingredients = new moxTable(module.db(), module.Ingredients.TableName(), this);
    Ingredients->setObjectName(QStringLiteral("Ingredients"));
    // The ingredient table is tied to the central rules, whereas the supplier table below only
    // gets a monitor: this window uses it for nothing but looking up company names.
    UseCentralRules(*Ingredients, module.Ingredients);
    Suppliers = new moxTable(module.db(), module.Suppliers.TableName(), this);
    Suppliers->setObjectName(QStringLiteral("Suppliers"));
    Suppliers->SetMonitor(&module.Suppliers);
    // CompanyOf searches by short name for each supplier cell drawn, so the table is kept in that
    // order.
    Suppliers->SetIndexName(QStringLiteral("by Supplier Short Name"));

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    IngredientList = new moxBaseGrid(this);
    IngredientList->setObjectName(QStringLiteral("IngredientList"));
    // Columns count from 0, so eleven allow numbers 0 to 10; the fields take 1 to 10. Adding a
    // column means raising this count too.
    IngredientList->SetColCount(11);
    IngredientList->SetLockedRowsCell(new moxColumnHeadings(IngredientList));
    AddGridColumn<moxEditCell>(*IngredientList, 1, 130, IngredientShortName, Ingredients);
    AddGridColumn<moxFormattedTextCell>(*IngredientList, 2, 220, QStringLiteral("Name"), Ingredients);
    // Sets up the number columns alike. The two decimals concern the display only.
    const auto quantity = [&](int col, const char* field, const char* heading, moxNumericTypes type) {
        auto* cell = AddGridColumn<moxNumericCell>(*IngredientList, col, 80, QString::fromLatin1(field), Ingredients);
        cell->SetNumericType(type);
        cell->SetDPointsDisplay(2);
        cell->SetColumnHeading(QString::fromLatin1(heading));
    };
    quantity(3, "Cost", "Cost", moxNumericTypes::ntCurrency);
    quantity(4, "Costing Qty", "Per Quantity", moxNumericTypes::ntQuantity);
    AddGridColumn<moxEditCell>(*IngredientList, 5, 90, QStringLiteral("Costing UOM"), Ingredients)
        ->SetColumnHeading(QStringLiteral("Per Quantity Units"));
    AddGridColumn<moxCTEditCell>(*IngredientList, 6, 110, QStringLiteral("Ingredient Type"), Ingredients)
        ->SetCodeList(&lists.clIngredientTypes);
    quantity(7, "Case Size Qty", "Case Contains", moxNumericTypes::ntQuantity);
    AddGridColumn<moxEditCell>(*IngredientList, 8, 90, QStringLiteral("Case Size UOM"), Ingredients)
        ->SetColumnHeading(QStringLiteral("Case Contains Units"));
    // The company names come from the supplier file as each row is drawn.
    AddGridColumn<moxEditCell>(*IngredientList, PrimaryCompanyColumn, 160, QStringLiteral("Primary Supplier"),
                               Ingredients)
        ->SetColumnHeading(QStringLiteral("Primary Supplier"));
    AddGridColumn<moxEditCell>(*IngredientList, SecondaryCompanyColumn, 160, QStringLiteral("Secondary Supplier"),
                               Ingredients)
        ->SetColumnHeading(QStringLiteral("Secondary Supplier"));
    IngredientList->SetAccess(vui::CellAccess::otxReadOnly);
    // Answers for the two supplier columns and leaves the other cells and the heading rows to the
    // grid. The record is fetched by row number because the row being drawn need not be the active
    // one.
    IngredientList->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        if ((col != PrimaryCompanyColumn && col != SecondaryCompanyColumn) || row < IngredientList->LockedRows())
            return;
        if (moxTable* record = IngredientList->RecordOfRow(row)) {
            // The cell receives a pointer, so the text must outlive this handler; a local string
            // would be gone before the grid reads it. The next supplier cell overwrites the
            // member.
            m_company = CompanyOf(*record, col == PrimaryCompanyColumn ? QStringLiteral("Primary Supplier")
                                                                       : QStringLiteral("Secondary Supplier"));
            cell = &m_company;
        }
    };
    IngredientList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    // The parts before the dots match the object names given to the grid and the table above, so
    // keep them in step when renaming.
    FormSettings->SetSettings(
        {QStringLiteral("IngredientList.ColumnFormatInfo"), QStringLiteral("Ingredients.IndexName")});
    FinishList(*Ingredients, *IngredientList);
    resize(1000, 520);
}

// Moves the supplier table to the row found and reads the company there, so no other code should
// count on that table's current row.
QString TIngredientListForm::CompanyOf(const moxTable& row, const QString& supplierField)
{
    const QString supplier = row.FieldByName(supplierField).AsString();
    // The order of the tests matters: a blank name or a closed table ends the condition before
    // Locate is called. Case is ignored, so "north" finds "NORTH"; an unknown supplier leaves the
    // cell empty.
    if (supplier.trimmed().isEmpty() || !Suppliers->Active() ||
        !Suppliers->Locate(SupplierShortName, supplier, {.caseInsensitive = true}))
        return {};
    return Suppliers->FieldByName(QStringLiteral("Company Name")).AsString();
}

void TIngredientListForm::Shown()
{
    ShowWhatRightsAllow({T::tbbInsert});
}

#include "moc_velIngredientListForm.cpp"
