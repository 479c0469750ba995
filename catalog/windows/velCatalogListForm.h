#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/base/Currency.h"
#include "platform/ui/Form.h"

struct moxCellAttributes;
class moxBaseGrid;
class moxCTEdit;
class moxControlPanel;
class moxFormSettings;
class moxTable;
class moxToolBar;

// The "Catalog List": every catalog item, its price on the list chosen in "Show Price For", edited
// in place with "Catalog" level 2, opened and added through the item editor, removed with level 3.
// A single window: closing only hides it.
class TCatalogListForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int PriceColumn = 3;

    explicit TCatalogListForm(QWidget* parent = nullptr);
    ~TCatalogListForm() override;

    void SetControlPanel(moxControlPanel* panel);

    void ZoomIn();
    void InsertNew();
    void Void();
    void RefreshList();
    void EditorClosed(int result);
    // The chosen list's price of the active row changed to price: stored when it differs.
    void StorePrice(int row, vbase::Currency price);
    int ShownPriceList() const;

    moxToolBar* ToolBar = nullptr;
    moxTable* Catalog = nullptr;
    moxTable* Unique = nullptr;
    moxBaseGrid* CatalogItems = nullptr;
    moxCTEdit* ShowPriceFor = nullptr;
    moxFormSettings* FormSettings = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    void ShowPriceList();
    void CellAttributes(int row, int col, moxCellAttributes& attributes);
    bool MoveToActiveItem();
    void ResyncTo(int recNo);
    void OpenEditor(int id, const QString& caption);

    vbase::Currency m_shownPrice;
    bool m_shown = false;
};
