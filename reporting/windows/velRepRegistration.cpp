/*
 * Connects the reporting windows and report interfaces to the rest of the program through names
 * and hooks. RegisterReportingWindows hands over factories, so a window or report object is built
 * when its factory is called and not during registration. A window's Print arrives through the
 * ReportPrintRoutine hook and runs as a WindowPrint, whose SetRanges either leaves the whole class
 * to the selectors or narrows the main table to one record. A note editor's print goes through its
 * own hook to PrintStickOnNote with a screen preview as the device.
 */
#include "reporting/windows/velRepRegistration.h"

#include "components/notes/mxPostItNoteEdit.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/preview/PreviewWindow.h"
#include "platform/preview/ScreenDevice.h"
#include "reporting/engine/mogSupport.h"
#include "reporting/engine/velReportDefaults.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "reporting/windows/velArchiveReportsForm.h"
#include "reporting/windows/velEMailLogForm.h"
#include "reporting/windows/velDesignLayoutsForms.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "reporting/windows/velRepLayoutEditForm.h"
#include "reporting/windows/velReportManagerForm.h"
#include "reporting/windows/velRepNoteEditorPrint.h"
#include "reporting/windows/velRepReportInterfaces.h"

#include <memory>

namespace {

// The control panel makes its reports by class name, with the options shown when the switch is set.
template <class Interface>
void RegisterInterface(const char* className)
{
    // Each call builds a new object and hands its ownership to the caller; any nonzero switch
    // counts as set.
    RegisterReportInterface(QString::fromLatin1(className), [](vui::Form& owner, int selectorSwitch) {
        return std::make_unique<TReportInterfaceOf<Interface>>(&owner, selectorSwitch != 0);
    });
}

// A window's Print: the whole class with the window's selectors, or the main table narrowed to the
// record's number on its index.
class WindowPrint final : public velReportSupportInterfaceObject {
public:
    // The base is initialized before m_print, so print.record is still intact when it is tested
    // here, ahead of the move. The flag is true for a whole-class print and false when the print
    // carries a record.
    WindowPrint(QObject* owner, vcore::ReportPrint print)
        : velReportSupportInterfaceObject(owner, print.reportClass, !print.record), m_print(std::move(print))
    {
    }
    // Without a record the tables stay untouched, so the selectors' choices decide what is
    // printed.
    void SetRanges(TGeneralReportHost& sender) override
    {
        if (!m_print.record)
            return;
        const vcore::NarrowedRecord& record = *m_print.record;
        // The filter comes on top of the range set below. An empty filter text leaves the table's
        // own filter state as it was, and a host without a main table skips this step.
        if (moxTable* main = sender.MainTable(); main && !record.filter.isEmpty()) {
            main->SetFilter(record.filter);
            main->SetFiltered(true);
        }
        // The same number serves as lower and upper bound, so record 1042 gives the range 1042 to
        // 1042 on the named index. The limits text comes ready-made from the print request and is
        // not built from the table.
        RangeMainTable(sender, record.indexName, record.transactionNumber, record.transactionNumber,
                       [&record](moxTable&) { return record.limitsText; });
    }

private:
    vcore::ReportPrint m_print;
};

} // namespace

void RegisterReportingWindows()
{
    RegisterReportFields();
    InstallReportWindowRunner();
    RegisterWindowClass(QString::fromLatin1(GeneralReportWindowClass),
                        [] { return std::make_unique<TmogGeneralReportForm>(); });
    // The list drives the registration, so a class added to ShippedReportClasses needs no further
    // line here.
    for (const QString& reportClass : ShippedReportClasses())
        RegisterReportClass(reportClass);
    RegisterWindowClass(QStringLiteral("TEMailLog"), [] {
        auto form = std::make_unique<TEMailLog>();
        // The panel is looked up when the window is built, so registration may run before a panel
        // exists; with none, the window is still returned, just without a control panel.
        if (TMainControlPanelForm* panel = MainControlPanel())
            form->SetControlPanel(panel->MainControlPanel);
        return form;
    });
    RegisterWindowClass(QStringLiteral("TArchivedReportsForm"), [] {
        auto form = std::make_unique<TArchivedReportsForm>();
        if (TMainControlPanelForm* panel = MainControlPanel())
            form->SetControlPanel(panel->MainControlPanel);
        return form;
    });
    RegisterWindowClass(QStringLiteral("TmogLayoutEdit"), [] { return std::make_unique<TmogLayoutEdit>(); });
    // Shared by the list windows below, which must derive from TListWindow to be passed in. Their
    // factories capture it by value because they outlive this function's locals.
    const auto onPanel = [](std::unique_ptr<TListWindow> form) {
        if (TMainControlPanelForm* panel = MainControlPanel())
            form->SetControlPanel(panel->MainControlPanel);
        return form;
    };
    RegisterWindowClass(QStringLiteral("TReportManager"),
                        [onPanel] { return onPanel(std::make_unique<TReportManager>()); });
    RegisterWindowClass(QStringLiteral("TDesignBlankReportsForm"),
                        [onPanel] { return onPanel(std::make_unique<TDesignBlankReportsForm>()); });
    RegisterWindowClass(QStringLiteral("TDesignLetterheadsForm"),
                        [onPanel] { return onPanel(std::make_unique<TDesignLetterheadsForm>()); });
    // The string is the key a report is asked for by and the template argument is the class that
    // gets built. Nothing checks that the two agree, so change them together.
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
    // Assigning through the returned reference replaces whatever routine was set before. The
    // WindowPrint is a temporary that lives until RunReport returns, with the calling window as
    // both its owner and the window the report runs from.
    vcore::ReportPrintRoutine() = [](vui::Form& caller, const vcore::ReportPrint& print) {
        WindowPrint(&caller, print).RunReport(caller);
    };
    // The preview belongs to this call and has the editor as its parent; it is set to maximized
    // before the note is printed to it.
    SetNotePrinter([](TPostItNoteEdit& editor) {
        vrep::ScreenDevice preview(&editor);
        preview.SetMaximized(true);
        PrintStickOnNote(editor, preview);
    });
}
