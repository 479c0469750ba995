/*
 * Builds a throwaway receivables site for a test, puts clients, ledger rows and batch entries into
 * it, and reads stored rows back as plain structs. SetUp has to succeed before Db(), Module() or
 * AR() is used, because they dereference pointers it fills. The reading helpers open a table of
 * their own on the shared database, so they see posted rows rather than another cursor's
 * unfinished edit. ExpectSignRules closes most tests: it reads the batch, ledger and client files
 * and checks that applications, applied amounts and balances agree.
 */
#pragma once

#include "components/data/mxTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARRecords.h"
#include "tests/support/Money.h"
#include "tests/support/TestStorage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace vbase {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Currency. Four decimals keep amounts apart in a failure message that would look equal at two.
inline void PrintTo(Currency amount, std::ostream* out)
{
    *out << amount.ToString(4).toStdString();
}
} // namespace vbase

namespace vtest {

// Given to NewSiteDatabase as a callback. The module gets its location through the alias file, so
// the alias is set before the module is constructed. The module is closed again when the function
// returns.
inline void MakeReceivablesSite(const vdb::DatabaseLocation& location)
{
    vdb::AliasFile aliases(location.directory + QStringLiteral("/aliases.ini"));
    aliases.SetAlias(QStringLiteral("Velmora"), location);
    TMainDatabase module(aliases, QStringList{});
}

// A batch entry or a ledger row as stored.
struct ARRow {
    int type = 0;
    int customer = 0;
    vbase::Currency amount;
    // Has the sign of amount: a payment of -150 that is used in full holds -150 here.
    vbase::Currency applied;
    // The rest, amount minus applied. A payment of -500 with -60 applied holds -440.
    vbase::Currency unapplied;
    // Also true for an amount of zero, as SetDebitCredit treats zero as a debit.
    bool isDebit = false;
    vbase::Currency debit;
    vbase::Currency credit;
    // Stays false when the file has no "Ready To Post" field, see ReadRow.
    bool ready = false;
};

// An application row as stored.
struct ARApplication {
    int number = 0;
    // The item the application is stored under. Between two batch entries there are two rows, with
    // owner and target swapped.
    int owner = 0;
    int target = 0;
    // Tells which file the target number belongs to: true for the ledger, false for the batch. The
    // same number may occur in both.
    bool inJournal = false;
    // Has the sign of the target, not of the owner. A payment of -100 applied to an invoice of 100
    // owns a row of 100, and the invoice owns the mirror of -100.
    vbase::Currency amount;
};

// A new site on SQLite or PostgreSQL with the central data module open, today fixed at 14 May 2024.
class ReceivablesTest : public ::testing::TestWithParam<Storage> {
protected:
    // The steps build on each other: database, alias file, module, then the applications object on
    // the module's database. A failed assertion or a skip leaves SetUp at once, and the test body
    // does not run.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const std::optional<vdb::DatabaseLocation> location =
            NewSiteDatabase(GetParam(), m_dir.path(), QStringLiteral("receivables"), MakeReceivablesSite);
        // An empty location means the storage is not available here, which skips the test instead
        // of failing it.
        if (!location)
            GTEST_SKIP() << PgTestServer::UnavailableReason().toStdString();
        m_location = *location;
        QFile ini(AliasFileName());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Velmora]\nPATH=" + m_dir.path().toUtf8() + "/\n");
        if (location->OnServer())
            ini.write("SERVER=" + location->server.toUtf8() + "\n");
        // Closed before AliasFile opens the same path, since buffered text might not be in the
        // file yet.
        ini.close();
        // Copied before the module is constructed, so that TearDown can undo changes made to the
        // global settings by the module or by a test.
        m_savedSettings = VelmoraGlobals::Instance();
        m_aliases = std::make_unique<vdb::AliasFile>(AliasFileName());
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_ar = std::make_unique<ARApplications>(Db());
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, because m_ar works on the database the module
        // owns. The settings come last, when closing the module can no longer change them.
        m_ar.reset();
        m_module.reset();
        VelmoraGlobals::Instance() = m_savedSettings;
    }

    QString AliasFileName() const { return m_dir.filePath(QStringLiteral("aliases.ini")); }
    TMainDatabase& Module() { return *m_module; }
    vdb::Database& Db() { return m_module->db(); }
    ARApplications& AR() { return *m_ar; }

    // Numbers clients 1, 2, 3 in the order of the calls. With a parent above 0 the client is also
    // marked to have its invoices go to that parent; 0 means no parent.
    int AddClient(const QString& name, int parent = 0)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.Insert();
        const int number = ++m_lastClient;
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(number);
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(name);
        clients.FieldByName(QStringLiteral("Parent Customer")).SetAsInteger(parent);
        clients.FieldByName(QStringLiteral("Invoice Parent")).SetAsBoolean(parent > 0);
        clients.Post();
        return number;
    }

    // A posted row of the ledger, the client's balance raised by it as a posting would.
    int AddLedgerRow(int customer, int type, const char* amount, vbase::TDateTime date = vbase::EncodeDate(2024, 4, 1))
    {
        // The row gets no transaction number here; it is read back after the post at the end and
        // returned to the caller.
        moxTable ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        ledger.Insert();
        ledger.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(type);
        ledger.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customer);
        ledger.FieldByName(QStringLiteral("Transaction Date")).SetAsDateTime(date);
        ledger.FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral("earlier"));
        ledger.FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money(amount));
        // Reads the amount from the row, so it has to follow the line that sets it. An amount of
        // -40 becomes a credit of 40.
        SetDebitCredit(ledger, QStringLiteral("Amount"));
        // Nothing is applied yet, so the whole amount is open. ExpectSignRules relies on unapplied
        // being amount minus applied.
        ledger.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency({});
        ledger.FieldByName(QStringLiteral("Amount UnApplied")).SetAsCurrency(Money(amount));
        ledger.Post();
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.FindKey({customer});
        clients.Edit();
        // The signed amount is added, so an invoice of 100 raises the balance and a payment of -40
        // lowers it. Without this step the balance check in ExpectSignRules would fail.
        clients.FieldByName(QStringLiteral("Account Balance"))
            .SetAsCurrency(MoneyOf(clients.FieldByName(QStringLiteral("Account Balance"))) + Money(amount));
        clients.Post();
        return ledger.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // The type is what the caller asks for, not always what is stored: some creators replace it,
    // as CreatorsSetTypeSignAndReadiness shows.
    int AddEntry(TARCreator creator, int customer, const char* amount, int type = arPayment)
    {
        return AR().AddEntry({.creator = creator,
                              .entryType = type,
                              .customerNumber = customer,
                              .companyName = QStringLiteral("Client %1").arg(customer),
                              .transactionDate = vbase::EncodeDate(2024, 5, 10),
                              .amount = Money(amount),
                              .reference = QStringLiteral("ref")});
    }

    // Reads the row the cursor stands on and does not move it. It serves both the batch and the
    // ledger file.
    static ARRow ReadRow(const vdb::Table& row)
    {
        const auto money = [&](const char* name) { return MoneyOf(row.FieldByName(QString::fromLatin1(name))); };
        ARRow result{.type = row.FieldByName(QStringLiteral("Entry Type")).AsInteger(),
                     .customer = row.FieldByName(QStringLiteral("Customer Number")).AsInteger(),
                     .amount = money("Amount"),
                     .applied = money("Amount Applied"),
                     .unapplied = money("Amount UnApplied"),
                     .isDebit = row.FieldByName(QStringLiteral("Is Debit")).AsBoolean(),
                     .debit = money("Amount Debit"),
                     .credit = money("Amount Credit")};
        // FindField gives null for a field the table lacks, so one reader can serve files with and
        // without it.
        if (const vdb::Field* ready = row.FindField(QStringLiteral("Ready To Post")))
            result.ready = ready->AsBoolean();
        return result;
    }

    // The row of that transaction number in the batch or the ledger file; fails when missing.
    ARRow Row(const QString& fileName, int number)
    {
        vdb::Table rows(Db(), fileName);
        rows.Open();
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing row is
        // reported and the test goes on.
        EXPECT_TRUE(rows.FindKey({number})) << "row " << number << " of " << fileName.toStdString();
        return ReadRow(rows);
    }
    ARRow Entry(int number) { return Row(QStringLiteral("AccountsReceivableBatch.DB"), number); }
    ARRow Ledger(int number) { return Row(QStringLiteral("AccountsReceivableJournal.DB"), number); }

    // Unlike Row, a missing entry is a normal answer here, for tests that remove entries.
    bool InBatch(int number)
    {
        vdb::Table rows(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
        rows.Open();
        return rows.FindKey({number});
    }

    // An owner of 0 returns the rows of all owners. Rows come in the order the table yields them,
    // which tests rely on when they index the result.
    std::vector<ARApplication> Applications(const QString& fileName, int owner = 0)
    {
        vdb::Table rows(Db(), fileName);
        rows.Open();
        std::vector<ARApplication> result;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            // A details file without this field is taken to hold applications to ledger rows.
            const vdb::Field* inJournal = rows.FindField(QStringLiteral("Target In Journal"));
            ARApplication row{.number = rows.FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
                              .owner = rows.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(),
                              .target = rows.FieldByName(QStringLiteral("Target Transaction Number")).AsInteger(),
                              .inJournal = inJournal ? inJournal->AsBoolean() : true,
                              .amount = MoneyOf(rows.FieldByName(QStringLiteral("Amount Applied")))};
            if (owner == 0 || row.owner == owner)
                result.push_back(row);
        }
        return result;
    }
    std::vector<ARApplication> BatchApplications(int owner = 0)
    {
        return Applications(QStringLiteral("AccountsReceivableBatchDetails.DB"), owner);
    }
    std::vector<ARApplication> LedgerApplications(int owner = 0)
    {
        return Applications(QStringLiteral("AccountsReceivableJournalDetails.DB"), owner);
    }

    // Collects the numbers first, so the callers can open the same file again for single rows
    // while they loop.
    std::vector<int> Numbers(const QString& fileName)
    {
        vdb::Table rows(Db(), fileName);
        rows.Open();
        std::vector<int> numbers;
        for (rows.First(); !rows.Eof(); rows.Next())
            numbers.push_back(rows.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
        return numbers;
    }

    std::map<int, vbase::Currency> Balances()
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        std::map<int, vbase::Currency> balances;
        for (clients.First(); !clients.Eof(); clients.Next())
            balances[clients.FieldByName(QStringLiteral("Customer Number")).AsInteger()] =
                MoneyOf(clients.FieldByName(QStringLiteral("Account Balance")));
        return balances;
    }

    // The sign rules over the whole batch and ledger, and every balance the sum of its ledger.
    void ExpectSignRules()
    {
        const std::vector<ARApplication> batchRows = BatchApplications();
        const std::vector<ARApplication> ledgerRows = LedgerApplications();
        // Sum of the pending batch applications by ledger row number. It is kept apart because the
        // ledger rows themselves do not show these amounts before posting.
        std::map<int, vbase::Currency> ledgerOpen;
        for (const int number : Numbers(QStringLiteral("AccountsReceivableBatch.DB"))) {
            const ARRow entry = Entry(number);
            vbase::Currency owned;
            for (const ARApplication& row : batchRows) {
                if (row.owner != number)
                    continue;
                owned += row.amount;
                // An application to a ledger row has no mirror in the batch, so it is only added
                // to the pending sum.
                if (row.inJournal) {
                    ledgerOpen[row.target] += row.amount;
                    continue;
                }
                int mirrors = 0;
                // Adds 1 for each row with owner and target swapped and the amount negated. If
                // entry 2 owns 100 against entry 1, entry 1 must own -100 against entry 2.
                for (const ARApplication& other : batchRows)
                    mirrors += other.owner == row.target && other.target == number && other.amount == -row.amount;
                EXPECT_EQ(mirrors, 1) << "mirror of application " << row.number;
            }
            // Owned amounts have the target's sign, so the entry's own applied amount is their
            // negated sum: rows of 100 and 50 give -150.
            EXPECT_EQ(entry.applied, -owned) << "entry " << number;
            EXPECT_EQ(entry.unapplied, entry.amount - entry.applied) << "entry " << number;
        }
        std::map<int, vbase::Currency> balances;
        for (const int number : Numbers(QStringLiteral("AccountsReceivableJournal.DB"))) {
            const ARRow row = Ledger(number);
            vbase::Currency owned;
            for (const ARApplication& application : ledgerRows) {
                if (application.owner == number)
                    owned += application.amount;
            }
            EXPECT_EQ(row.applied, -owned) << "ledger row " << number;
            EXPECT_EQ(row.unapplied, row.amount - row.applied) << "ledger row " << number;
            // Pending amounts have the ledger row's sign and add directly: nothing posted plus 40
            // and 60 pending makes 100, which just fits an invoice of 100.
            const vbase::Currency applied = row.applied + ledgerOpen[number];
            EXPECT_LE(Size(applied), Size(row.amount)) << "ledger row " << number;
            // Only posted figures count towards a balance; pending applications leave it alone.
            balances[row.customer] += row.unapplied;
        }
        // A client without ledger rows gets a new zero element from the map, so its stored balance
        // must be zero too.
        for (const auto& [customer, balance] : Balances())
            EXPECT_EQ(balance, balances[customer]) << "client " << customer;
    }

    // Declared first and so destroyed last: the directory is deleted after the members that use
    // files in it are gone.
    QTemporaryDir m_dir;
    vdb::DatabaseLocation m_location;
    // Exists from the construction of the fixture, before SetUp, so the site is also created under
    // the fixed time.
    vbase::FixedClock m_clock{vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30)};
    VelmoraGlobals m_savedSettings;
    std::unique_ptr<vdb::AliasFile> m_aliases;
    std::unique_ptr<TMainDatabase> m_module;
    std::unique_ptr<ARApplications> m_ar;
    // Starts at 0 for each test, as GoogleTest makes a new fixture object every time.
    int m_lastClient = 0;
};

} // namespace vtest
