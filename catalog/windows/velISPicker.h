#pragma once

#include "catalog/engine/IngredientPickerDrag.h"
#include "platform/ui/Form.h"

#include <QPoint>

#include <functional>

class QDrag;
class QTabWidget;
class moxBaseGrid;
class moxCTEdit;
class moxTable;

// The "Ingredient/Sub-Recipe Picker": a floating tool window beside the grids of the supplier and
// recipe editors, listing ingredients and recipes by type to drag onto them. The targets write
// what a drop changes through its tables, which the central tables monitor.
class TisPicker final : public vui::Form {
    Q_OBJECT
public:
    explicit TisPicker(QWidget* parent = nullptr);
    ~TisPicker() override;

    // Shows the picker without taking the focus from the editor.
    void ShowInactive();

    // The drag of the row under the press point of the grid (IngredientList or RecipeList); the copy
    // flag is the Ctrl key at the press.
    void StartDrag(moxBaseGrid& grid, const QPoint& press, bool ctrlAtPress);
    // While a drag from the picker runs; nullptr otherwise.
    QDrag* RunningDrag() const { return m_drag; }

    // Runs the drag in place of QDrag::exec when set (the tests: the offscreen platform has no drag).
    std::function<void(QDrag& drag)> RunDrag;

    QTabWidget* PageControl1 = nullptr;
    moxTable* Ingredients = nullptr;
    moxTable* Recipes = nullptr;
    moxBaseGrid* IngredientList = nullptr;
    moxBaseGrid* RecipeList = nullptr;
    moxCTEdit* IngredientJump = nullptr;
    moxCTEdit* RecipeJump = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class GridDrag;

    void FormShow();
    moxTable& TableOf(const moxBaseGrid& grid) const;

    bool m_shown = false;
    bool m_jumping = false;
    bool m_ctrlAtPress = false;
    QDrag* m_drag = nullptr;
};

// The picker of the run: made on first use on the central data module and kept until the program
// ends; it has no parent, so it outlives every editor that shows it.
TisPicker& IngredientPicker();
// The picker when it has been made; nullptr before.
TisPicker* ExistingIngredientPicker();
// Frees the picker before its data module goes (the tests, which make a module per test).
void FreeIngredientPicker();
