#pragma once

#include "platform/base/DateTime.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ARExportRun;
class TMainDatabase;

// The steps of one invoice, in their order; tests fail a document at each.
enum class TInvoiceStep {
    TaxDefinition,  // the definition in force locked
    Recalculated,   // an order's totals stored as of the invoice date
    BookingActuals, // an order's revenue added to its booking
    InvoiceNumber,  // drawn
    SalesHistory,   // an order's row written
    InvoiceRegister,
    OrderRegister, // an order's register row marked invoiced
    OrderHistory,
    OrderRemoved, // an order out of its live table
    YearToDate,
    GroupHistory,
    GroupRegister,
    GroupRemoved,
    BatchEntry, // with the open credits applied
    Exported
};

// Orders and groups as the invoicing runs take them.
enum class TInvoiceKind { Order, Group };

// One invoicing run of the program: for each order or group asked for, one invoice as of the
// run's invoice date. Each document is one transaction, under the "TNO" locks of the order (of the
// group and its orders): the document is read again under them, and an order or group that has
// left its live table meanwhile (invoiced by another workstation, or by an earlier run that was
// stopped) is passed over. A failing document leaves every table as it was, its invoice number
// included, and is told as "Order " (or "Group ") + number + ". Error doing invoice. " + the
// error's text; the run goes on with the next.
class InvoicingRun final {
public:
    InvoicingRun(TMainDatabase& module, TInvoiceKind kind, vbase::TDateTime invoiceDate);
    // Finishes an export run still open.
    ~InvoicingRun();
    InvoicingRun(const InvoicingRun&) = delete;
    InvoicingRun& operator=(const InvoicingRun&) = delete;

    // False, and nothing done, without "Invoicing" at level 2. Starts the export run when the site
    // exports automatically; raises "Problems setting up for A/R export" (nothing invoiced) when it
    // cannot start.
    bool Begin();
    // The order or group of that number; true when it was invoiced now.
    bool Invoice(int number);
    // Finishes the export run; a failure there is shown and the invoices stand.
    void End();

    int FirstInvoiceNumber() const { return m_first; }
    int LastInvoiceNumber() const { return m_last; }
    const std::vector<int>& InvoiceNumbers() const { return m_issued; }

    // Called after each step of a document, inside its transaction.
    std::function<void(TInvoiceStep step)> AfterStep;

private:
    class Document;
    friend class Document;

    void Step(TInvoiceStep step);

    TMainDatabase& m_module;
    TInvoiceKind m_kind;
    vbase::TDateTime m_invoiceDate;
    std::unique_ptr<ARExportRun> m_export;
    int m_first = 0;
    int m_last = 0;
    std::vector<int> m_issued;
};

// The print after a run: the e-mail prefix and subject of the invoices of first to last.
QString InvoiceMailPrefix(int first, int last);
