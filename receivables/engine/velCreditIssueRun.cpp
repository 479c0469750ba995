/*
 * Issues open sales credits, one transaction per credit, and feeds the run's optional A/R export.
 * Begin() checks the right and opens the export, Issue() handles one credit, and End() closes the
 * export; the numbers issued are kept in between. Inside the transaction a Credit object carries
 * the row from the open table through recalculation, sales history, A/R entry, history and
 * register, then deletes it. Both classes share m_doing, which is set before a step starts so that
 * the failure message can name where it stopped.
 */
#include "receivables/engine/velCreditIssueRun.h"

#include "components/data/mxSeqNo.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velHeaderTotals.h"
#include "platform/base/Feedback.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/SalesCreditRows.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARExportRun.h"
#include "receivables/engine/velInvoiceRecords.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

namespace {

using credrows::MoneyIn;
using credrows::Tno;

int NumberIn(const vdb::Table& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name)).AsInteger();
}

} // namespace

QString CreditIssueStepText(TCreditIssueStep step)
{
    switch (step) {
    case TCreditIssueStep::Reread: return QStringLiteral("Reading the credit");
    case TCreditIssueStep::TaxDefinition: return QStringLiteral("Locking the tax definition");
    case TCreditIssueStep::Recalculated: return QStringLiteral("Recalculating the totals");
    case TCreditIssueStep::SalesHistory: return QStringLiteral("Writing the sales history");
    case TCreditIssueStep::BatchEntry: return QStringLiteral("Making the A/R entry");
    case TCreditIssueStep::History: return QStringLiteral("Writing the issued credit");
    case TCreditIssueStep::Exported: return QStringLiteral("Exporting");
    case TCreditIssueStep::Register: return QStringLiteral("Marking the register row issued");
    case TCreditIssueStep::Removed: return QStringLiteral("Removing the open credit");
    case TCreditIssueStep::YearToDate: return QStringLiteral("Updating year-to-date sales");
    }
    return {};
}

// The cursors and the work of one credit, inside its transaction.
class CreditIssueRun::Credit final {
public:
    explicit Credit(CreditIssueRun& run) : m_run(run), m_module(run.m_module), m_calculator(run.m_module) {}

