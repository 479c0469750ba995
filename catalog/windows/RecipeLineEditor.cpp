/*
 * Gives the editors of recipe lines their shared costed fields: short name, quantity, unit, scale
 * factor and two costs that are only shown. A choice of item or unit, or a validated quantity,
 * puts the line in edit where needed and ends in RecostLine, which calculates the costs from the
 * record and refreshes the controls. Loading a line takes a quieter path that only sets message
 * states and the information display. The m_recosting flag keeps the refresh from starting the
 * whole round again.
 */
#include "catalog/windows/RecipeLineEditor.h"

#include "catalog/engine/RecipeLineRules.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QScopedValueRollback>

namespace vcatalog {

namespace {

using S = moxMessageStates;

// The tables are given as pointers to members, so the kind can be built without a database at
// hand.
DetailLineEditorKind RecipeLineKind()
{
    return {.RightsArea = RecipesRight,
            .Records = QStringLiteral("recipes"),
            .Record = QStringLiteral("recipe"),
            .HeaderTable = &TMainDatabase::Recipes,
            .LineTable = &TMainDatabase::RecipeLines};
}

// A key of nothing but spaces counts as no choice, just like a null or empty one.
bool NoChoice(const moxLookUpCombo& combo)
{
    return combo.KeyValue().IsNullOrEmpty() || combo.KeyValue().AsString().trimmed().isEmpty();
}

} // namespace

RecipeLineEditor::RecipeLineEditor(int lineType, const char* objectName, const char* caption, QWidget* parent)
    : DetailLineEditor(RecipeLineKind(), lineType, objectName, caption, parent)
{
    TMainDatabase& module = RequireMainDatabase();
    // A table object of the editor's own, on the same data as the central units table, so it can
    // be sorted by unit name for the drop-down without changing the index of the central one. It
    // is owned by the editor.
    UOM = new moxTable(module.db(), module.UnitsOfMeasure.TableName(), this);
    UOM->setObjectName(QStringLiteral("UOM"));
    UOM->SetMonitor(&module.UnitsOfMeasure);
    UOM->SetIndexName(QStringLiteral("by Unit Name"));
}

// Expects Lines to be set already, since every control here is bound to it. Until this has run
// cbShortName is null, which EvaluateChoice and LineLoaded test for.
void RecipeLineEditor::AddCostedFields(QWidget& body, QFormLayout& form, const QString& shortNameLabel, moxTable& list,
                                       const QString& shortNameField, const QString& keyField,
                                       const QString& listFields, int shortNameMessage, int maxScale)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    m_shortNameField = shortNameField;
    cbShortName = new moxLookUpCombo(&body);
    cbShortName->setObjectName(QStringLiteral("ShortName"));
    cbShortName->SetDataSource(Lines);
    cbShortName->SetDataField(shortNameField);
    cbShortName->SetListSource(&list);
    cbShortName->SetKeyField(keyField);
    cbShortName->SetListField(listFields);
    cbShortName->SetMsgTable(&lists.clErrorsAndWarnings);
    cbShortName->SetMsgError(shortNameMessage);
    form.addRow(shortNameLabel, cbShortName);
    // QComboBox emits activated only when the user picks an entry, not when code sets one, so
    // loading a line doesn't count as a choice. Clearing the box is reported separately, through
    // OnClear.
    connect(cbShortName, qOverload<int>(&QComboBox::activated), this, [this] { EvaluateChoice(true); });
    cbShortName->OnClear = [this](QObject*) { EvaluateChoice(true); };

