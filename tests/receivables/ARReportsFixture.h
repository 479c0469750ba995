/*
 * Gives report tests a ledger made by the batch and posting code itself instead of rows written by
 * hand. Post is the main path: it moves the clock to the entry's day, adds the entry to the batch,
 * applies it, marks it ready, runs the posting and finds the resulting ledger row. The row number
 * it returns can go into a later entry's appliedTo, so entries must be posted in the order in
 * which they build on each other. Separate helpers write register sales, rename clients and read
 * back what a report run stored as plain text.
 */
#pragma once

#include "components/data/mxOrderBlobs.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "receivables/engine/velARPosting.h"
#include "tests/receivables/ReceivablesFixture.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace vtest {

// A lock wait that only tries again.
class RetryingLockWait final : public TLockWaiter {
public:
    void ProcessMessages() override {}
    void ShowWaitWindow(const QString&, const QString&) override {}
    // The wait is not ended from here, so a lock that stays held keeps the caller trying until its
    // own rules stop it.
    bool StopRequested() override { return false; }
    // No delay between two tries, which keeps the tests fast.
    void Pause() override {}
    void CloseWaitWindow() override {}
};

// Ledgers for the A/R reports made by the real batch and posting run: each entry is posted on its
// own day (the clock's), and its applications take that day too.
class ARReportsTest : public ReceivablesTest {
protected:
    // The base fixture may fail or skip, and its module is then not to be relied on, so nothing
    // after that check runs.
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Security starts off for each test, whatever an earlier LogInWithReceivables left in the
        // shared globals.
        VelmoraGlobals::Instance().UseSecurity = false;
        Module().Locks().SetLockWaiter(std::make_unique<RetryingLockWait>());
        TCodeLists& lists = Module().CodeLists();
        int code = 0;
        for (const char* type : {"Cash", "Cheque", "Card"})
            lists.clSettlementType.SetEntry(code++, {code, {}, QString::fromLatin1(type)});
        code = 0;
        for (const char* category : {"Tax 1", "Service", "Tax 2", "Food", "Drinks", "Rooms"})
            lists.clSalesCategory.SetEntry(code++, {code, {}, QString::fromLatin1(category)});
    }

    // The user is cleared before the base fixture is taken down, so a clerk logged in by one test
    // does not stay for the next.
    void TearDown() override
    {
        SetLoggedInUser({});
        ReceivablesTest::TearDown();
    }

    // A user with "Accounts Receivable" at the level, under site security.
    void LogInWithReceivables(int level)
    {
        // The rights hold one byte for each security flag, at the flag's index in the code list.
        // The bytes start at zero, so the clerk has a level for this one flag and none for the
        // others.
        moxCodeList& flags = Module().CodeLists().clSecurityFlags;
        TLoggedInUser user;
        user.TransactionNumber = 1;
        user.Username = QStringLiteral("clerk");
        user.Rights = QByteArray(RightsSize, 0);
        user.Rights[flags.IndexOfDescription(QStringLiteral("Accounts Receivable"))] = static_cast<char>(level);
        SetLoggedInUser(user);
        // Switched on only after the user is set, so security is not in force while there is no
        // clerk to check.
        VelmoraGlobals::Instance().UseSecurity = true;
    }

    // One entry to post, with defaults that let a test name only what matters to it. Zero in a
    // number field means that nothing is given. The amount is text, which Money turns into
    // currency, so no floating point value comes in between.
    struct Entry {
        TARCreator creator = TARCreator::TypedEntry;
        int type = arPayment;
        int customer = 0;
        const char* amount = "0";
        vbase::TDateTime posted = 0;
        vbase::TDateTime dated = 0;   // the transaction date; 0: the posted day
        std::vector<int> appliedTo{}; // ledger rows taken as far as the entry reaches, in order
        int invoice = 0;
        int credit = 0;
        int order = 0;
        int group = 0;
        int settlement = 0;
        QString company{}; // empty: the client's current name
    };

    // Posts the entry on its day; returns its ledger row.
    int Post(const Entry& entry)
    {
        // The clock is set before the entry is added and stays there through the posting run, so
        // both see the same day. Eleven o'clock puts the time well inside that day. The clock is
        // not set back afterwards.
        m_clock.SetNow(entry.posted + vbase::EncodeTime(11, 0));
        // The reference is the thread from the batch entry to its ledger row. The counter goes up
        // before use, giving R1, R2 and so on, so no two entries of a test share one.
        const QString reference = QStringLiteral("R%1").arg(++m_references);
        const int batchEntry =
            AR().AddEntry({.creator = entry.creator,
                           .entryType = entry.type,
                           .customerNumber = entry.customer,
                           .companyName = entry.company.isEmpty() ? ClientName(entry.customer) : entry.company,
                           .transactionDate = entry.dated != 0 ? entry.dated : entry.posted,
                           .amount = Money(entry.amount),
                           .invoiceNumber = entry.invoice,
                           .creditNumber = entry.credit,
                           .orderNumber = entry.order,
                           .groupNumber = entry.group,
                           .reference = reference,
                           .settlementType = entry.settlement});
        // Applications are made while the entry is still in the batch, before the run posts it.
        // The order of the rows matters: an entry of 100 applied to rows of 70 and 50 covers the
        // first and leaves 30 for the second.
        for (const int row : entry.appliedTo)
            AR().ApplyToLedgerEntry(batchEntry, row);
        vdb::Table batch(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
        batch.Open();
        EXPECT_TRUE(batch.FindKey({batchEntry}));
        // Only the ready mark is changed, and it has to be stored before the run starts, since the
        // run picks up entries by it.
        batch.Edit();
        batch.FieldByName(QStringLiteral("Ready To Post")).SetAsBoolean(true);
        batch.Post();
        // Posting runs with security off and the former setting is put back, so a test may log in
        // a clerk with few rights and still post further entries.
        const bool security = VelmoraGlobals::Instance().UseSecurity;
        VelmoraGlobals::Instance().UseSecurity = false;
        ARPostingRun run(Module());
        const std::optional<TARPostingResult> result = run.Run();
        VelmoraGlobals::Instance().UseSecurity = security;
        // Exactly one entry must be posted. Another ready entry left in the batch would make the
        // count two and show up here.
        EXPECT_TRUE(result && result->posted == 1) << reference.toStdString();
        return LedgerRow(reference);
    }

    // Reads the ledger from the start and takes the first row with the reference. When there is
    // none the test is marked as failed and 0 comes back, so the caller goes on with a number that
    // fits no posted entry.
    int LedgerRow(const QString& reference)
    {
        vdb::Table ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        for (ledger.First(); !ledger.Eof(); ledger.Next())
            if (ledger.FieldByName(QStringLiteral("Reference")).AsString() == reference)
                return ledger.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        ADD_FAILURE() << reference.toStdString() << " not posted";
        return 0;
    }

    // A missing row gives an empty string and no failure, so a mistyped key shows only in the
    // comparison that follows.
    QString Field(const QString& file, int key, const QString& field)
    {
        vdb::Table rows(Db(), file);
        rows.Open();
        return rows.FindKey({key}) ? rows.FieldByName(field).AsString() : QString();
    }
    QString ClientName(int customer)
    {
        return Field(QStringLiteral("ClientList.DB"), customer, QStringLiteral("Company Name"));
    }
    QString ReferenceOf(int ledgerRow)
    {
        return Field(QStringLiteral("AccountsReceivableJournal.DB"), ledgerRow, QStringLiteral("Reference"));
    }

    // Affects entries posted later without a company of their own, because Post looks the name up
    // at that moment.
    void RenameClient(int customer, const QString& name)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ASSERT_TRUE(clients.FindKey({customer}));
        clients.Edit();
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(name);
        clients.Post();
    }

    // A register row of the file with its number field and its sales by category.
    void AddRegisterSales(const QString& file, const QString& numberField, int number,
                          const std::vector<std::pair<int, const char*>>& sales)
    {
        // A code given twice keeps its last amount, as each pair assigns and does not add.
        SalesCategoryAmounts amounts;
        for (const auto& [code, amount] : sales)
            amounts.values[code] = Money(amount);
        vdb::Table rows(Db(), file);
        rows.Open();
        rows.Insert();
        rows.FieldByName(numberField).SetAsInteger(number);
        rows.FieldByName(QStringLiteral("Sales")).SetAsBytes(amounts.ToBytes());
        rows.Post();
    }
    void AddInvoiceSales(int invoice, const std::vector<std::pair<int, const char*>>& sales)
    {
        AddRegisterSales(QStringLiteral("InvoiceRegister.db"), QStringLiteral("Invoice Number"), invoice, sales);
    }
    void AddCreditSales(int credit, const std::vector<std::pair<int, const char*>>& sales)
    {
        AddRegisterSales(QStringLiteral("SalesCreditHeadersRegister.DB"), QStringLiteral("Credit Number"), credit,
                         sales);
    }

    // The rows of a run in the table, each field of the list joined by "|".
    QStringList RunRows(const QString& file, int runId, const QStringList& fields)
    {
        // Rows come in the table's own order, since no index is chosen, and rows of other runs are
        // skipped. Currency and dates are written in a fixed form, a date as 2024-05-20, so
        // expected texts do not hang on regional settings.
        vdb::Table rows(Db(), file);
        rows.Open();
        QStringList result;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (rows.FieldByName(QStringLiteral("Run Id")).AsInteger() != runId)
                continue;
            QStringList values;
            for (const QString& field : fields) {
                const vdb::Field& value = rows.FieldByName(field);
                if (value.DataType() == vdb::FieldType::Currency)
                    values << MoneyOf(value).ToString(4);
                else if (value.DataType() == vdb::FieldType::Date)
                    values << vbase::ToQDate(value.AsDateTime()).toString(Qt::ISODate);
                else
                    values << value.AsString();
            }
            result << values.join(QLatin1Char('|'));
        }
        return result;
    }
    int RowCount(const QString& file)
    {
        vdb::Table rows(Db(), file);
        rows.Open();
        int count = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            ++count;
        return count;
    }

    // Starts again at 0 for each test, as the test framework makes a new fixture object each time.
    int m_references = 0;
};

} // namespace vtest
