/*
 * Configures the supplier list. The settings passed to the base window name the editor to open,
 * the rights area, the id that means a new record and the two removal functions. The constructor
 * then adds the table, the grid columns and the remembered settings, and hands the table and grid
 * to FinishList. Double-clicking a row runs the inherited ZoomIn.
 */
#include "catalog/windows/velSupplierListForm.h"

#include "catalog/engine/CatalogRemovals.h"
#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/IngredientRules.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"

namespace {

using T = moxToolBarButtonTypes;

using vfields::SupplierShortName;
constexpr int SupplierImage = 41;

} // namespace

TSupplierListForm::TSupplierListForm(QWidget* parent)
    : TListWindow({.RightsArea = vcatalog::SupplierRight,
                   .EditorClass = QStringLiteral("TSupplierForm"),
                   .WindowMenu = TPanelMenu::Recipes,
                   .ImageIndex = SupplierImage,
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Supplier"),
                   .RemoveQuestion = QStringLiteral("Remove the supplier "),
                   .NameField = SupplierShortName,
                   .Removal = {.refusal =
                                   [](const moxTable& row) {
                                       // The refusal is decided from the row's short name alone;
                                       // its record number plays no part.
                                       return vcatalog::SupplierRemovalRefusal(
                                           row.FieldByName(SupplierShortName).AsString());
                                   },
                               .remove = &vcatalog::RemoveSupplier},
                   .ReportClass = QStringLiteral("Suppliers")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("SupplierListForm"));
    setWindowTitle(QStringLiteral("Supplier List"));

    // The window has a table object of its own, so the index and the current row chosen here are
    // separate from those of the module's Suppliers.
    Suppliers = new moxTable(module.db(), module.Suppliers.TableName(), this);
    Suppliers->setObjectName(QStringLiteral("Suppliers"));
    Suppliers->SetMonitor(&module.Suppliers);
    Suppliers->SetIndexName(QStringLiteral("by Company Name"));

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    SupplierList = new moxBaseGrid(this);
    SupplierList->setObjectName(QStringLiteral("SupplierList"));
    // Four data columns are added below as columns 1 to 4; column 0 makes the fifth and gets no
    // cell here.
    SupplierList->SetColCount(5);
    SupplierList->SetLockedRowsCell(new moxColumnHeadings(SupplierList));
    int col = 1;
    for (const auto& [field, width] : {std::pair{"Supplier Short Name", 140}, std::pair{"Company Name", 260},
                                       std::pair{"Salesperson", 160}, std::pair{"Accounting Contact", 160}})
        AddGridColumn<moxEditCell>(*SupplierList, col++, width, QString::fromLatin1(field), Suppliers);
    SupplierList->SetAccess(vui::CellAccess::otxReadOnly);
    SupplierList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    // Both paths begin with the object names set above, so a renamed grid or table must be renamed
    // here as well.
    FormSettings->SetSettings({QStringLiteral("SupplierList.ColumnFormatInfo"), QStringLiteral("Suppliers.IndexName")});
    // Comes last because it takes the table and the grid with its columns already in place.
    FinishList(*Suppliers, *SupplierList);
    resize(800, 480);
}

void TSupplierListForm::Shown()
{
    ShowWhatRightsAllow({T::tbbInsert});
}

#include "moc_velSupplierListForm.cpp"
