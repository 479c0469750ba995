/*
 * Fills the window registry with factories keyed by class name, so that a catalog window can be
 * opened without its opener including the form's header. Plain entries only construct their form,
 * while list windows go through a template whose factory also gives the form the control panel.
 * Registration itself builds no window; a factory makes a new form when it is called and hands
 * over its ownership. The last step is not a registry entry but connects the picker to the order
 * editors.
 */
#include "catalog/windows/CatalogWindows.h"

#include "catalog/windows/PickerForOrderEditors.h"
#include "catalog/windows/RecalcRecipes.h"
#include "catalog/windows/velIngredientForm.h"
#include "catalog/windows/velIngredientListForm.h"
#include "catalog/windows/velRecipeCommentLineForm.h"
#include "catalog/windows/velRecipeForm.h"
#include "catalog/windows/velRecipeIngredientLineForm.h"
#include "catalog/windows/velRecipeListForm.h"
#include "catalog/windows/velScaleRecipeForm.h"
#include "catalog/windows/velSubRecipeLineForm.h"
#include "catalog/windows/velSupplierForm.h"
#include "catalog/windows/velSupplierListForm.h"
#include "catalog/windows/velUnitOfMeasureForm.h"
#include "catalog/windows/velUnitOfMeasureListForm.h"
#include "catalog/windows/velCatalogItemForm.h"
#include "catalog/windows/velCatalogListForm.h"
#include "catalog/windows/velTemplateForm.h"
#include "catalog/windows/velTemplateItemCatalogForm.h"
#include "catalog/windows/velTemplateItemDirectForm.h"
#include "catalog/windows/velTemplateItemSubTemplateForm.h"
#include "catalog/windows/velPackageAllocationFormulas.h"
#include "catalog/windows/velTaxDefForm.h"
#include "catalog/windows/velTaxDefList.h"
#include "catalog/windows/velPriceListDefineForm.h"
#include "catalog/windows/velTemplateListForm.h"
#include "catalog/windows/velCopyEventBar.h"
#include "catalog/windows/velEventBarListForm.h"
#include "catalog/windows/velEventBarPost.h"
#include "catalog/windows/velEventBarRegisterLists.h"
#include "catalog/windows/velItemRequirementsParametersForm.h"
#include "catalog/windows/velItemRequirementsParametersAnyPeriodForm.h"
#include "catalog/windows/velBarRequirementsParametersForm.h"
#include "catalog/windows/velBarRequirementsParametersAnyPeriodForm.h"
#include "catalog/windows/velIngredientRequirementsForm.h"
#include "catalog/windows/velPeriodProductionRecipes.h"
#include "catalog/windows/velEventBarForm.h"
#include "catalog/windows/velEventBarDetailForm.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"

#include <memory>

namespace {

// The list windows' toolbars return to the panel's bar.
template <class FormType>
void RegisterListWindow(const char* className)
{
    // The name is copied into a QString here, so className need not outlive the call. FormType
    // must be default constructible and have SetControlPanel, otherwise this does not compile; a
    // form without that method is registered with RegisterWindowClass directly.
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        // The panel is looked up when the window is made, not when it is registered, so
        // registration may run before the panel exists. Without a panel the form is still
        // returned, just with no control panel set.
        if (TMainControlPanelForm* panel = MainControlPanel())
            form->SetControlPanel(panel->MainControlPanel);
        return form;
    });
}

} // namespace

