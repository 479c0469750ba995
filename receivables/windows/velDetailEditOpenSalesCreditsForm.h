#pragma once

#include "catalog/windows/DetailLineEditor.h"

#include <QString>

class moxAuditPanel;
class moxCTEdit;
class moxCheckBox;
class moxCheckListFields;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericEdit;

// "Detail Form": one line of an open sales credit, opened by the credit editor on its lines. A
// credit line's prices are expected below zero: a unit price of zero or more, a negative unit cost
// and a negative quantity warn without blocking the save. Choosing another catalog item fills the
// line from it with the negated price and cost of the credit's price list. Changing needs "Sales
// Credits" level 2.
class TDetailFormOpenSalesCredits : public vcatalog::DetailLineEditor {
    Q_OBJECT
public:
    // Codes of clErrorsAndWarnings.
    static constexpr int NegativeCostMessage = 16;
    static constexpr int NegativeQuantityMessage = 28;
    static constexpr int PriceNotNegativeMessage = 43;

    explicit TDetailFormOpenSalesCredits(QWidget* parent = nullptr);
    ~TDetailFormOpenSalesCredits() override;

    // The derived figures after a typed quantity, unit price or unit cost.
    void QuantityValidate();
    void UnitPriceValidate();
    void ItemUnitCostValidate();
    // The lookup's item differs from the one it held at entry: the line is filled from it.
    void CatalogShortNameExit();

    moxTable* Catalog = nullptr;
    moxLookUpCombo* CatalogShortName = nullptr;
    moxFormattedText* ItemTitle = nullptr;
    moxFormattedText* ItemDescription = nullptr;
    moxCTEdit* ItemType = nullptr;
    moxCTEdit* ItemSalesCategory = nullptr;
    moxCTEdit* ItemContractCategory = nullptr;
    moxCTEdit* Tax1Category = nullptr;
    moxCTEdit* Tax2Category = nullptr;
    moxNumericEdit* Quantity = nullptr;
    moxNumericEdit* UnitPrice = nullptr;
    moxNumericEdit* ItemUnitCost = nullptr;
    moxNumericEdit* ExtendedPrice = nullptr;
    moxNumericEdit* ExtendedCost = nullptr;
    moxNumericEdit* pCostPrice = nullptr; // not stored
    moxCheckBox* ItemIncludeInGrat = nullptr;
    moxCheckBox* SuppressPQ = nullptr;
    moxCheckBox* pickSynch = nullptr;
    moxCheckListFields* PrintOn = nullptr;
    moxAuditPanel* Audit = nullptr;

protected:
    // The read-only view of a line of an issued or voided credit: the same fields, nothing typed.
    TDetailFormOpenSalesCredits(bool view, const char* objectName, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NewLineDefaults() override;
    void LineLoaded() override;
    void BeforeLinePost() override;
    void EveryShow() override;
    // The extended amount of the unit amount; true when it changed (and, once shown, was written).
    bool RecalcExtended(moxNumericEdit& unit, moxNumericEdit& extended);
    void RecalcPercent();
    void ItemUnitCostEnter();
    void ExtendedCostEnter();
    QString LineItem() const;
    void MakeReadOnly();

    const bool m_view = false;
    bool m_loading = false; // the shown figures brought up to date, the line left as stored
    QString m_rememberedItem;
};
