#pragma once

#include "catalog/engine/PickerDrag.h"
#include "platform/ui/Form.h"

#include <QPoint>
#include <QPointer>

#include <functional>

class QDrag;
class QTabWidget;
class moxBaseGrid;
class moxCTEdit;
class moxTable;

// The "Catalog & Template Picker": a floating tool window beside the lines grid of the editor in
// use, listing catalog items by type and the templates shown in the pick list, to drag into that
// grid. It changes no data: a drag carries the dragged row and the drop mode the target chooses
// (catalog/PickerDrag.h).
class TctPicker final : public vui::Form {
    Q_OBJECT
public:
    explicit TctPicker(QWidget* parent = nullptr);
    ~TctPicker() override;

    // Moves the picker up or down so that it touches the grid, unless the two overlap.
    void SnapToGrid(const QWidget& grid);
    // Scrolls the catalog grid to the item (letter case ignored) unless it is the current one.
    void GotoCatalogItem(const QString& shortName);
    int PriceList() const { return m_priceList; }
    void SetPriceList(int code);
    bool CopyFlag() const { return m_copyFlag; }
    // Shows the picker without taking the focus from the editor.
    void ShowInactive();

    // The drag of the row under the press point of the grid (CatalogList or TemplateList).
    void StartDrag(moxBaseGrid& grid, const QPoint& press);
    // While a drag from the picker runs: QDrag::exec's caller may show its cursor through this.
    QDrag* RunningDrag() const { return m_drag; }

    // The editor the picker was last shown for takes the current row of either grid by keyboard:
    // Enter adds it below the editor's current line, Insert above it. Cleared when the target goes.
    using KeyboardDrop = std::function<void(const vcatalog::PickerDragSource& source, int mode)>;
    void SetKeyboardDrop(QObject* target, KeyboardDrop drop);
    // The keyboard drop of the grid's current row with Enter (above false) or Insert; false
    // without a target or a row.
    bool DropByKeyboard(moxBaseGrid& grid, bool above);

    // Runs the drag in place of QDrag::exec when set (the tests: the offscreen platform has no drag).
    std::function<void(QDrag& drag)> RunDrag;

    QTabWidget* Pages = nullptr;
    moxTable* Catalog = nullptr;
    moxTable* Templates = nullptr;
    moxBaseGrid* CatalogList = nullptr;
    moxBaseGrid* TemplateList = nullptr;
    moxCTEdit* JumpToItemType = nullptr;
    moxCTEdit* JumpToTemplateType = nullptr;

    // The top the picker takes beside the grid: both rectangles in screen coordinates, frames
    // included.
    static int SnappedTop(const QRect& picker, const QRect& grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class GridDrag;
    class KeyDrop;

    void FormShow();
    void JumpToType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField);
    void ShowRowType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField);
    moxTable& TableOf(const moxBaseGrid& grid) const;
    moxCTEdit& JumpOf(const moxBaseGrid& grid) const;

    int m_priceList = 0;
    bool m_copyFlag = false;
    bool m_jumping = false;
    QDrag* m_drag = nullptr;
    QPointer<QObject> m_keyTarget;
    KeyboardDrop m_keyDrop;
};

// The picker of the run: made on first use on the central data module and kept until the program
// ends; it has no parent, so it outlives every editor that shows it.
TctPicker& CatalogPicker();
// The picker when it has been made; nullptr before.
TctPicker* ExistingCatalogPicker();
// Frees the picker before its data module goes (the tests, which make a module per test).
void FreeCatalogPicker();
