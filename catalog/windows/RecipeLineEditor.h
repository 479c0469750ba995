#pragma once

#include "catalog/engine/RecipeLineRules.h"
#include "catalog/windows/DetailLineEditor.h"

class QFormLayout;
class QGroupBox;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;

namespace vcatalog {

// What the three recipe line editors share: the recipe and its lines under the central rules,
// "Recipes" level 2 to change them, and for the ingredient and sub-recipe lines the chosen short
// name, the quantity and unit, and the line's costs worked out again as they change. Closing with
// errors on the form asks before the edits are lost, as every line editor does.
class RecipeLineEditor : public DetailLineEditor {
    Q_OBJECT
public:
    static constexpr int RequiredMessage = 5; // of clErrorsAndWarnings

    moxLookUpCombo* cbShortName = nullptr;
    moxNumericEdit* edtQuantity = nullptr;
    moxLookUpCombo* cbUOM = nullptr;
    moxNumericEdit* edtScaleFactor = nullptr;
    moxFormattedText* edtPreparationNotes = nullptr;
    QGroupBox* Information = nullptr;
    moxTable* UOM = nullptr;

protected:
    RecipeLineEditor(int lineType, const char* objectName, const char* caption, QWidget* parent);

    // The short-name choice over the list table's key field, showing listFields, the quantity, the
    // unit, the scale factor (up to maxScale percent) and the two read-only costs, in form.
    void AddCostedFields(QWidget& body, QFormLayout& form, const QString& shortNameLabel, moxTable& list,
                         const QString& shortNameField, const QString& keyField, const QString& listFields,
                         int shortNameMessage, int maxScale);
    // Writes the line's cost for its short name, quantity and unit (0 when one is missing).
    void RecostLine();
    // The chosen record, after the choice's state is set; empty: nothing chosen.
    virtual void ShortNameChosen(const QString& shortName) = 0;
    // Whether the choice is allowed (shown in error when not).
    virtual bool ChoiceAllowed(const QString& shortName) { return !shortName.isEmpty(); }
    void EvaluateChoice(bool chosenNow);
    QString ChosenShortName() const;

private:
    void LineLoaded() override;
    void UnitChosen();

    QString m_shortNameField;
    bool m_recosting = false;
};

} // namespace vcatalog
