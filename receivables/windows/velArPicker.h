#pragma once

#include "platform/base/Currency.h"
#include "platform/ui/Form.h"
#include "receivables/engine/ARPickerItems.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QDrag;
class QMimeData;
class QTabWidget;
namespace vui {
class TableGrid;
}

// What a drag from the picker carries: the kind of the item and its transaction number. The drop
// reads the item again, so a drag never carries amounts.
struct TARPickedItem {
    bool inLedger = false;
    int transactionNumber = 0;
};

inline constexpr char ARPickerMimeType[] = "application/x-velmora-ar-item";
QMimeData* ARPickerMimeData(const TARPickedItem& item);
std::optional<TARPickedItem> ARPickedItemOf(const QMimeData& mime);

// "Account Receivable Transaction Picker": the open items of the edited entry's client that it
// can be applied to, on two pages, "Batch" and "Ledger". A row is dragged onto the entry's
// distribution grid, or picked with Enter (OnPicked).
class TarPicker final : public vui::Form {
    Q_OBJECT
public:
    explicit TarPicker(QWidget* parent = nullptr);
    ~TarPicker() override;

    // The client, the entry left out and the side listed; the pages are read again.
    void SetItems(int customerNumber, int leaveOut, bool debits);
    void Reload();
    const std::vector<TARPickerItem>& BatchItems() const { return m_batch; }
    const std::vector<TARPickerItem>& LedgerItems() const { return m_ledger; }
    // The item of the active row of the page shown; none without rows.
    std::optional<TARPickedItem> ActiveItem() const;

    std::function<void(const TARPickedItem& item)> OnPicked;
    // Tests run the drag here instead of the drag loop.
    std::function<void(QDrag& drag)> RunDrag;

    QTabWidget* Pages = nullptr;
    vui::TableGrid* BatchGrid = nullptr;
    vui::TableGrid* LedgerGrid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vui::TableGrid* MakeGrid(bool ledger);
    void StartDrag(vui::TableGrid& grid, const QPoint& press);
    const std::vector<TARPickerItem>& ItemsOf(const vui::TableGrid& grid) const;

    int m_customer = 0;
    int m_leaveOut = 0;
    bool m_debits = true;
    std::vector<TARPickerItem> m_batch;
    std::vector<TARPickerItem> m_ledger;
    // What the grids hand their cells.
    QString m_text;
    vbase::Currency m_money;
    double m_date = 0;
    int m_number = 0;
};
