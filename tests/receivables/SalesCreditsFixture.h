#pragma once

#include "receivables/engine/velCreditIssueRun.h"
#include "receivables/engine/velSalesCredits.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/receivables/InvoicingFixture.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace vtest {

// The invoicing site with sales credits: an invoice of an order of the client billed to its
// grandparent, credits made as the editor makes them (header posted through the central rules,
// lines in order, totals stored), issued as of the invoice date.
class SalesCreditsTest : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedUser = LoggedInUser();
    }

    void TearDown() override
    {
        SetLoggedInUser(m_savedUser);
        InvoicingTest::TearDown();
    }

    // An open credit of the client against the invoice number, with the lines given (each a
    // field list; a line is 1 of -100.00 in category 3 and tax class 0 unless it says otherwise).
    // Answers its "Transaction Number".
    int AddCredit(int customer, int invoiceNumber, std::initializer_list<FieldValues> lines, FieldValues fields = {})
    {
        moxTable header(Db(), QStringLiteral("SalesCreditHeaders.db"));
        header.SetMonitor(&Module().SalesCredits);
        header.Open();
        header.Insert();
        Set(header, {{"Reference", "Returned wine"},
                     {"Invoice Number", invoiceNumber},
                     {"Customer Number", customer},
                     {"Company Name", "Child Ltd"},
                     {"Contact Name", "Carl Child"},
                     {"Room Short Name", "Hall"},
                     {"Price List", 0}});
        Set(header, fields);
        header.Post();
        const int tno = header.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        moxOrderedTable detail(Db(), QStringLiteral("DetailLines.DB"));
        detail.SetMonitor(&Module().DetailLines);
        detail.SetLinkOwner(&header);
        detail.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        detail.Open();
        detail.Relink();
        for (const FieldValues& line : lines) {
            detail.Last();
            detail.InsertAfter();
            detail.Edit();
            Set(detail, {{"Sales Category", 3},
                         {"Tax 1 Category", 0},
                         {"Tax 2 Category", 0},
                         {"Calculate Service Charge", false},
                         {"Add To Price Per Person", false},
                         {"Quantity", Money("1")},
                         {"Unit Price", Money("-100.00")},
                         {"Extended Price", Money("-100.00")},
                         {"Title", "Returned"}});
            Set(detail, line);
            detail.Post();
        }
        SalesCreditEdits(Module()).Recalculate(tno);
        return tno;
    }

    // A posted invoice of the client in the ledger, with its invoice number.
    int AddLedgerInvoice(int customer, const char* amount, int invoiceNumber)
    {
        const int row = AddLedgerRow(customer, arInvoice, amount);
        vdb::Table ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        EXPECT_TRUE(ledger.FindKey({row}));
        ledger.Edit();
        ledger.FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(invoiceNumber);
        ledger.Post();
        return row;
    }

    // An invoice entry typed into the batch, not yet ready.
    int AddBatchInvoice(int customer, const char* amount, int invoiceNumber)
    {
        return AR().AddEntry({.creator = TARCreator::TypedEntry,
                              .entryType = arInvoice,
                              .customerNumber = customer,
                              .companyName = QStringLiteral("Client"),
                              .transactionDate = vbase::EncodeDate(2024, 5, 10),
                              .amount = Money(amount),
                              .invoiceNumber = invoiceNumber,
                              .reference = QStringLiteral("typed invoice")});
    }

    // A run over the credits, as the issue window makes it.
    std::vector<int> IssueCredits(std::initializer_list<int> credits,
                                  std::function<void(TCreditIssueStep)> afterStep = {})
    {
        CreditIssueRun run(Module(), invoiceDate);
        run.AfterStep = std::move(afterStep);
        EXPECT_TRUE(run.Begin());
        for (const int credit : credits)
            run.Issue(credit);
        run.End();
        return run.IssueNumbers();
    }

    // The entry the credit made in the batch.
    int EntryOf(int credit)
    {
        vdb::Table batch(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
        batch.Open();
        EXPECT_TRUE(batch.Locate(QStringLiteral("Source Transaction Number"), credit)) << "entry of " << credit;
        return batch.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // Every row of the files a credit touches, field by field.
    std::string CreditTables()
    {
        QStringList rows;
        for (const char* file :
             {"SalesCreditHeaders.db", "SalesCreditHeadersRegister.DB", "SalesCreditHeadersHistory.db",
              "DetailLines.DB", "DetailLinesRegister.DB", "SalesHistory.db", "ClientYTDSales.DB", "TaxDefinitions.DB",
              "AccountsReceivableBatch.DB", "AccountsReceivableBatchDetails.DB", "AccountsReceivableJournal.DB",
              "Counters.DB", "Locks.db", "AccountsReceivableExportLog.DB"}) {
            vdb::Table table(Db(), QString::fromLatin1(file));
            try {
                table.Open();
            } catch (const std::exception&) {
                continue;
            }
            for (table.First(); !table.Eof(); table.Next()) {
                QString row = QString::fromLatin1(file);
                for (int i = 0; i < table.FieldCount(); ++i)
                    row += QLatin1Char('|') + Text(table.Fields(i));
                rows << row;
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    TLoggedInUser m_savedUser;
};

} // namespace vtest
