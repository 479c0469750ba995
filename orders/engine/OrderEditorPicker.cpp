/*
 * Keeps the installed picker in one plain pointer, not owned, null until set.
 */
#include "orders/engine/OrderEditorPicker.h"

namespace vorders {

namespace {
CatalogPickerAccess* g_picker = nullptr;
}

CatalogPickerAccess* CatalogPicker()
{
    return g_picker;
}

void SetCatalogPicker(CatalogPickerAccess* picker)
{
    g_picker = picker;
}

} // namespace vorders
