/*
 * Fills the window registry with factories, so that the order editors, lists and entry views are
 * created by class name instead of being constructed directly. Each factory builds a fresh form,
 * and those for the list windows also hand it the control panel's bar when there is a main control
 * panel. Registration ends by installing the editors' print callback, which creates a report
 * interface by name, gives it the transaction number and mail details, and runs it over the
 * calling form.
 */
#include "orders/windows/velOrderWindows.h"

#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/OrderListKind.h"
#include "orders/engine/RegisterListKind.h"
#include "orders/windows/OrderEditor.h"
#include "orders/windows/velContractForm.h"
#include "orders/windows/velCopyInfoForm.h"
#include "orders/windows/velDetailEditForm.h"
#include "orders/windows/velDetailEditRegisterForm.h"
#include "orders/windows/velOrderLists.h"
#include "orders/windows/velPricePerPersonAllocationForm.h"
#include "orders/windows/velQuoteForm.h"
#include "orders/windows/velReBuildTotals.h"
#include "orders/windows/velRegisterEntryView.h"
#include "orders/windows/velRegisterLists.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <memory>

namespace {

// The list windows' toolbars return to the control panel's bar.
template <class List, class Kind>
void RegisterListWindow(const Kind& kind)
{
    // The factory keeps a reference to the kind, not a copy, so the kind must live as long as the
    // registration does.
    RegisterWindowClass(QString::fromLatin1(kind.className), [&kind] {
        auto list = std::make_unique<List>(kind);
        TMainControlPanelForm* panel = MainControlPanel();
        list->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return list;
    });
}

} // namespace

void InstallOrderEditorPrint()
{
    vorders::OrderEditor::PrintRoutine() = [](vui::Form& caller, const vorders::OrderEditor::PrintRequest& request) {
        std::unique_ptr<TReportInterface> made =
            WindowRegistry().CreateReportInterface(request.reportInterface, caller, 0);
        // A cast from null gives null, so an interface that was not created and one of another
        // type both end here with nothing printed. The pointer only borrows the object; "made"
        // destroys it when the callback returns.
        auto* document = dynamic_cast<velRSIOLineDocument*>(made.get());
        if (!document)
            return;
        // The fields must be filled before RunReport, which is given nothing but the caller.
        document->TransactionNumber = request.transactionNumber;
        document->EMailToTNo = request.transactionNumber;
        document->EMailPrefix = request.eMailPrefix;
        document->EMailSubject = request.eMailSubject;
        document->RunReport(caller);
    };
}

void RegisterOrderWindows()
{
    RegisterWindowClass(QStringLiteral("TContractForm"), [] { return std::make_unique<TContractForm>(); });
    RegisterWindowClass(QStringLiteral("TCopyInfoForm"), [] { return std::make_unique<TCopyInfoForm>(); });
    RegisterWindowClass(QStringLiteral("TDetailForm"), [] { return std::make_unique<TDetailForm>(); });
    RegisterWindowClass(QStringLiteral("TDetailRegisterForm"), [] { return std::make_unique<TDetailRegisterForm>(); });
    RegisterWindowClass(QStringLiteral("TReBuildTotals"), [] { return std::make_unique<TReBuildTotals>(); });
    RegisterWindowClass(QStringLiteral("TQuoteForm"), [] { return std::make_unique<TQuoteForm>(); });
    for (const vorders::OrderListKind* kind : {&vorders::QuoteListKind(), &vorders::ContractListKind()})
        RegisterListWindow<TOrderListForm>(*kind);
    for (const vorders::RegisterListKind* kind : vorders::RegisterListKinds())
        RegisterListWindow<TRegisterListForm>(*kind);
    // The pointer is captured by value because the loop variable is gone by the time a window is
    // created; a reference to it would dangle.
    for (const vorders::RegisterEntryKind* kind : {&vorders::OrderEntryKind(), &vorders::QuoteEntryKind()})
        RegisterWindowClass(QString::fromLatin1(kind->className),
                            [kind] { return std::make_unique<TRegisterEntryForm>(*kind); });
    RegisterWindowClass(QStringLiteral("TPricePerPersonAllocation"),
                        [] { return std::make_unique<TPricePerPersonAllocation>(); });
    InstallOrderEditorPrint();
}
