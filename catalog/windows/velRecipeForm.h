#pragma once

#include "catalog/engine/RecipeConversions.h"
#include "catalog/engine/RecipeLineDrops.h"
#include "core/windows/RecordEditor.h"
#include "platform/ui/DropGate.h"

class QMenu;
class QTabWidget;
class moxBaseGrid;
class moxEdit;
class moxFormSettings;
class moxNumericEdit;
class moxOrderedTable;
class moxRecipeCalculator;
class moxSubTable;
class moxTable;

// The recipe editor: "New Recipe" while inserting, else the recipe's description. Opened by the
// recipe list with the recipe's "Transaction Number" or -1 for a new one. While lines change it
// keeps the header's six cost fields current (each rewritten only when its value changes), so a
// saved header carries its costs to the recipes and catalog items using it. Its lines come from
// the three line editors, drops from the ingredient and sub-recipe picker and the measure-system
// conversions; each of these needs "Recipes" level 2, removing a line asks first. A user with
// level 1 sees the recipe read-only.
class TRecipeForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int ShortNameMessage = 15; // of clErrorsAndWarnings

    explicit TRecipeForm(QWidget* parent = nullptr);
    ~TRecipeForm() override;

    // The line editor of the type (0 ingredient, 1 sub-recipe, 2 comment) for a new line before or
    // after the grid's line, or (newLine false) on the grid's line; the editor's result.
    int OpenLineEditor(int lineType, bool newLine, bool before);
    void ZoomIn();
    // Removes the grid's line after asking.
    void VoidLine();
    // Exchanges the lines of two grid rows; a failure says so and leaves both.
    void ExchangeLines(int firstRow, int secondRow);
    // Whether a drag from the picker may be dropped here.
    bool AcceptsDrop(const QString& ingredient, const QString& recipe);
    // The drop onto the grid row (a row past the lines: the last line); false when refused.
    bool DropPickerRecord(const vcatalog::RecipeDrop& drop, int row);
    void Convert(vcatalog::RecipeConversion conversion);
    void PrintRecipe();
    void PrintScaledRecipe();
    int LineCount() const;

    moxTable* Recipe = nullptr;
    moxOrderedTable* RecipeLines = nullptr;
    moxTable* tRecipe = nullptr;
    moxTable* UOM = nullptr;
    moxSubTable* uRLines = nullptr;
    moxRecipeCalculator* RecipeCalculator = nullptr;
    QTabWidget* Pages = nullptr;
    moxEdit* edtShortName = nullptr;
    moxNumericEdit* edtAllowanceSpice = nullptr;
    moxNumericEdit* edtAllowanceGarnish = nullptr;
    moxNumericEdit* edtAllowanceOther = nullptr;
    moxBaseGrid* iList = nullptr;
    moxBaseGrid* UsedIn = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuPrint = nullptr;
    QAction* miScaledRecipe = nullptr;
    moxFormSettings* FormSettings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* SummaryPage();
    QWidget* IngredientsPage();
    QWidget* NotesPage();
    QMenu* InsertMenu(bool before);
    void FormShow();
    void HeaderLoaded();
    void LoadCalculator();
    void CostsRecalculated();
    void AllowanceChanged(moxNumericEdit& editor);
    void RefreshCaption();
    void LinesChanged();
    void GridCellEdited(int row, int col);
    bool StoreHeader();
    bool MayChangeLines();
    void RecordSaved() override;
    void ShowRecord() override { HeaderLoaded(); }
    void Closing() override { HidePicker(); }
    void ShowPicker();
    void HidePicker();
    bool HandleDrag(QEvent& event);
    QString ShortName() const;

    bool m_loading = false;
    bool m_allowanceWriting = false;
    int m_loadedRecipe = 0;
    vui::DropGate m_drops;
};
