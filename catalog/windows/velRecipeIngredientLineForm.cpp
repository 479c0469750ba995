/*
 * Builds the window that edits one ingredient line of a recipe, on top of the shared
 * RecipeLineEditor. The constructor lays out two parts: text editors that write to the line's
 * table, Lines, and a read-only panel that shows the ingredient's own data from Ingredients. The
 * two tables meet in ShortNameChosen, which finds the chosen ingredient and copies its texts and
 * scale factor into Lines. Both overrides write to the current record of Lines, so that record
 * must be ready to take field values when they are called.
 */
#include "catalog/windows/velRecipeIngredientLineForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <tuple>

namespace {

using T = moxToolBarButtonTypes;

// Works on the current record of both tables, so "from" must already stand on the wanted row. The
// value travels as a variant, which lets one helper copy texts and numbers alike.
void CopyFieldOf(const vdb::Table& from, const char* fromField, vdb::Table& to, const char* toField)
{
    to.FieldByName(QString::fromLatin1(toField))
        .SetAsVariant(from.FieldByName(QString::fromLatin1(fromField)).AsVariant());
}

} // namespace

TRecipeIngredientLineForm::TRecipeIngredientLineForm(QWidget* parent)
    : RecipeLineEditor(vcatalog::IngredientRecipeLine, "RecipeIngredientLineForm", "Recipe Ingredient Line", parent)
{
    TMainDatabase& module = RequireMainDatabase();
    Ingredients = new moxTable(module.db(), module.Ingredients.TableName(), this);
    Ingredients->setObjectName(QStringLiteral("Ingredients"));
    Ingredients->SetMonitor(&module.Ingredients);
    Ingredients->SetIndexName(QStringLiteral("by Ingredient Short Name"));
    ToolBar->SetShownButtons(ToolBar->ShownButtons() + T::tbbPrint);
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint); // the line prints nothing of its own

    auto* body = new QWidget(this);
    auto* grid = new QHBoxLayout(body);
    auto* form = new QFormLayout;
    AddCostedFields(*body, *form, QStringLiteral("Ingredient &Short Name"), *Ingredients, vfields::IngredientShortName,
                    vfields::IngredientShortName, QStringLiteral("Ingredient Short Name;Name"), RequiredMessage, 500);
    cbShortName->SetDropDownWidth(500);
    cbShortName->setMaxVisibleItems(15);
    edtDescription = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Line Title"));
    form->addRow(QStringLiteral("&Description"), edtDescription);
    edtPreparationNotes = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Preparation Notes"));
    form->addRow(QStringLiteral("&Preparation Notes"), edtPreparationNotes);
    grid->addLayout(form, 1);
    Information = new QGroupBox(QStringLiteral("Ingredient Information"), body);
    auto* info = new QFormLayout(Information);
    // The cost and its quantity read as the site shows money and quantities everywhere else.
    for (const auto& [label, field, kind] : {std::tuple{"Cost", "Cost", moxNumericTypes::ntCurrency},
                                             std::tuple{"Per Qty", "Costing Qty", moxNumericTypes::ntQuantity}}) {
        // Bound to Ingredients, not Lines: the panel shows the ingredient's own cost, which is not
        // edited from here. Being read-only stops typing, and NoFocus keeps Tab from stopping on
        // it.
        auto* shown = BindEditor(new moxNumericEdit(Information), Ingredients, QString::fromLatin1(field));
        shown->SetNumericType(kind);
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        info->addRow(QString::fromLatin1(label), shown);
    }
    for (const auto& [label, field] :
         {std::pair{"UOM", "Costing UOM"}, std::pair{"Primary Supplier", "Primary Supplier"},
          std::pair{"Secondary Supplier", "Secondary Supplier"}}) {
        auto* shown = BindEditor(new moxEdit(Information), Ingredients, QString::fromLatin1(field));
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        info->addRow(QString::fromLatin1(label), shown);
    }
    grid->addWidget(Information);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(820, 460);
    SpellCheckFields({edtDescription, edtPreparationNotes});
    FinishConstruction();
}

// Empties the two texts only. The scale factor is not touched here; ShortNameChosen writes it once
// an ingredient is chosen.
void TRecipeIngredientLineForm::NewLineDefaults()
{
    for (const char* field : {"Line Title", "Preparation Notes"})
        Lines->FieldByName(QString::fromLatin1(field)).Clear();
}

void TRecipeIngredientLineForm::ShortNameChosen(const QString& shortName)
{
    // Locate also moves Ingredients to the matching row, which the copies below read from. An
    // empty name, or one without a match, returns before the first copy, so the line keeps its
    // present texts and scale factor. Letter case is ignored: "FLOUR" finds "Flour".
    if (shortName.isEmpty() || !Ingredients->Locate(vfields::IngredientShortName, shortName, {.caseInsensitive = true}))
        return;
    // The copies replace what the line holds, including text typed before the choice. Each text
    // goes with its Fmt field, so that the line does not pair new text with an old format.
    CopyFieldOf(*Ingredients, "Name", *Lines, "Line Title");
    CopyFieldOf(*Ingredients, "NameFmt", *Lines, "Line TitleFmt");
    CopyFieldOf(*Ingredients, "Preparation Notes", *Lines, "Preparation Notes");
    CopyFieldOf(*Ingredients, "Preparation NotesFmt", *Lines, "Preparation NotesFmt");
    // An ingredient with a default of 0.5 sets the line to 0.5, even if the line had another
    // factor before.
    CopyFieldOf(*Ingredients, "Default Scale Factor", *Lines, "Scale Factor");
}

#include "moc_velRecipeIngredientLineForm.cpp"
