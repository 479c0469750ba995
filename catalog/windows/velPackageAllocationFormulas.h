#pragma once

#include "platform/ui/Form.h"

class QComboBox;
class moxBaseGrid;
class moxControlPanel;
class moxTable;
class moxToolBar;

// "Package Price Allocation Formulas": the formulas by name, opened and added in the formula
// editor (reached by class name; not available until it is registered) and deleted after asking,
// and the site's default calculation method. Needs "Package Formulas" level 2 to open and add,
// level 3 to delete. A single window.
class TPackagePriceAllocationFormulas final : public vui::Form {
    Q_OBJECT
public:
    explicit TPackagePriceAllocationFormulas(QWidget* parent = nullptr);
    ~TPackagePriceAllocationFormulas() override;

    void SetControlPanel(moxControlPanel* panel);

    void ZoomIn();
    void InsertNew();
    void Void();
    void RefreshList();
    void EditorClosed(int result);
    // The chosen method becomes the site's default when its name differs.
    void DefaultMethodChosen();

    moxToolBar* ToolBar = nullptr;
    moxTable* Formulas = nullptr;
    moxBaseGrid* FormulaList = nullptr;
    QComboBox* DefaultCalculationMethod = nullptr;

private:
    void FormShow();
    void EnableButtons();
    void OpenEditor(int id);
    bool m_shown = false;
};
