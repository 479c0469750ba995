#pragma once

#include "core/windows/ListWindow.h"
#include "platform/base/Currency.h"

struct moxCellAttributes;
class moxBaseGrid;
class moxCTEdit;
class moxFormSettings;
class moxTable;

// The "Catalog List": every catalog item, its price on the list chosen in "Show Price For", edited
// in place with "Catalog" level 2, opened and added through the item editor, removed with level 3.
class TCatalogListForm final : public TListWindow {
    Q_OBJECT
public:
    static constexpr int PriceColumn = 3;
    static constexpr int ShortNameMessage = 15; // of clErrorsAndWarnings

    explicit TCatalogListForm(QWidget* parent = nullptr);

    // The chosen list's price of the active row changed to price: stored when it differs.
    void StorePrice(int row, vbase::Currency price);
    int ShownPriceList() const;

    moxTable* Catalog = nullptr;
    moxTable* Unique = nullptr;
    moxBaseGrid* CatalogItems = nullptr;
    moxCTEdit* ShowPriceFor = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void FirstShown() override;
    void Shown() override;
    void ShowPriceList();
    void CellAttributes(int row, int col, moxCellAttributes& attributes);

    vbase::Currency m_shownPrice;
};
