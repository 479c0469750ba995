/*
 * Prepares clients and headers for deposit tests and gives them a DepositBook that works on the
 * fixture's module. A test usually fills a deposit with NewDeposit, hands it to the book, and then
 * compares header totals, the matching batch entry or a whole Snapshot. The book depends on the
 * module, so it is made last and released first, both in TearDown and in Forked.
 */
#pragma once

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "receivables/engine/velDeposits.h"
#include "tests/receivables/ReceivablesFixture.h"

#include <QStringList>

#include <memory>
#include <string>
#include <utility>

namespace vtest {

// An order (12, header 5001) and a group (7, header 6001) of a client that bills its parent, which
// bills its own parent; an order without an "Amount Total" (13, header 5002).
class DepositsTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Made from the top down, because each client needs the number of the one it bills.
        top = AddClient(QStringLiteral("Top Holdings"));
        parent = AddClient(QStringLiteral("Parent Co"), top);
        client = AddClient(QStringLiteral("Child Ltd"), parent);
        AddHeader(QStringLiteral("OrderHeaders.DB"), "Order Number", 12, 5001, "1000");
        AddHeader(QStringLiteral("OrderHeaders.DB"), "Order Number", 13, 5002, nullptr);
        AddHeader(QStringLiteral("GroupHeaders.DB"), "Group Number", 7, 6001, "2000");
        m_book = std::make_unique<DepositBook>(Module());
    }
    void TearDown() override
    {
        // The book goes before the base fixture takes down the module it was built on.
        m_book.reset();
        ReceivablesTest::TearDown();
    }

    // The header belongs to the client at the bottom of the chain, so the clients must exist
    // first. A null total leaves "Amount Total" unset, which is not the same as storing zero.
    void AddHeader(const QString& file, const char* numberField, int number, int transaction, const char* total)
    {
        vdb::Table header(Db(), file);
        header.Open();
        header.Insert();
        header.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(transaction);
        header.FieldByName(QString::fromLatin1(numberField)).SetAsInteger(number);
        header.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(client);
        if (total)
            header.FieldByName(QStringLiteral("Amount Total")).SetAsCurrency(Money(total));
        header.Post();
    }

    // Valid between SetUp and TearDown except while Forked runs its callable, when there is no
    // book to refer to.
    DepositBook& Book() { return *m_book; }

    // The program's own connection closes while another is forked.
    template <typename Forking>
    auto Forked(const Forking& fork)
    {
        // Released in the order of dependence: the book and the applications before the module
        // they use. The fork then runs with none of them open, and they are built again the other
        // way round. A reference to the book taken before this call is no longer valid after it.
        // The callable must return a value, and must not use the fixture's module.
        m_book.reset();
        m_ar.reset();
        m_module.reset();
        auto result = fork();
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_ar = std::make_unique<ARApplications>(Db());
        m_book = std::make_unique<DepositBook>(Module());
        return result;
    }

    TDepositValues NewDeposit(int headerTransaction, const char* amount, const QString& reference = {})
    {
        // The book works out the owner from the header's transaction number (5001, 5002 or 6001),
        // not from the order or group number. The values are only handed back; the test decides
        // what to do with them.
        TDepositValues deposit = Book().NewDepositFor(Book().OwnerOfHeader(headerTransaction));
        deposit.date = vbase::EncodeDate(2024, 5, 10);
        deposit.amount = Money(amount);
        deposit.reference = reference;
        return deposit;
    }

    // Both amounts are compared together, so one expectation covers a header's deposits and its
    // balance.
    struct Totals {
        vbase::Currency deposits;
        vbase::Currency balance;
        bool operator==(const Totals&) const = default;
    };
    Totals HeaderTotals(const QString& file, int transaction)
    {
        vdb::Table header(Db(), file);
        header.Open();
        // An expectation and not an assertion, as a function that returns a value cannot use the
        // asserting macros. A missing header is reported and the reading still goes on.
        EXPECT_TRUE(header.Locate(QStringLiteral("Transaction Number"), transaction));
        return {MoneyOf(header.FieldByName(QStringLiteral("Amount Deposit Total"))),
                MoneyOf(header.FieldByName(QStringLiteral("Amount Balance")))};
    }
    Totals Order12() { return HeaderTotals(QStringLiteral("OrderHeaders.DB"), 5001); }

    // The batch entry of the deposit, with its reference.
    std::pair<ARRow, QString> EntryOf(int deposit)
    {
        vdb::Table batch(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
        batch.Open();
        // With this index the key is the deposit's transaction number; without it FindKey would
        // look for the batch entry's own number.
        batch.SetIndexName(QStringLiteral("by Source Trans Number"));
        EXPECT_TRUE(batch.FindKey({deposit})) << "the entry of deposit " << deposit;
        return {ReadRow(batch), batch.FieldByName(QStringLiteral("Reference")).AsString()};
    }
    // Gives 0 when the deposit has no entry and does not fail, so a test can also check that an
    // entry is gone.
    int EntryNumberOf(int deposit)
    {
        vdb::Table batch(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
        batch.Open();
        batch.SetIndexName(QStringLiteral("by Source Trans Number"));
        return batch.FindKey({deposit}) ? batch.FieldByName(QStringLiteral("Transaction Number")).AsInteger() : 0;
    }

    // Sets the mark straight in the register, past the book, to give a test a deposit that is
    // already locked.
    void SetLocked(int deposit)
    {
        vdb::Table deposits(Db(), QStringLiteral("DepositRegister.DB"));
        deposits.Open();
        deposits.SetIndexName(QStringLiteral("by Transaction Number"));
        ASSERT_TRUE(deposits.FindKey({deposit}));
        deposits.Edit();
        deposits.FieldByName(QStringLiteral("Locked")).SetAsBoolean(true);
        deposits.Post();
    }

    // Every row of the files a deposit touches, as text.
    std::string Snapshot()
    {
        // Meant to be taken before and after an action and compared. Each line begins with the
        // file name, so equal values in two files stay apart.
        QStringList rows;
        for (const char* file :
             {"DepositRegister.DB", "AccountsReceivableBatch.DB", "AccountsReceivableBatchDetails.DB",
              "OrderHeaders.DB", "GroupHeaders.DB", "AccountsReceivableExportLog.DB"}) {
            vdb::Table table(Db(), QString::fromLatin1(file));
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                QString row = QString::fromLatin1(file);
                for (const char* field : {"Transaction Number", "Sequence Number", "Amount", "Amount Applied",
                                          "Amount Deposit Total", "Amount Balance", "Entry Type", "Locked"})
                    if (table.FindField(QString::fromLatin1(field)))
                        row += QLatin1Char('|') + table.FieldByName(QString::fromLatin1(field)).AsString();
                rows << row;
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    // Client numbers, 0 until SetUp has added the clients.
    int top = 0;
    int parent = 0;
    int client = 0;
    std::unique_ptr<DepositBook> m_book;
};

} // namespace vtest
