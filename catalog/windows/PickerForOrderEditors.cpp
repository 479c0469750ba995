#include "catalog/windows/PickerForOrderEditors.h"

#include "catalog/windows/velCatTpltPickerForm.h"
#include "orders/engine/OrderEditorPicker.h"

namespace {

// The order, quote and line editors reach the program's one picker through this; it is made on
// first need and always stays on top of other windows.
class PickerForOrderEditors final : public vorders::CatalogPickerAccess {
public:
    bool Visible() const override
    {
        const TctPicker* picker = ExistingCatalogPicker();
        return picker && picker->isVisible();
    }
    void ShowBeside(QWidget& grid, bool, int priceList) override
    {
        TctPicker& picker = CatalogPicker();
        picker.SetPriceList(priceList);
        picker.SnapToGrid(grid);
        picker.ShowInactive();
    }
    void Hide() override
    {
        if (TctPicker* picker = ExistingCatalogPicker())
            picker->hide();
    }
    void GotoCatalogItem(const QString& shortName) override { CatalogPicker().GotoCatalogItem(shortName); }
};

} // namespace

void InstallPickerForOrderEditors()
{
    static PickerForOrderEditors pickerForOrderEditors;
    vorders::SetCatalogPicker(&pickerForOrderEditors);
}