    // The issue number; 0 when the credit has left the open table.
    int Issue(int transactionNumber)
    {
        // Each step sets m_doing first and calls Done() last, so an exception between the two, or
        // one thrown by AfterStep, is reported under this step.
        m_run.m_doing = TCreditIssueStep::Reread;
        const std::unique_ptr<moxTable> credit = credrows::Cursor(m_module, m_module.SalesCredits);
        if (!credit->Locate(Tno, transactionNumber))
            return 0;
        const std::unique_ptr<moxTable> registerRow = credrows::Cursor(m_module, m_module.SalesCreditsRegister);
        if (!registerRow->Locate(Tno, transactionNumber))
            throw velmoraException(QStringLiteral("Its register row is missing."));
        // State 3 is what the Register step writes below. An open credit whose register row
        // already carries it is refused, so it cannot get a second issue number or a second A/R
        // entry.
        if (NumberIn(*registerRow, "State") == 3)
            throw velmoraException(QStringLiteral("Its register row says it is issued already."));
        Done(TCreditIssueStep::Reread);

        m_run.m_doing = TCreditIssueStep::TaxDefinition;
        const int taxTransaction = LockTaxDefinition();
        Done(TCreditIssueStep::TaxDefinition);

        m_run.m_doing = TCreditIssueStep::Recalculated;
        {
            // The steps after this one read their amounts from the credit row: the sales history,
            // the A/R entry, the history and register copies. Recalculating later would leave them
            // with differing totals.
            credrows::Lines lines(m_module, *credit);
            RecalculateCreditTotalsAsOf(*credit, lines, m_calculator.Engine(), m_run.m_issueDate);
        }
        Done(TCreditIssueStep::Recalculated);

        m_run.m_doing = TCreditIssueStep::SalesHistory;
        const std::unique_ptr<moxTable> invoice = credrows::Cursor(m_module, m_module.InvoiceRegister);
        const int invoiceNumber = NumberIn(*credit, "Invoice Number");
        // Number 0 means a credit of no invoice and skips the search. Zero and an invoice that is
        // not in the register come out alike: the sales history gets a null invoice and the
        // year-to-date sales go to the credit's own customer.
        const bool invoiceFound =
            invoiceNumber != 0 && invoice->Locate(QStringLiteral("Invoice Number"), invoiceNumber);
        {
            const std::unique_ptr<moxTable> salesHistory = credrows::Cursor(m_module, m_module.SalesHistory);
            WriteCreditSalesHistory(*salesHistory, m_module.db(), *credit, invoiceFound ? invoice.get() : nullptr,
                                    m_run.m_issueDate, m_calculator.Engine().ServiceChargeRate());
        }
        Done(TCreditIssueStep::SalesHistory);

        m_run.m_doing = TCreditIssueStep::BatchEntry;
        AddBatchEntry(*credit);
        Done(TCreditIssueStep::BatchEntry);

        m_run.m_doing = TCreditIssueStep::History;
        const std::unique_ptr<moxTable> history = credrows::Cursor(m_module, m_module.SalesCreditsHistory);
        // A history row that already bears this transaction number is overwritten, so the credit
        // does not end up there twice.
        if (history->Locate(Tno, transactionNumber))
            history->Edit();
        else
            history->Insert();
        TMainDatabase::CopyRecordFields(*credit, *history);
        const int issueNumber = NextSequenceValue(m_module.db(), QStringLiteral("Credit Issue Number"));
        // These three are set after the copy, so whatever the open row holds in fields of the same
        // name does not last.
        history->FieldByName(QStringLiteral("Issue Date")).SetAsDateTime(m_run.m_issueDate);
        history->FieldByName(QStringLiteral("Tax Transaction Number")).SetAsInteger(taxTransaction);
        history->FieldByName(QStringLiteral("Issue Number")).SetAsInteger(issueNumber);
        history->Post();
        Done(TCreditIssueStep::History);

        if (m_run.m_export) {
            m_run.m_doing = TCreditIssueStep::Exported;
            m_run.m_export->ExportSalesCredit(*history);
            Done(TCreditIssueStep::Exported);
        }

        // The totals as issued, whatever the open row's last post copied.
        m_run.m_doing = TCreditIssueStep::Register;
        // Posting the credit can rewrite its register row, so the position taken in the first step
        // may show old values. The row is read and found again before it is edited.
        registerRow->Refresh();
        if (!registerRow->Locate(Tno, transactionNumber))
            throw velmoraException(QStringLiteral("Its register row is missing."));
        registerRow->Edit();
        TMainDatabase::CopyRecordFields(*credit, *registerRow);
        registerRow->FieldByName(QStringLiteral("State")).SetAsInteger(3);
        registerRow->FieldByName(QStringLiteral("Issue Date")).SetAsDateTime(m_run.m_issueDate);
        registerRow->FieldByName(QStringLiteral("Tax Transaction Number")).SetAsInteger(taxTransaction);
        registerRow->Post();
        Done(TCreditIssueStep::Register);

        m_run.m_doing = TCreditIssueStep::Removed;
        // Taken before the delete, since the credit row cannot be read once it is gone. A credit
        // of a known invoice counts against the invoice's function customer, otherwise against the
        // credit's customer.
        const int functionClient =
            invoiceFound ? NumberIn(*invoice, "Function Customer Number") : NumberIn(*credit, "Customer Number");
        credit->Delete();
        Done(TCreditIssueStep::Removed);

        m_run.m_doing = TCreditIssueStep::YearToDate;
        // The net comes from the history row, as the open credit is deleted by now. It is booked
        // in the year of the issue date: a credit issued as of 31 December counts in that year
        // even when the run takes place in January. A net of zero writes nothing.
        if (const vbase::Currency net = NetSalesOf(*history); !net.IsZero())
            UpdateClientYTDSales(m_module.db(), functionClient, vbase::ToQDate(m_run.m_issueDate).year(), net);
        Done(TCreditIssueStep::YearToDate);
        return issueNumber;
    }

private:
    void Done(TCreditIssueStep step) { m_run.Step(step); }

