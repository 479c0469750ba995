#pragma once

#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"
#include "platform/ui/TableGrid.h"

#include <QList>
#include <QString>

#include <functional>

// The prices of one row per price list in use ("Price List", "Unit Price", "Override",
// "% Cost/Price", "Price Last Set") over an in-memory copy of a "Prices" blob. Each shown price is
// the computed one, which also replaces the entry's price, so a write of the array stores what was
// last shown. A price is typed where the entry is overridden (drawn in the warning colours) or its
// list takes typed prices; the override box where the entry is overridden or the list computes.
class TPriceListGrid final : public vui::TableGrid {
    Q_OBJECT
    // The column widths, kept per user as a form setting.
    Q_PROPERTY(QString ColumnFormatInfo READ ColumnFormatInfo WRITE SetColumnFormatInfo)
public:
    enum Column { ListColumn = 0, PriceColumn = 1, OverrideColumn = 2, RatioColumn = 3, LastSetColumn = 4 };

    explicit TPriceListGrid(const QString& priceHeading, QWidget* parent = nullptr);

    PriceListArray& Prices() { return m_prices; }
    // Loads the array and the lists in use and repaints.
    void SetPrices(const PriceListArray& prices);
    std::function<vbase::Currency()> BaseCost;
    // Read-only for every cell when set.
    void SetReadOnly(bool readOnly);
    // An edit of the list's price or override box was kept in the array.
    std::function<void(int list)> OnPriceEdited;

    // What an edit of the price or override cell keeps.
    void TypePrice(int list, vbase::Currency price);
    void SetOverride(int list, bool overridden);

    int ListOfRow(int row) const;
    int RowOfList(int list) const;
    vbase::Currency ShownPrice(int list);
    // The column count and "NIL,width,0|" per column, as the data grids write theirs; a layout of
    // another column count, or with a width that is no number above 0, is passed over.
    QString ColumnFormatInfo() const;
    void SetColumnFormatInfo(const QString& layout);

    // The cost as a percentage of the price; blank (empty) when either is 0.
    static QString CostRatio(vbase::Currency cost, vbase::Currency price);

private:
    void CellData(int row, int col, vui::CellData& cell);
    void CellAttributes(int row, int col, moxCellAttributes& attributes);

    PriceListArray m_prices;
    QList<int> m_lists;
    bool m_readOnly = false;
    QString m_name;
    vbase::Currency m_price;
    bool m_override = false;
    QString m_ratio;
    double m_lastSet = 0;
};
