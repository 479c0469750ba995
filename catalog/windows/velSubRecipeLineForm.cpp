/*
 * Builds the window for a recipe line that uses another recipe, on top of the shared recipe line
 * editor. lRecipe is its own view of the recipes table: the check of a typed name moves it to the
 * chosen recipe, and the title label and the read-only cost fields then show that record. The
 * line's title is copied from that label just before the line is posted, so the check has to run
 * before the post.
 */
#include "catalog/windows/velSubRecipeLineForm.h"

#include "catalog/engine/velRecipeSupport.h"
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
#include <QLabel>
#include <QVBoxLayout>

namespace {

using vfields::RecipeShortName;
const QString SubRecipeField = QStringLiteral("Sub-Recipe Short Name");

} // namespace

TSubRecipeLineForm::TSubRecipeLineForm(QWidget* parent)
    : RecipeLineEditor(vcatalog::SubRecipeRecipeLine, "SubRecipeLineForm", "Sub-Recipe Line", parent)
{
    // The lookup table must exist before AddCostedFields and the information editors below, which
    // are bound to it.
    TMainDatabase& module = RequireMainDatabase();
    lRecipe = new moxTable(module.db(), module.Recipes.TableName(), this);
    lRecipe->setObjectName(QStringLiteral("lRecipe"));
    lRecipe->SetMonitor(&module.Recipes);
    lRecipe->SetIndexName(QStringLiteral("by Recipe Short Name"));

    auto* body = new QWidget(this);
    auto* grid = new QHBoxLayout(body);
    auto* form = new QFormLayout;
    AddCostedFields(*body, *form, QStringLiteral("Recipe &Short Name"), *lRecipe, SubRecipeField, RecipeShortName,
                    QStringLiteral("Recipe Short Name;Title"), CycleMessage, 100);
    cbShortName->SetDropDownWidth(300);
    cbShortName->setMaxVisibleItems(12);
    lblRecipeTitle = new QLabel(body);
    lblRecipeTitle->setObjectName(QStringLiteral("RecipeTitle"));
    // Rows count from 0, so row 1 puts the title directly under the short name, ahead of the other
    // rows AddCostedFields has already added.
    form->insertRow(1, QStringLiteral("Recipe Title"), lblRecipeTitle);
    edtPreparationNotes = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Preparation Notes"));
    form->addRow(QStringLiteral("&Preparation Notes"), edtPreparationNotes);
    grid->addLayout(form, 1);
    Information = new QGroupBox(QStringLiteral("Sub-Recipe Information"), body);
    auto* info = new QFormLayout(Information);
    // The third value chooses between currency and quantity format for the numeric editors. The
    // UOM field is text and takes the moxEdit branch, where that value is not read.
    for (const auto& [label, field, money] :
         {std::tuple{"Serving Cost", "Cost Per Serving", true}, std::tuple{"Serving Qty", "Serving Size Qty", false},
          std::tuple{"UOM", "Serving Size UOM", false}, std::tuple{"Cost Serv UOM", "Cost Per Serve UOM", true}}) {
        QLineEdit* shown = nullptr;
        if (field == std::string_view("Serving Size UOM")) {
            shown = BindEditor(new moxEdit(Information), lRecipe, QString::fromLatin1(field));
        } else {
            auto* number = BindEditor(new moxNumericEdit(Information), lRecipe, QString::fromLatin1(field));
            number->SetNumericType(money ? moxNumericTypes::ntCurrency : moxNumericTypes::ntQuantity);
            shown = number;
        }
        // These values belong to the other recipe, not to this line, so they are shown without
        // being editable and Tab passes over them.
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        info->addRow(QString::fromLatin1(label), shown);
    }
    grid->addWidget(Information);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(760, 420);
    SpellCheckFields({edtPreparationNotes});
    FinishConstruction();
}

bool TSubRecipeLineForm::ChoiceAllowed(const QString& shortName)
{
    // The order matters: an empty name or a cycle is turned down before Locate moves lRecipe. On
    // success lRecipe stands on the chosen recipe, which the title below is read from. A name that
    // is not found is refused too, and any refusal blanks the title.
    const bool allowed = !shortName.isEmpty() &&
                         CanUseAsSubRecipe(shortName, Header->FieldByName(RecipeShortName).AsString()) &&
                         lRecipe->Locate(RecipeShortName, shortName, {.caseInsensitive = true});
    lblRecipeTitle->setText(allowed ? lRecipe->FieldByName(QStringLiteral("Title")).AsString() : QString());
    return allowed;
}

void TSubRecipeLineForm::ShortNameChosen(const QString& shortName)
{
    // An empty name leaves the scale factor as it was.
    if (!shortName.isEmpty())
        Lines->FieldByName(QStringLiteral("Scale Factor")).SetAsCurrency(vbase::Currency::FromInt(100));
}

void TSubRecipeLineForm::BeforeLinePost()
{
    // The label holds what ChoiceAllowed last put there. A line without a chosen recipe gets an
    // empty title, so no earlier title stays behind.
    Lines->FieldByName(QStringLiteral("Line Title"))
        .SetAsString(ChosenShortName().isEmpty() ? QString() : lblRecipeTitle->text());
}

#include "moc_velSubRecipeLineForm.cpp"