    // The newest definition in effect on the issue date, locked by its first use; 0 without one.
    int LockTaxDefinition()
    {
        moxTable& defs = m_calculator.TaxDefs();
        defs.Refresh();
        // Takes the first row not dated after the issue date, which is the newest one only while
        // the cursor lists later dates first. With definitions of 1 July and 1 January and an
        // issue date of 15 March, July is skipped and January is used.
        for (defs.First(); !defs.Eof(); defs.Next()) {
            if (defs.FieldByName(QStringLiteral("Effective Date")).AsDateTime() > m_run.m_issueDate)
                continue;
            if (!defs.FieldByName(QStringLiteral("Locked")).AsBoolean()) {
                defs.Edit();
                defs.FieldByName(QStringLiteral("Locked")).SetAsBoolean(true);
                defs.Post();
            }
            return NumberIn(defs, "Transaction Number");
        }
        return 0;
    }

    // The credit's entry, applied to the open debit items of its invoice and its client only:
    // the ledger's first, then the batch's. A credit of no invoice stays unapplied.
    void AddBatchEntry(const vdb::Table& credit)
    {
        const int creditNumber = NumberIn(credit, "Credit Number");
        const int invoiceNumber = NumberIn(credit, "Invoice Number");
        const int client = NumberIn(credit, "Customer Number");
        QString reference = QStringLiteral("Sales Credit #%1").arg(creditNumber);
        if (const QString own = credit.FieldByName(QStringLiteral("Reference")).AsString(); !own.isEmpty())
            reference += QStringLiteral(", ") + own;
        ARApplications applications(m_module.db());
        const int entry =
            applications.AddEntry({.creator = TARCreator::SalesCredit,
                                   .customerNumber = client,
                                   .companyName = credit.FieldByName(QStringLiteral("Company Name")).AsString(),
                                   .transactionDate = vbase::Clock::Today(),
                                   .amount = MoneyIn(credit, "Amount Total"),
                                   .invoiceNumber = invoiceNumber,
                                   .creditNumber = creditNumber,
                                   .orderNumber = 0,
                                   .groupNumber = NumberIn(credit, "Group Number"),
                                   .reference = reference,
                                   .sourceTransactionNumber = NumberIn(credit, "Transaction Number")});
        if (invoiceNumber == 0)
            return;
        arrows::Cursor creditEntry(m_module.db(), arrows::Batch);
        // The entry is looked up anew on each call, because every application changes its
        // unapplied amount outside this cursor.
        const auto open = [&] {
            return arrows::Find(creditEntry, entry) && !MoneyIn(creditEntry, "Amount UnApplied").IsZero();
        };
        for (const QString& fileName : {arrows::Journal, arrows::Batch}) {
            // The items are gathered first and the table is closed again before any is applied,
            // because applying alters the unapplied amounts the loop tests.
            std::vector<int> items;
            {
                vdb::Table rows(m_module.db(), fileName);
                rows.SetIndexName(QStringLiteral("by Invoice Number"));
                rows.Open();
                rows.SetRange({invoiceNumber}, {invoiceNumber});
                // The range is by invoice alone and may also hold credits, settled debits and rows
                // of other clients, so each row is tested here. The new entry carries the same
                // invoice number and is left out by its own.
                for (rows.First(); !rows.Eof(); rows.Next())
                    if (NumberIn(rows, "Transaction Number") != entry && NumberIn(rows, "Customer Number") == client &&
                        rows.FieldByName(QStringLiteral("Is Debit")).AsBoolean() &&
                        !MoneyIn(rows, "Amount UnApplied").IsZero())
                        items.push_back(NumberIn(rows, "Transaction Number"));
            }
            for (const int item : items) {
                // Leaves the whole method as soon as nothing remains on the credit, so batch items
                // are reached only when the ledger's did not use it up.
                if (!open())
                    return;
                if (fileName == arrows::Journal)
                    applications.ApplyToLedgerEntry(entry, item);
                else
                    applications.ApplyToBatchEntry(entry, item);
            }
        }
    }

    CreditIssueRun& m_run;
    TMainDatabase& m_module;
    credrows::Calculator m_calculator;
};

