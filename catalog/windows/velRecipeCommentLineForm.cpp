/*
 * Builds the editor for a text line of a recipe: two formatted-text editors bound to the line
 * table of the shared line editor base and stacked under its tool bar.
 */
#include "catalog/windows/velRecipeCommentLineForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxOrderedTable.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"

#include <QFormLayout>
#include <QVBoxLayout>

TRecipeCommentLineForm::TRecipeCommentLineForm(QWidget* parent)
    : RecipeLineEditor(vcatalog::CommentRecipeLine, "RecipeCommentLineForm", "Recipe Comment Line", parent)
{
    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    // The comment itself is kept in "Line Title", the same field the recipe's line grid shows in
    // its title column.
    edtCommentText = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Line Title"));
    form->addRow(QStringLiteral("&Comment Text"), edtCommentText);
    edtPreparationNotes = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Preparation Notes"));
    form->addRow(QStringLiteral("&Preparation Notes"), edtPreparationNotes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(600, 360);
    // Both texts are prose, so both are offered to the spelling check.
    SpellCheckFields({edtCommentText, edtPreparationNotes});
    FinishConstruction();
}

#include "moc_velRecipeCommentLineForm.cpp"
