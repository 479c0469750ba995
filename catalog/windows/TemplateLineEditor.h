#pragma once

#include "catalog/windows/DetailLineEditor.h"

class QFormLayout;
class QWidget;
class moxCheckListFields;
class moxNumericEdit;

namespace vcatalog {

// What the three template line editors share beyond every line editor: the "Print On" list, the
// quantity pair and the tax rows. Changing needs "Templates" level 2.
class TemplateLineEditor : public DetailLineEditor {
    Q_OBJECT
public:
    static constexpr int NegativeMessage = 28; // of clErrorsAndWarnings

    ~TemplateLineEditor() override;

    moxCheckListFields* PrintOn = nullptr;

protected:
    TemplateLineEditor(int lineType, const char* objectName, const char* caption, QWidget* parent);

    // A "Print On" list bound to the line.
    moxCheckListFields* MakePrintOnList(QWidget* parent);
    // Quantity and Guest Multiplier exclude each other; a negative one warns.
    void PairQuantities(moxNumericEdit* quantity, moxNumericEdit* multiplier);
    // The tax category rows are captioned with the site's short tax names and hidden when unused.
    void AddTaxRows(QFormLayout& layout, QWidget* tax1, QWidget* tax2);

private:
    void EveryShow() override;
    void QuantityTyped(moxNumericEdit& typed, moxNumericEdit& other);
};

} // namespace vcatalog