CreditIssueRun::CreditIssueRun(TMainDatabase& module, vbase::TDateTime issueDate)
    : m_module(module), m_issueDate(issueDate)
{
}

CreditIssueRun::~CreditIssueRun()
{
    try {
        End();
    } catch (...) {
    }
}

bool CreditIssueRun::Begin()
{
    if (!UserHasRight(QStringLiteral("Invoicing"), 2))
        return false;
    m_first = m_last = 0;
    m_issued.clear();
    if (VelmoraGlobals::Instance().ExportARAutoRun) {
        auto run = std::make_unique<ARExportRun>(m_module);
        try {
            run->Start();
        } catch (const std::exception&) {
            throw velmoraException(QStringLiteral("Problems setting up for A/R export"));
        }
        // Handed over only once Start() has succeeded; otherwise End() would try to finish an
        // export that never began.
        m_export = std::move(run);
    }
    return true;
}

// Runs before Credit::Issue, which raises an error for a credit with no register row. Nothing is
// posted when the credit has left the open table or its register row exists.
void CreditIssueRun::MakeMissingRegisterRow(int transactionNumber)
{
    credrows::InOneTransaction(m_module, [&] {
        const std::unique_ptr<moxTable> credit = credrows::Cursor(m_module, m_module.SalesCredits);
        const std::unique_ptr<moxTable> registerRow = credrows::Cursor(m_module, m_module.SalesCreditsRegister);
        if (credit->Locate(Tno, transactionNumber) && !registerRow->Locate(Tno, transactionNumber)) {
            // The central rules write the register row at the post.
            credit->Edit();
            credit->Post();
        }
    });
}

bool CreditIssueRun::Issue(int transactionNumber)
{
    int creditNumber = 0;
    int issueNumber = 0;
    // Reset for each credit, or a failure before the transaction would be reported under the last
    // step of the credit before.
    m_doing = TCreditIssueStep::Reread;
    try {
        {
            const std::unique_ptr<moxTable> credit = credrows::Cursor(m_module, m_module.SalesCredits);
            if (!credit->Locate(Tno, transactionNumber))
                return false;
            creditNumber = NumberIn(*credit, "Credit Number");
        }
        MakeMissingRegisterRow(transactionNumber);
        // Released only after the commit, so a second workstation reads the credit afterwards.
        vrooms::TemporaryLocks locks;
        // Without the lock the credit is passed over. The search for the open credit above was
        // made unlocked, hence the second one in Credit::Issue.
        if (!LockHeaderNumber(transactionNumber, locks.Keys()))
            return false;
        // A credit gone meanwhile leaves nothing written.
        credrows::InOneTransaction(m_module, [&] {
            Credit credit(*this);
            issueNumber = credit.Issue(transactionNumber);
        });
        if (issueNumber == 0)
            return false;
    } catch (const std::exception& error) {
        // The step and the error text go in through one arg() call, so a percent sign with a digit
        // in the error text is not taken for a placeholder.
        vbase::ShowMessage(QStringLiteral("Credit %1. Error issuing credit. %2: %3")
                               .arg(creditNumber)
                               .arg(CreditIssueStepText(m_doing), QString::fromUtf8(error.what())));
        return false;
    }
    // Only a committed credit gets here. After the issues 501 and 502 first is 501 and last is
    // 502; a credit that fails between them changes neither.
    m_last = issueNumber;
    if (m_first <= 0)
        m_first = issueNumber;
    m_issued.push_back(issueNumber);
    return true;
}

void CreditIssueRun::End()
{
    if (!m_export)
        return;
    // Moved out before finishing, so a second call, such as the destructor's, finds no export and
    // does nothing.
    const std::unique_ptr<ARExportRun> run = std::move(m_export);
    try {
        run->Finish();
    } catch (const std::exception& error) {
        vbase::ShowError(error);
    }
}

void CreditIssueRun::Step(TCreditIssueStep step)
{
    if (AfterStep)
        AfterStep(step);
}

QString CreditMailPrefix(int first, int last)
{
    // Credits 501 to 501 give "Sales Credit 501"; 501 to 503 give the words without a number.
    return first == last ? QStringLiteral("Sales Credit %1").arg(first) : QStringLiteral("Sales Credit");
}
