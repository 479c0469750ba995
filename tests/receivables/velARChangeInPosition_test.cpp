/*
 * Checks the change-in-position report by posting ledger rows and reading back the lines the
 * collector wrote. The shared helper runs the collector for April 2024 under a fresh report run
 * and turns the rows stored for that run into text. One test fixes each line by hand, one expects
 * an empty report, and one posts seeded random ledgers and compares total debits with total
 * credits. Invoices and credits of the period need their sales registered as well, or the two
 * sides would differ.
 */
#include "receivables/engine/velARChangeInPosition.h"

#include "core/engine/ReportRun.h"
#include "tests/receivables/ARReportsFixture.h"

#include <random>

namespace vtest {
namespace {

using vbase::Currency;
using vbase::EncodeDate;

// The change in position over April 2024.
class ChangeInPositionTest : public ARReportsTest {
protected:
    // "<section>|<caption>|<debit>|<credit>|<net>" of each line, in line order.
    QStringList April()
    {
        vcore::ReportRun run(Module(), {QStringLiteral("ARChangeInPosReport.db")});
        const int written =
            CollectChangeInPosition(Module(), run.Id(), EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
        const QStringList lines =
            RunRows(QStringLiteral("ARChangeInPosReport.db"), run.Id(),
                    {QStringLiteral("Section"), QStringLiteral("Caption"), QStringLiteral("Amount DB"),
                     QStringLiteral("Amount CR"), QStringLiteral("Amount Net")});
        // The count the collector returns must match the rows stored under this run's id, so a
        // lost or doubled line fails here.
        EXPECT_EQ(written, lines.size());
        return lines;
    }
};

TEST_P(ChangeInPositionTest, SalesReceiptsDepositsAndTheReceivableOfThePeriod)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    // Read neither: posted before the period, though applied within it.
    const int early = Post({.creator = TARCreator::Deposit,
                            .type = arDeposit,
                            .customer = client,
                            .amount = "-70",
                            .posted = EncodeDate(2024, 3, 30),
                            .order = 8,
                            .settlement = 1});
    // The categories add up to the invoice, 800 + 80 + 120 = 1000, which keeps the sales lines
    // equal to what the invoice adds to the receivable.
    AddInvoiceSales(1, {{5, "800"}, {1, "80"}, {0, "120"}});
    const int invoice = Post({.creator = TARCreator::Invoice,
                              .type = arInvoice,
                              .customer = client,
                              .amount = "1000",
                              .posted = EncodeDate(2024, 4, 3),
                              .appliedTo = {early},
                              .invoice = 1});
    // Negative sales go to the debit column, so Rooms shows 100 against 800 and a net of -700.
    AddCreditSales(4, {{5, "-100"}});
    Post({.creator = TARCreator::SalesCredit,
          .type = arSalesCredit,
          .customer = client,
          .amount = "-100",
          .posted = EncodeDate(2024, 4, 5),
          .appliedTo = {invoice},
          .credit = 4});
    // Counts twice: as a card receipt and as a deposit held. It does not lower Accounts Receivable
    // until an invoice is applied to it.
    const int deposit = Post({.creator = TARCreator::Deposit,
                              .type = arDeposit,
                              .customer = client,
                              .amount = "-500",
                              .posted = EncodeDate(2024, 4, 8),
                              .order = 9,
                              .settlement = 2});
    AddInvoiceSales(2, {{4, "300"}});
    // Uses 300 of the 500 deposit within the period. That 300 is the debit of Deposits Held and
    // part of the credit of Accounts Receivable.
    Post({.creator = TARCreator::Invoice,
          .type = arInvoice,
          .customer = client,
          .amount = "300",
          .posted = EncodeDate(2024, 4, 20),
          .appliedTo = {deposit},
          .invoice = 2});
    // Applied after the period end: not part of the deposits applied.
    Post({.creator = TARCreator::Invoice,
          .type = arInvoice,
          .customer = client,
          .amount = "150",
          .posted = EncodeDate(2024, 5, 2),
          .appliedTo = {deposit},
          .invoice = 3});
    Post({.customer = client, .amount = "-25", .posted = EncodeDate(2024, 4, 9), .settlement = 200});
    Post({.customer = client, .amount = "-40", .posted = EncodeDate(2024, 4, 9), .settlement = 1});
    // Dated on the last day of the period, which still counts.
    Post({.type = arInterest, .customer = client, .amount = "12.5", .posted = EncodeDate(2024, 4, 30)});
    Post({.type = arMiscCredit, .customer = client, .amount = "-3", .posted = EncodeDate(2024, 4, 10)});
    // Accounts Receivable takes 1000 + 300 + 12.5 = 1312.5 as debits and 100 + 300 + 25 + 40 + 3 =
    // 468 as credits, and the net is debit less credit. Each column of the whole report adds up to
    // 2280.5. Line order is compared too: sales follow the category codes 0, 1, 4, 5.
    EXPECT_EQ(April(), (QStringList{
                           "Sales In Period|Tax 1|0.0000|120.0000|-120.0000",
                           "Sales In Period|Service|0.0000|80.0000|-80.0000",
                           "Sales In Period|Drinks|0.0000|300.0000|-300.0000",
                           "Sales In Period|Rooms|100.0000|800.0000|-700.0000",
                           "Receipts In Period|Cheque|40.0000|0.0000|40.0000",
                           "Receipts In Period|Card|500.0000|0.0000|500.0000",
                           "Receipts In Period|Unknown Settlement Type|25.0000|0.0000|25.0000",
                           "Other|Interest Charges|0.0000|12.5000|-12.5000",
                           "Other|Miscellaneous Transactions|3.0000|0.0000|3.0000",
                           "Other|Deposits Held|300.0000|500.0000|-200.0000",
                           "Other|Accounts Receivable|1312.5000|468.0000|844.5000",
                       }));
}

TEST_P(ChangeInPositionTest, PeriodWithoutLedgerRowsGivesNoLines)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    Post({.creator = TARCreator::Invoice,
          .type = arInvoice,
          .customer = client,
          .amount = "10",
          .posted = EncodeDate(2024, 5, 1)});
    EXPECT_TRUE(April().isEmpty());
    // Nothing is stored as a zero line either: the table has no row under any run id.
    EXPECT_EQ(RowCount(QStringLiteral("ARChangeInPosReport.db")), 0);
}

// Random ledgers whose invoices and credits are registered with their sales: the lines balance.
TEST_P(ChangeInPositionTest, LinesBalanceForRandomLedgers)
{
    // Fixed seeds make a failing ledger repeatable, since the standard defines this generator's
    // sequence.
    std::mt19937 random(GetParam() == Storage::Sqlite ? 146 : 147);
    const int client = AddClient(QStringLiteral("Alpha"));
    std::vector<std::pair<int, bool>> rows;
    const std::vector<const char*> amounts{"125.5", "80", "333.3333", "45.25", "500", "12"};
    const int entries = GetParam() == Storage::Sqlite ? 36 : 12;
    for (int i = 0; i < entries; ++i) {
        const char* size = amounts[random() % amounts.size()];
        // Kept in a named variable so that the pointers taken from it below stay valid until Post
        // has read the entry.
        const QByteArray negative = "-" + QByteArray(size);
        // One entry a day from 25 March: the first seven fall before the period, and the longest
        // ledger ends on 29 April.
        Entry entry{.customer = client, .amount = size, .posted = EncodeDate(2024, 3, 25) + i};
        switch (random() % 7) {
        case 0:
            entry.creator = TARCreator::Invoice;
            entry.type = arInvoice;
            entry.invoice = i + 1;
            AddInvoiceSales(entry.invoice, {{static_cast<int>(random() % 6), size}});
            break;
        case 1:
            entry.creator = TARCreator::Deposit;
            entry.type = arDeposit;
            entry.amount = negative.constData();
            entry.order = 7;
            entry.settlement = static_cast<int>(random() % 3);
            break;
        case 2:
            entry.amount = negative.constData();
            entry.settlement = random() % 2 ? 1 : 250;
            break;
        case 3:
            entry.creator = TARCreator::SalesCredit;
            entry.type = arSalesCredit;
            entry.amount = negative.constData();
            entry.credit = i + 1;
            AddCreditSales(entry.credit, {{3, negative.constData()}});
            break;
        case 4: entry.type = arInterest; break;
        case 5: entry.type = arMiscDebit; break;
        default:
            entry.type = arMiscCredit;
            entry.amount = negative.constData();
            break;
        }
        const bool debit = IsDebitType(entry.type);
        // Applies the entry to all earlier rows of the opposite side, whether they lie in the
        // period or before it.
        for (const auto& [row, rowIsDebit] : rows)
            if (rowIsDebit != debit)
                entry.appliedTo.push_back(row);
        rows.emplace_back(Post(entry), debit);
    }
    const QStringList lines = April();
    Currency debits;
    Currency credits;
    for (const QString& line : lines) {
        debits += Money(line.section('|', 2, 2).toLatin1().constData());
        credits += Money(line.section('|', 3, 3).toLatin1().constData());
    }
    // Without lines both sums would be zero and the comparison below would prove nothing.
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_EQ(debits, credits);
}

INSTANTIATE_TEST_SUITE_P(Storages, ChangeInPositionTest, Storages(), CaseName());

} // namespace
} // namespace vtest
