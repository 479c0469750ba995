#pragma once

#include <QString>

class QWidget;

namespace vorders {

// How the order, quote and line editors show, move and hide the program's one catalog and
// template picker, which lives in the catalog subsystem's windows: RegisterCatalogWindows installs
// it at start-up, tests a stand-in. Without one, the editors' show and hide do nothing.
class CatalogPickerAccess {
public:
    virtual ~CatalogPickerAccess() = default;
    virtual bool Visible() const = 0;
    // Beside the grid, shown without taking the focus; on top of other windows when asked. Its
    // prices are those of the document's price list, the one its lines are priced from.
    virtual void ShowBeside(QWidget& grid, bool stayOnTop, int priceList) = 0;
    virtual void Hide() = 0;
    virtual void GotoCatalogItem(const QString& shortName) = 0;
};

// nullptr while no picker is installed.
CatalogPickerAccess* CatalogPicker();
void SetCatalogPicker(CatalogPickerAccess* picker);

} // namespace vorders
