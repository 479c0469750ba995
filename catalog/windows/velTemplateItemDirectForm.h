#pragma once

#include "catalog/windows/TemplateLineEditor.h"
#include "platform/base/Currency.h"

class TPriceListGrid;
class moxCTEdit;
class moxFormattedText;
class moxNumericEdit;

// "Directly Entered Template Line": a template line with its own texts, categories, prices and
// cost. A changed unit cost, once posted, is carried into the order, quote and event bar lines
// made from the line.
class TTemplateItemDirectForm final : public vcatalog::TemplateLineEditor {
    Q_OBJECT
public:
    explicit TTemplateItemDirectForm(QWidget* parent = nullptr);

    moxFormattedText* edtTitle = nullptr;
    moxFormattedText* edtDescription = nullptr;
    moxFormattedText* edtWorkOrderNote = nullptr;
    moxNumericEdit* edtUnitCost = nullptr;
    moxNumericEdit* edtQuantity = nullptr;
    moxNumericEdit* edtGuestMultiplier = nullptr;
    moxCTEdit* cbTax1Category = nullptr;
    moxCTEdit* cbTax2Category = nullptr;
    TPriceListGrid* Prices = nullptr;

private:
    void NewLineDefaults() override;
    void LineLoaded() override;
    void LinePosted() override;
    void PriceEdited(int list);
    vbase::Currency PostedCost() const;

    vbase::Currency m_rememberedCost;
};
