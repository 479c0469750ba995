/*
 * Shows the units of measure in a read-only grid and leaves the editing to a separate modal form.
 * The constructor hands TListWindow a description of rights, captions and removal rules, then
 * builds the table, toolbar and columns, and FinishList ties them together at the end. Inserting,
 * zooming in and double-clicking lead to the editor, whose result goes to EditorClosed when it
 * returns.
 */
#include "catalog/windows/velUnitOfMeasureListForm.h"

#include "catalog/engine/CatalogRemovals.h"
#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/IngredientRules.h"
#include "catalog/engine/UnitOfMeasureRules.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"

namespace {

using T = moxToolBarButtonTypes;

using vfields::UnitName;

} // namespace

// NewRecordId is -1 because the editor treats only ids above zero as stored units. NameField names
// the column that identifies a unit to the user.
TUnitsOfMeasureListForm::TUnitsOfMeasureListForm(QWidget* parent)
    : TListWindow({.RightsArea = vcatalog::UnitRight,
                   .EditorClass = QStringLiteral("TUnitOfMeasureForm"),
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Unit Of Measure"),
                   .RemoveQuestion = QStringLiteral("Remove the unit of measure "),
                   .NameField = UnitName,
                   .Removal = {.refusal =
                                   [](const moxTable& row) {
                                       // Both the name and the number of the row are handed over,
                                       // as other records may refer to a unit by its name: the
                                       // editor stores its six related units that way.
                                       return vcatalog::UnitRemovalRefusal(
                                           row.FieldByName(UnitName).AsString(),
                                           row.FieldByName(vfields::TransactionNumber).AsInteger());
                                   },
                               .remove = &vcatalog::RemoveUnit},
                   .ReportClass = QStringLiteral("Units Of Measure")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("UnitsOfMeasureListForm"));
    setWindowTitle(QStringLiteral("Units Of Measure List"));

    Units = new moxTable(module.db(), module.UnitsOfMeasure.TableName(), this);
    Units->setObjectName(QStringLiteral("Units"));
    // Ties this private table to the rules of the central one; it has to be in place before
    // FinishList puts the table to use.
    UseCentralRules(*Units, module.UnitsOfMeasure);
    Units->SetIndexName(QStringLiteral("by Unit Name"));

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});

    UnitList = new moxBaseGrid(this);
    UnitList->setObjectName(QStringLiteral("UnitList"));
    // Column 0 is not given a field; columns 1 to 4 carry the unit's own values and 5 to 10 its
    // six related units, which makes 11.
    UnitList->SetColCount(11);
    UnitList->SetLockedRowsCell(new moxColumnHeadings(UnitList));
    AddGridColumn<moxEditCell>(*UnitList, 1, 120, UnitName, Units);
    AddGridColumn<moxCTEditCell>(*UnitList, 2, 90, QStringLiteral("Measure Type"), Units)
        ->SetCodeList(&lists.clMeasureTypes);
    AddGridColumn<moxCTEditCell>(*UnitList, 3, 110, QStringLiteral("System Of Measure"), Units)
        ->SetCodeList(&lists.clSystemsOfMeasure);
    AddGridColumn<moxNumericCell>(*UnitList, 4, 90, QStringLiteral("Base Units"), Units)
        ->SetNumericType(moxNumericTypes::ntQuantity);
    // Each heading is paired with its choice, so this order may differ from that of the
    // enumeration. Only the number of pairs matters to the column count above.
    const std::pair<vcatalog::UnitChoice, const char*> references[] = {
        {vcatalog::UnitChoice::Smaller, "Smaller Unit"},
        {vcatalog::UnitChoice::Larger, "Larger Unit"},
        {vcatalog::UnitChoice::Avoirdupois, "Equivalent Avoir du Pois Unit"},
        {vcatalog::UnitChoice::Imperial, "Equivalent Imperial Unit"},
        {vcatalog::UnitChoice::Metric, "Equivalent Metric Unit"},
        {vcatalog::UnitChoice::US, "Equivalent U.S. Unit"}};
    // Runs from 5 to 10 over the six pairs. A seventh pair would need column 11, and so a larger
    // SetColCount.
    int col = 5;
    for (const auto& [choice, heading] : references)
        AddGridColumn<moxEditCell>(*UnitList, col++, 110, vcatalog::UnitChoiceField(choice), Units)
            ->SetColumnHeading(QString::fromLatin1(heading));
    // Values change only in the editor, so a double-click opens the row there instead of starting
    // an edit in the cell.
    UnitList->SetAccess(vui::CellAccess::otxReadOnly);
    UnitList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    // These are property paths by object name: "UnitList" and "Units" must match the setObjectName
    // calls above, or the column layout and sort order are not found.
    FormSettings->SetSettings({QStringLiteral("UnitList.ColumnFormatInfo"), QStringLiteral("Units.IndexName")});
    FinishList(*Units, *UnitList);
    resize(1000, 480);
}

void TUnitsOfMeasureListForm::Shown()
{
    ShowWhatRightsAllow({T::tbbInsert});
}

// The unit editor is modal: a unit change may recalculate every recipe when it closes.
void TUnitsOfMeasureListForm::OpenEditor(int id, const QString&)
{
    // The call blocks until the editor has closed, and a recalculation it owes runs as part of
    // that closing. EditorClosed therefore sees the data as the editor left it.
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = Units;
    EditorClosed(ShowRegisteredModalForm(Kind().EditorClass, options));
}

#include "moc_velUnitOfMeasureListForm.cpp"
