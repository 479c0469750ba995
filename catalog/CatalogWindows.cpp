/*
 * Ties each catalog window's class name to a factory that builds the window, so that code holding
 * only the name can have one made through the window registry. RegisterCatalogWindows enters the
 * names, and no window is constructed until its factory runs. The list windows go through
 * RegisterListWindow, which also hands the new form the main panel's control bar; the others are
 * registered with a bare constructor call.
 */
#include "catalog/CatalogWindows.h"

#include "catalog/velCatalogItemForm.h"
#include "catalog/velCatalogListForm.h"
#include "catalog/velTemplateForm.h"
#include "catalog/velTemplateItemCatalogForm.h"
#include "catalog/velTemplateItemDirectForm.h"
#include "catalog/velTemplateItemSubTemplateForm.h"
#include "catalog/velPackageAllocationFormulas.h"
#include "catalog/velTaxDefForm.h"
#include "catalog/velTaxDefList.h"
#include "catalog/velPriceListDefineForm.h"
#include "catalog/velTemplateListForm.h"
#include "core/velMainControlPanel.h"
#include "core/velWindowRegistry.h"

#include <memory>

namespace {

// The list windows' toolbars return to the panel's bar.
template <class FormType>
void RegisterListWindow(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        // The panel is looked up when a window is made, not when its class is registered, so
        // registration can come before the panel exists; with no panel the form is returned
        // without a control panel set.
        if (TMainControlPanelForm* panel = MainControlPanel())
            form->SetControlPanel(panel->MainControlPanel);
        return form;
    });
}

} // namespace

void RegisterCatalogWindows()
{
    RegisterWindowClass(QStringLiteral("TCatalogItemForm"), [] { return std::make_unique<TCatalogItemForm>(); });
    RegisterListWindow<TCatalogListForm>("TCatalogListForm");
    RegisterListWindow<TTemplateListForm>("TTemplateListForm");
    RegisterWindowClass(QStringLiteral("TTemplateForm"), [] { return std::make_unique<TTemplateForm>(); });
    RegisterWindowClass(QStringLiteral("TTemplateItemDirectForm"),
                        [] { return std::make_unique<TTemplateItemDirectForm>(); });
    RegisterWindowClass(QStringLiteral("TTemplateItemSubTemplateForm"),
                        [] { return std::make_unique<TTemplateItemSubTemplateForm>(); });
    RegisterWindowClass(QStringLiteral("TTemplateItemCatalogForm"),
                        [] { return std::make_unique<TTemplateItemCatalogForm>(); });
    RegisterListWindow<TTaxDefList>("TTaxDefList");
    RegisterListWindow<TPackagePriceAllocationFormulas>("TPackagePriceAllocationFormulas");
    RegisterWindowClass(QStringLiteral("TTaxDefForm"), [] { return std::make_unique<TTaxDefForm>(); });
    RegisterListWindow<TPriceListDefinitionForm>("TPriceListDefinitionForm");
}
