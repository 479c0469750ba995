/*
 * Ties window class names to the functions that create the windows, so that other code can open
 * them by name. Two templates also hand the new window the main control panel: one through its
 * ToolBar member, the other through the SetControlPanel of the list windows. The remaining windows
 * are created without it. RegisterInvoiceWindows has to run before one of these names is asked
 * for.
 */
#include "receivables/windows/velInvoiceWindows.h"

#include "components/toolbar/mxToolBar.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "receivables/windows/velDetailEditIssuedSalesCreditsForm.h"
#include "receivables/windows/velARChangeInPosition.h"
#include "receivables/windows/velARStatements.h"
#include "receivables/windows/velAgedARForm.h"
#include "receivables/windows/velInvoiceGroupsForm.h"
#include "receivables/windows/velInvoiceOrdersForm.h"
#include "receivables/windows/velInvoiceRegisterForm.h"
#include "receivables/windows/velInvoiceRePrintForm.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "receivables/windows/velOpenSalesCreditEditForm.h"
#include "receivables/windows/velOpenSalesCreditsForm.h"
#include "receivables/windows/velSalesCreditLists.h"
#include "receivables/windows/velSalesCreditView.h"

#include <memory>

namespace {

// The toolbar's Control Panel button returns to the panel.
template <class FormType>
void RegisterInvoiceWindow(const char* className)
{
    // The panel is looked up when a window is created, not when it is registered, so registration
    // may come before the panel exists. With no panel the toolbar is given null.
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        TMainControlPanelForm* panel = MainControlPanel();
        form->ToolBar->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return form;
    });
}

// A list window takes the panel for its toolbar and work area.
template <class FormType>
void RegisterListOfInvoicing(const char* className)
{
    // Differs from the template above in calling the form itself, which passes the panel on; both
    // need a FormType that can be built without arguments.
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        TMainControlPanelForm* panel = MainControlPanel();
        form->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return form;
    });
}

} // namespace

// The strings are the lookup keys and have to match what callers pass.
void RegisterInvoiceWindows()
{
    RegisterInvoiceWindow<TInvoiceOrdersForm>("TInvoiceOrdersForm");
    RegisterInvoiceWindow<TInvoiceGroupsForm>("TInvoiceGroupsForm");
    RegisterInvoiceWindow<TInvoiceRePrintForm>("TInvoiceRePrintForm");
    RegisterListOfInvoicing<TInvoiceRegisterForm>("TInvoiceRegisterForm");
    RegisterInvoiceWindow<TInvoiceSalesCreditsForm>("TInvoiceSalesCreditsForm");
    RegisterListOfInvoicing<TIssuedSalesCreditsForm>("TIssuedSalesCreditsForm");
    RegisterListOfInvoicing<TSalesCreditsRegisterForm>("TSalesCreditsRegisterForm");
    RegisterListOfInvoicing<TOpenSalesCreditsForm>("TOpenSalesCreditsForm");
    // One class serves this name and the next; the Source argument tells them apart, which the
    // templates could not pass on.
    RegisterWindowClass(QStringLiteral("TIssuedSalesCreditEditForm"),
                        [] { return std::make_unique<TSalesCreditViewForm>(TSalesCreditViewForm::Source::History); });
    RegisterWindowClass(QStringLiteral("TSalesCreditRegisterEditForm"),
                        [] { return std::make_unique<TSalesCreditViewForm>(TSalesCreditViewForm::Source::Register); });
    RegisterInvoiceWindow<TOpenSalesCreditEditForm>("TOpenSalesCreditEditForm");
    // The sales credit editor opens its line editor under exactly this name.
    RegisterWindowClass(QStringLiteral("TDetailFormOpenSalesCredits"),
                        [] { return std::make_unique<TDetailFormOpenSalesCredits>(); });
    RegisterWindowClass(QStringLiteral("TDetailFormIssuedSalesCredits"),
                        [] { return std::make_unique<TDetailFormIssuedSalesCredits>(); });
    RegisterInvoiceWindow<TARChangeInPosition>("TARChangeInPosition");
    RegisterInvoiceWindow<TAgedARForm>("TAgedARForm");
    RegisterInvoiceWindow<TARStatements>("TARStatements");
}