    edtQuantity = BindEditor(new moxNumericEdit(&body), Lines, QStringLiteral("Use Quantity"));
    edtQuantity->SetNumericType(moxNumericTypes::ntQuantity);
    edtQuantity->OnValidate = [this](QObject*) {
        // Validation can also happen while the line is merely loaded or displayed; without an edit
        // under way there is nothing to store or cost.
        if (!Shown() || !Lines->Editing() || edtQuantity->isReadOnly())
            return;
        // Not WriteToField: it validates again.
        Lines->FieldByName(QStringLiteral("Use Quantity")).SetAsFloat(edtQuantity->GetAsCurrency().ToDouble());
        // CostOfRecipeLine reads the record and not the control, so the new quantity has to be in
        // the field before this call.
        RecostLine();
    };
    form.addRow(QStringLiteral("&Quantity"), edtQuantity);
    cbUOM = new moxLookUpCombo(&body);
    cbUOM->setObjectName(QStringLiteral("UseUOM"));
    cbUOM->SetDataSource(Lines);
    cbUOM->SetDataField(QStringLiteral("Use UOM"));
    cbUOM->SetListSource(UOM);
    cbUOM->SetKeyField(QStringLiteral("Unit Name"));
    cbUOM->SetListField(QStringLiteral("Unit Name"));
    cbUOM->setMaxVisibleItems(15);
    cbUOM->SetMsgTable(&lists.clErrorsAndWarnings);
    cbUOM->SetMsgError(RequiredMessage);
    connect(cbUOM, qOverload<int>(&QComboBox::activated), this, [this] { UnitChosen(); });
    cbUOM->OnClear = [this](QObject*) { UnitChosen(); };
    form.addRow(QStringLiteral("&UOM"), cbUOM);
    edtScaleFactor = BindEditor(new moxNumericEdit(&body), Lines, QStringLiteral("Scale Factor"));
    edtScaleFactor->SetNumericType(moxNumericTypes::ntPercent);
    edtScaleFactor->SetRangeLo(vbase::Currency());
    edtScaleFactor->SetRangeHi(vbase::Currency::FromInt(maxScale));
    form.addRow(QStringLiteral("Scale &Factor"), edtScaleFactor);
    // Label and field name differ for the second pair: "Line Cost" shows "Cost Extended". Both are
    // read-only and skip the focus, as RecostLine fills them.
    for (const auto& [label, field] :
         {std::pair{"Cost Per UOM", "Cost Per UOM"}, std::pair{"Line Cost", "Cost Extended"}}) {
        auto* cost = BindEditor(new moxNumericEdit(&body), Lines, QString::fromLatin1(field));
        cost->SetNumericType(moxNumericTypes::ntCurrency);
        cost->setReadOnly(true);
        cost->setFocusPolicy(Qt::NoFocus);
        form.addRow(QString::fromLatin1(label), cost);
    }
}

QString RecipeLineEditor::ChosenShortName() const
{
    return NoChoice(*cbShortName) ? QString() : cbShortName->KeyValue().AsString();
}

// With chosenNow false only the display is brought up to date and the record stays untouched, so
// viewing a line never starts an edit. With true, a shown and changeable line is also edited and
// costed.
void RecipeLineEditor::EvaluateChoice(bool chosenNow)
{
    if (!cbShortName)
        return;
    const QString name = ChosenShortName();
    const bool allowed = ChoiceAllowed(name);
    cbShortName->SetMsgState(allowed ? S::msNormal : S::msError);
    if (Information)
        Information->setVisible(allowed);
    if (chosenNow && Shown() && MayChange() && !m_recosting) {
        EditLine();
        // A choice that isn't allowed is passed on as an empty name, the same as no choice. The
        // costs follow afterwards, so they reflect whatever this call changed in the line.
        ShortNameChosen(allowed ? name : QString());
        RecostLine();
    }
}

void RecipeLineEditor::UnitChosen()
{
    cbUOM->SetMsgState(NoChoice(*cbUOM) ? S::msError : S::msNormal);
    if (Shown() && MayChange()) {
        // Must come before RecostLine, which returns at once when the lines are not in edit.
        EditLine();
        RecostLine();
    }
}

void RecipeLineEditor::RecostLine()
{
    // Showing the costs reloads the editors, whose validation re-costs.
    if (!Shown() || !Lines->Editing() || m_recosting)
        return;
    // The rollback resets the flag on every exit, also when the calculation throws; a flag left on
    // would silently end all later costing.
    const QScopedValueRollback<bool> recosting(m_recosting, true);
    const RecipeLineCost cost = CostOfRecipeLine(*Lines);
    Lines->FieldByName(QStringLiteral("Cost Extended")).SetAsCurrency(cost.extended);
    Lines->FieldByName(QStringLiteral("Cost Per UOM")).SetAsCurrency(cost.perUOM);
    // Has to stay within the life of the guard: the refresh reloads the quantity, its validation
    // calls RecostLine again, and the flag turns that inner call away.
    Lines->RefreshControls();
}

void RecipeLineEditor::LineLoaded()
{
    if (!cbShortName)
        return;
    EvaluateChoice(false);
    cbUOM->SetMsgState(S::msNormal); // in error only once cleared
}

} // namespace vcatalog

#include "moc_RecipeLineEditor.cpp"
