/*
 * Lets a template line name another template and previews that template's lines and prices. The
 * form keeps its own SubTemplates table, with IncludedLines linked to it, so moving SubTemplates
 * to the chosen template decides which lines the grid can show. Every change of the choice runs
 * through EvaluateChoice, which asks ChoiceAllowed to find and check the template and then updates
 * the error state, title and grid. The same check runs again before a post, to copy the title onto
 * the line.
 */
#include "catalog/windows/velTemplateItemSubTemplateForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

using S = moxMessageStates;

using vfields::TemplateShortName;
const QString SubTemplateShortName = QStringLiteral("Sub Template Short Name");
// Used both to place the price column and to recognise it in OnGetCellData, so the two cannot
// drift apart.
constexpr int SubTemplatePriceColumn = 5;

} // namespace

TTemplateItemSubTemplateForm::TTemplateItemSubTemplateForm(QWidget* parent)
    : TemplateLineEditor(1, "TemplateItemSubTemplateForm", "Included Template", parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    // A separate table object over the same database table as module.Templates, so locating the
    // chosen template moves this form's position and not the module's.
    SubTemplates = new moxTable(module.db(), module.Templates.TableName(), this);
    SubTemplates->setObjectName(QStringLiteral("SubTemplates"));
    SubTemplates->SetMonitor(&module.Templates);
    IncludedLines = new moxOrderedTable(module.db(), module.TemplateLines.TableName(), this);
    IncludedLines->setObjectName(QStringLiteral("IncludedLines"));
    // The link follows the Transaction Number of the record SubTemplates stands on; after that
    // record changes, Relink brings the lines into step.
    IncludedLines->SetLinkOwner(SubTemplates);
    IncludedLines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    cbIncludedTemplate = new moxLookUpCombo(body);
    cbIncludedTemplate->setObjectName(QStringLiteral("IncludedTemplate"));
    cbIncludedTemplate->SetDataSource(Lines);
    // The line stores the short name under its own field name, while the key looked up in the list
    // is the short name field of SubTemplates.
    cbIncludedTemplate->SetDataField(SubTemplateShortName);
    cbIncludedTemplate->SetListSource(SubTemplates);
    cbIncludedTemplate->SetKeyField(TemplateShortName);
    cbIncludedTemplate->SetListField(QStringLiteral("Template Short Name;Title"));
    cbIncludedTemplate->setMaxVisibleItems(12);
    cbIncludedTemplate->SetMsgTable(&lists.clErrorsAndWarnings);
    cbIncludedTemplate->SetMsgError(RequiredMessage);
    form->addRow(QStringLiteral("&Included Template Short Name"), cbIncludedTemplate);
    lblTitle = new QLabel(body);
    lblTitle->setObjectName(QStringLiteral("IncludedTitle"));
    form->addRow(QStringLiteral("Title"), lblTitle);
    cbShowPricesFor = new moxCTEdit(body);
    cbShowPricesFor->SetCodeList(&lists.clPriceList);
    form->addRow(QStringLiteral("Show &Prices For"), cbShowPricesFor);

    SubLines = new moxBaseGrid(body);
    SubLines->setObjectName(QStringLiteral("SubLines"));
    SubLines->SetColCount(6);
    SubLines->SetLockedRowsCell(new moxColumnHeadings(SubLines));
    AddGridColumn<moxCTEditCell>(*SubLines, 1, 110, QStringLiteral("Line Type"), IncludedLines)
        ->SetCodeList(&lists.clTemplateLineType);
    AddGridColumn<moxNumericCell>(*SubLines, 2, 80, QStringLiteral("Guest Multiplier"), IncludedLines)
        ->SetColumnHeading(QStringLiteral("Multiplier"));
    AddGridColumn<moxNumericCell>(*SubLines, 3, 80, QStringLiteral("Quantity"), IncludedLines);
    AddGridColumn<moxEditCell>(*SubLines, 4, 260, QStringLiteral("Title"), IncludedLines);
    // Bound to Unit Cost, but OnGetCellData replaces the value with the price for the list chosen
    // in cbShowPricesFor.
    AddGridColumn<moxNumericCell>(*SubLines, SubTemplatePriceColumn, 90, QStringLiteral("Unit Cost"), IncludedLines)
        ->SetColumnHeading(QStringLiteral("Price"));
    SubLines->SetAccess(vui::CellAccess::otxReadOnly);
    SubLines->SetDataTable(IncludedLines);
    // The cell is assigned a pointer, so the amount lives in storage owned by the callback; a
    // local variable would be gone once the callback returned. The one slot is overwritten for
    // each price cell.
    auto shownPrice = std::make_shared<vbase::Currency>();
    SubLines->OnGetCellData = [this, shownPrice](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        // Heading rows and the other columns keep the data they already have. A row without a
        // record is likewise left alone by the test below.
        if (col != SubTemplatePriceColumn || row < SubLines->LockedRows())
            return;
        if (moxTable* record = SubLines->RecordOfRow(row)) {
            *shownPrice = ListPriceOf(*record, cbShowPricesFor->GetSelectedCode());
            cell = shownPrice.get();
        }
    };
    auto* linesLabel = new QLabel(QStringLiteral("Included &Lines"), body);
    linesLabel->setBuddy(SubLines);
    form->addRow(linesLabel);
    form->addRow(SubLines);
    FormSettings = new moxFormSettings(this);
    FormSettings->SetFormSaveOpt({});
    FormSettings->SetSettings({QStringLiteral("SubLines.ColumnFormatInfo")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(760, 520);

    // Leaving the field, picking an entry, closing the list and clearing the choice each arrive by
    // a different route, so all four are tied to the same check.
    cbIncludedTemplate->OnValidate = [this](QObject*) { EvaluateChoice(); };
    connect(cbIncludedTemplate, qOverload<int>(&QComboBox::activated), this, [this] { EvaluateChoice(); });
    connect(cbIncludedTemplate, &moxLookUpCombo::CloseUp, this, [this] { EvaluateChoice(); });
    cbIncludedTemplate->OnClear = [this](QObject*) { EvaluateChoice(); };
    connect(cbShowPricesFor, &QComboBox::activated, SubLines, [this] { SubLines->InvalidateTable(); });
    SubLines->Loaded();
    FinishConstruction();
}

void TTemplateItemSubTemplateForm::LineLoaded()
{
    // Selected before the lines are evaluated, so the prices are drawn for the default list and
    // not for the one picked on the previous line.
    cbShowPricesFor->SelectDefault();
    EvaluateChoice();
}

// Has a side effect its callers depend on: Locate moves SubTemplates to the chosen template, and
// both callers read Title from it after a true result. An inactive or empty Lines table gives an
// empty name, which is refused.
bool TTemplateItemSubTemplateForm::ChoiceAllowed()
{
    const QString name =
        Lines->Active() && !Lines->IsEmpty() ? Lines->FieldByName(SubTemplateShortName).AsString() : QString();
    if (name.isEmpty())
        return false;
    // Read again before the search, so that a template added or renamed since the last look is
    // judged by its present state.
    SubTemplates->Refresh();
    if (!SubTemplates->Locate(TemplateShortName, name))
        return false;
    // A template may never include itself, however deep the include.
    return SubTemplateAllowed(*SubTemplates, Header->FieldByName(TemplateShortName).AsString());
}

void TTemplateItemSubTemplateForm::EvaluateChoice()
{
    const bool allowed = ChoiceAllowed();
    cbIncludedTemplate->SetMsgState(allowed ? S::msNormal : S::msError);
    lblTitle->setText(allowed ? SubTemplates->FieldByName(QStringLiteral("Title")).AsString() : QString());
    // Relinking comes before SyncRowCount, because the row count has to be taken from the new
    // template's lines. A refused choice skips it, since the grid is hidden then.
    if (allowed)
        IncludedLines->Relink();
    SubLines->setVisible(allowed);
    SubLines->SyncRowCount();
    SubLines->InvalidateTable();
}

// Keeps the line's Title equal to that of the included template at the time of posting. With no
// choice, or a refused one, the title is stored empty.
void TTemplateItemSubTemplateForm::BeforeLinePost()
{
    Lines->FieldByName(QStringLiteral("Title"))
        .SetAsString(ChoiceAllowed() ? SubTemplates->FieldByName(QStringLiteral("Title")).AsString() : QString());
}

#include "moc_velTemplateItemSubTemplateForm.cpp"
