/*
 * Invoices orders and groups with automatic accounts receivable export switched on, then reads the
 * transfer file back to check that it balances. The fixture writes the settings and the account
 * map before a run starts. Transactions() later sums the file's lines by record type, so a test
 * can compare details, totals and tenders for each invoice. A second test checks that a run whose
 * export cannot be set up stops in Begin and leaves the order in place.
 */
#include "core/engine/VelmoraGlobals.h"
#include "receivables/engine/velInvoicing.h"
#include "tests/receivables/InvoicingFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// The site exports every invoice as it is made.
class InvoicingExportTest : public vtest::InvoicingTest {
protected:
    void SetUp() override
    {
        vtest::InvoicingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VelmoraGlobals& settings = VelmoraGlobals::Instance();
        settings.ExportARAutoRun = true;
        settings.ARExportFileName = m_dir.filePath(QStringLiteral("host/AREXPORT.TXT"));
        settings.ARExportFileFormat = 0;
        settings.ARExportKeepTransactions = false;
        QDir(m_dir.path()).mkpath(QStringLiteral("host"));
        QFile map(m_dir.filePath(QStringLiteral("GLAccountMap.INI")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("[Account Mapping]\r\n2001=DEPOSITS\r\n2002=AR\r\n3=FOOD\r\n4=WINE\r\n2003=DEFAULT\r\n");
    }

    // The amount of a record line: seven digits of cents and the sign, after the tracking number.
    static vbase::Currency LineAmount(const QByteArray& line)
    {
        // Columns 9 to 15 hold the cents and column 16 the sign, so the line must have at least 17
        // characters. "0018000" is 18000 cents; times 100 it gives 1800000 raw units, which is
        // 180.00 at four decimals.
        const qint64 cents = line.mid(9, 7).toLongLong();
        return vbase::Currency::FromRaw(cents * 100 * (line.at(16) == '-' ? -1 : 1));
    }

    // Sums for one exported invoice; lines counts the detail records only.
    struct Transaction {
        vbase::Currency details;
        vbase::Currency total;
        vbase::Currency tenders;
        int lines = 0;
    };

    // A TH line opens a new transaction, and the OD, TL and TN lines after it are added to that
    // one. Anything before the first TH is skipped, as are other record types.
    std::vector<Transaction> Transactions()
    {
        QFile file(VelmoraGlobals::Instance().ARExportFileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<Transaction> transactions;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("TH"))
                transactions.emplace_back();
            if (transactions.empty())
                continue;
            Transaction& current = transactions.back();
            if (line.startsWith("OD")) {
                current.details += LineAmount(line);
                ++current.lines;
            } else if (line.startsWith("TL")) {
                current.total += LineAmount(line);
            } else if (line.startsWith("TN")) {
                current.tenders += LineAmount(line);
            }
        }
        return transactions;
    }
};

TEST_P(InvoicingExportTest, OrderAndGroupInvoicesBalance)
{
    // The deposit of 20.00 must not lower the exported total: the order still shows 180.00, and
    // its tenders must add up to the same. The group holds three such orders, hence 540.00.
    const int order = AddOrder(single, {{"Amount Deposit Total", Money("20.00")}});
    const int group = AddGroup(single);
    for (int k = 0; k < 3; ++k)
        AddOrder(single, {{"Group Number", group}});
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order}), std::vector<int>{1});
    ASSERT_EQ(Invoice(TInvoiceKind::Group, {group}), std::vector<int>{2});
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().Text.toStdString();
    const std::vector<Transaction> transactions = Transactions();
    ASSERT_EQ(transactions.size(), 2u);
    const char* totals[] = {"180.00", "540.00"};
    for (std::size_t k = 0; k < transactions.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(transactions[k].lines, 0);
        EXPECT_EQ(transactions[k].total, Money(totals[k]));
        EXPECT_EQ(transactions[k].details, transactions[k].total);
        EXPECT_EQ(transactions[k].tenders, transactions[k].total);
    }
}

TEST_P(InvoicingExportTest, AnExportThatCannotStartInvoicesNothing)
{
    VelmoraGlobals::Instance().ARExportFileName.clear();
    const int order = AddOrder(single);
    InvoicingRun run(Module(), TInvoiceKind::Order, invoiceDate);
    try {
        run.Begin();
        FAIL() << "the run started";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Problems setting up for A/R export"));
    }
    // The order is still among the live headers, so Begin failed before the invoicing moved
    // anything.
    EXPECT_EQ(CountRows("OrderHeaders.DB", "Order Number", order), 1);
}

// Unlike the deposit tests, this suite runs on the Sqlite storage only.
INSTANTIATE_TEST_SUITE_P(Storages, InvoicingExportTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace
