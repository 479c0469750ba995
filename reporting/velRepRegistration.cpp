/*
 * Connects the reporting windows to the rest of the program. RegisterReportingWindows registers
 * the report window and the report interfaces under their class names, then installs the callbacks
 * that print an order editor's document, a single record and a stick-on note. The callbacks make
 * their objects only when they are called, so the function has to run before the first print
 * request.
 */
#include "reporting/velRepRegistration.h"

#include "catalog/CatalogWindowSupport.h"
#include "components/notes/mxPostItNoteEdit.h"
#include "core/velWindowRegistry.h"
#include "orders/OrderEditor.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ScreenDevice.h"
#include "reporting/velRepGeneralReportForm.h"
#include "reporting/mogSupport.h"
#include "reporting/velRepNotePrinter.h"
#include "reporting/velReportSupportInterfaceObjects.h"

#include <memory>

namespace {

// The control panel makes its reports by class name, with the options shown when the switch is set.
template <class Interface>
void RegisterInterface(const char* className)
{
    // Any nonzero switch turns the options on: 1 and 2 both give true. The order editor's callback
    // below passes 0, so its documents are made without them.
    RegisterReportInterface(QString::fromLatin1(className), [](vui::Form& owner, int selectorSwitch) {
        return std::make_unique<Interface>(&owner, selectorSwitch != 0);
    });
}

// A window's own record: the main table on its primary index, from and to the one number.
class OneRecordReport final : public velReportSupportInterfaceObject {
public:
    // The base class is initialised before m_request, so the report class is copied out while the
    // request is still whole; only then is the request moved.
    OneRecordReport(QObject* owner, NarrowedReport request)
        : velReportSupportInterfaceObject(owner, request.reportClass, false), m_request(std::move(request))
    {
    }
    void SetRanges(TmogGeneralReportForm& sender) override
    {
        // One number serves as both ends of the range, so 1250 selects 1250 to 1250. The text
        // function reads m_request through this object and must not be called after the object is
        // gone.
        RangeMainTable(sender, {}, m_request.transactionNumber, m_request.transactionNumber,
                       [this](moxTable&) { return m_request.limitsText; });
    }

private:
    NarrowedReport m_request;
};

} // namespace

void RegisterReportingWindows()
{
    RegisterReportFields();
    RegisterWindowClass(QString::fromLatin1(GeneralReportWindowClass),
                        [] { return std::make_unique<TmogGeneralReportForm>(); });
    // The string is what callers ask for and the template argument is what they get. Nothing
    // checks that the two agree, so both have to be changed together.
    RegisterInterface<velRSIOGuestLists>("velRSIOGuestLists");
    RegisterInterface<velRSIOOrders>("velRSIOOrders");
    RegisterInterface<velRSIOOrderRegister>("velRSIOOrderRegister");
    RegisterInterface<velRSIOVoidedOrders>("velRSIOVoidedOrders");
    RegisterInterface<velRSIOInvoicedOrders>("velRSIOInvoicedOrders");
    RegisterInterface<velRSIOQuotes>("velRSIOQuotes");
    RegisterInterface<velRSIOQuoteRegister>("velRSIOQuoteRegister");
    RegisterInterface<velRSIOVoidedQuotes>("velRSIOVoidedQuotes");
    RegisterInterface<velRSIOInvoices>("velRSIOInvoices");
    RegisterInterface<velRSIOSalesReports>("velRSIOSalesReports");
    RegisterInterface<velRSIOARJournal>("velRSIOARJournal");
    RegisterInterface<velRSIOEventBars>("velRSIOEventBars");
    RegisterInterface<velRSIOEventBarsHistory>("velRSIOEventBarsHistory");
    RegisterInterface<velRSIOEventBarsRegister>("velRSIOEventBarsRegister");
    RegisterInterface<velRSIOGroups>("velRSIOGroups");
    RegisterInterface<velRSIOGroupsRegister>("velRSIOGroupsRegister");
    RegisterInterface<velRSIOGroupsHistory>("velRSIOGroupsHistory");
    RegisterInterface<velRSIOSalesCredits>("velRSIOSalesCredits");
    RegisterInterface<velRSIOSalesCreditsHistory>("velRSIOSalesCreditsHistory");
    RegisterInterface<velRSIOSalesCreditRegister>("velRSIOSalesCreditRegister");
    RegisterInterface<velRSIOStickOnNotes>("velRSIOStickOnNotes");
    vorders::OrderEditor::PrintRoutine() = [](vui::Form& caller, const vorders::OrderEditor::PrintRequest& request) {
        std::unique_ptr<TReportInterface> made = WindowRegistry().CreateReportInterface(request.reportInterface, caller, 0);
        // The cast accepts orders, quotes, event bars, sales credits and the classes derived from
        // them. For any other interface, such as velRSIOGuestLists, or for a null result, it gives
        // null and the request ends without a report.
        auto* document = dynamic_cast<velRSIOLineDocument*>(made.get());
        if (!document)
            return;
        // The number has to be set before RunReport, because the ranges are taken from it while
        // the report runs.
        document->TransactionNumber = request.transactionNumber;
        document->EMailToTNo = request.transactionNumber;
        document->EMailPrefix = request.eMailPrefix;
        document->EMailSubject = request.eMailSubject;
        document->RunReport(caller);
    };
    NarrowedReportRoutine() = [](vui::Form& caller, const NarrowedReport& request) {
        // The temporary lives to the end of this statement, which is long enough because RunReport
        // returns only when the report window has closed.
        OneRecordReport(&caller, request).RunReport(caller);
    };
    SetNotePrinter([](TPostItNoteEdit& editor) {
        vrep::ScreenDevice preview(&editor);
        preview.SetMaximized(true);
        PrintStickOnNote(editor, preview);
    });
}