// A window can be opened by name only after its entry here has run; before that,
// OpenRegisteredEditor tells the user that the editor is not available yet. A new catalog window
// needs its header included above and an entry here.
void RegisterCatalogWindows()
{
    // The factory takes no arguments: what an editor works on, such as the caller, the id and the
    // monitored table, travels in the launch options instead.
    RegisterWindowClass(QStringLiteral("TCatalogItemForm"), [] { return std::make_unique<TCatalogItemForm>(); });
    // The template argument chooses the class built and the string chooses the key. The compiler
    // does not compare them, so a mismatched pair would build and then open the wrong window under
    // that name.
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
    // What decides between the two kinds of entry is whether the form is to receive the control
    // panel, not how its name ends: this one ends in Form and still goes through the list
    // template.
    RegisterListWindow<TPriceListDefinitionForm>("TPriceListDefinitionForm");
    RegisterListWindow<TIngredientListForm>("TIngredientListForm");
    RegisterWindowClass(QStringLiteral("TIngredientForm"), [] { return std::make_unique<TIngredientForm>(); });
    RegisterListWindow<TSupplierListForm>("TSupplierListForm");
    RegisterWindowClass(QStringLiteral("TSupplierForm"), [] { return std::make_unique<TSupplierForm>(); });
    RegisterListWindow<TUnitsOfMeasureListForm>("TUnitsOfMeasureListForm");
    RegisterWindowClass(QStringLiteral("TUnitOfMeasureForm"), [] { return std::make_unique<TUnitOfMeasureForm>(); });
    RegisterWindowClass(QStringLiteral("TRecalcRecipeForm"), [] { return std::make_unique<TRecalcRecipeForm>(); });
    RegisterListWindow<TRecipeListForm>("TRecipeListForm");
    RegisterWindowClass(QStringLiteral("TRecipeForm"), [] { return std::make_unique<TRecipeForm>(); });
    RegisterWindowClass(QStringLiteral("TRecipeIngredientLineForm"),
                        [] { return std::make_unique<TRecipeIngredientLineForm>(); });
    RegisterWindowClass(QStringLiteral("TSubRecipeLineForm"), [] { return std::make_unique<TSubRecipeLineForm>(); });
    RegisterWindowClass(QStringLiteral("TRecipeCommentLineForm"),
                        [] { return std::make_unique<TRecipeCommentLineForm>(); });
    RegisterWindowClass(QStringLiteral("TScaleRecipeForm"), [] { return std::make_unique<TScaleRecipeForm>(); });
    RegisterListWindow<TEventBarListForm>("TEventBarListForm");
    RegisterListWindow<TEventBarRegisterList>("TEventBarRegisterList");
    RegisterListWindow<TEventBarHistoryList>("TEventBarHistoryList");
    RegisterWindowClass(QStringLiteral("TEventBarPost"), [] { return std::make_unique<TEventBarPost>(); });
    RegisterWindowClass(QStringLiteral("TCopyEventBar"), [] { return std::make_unique<TCopyEventBar>(); });
    RegisterWindowClass(QStringLiteral("TItemRequirementsParametersForm"),
                        [] { return std::make_unique<TItemRequirementsParametersForm>(); });
    RegisterWindowClass(QStringLiteral("TItemRequirementsParametersAnyPeriodForm"),
                        [] { return std::make_unique<TItemRequirementsParametersAnyPeriodForm>(); });
    RegisterWindowClass(QStringLiteral("TBarRequirementsParametersForm"),
                        [] { return std::make_unique<TBarRequirementsParametersForm>(); });
    RegisterWindowClass(QStringLiteral("TBarRequirementsParametersAnyPeriodForm"),
                        [] { return std::make_unique<TBarRequirementsParametersAnyPeriodForm>(); });
    // The key follows the class name, not the header's: this class has no Form suffix although its
    // header has one. Openers must use the key as written here.
    RegisterWindowClass(QStringLiteral("TIngredientRequirements"),
                        [] { return std::make_unique<TIngredientRequirements>(); });
    RegisterWindowClass(QStringLiteral("TPeriodProductionRecipes"),
                        [] { return std::make_unique<TPeriodProductionRecipes>(); });
    RegisterWindowClass(QStringLiteral("TEventBarForm"), [] { return std::make_unique<TEventBarForm>(); });
    RegisterWindowClass(QStringLiteral("TEventBarDetailForm"), [] { return std::make_unique<TEventBarDetailForm>(); });
    // The register windows have keys of their own beside TEventBarForm and TEventBarDetailForm, so
    // an opener chooses between them by class name.
    RegisterWindowClass(QStringLiteral("TEventBarRegisterForm"),
                        [] { return std::make_unique<TEventBarRegisterForm>(); });
    RegisterWindowClass(QStringLiteral("TEventBarDetailRegisterForm"),
                        [] { return std::make_unique<TEventBarDetailRegisterForm>(); });
    // The order editors get the picker through this call and not through a class name. Without it
    // the entries above would still work, but the picker would not be handed over.
    InstallPickerForOrderEditors();
}
