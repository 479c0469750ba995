/*
 * Checks the aging of open receivables: the bucket an age falls into, the check of the three
 * periods, and the rows CollectAgedReceivables writes for a report run. One ledger, posted afresh
 * before each case, holds an invoice whose four dates give different ages, entries that cancel out
 * and deposits of three kinds. The cases change the request and compare whole rows in table order.
 * They also check that two runs open together keep their rows apart and that the receivables right
 * is needed.
 */
#include "receivables/engine/velAgedAR.h"

#include "core/engine/ReportRun.h"
#include "tests/receivables/ARReportsFixture.h"

namespace vtest {
namespace {

using vbase::EncodeDate;

// The bucket is the number of periods the age exceeds. An age of 60 exceeds only 30 and stays in
// bucket 1, while 61 exceeds 30 and 60 and moves to bucket 2. Beyond the third period everything
// falls into bucket 3.
TEST(AgeBucketTest, BoundariesAreStrict)
{
    const struct {
        int age;
        std::array<int, 3> periods;
        int bucket;
    } cases[] = {{0, {30, 60, 90}, 0},  {30, {30, 60, 90}, 0}, {31, {30, 60, 90}, 1}, {60, {30, 60, 90}, 1},
                 {61, {30, 60, 90}, 2}, {90, {30, 60, 90}, 2}, {91, {30, 60, 90}, 3}, {5000, {30, 60, 90}, 3},
                 {7, {7, 14, 21}, 0},   {8, {7, 14, 21}, 1},   {22, {7, 14, 21}, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(AgeBucket(c.age, c.periods), c.bucket) << c.age;
}

// The first argument names the period being checked, and it is compared only with the one before
// it. Equal periods are refused as well, because the bucket between them could never be filled.
// Period 2 answers with 41, period 3 with 42, and 0 means accepted.
TEST(AgeBucketTest, EachPeriodMustLieAboveTheOneBefore)
{
    EXPECT_EQ(PeriodError(2, {30, 60, 90}), 0);
    EXPECT_EQ(PeriodError(2, {30, 30, 90}), 41);
    EXPECT_EQ(PeriodError(2, {70, 60, 90}), 41);
    EXPECT_EQ(PeriodError(3, {30, 90, 90}), 42);
    EXPECT_EQ(PeriodError(1, {90, 60, 30}), 0) << "period 1 has no check beyond its range";
}

// One ledger for every case, as of 1 March 2023 (not a leap year: 28 days in February).
class AgedARTest : public ARReportsTest {
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in the base set-up only returns from that function, so it is
        // asked for here before anything is posted to tables that may not exist.
        ARReportsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        AddHouseAccount();
        const int alpha = AddClient(QStringLiteral("Alpha"));
        const int bravo = AddClient(QStringLiteral("Bravo"));
        const int charlie = AddClient(QStringLiteral("Charlie"));
        // Dated 29 January (31 days), posted 5 February (24 days), function 1 December (90 days),
        // invoiced 1 January (59 days); 40 of it paid.
        m_aged = Post({.creator = TARCreator::Invoice,
                       .type = arInvoice,
                       .customer = alpha,
                       .amount = "100",
                       .posted = EncodeDate(2023, 2, 5),
                       .dated = EncodeDate(2023, 1, 29),
                       .invoice = 501,
                       .order = 11});
        // The register row is tied to the entry by order 11 and invoice 501. It supplies the
        // function date and the invoice date, which are not given in the posted entry itself.
        AddRegisterRow(11, 501, EncodeDate(2022, 12, 1), EncodeDate(2023, 1, 1));
        // This leaves 60 of the 100 open, the amount expected in every case below.
        Post({.customer = alpha, .amount = "-40", .posted = EncodeDate(2023, 2, 10), .appliedTo = {m_aged}});
        // Paid in full after the as-of date: the present open amount is 0.
        const int paidLater = Post({.creator = TARCreator::Invoice,
                                    .type = arInvoice,
                                    .customer = alpha,
                                    .amount = "200",
                                    .posted = EncodeDate(2023, 1, 30),
                                    .invoice = 502});
        // On 1 March these 200 were still unpaid, yet no expected list has the invoice. The report
        // ages what is open now and does not work back to the as-of date.
        Post({.customer = alpha, .amount = "-200", .posted = EncodeDate(2023, 3, 3), .appliedTo = {paidLater}});
        // Dated after the as-of date though posted before it.
        Post({.type = arMiscDebit,
              .customer = alpha,
              .amount = "15",
              .posted = EncodeDate(2023, 2, 20),
              .dated = EncodeDate(2023, 3, 5)});
        // A client whose open amounts cancel out, and the house account likewise.
        m_bravoDebit =
            Post({.type = arMiscDebit, .customer = bravo, .amount = "100", .posted = EncodeDate(2023, 2, 1)});
        m_bravoCredit =
            Post({.type = arMiscCredit, .customer = bravo, .amount = "-100", .posted = EncodeDate(2023, 2, 2)});
        // Both rows of customer 0 are expected even when zero balances are excluded, although 50
        // and -50 cancel out. Bravo's pair of 100 and -100 is dropped by the same option.
        m_cashDebit = Post({.type = arMiscDebit,
                            .customer = 0,
                            .amount = "50",
                            .posted = EncodeDate(2023, 2, 1),
                            .company = QStringLiteral("Cash")});
        m_cashCredit = Post({.type = arMiscCredit,
                             .customer = 0,
                             .amount = "-50",
                             .posted = EncodeDate(2023, 2, 1),
                             .company = QStringLiteral("Cash")});
        // Deposits: of a live order (its group is not looked at), of an invoiced order whose group
        // is live, and of a live group alone.
        AddLive(QStringLiteral("OrderHeaders.DB"), QStringLiteral("Order Number"), 21);
        // Group 31 is live and serves two deposits below, one that also names an order and one
        // that does not.
        AddLive(QStringLiteral("GroupHeaders.DB"), QStringLiteral("Group Number"), 31);
        m_liveOrderDeposit = Post({.creator = TARCreator::Deposit,
                                   .type = arDeposit,
                                   .customer = charlie,
                                   .amount = "-300",
                                   .posted = EncodeDate(2023, 2, 1),
                                   .order = 21,
                                   .group = 99});
        // Order 22 has no live row, so this deposit stays in the report when deposits are
        // excluded. The live group does not change that, because the group counts only for a
        // deposit without an order.
        m_invoicedDeposit = Post({.creator = TARCreator::Deposit,
                                  .type = arDeposit,
                                  .customer = charlie,
                                  .amount = "-200",
                                  .posted = EncodeDate(2023, 2, 1),
                                  .order = 22,
                                  .group = 31});
        // Without an order the live group decides, and the deposit is left out together with that
        // of the live order.
        m_groupDeposit = Post({.creator = TARCreator::Deposit,
                               .type = arDeposit,
                               .customer = charlie,
                               .amount = "-150",
                               .posted = EncodeDate(2023, 2, 1),
                               .group = 31});
    }

    // The order number serves as the transaction number too, so one order can stand for one
    // register row here.
    void AddRegisterRow(int order, int invoice, vbase::TDateTime function, vbase::TDateTime invoiced)
    {
        vdb::Table rows(Db(), QStringLiteral("OrderHeadersRegister.DB"));
        rows.Open();
        rows.Insert();
        rows.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(order);
        rows.FieldByName(QStringLiteral("Order Number")).SetAsInteger(order);
        rows.FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(invoice);
        rows.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(function);
        rows.FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(invoiced);
        rows.Post();
    }

    // The account is written straight to the table because its number has to be 0, while AddClient
    // is given just a name.
    void AddHouseAccount()
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.Insert();
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(0);
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Cash"));
        clients.Post();
    }

    // A number counts as live when the header table has a row for it, so nothing but the numbers
    // is filled in.
    void AddLive(const QString& file, const QString& field, int number)
    {
        vdb::Table rows(Db(), file);
        rows.Open();
        rows.Insert();
        rows.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(number);
        rows.FieldByName(field).SetAsInteger(number);
        rows.Post();
    }

    // "<reference>|<total>|<bucket amounts>" of each row of a run, in the table's order.
    QStringList Run(const TAgedARRequest& request)
    {
        // The run stays open until the rows have been copied, and they are gone once this method
        // returns.
        vcore::ReportRun run(Module(), {QStringLiteral("ARAgedData.DB")});
        const int written = CollectAgedReceivables(Module(), run.Id(), request);
        QStringList rows =
            RunRows(QStringLiteral("ARAgedData.DB"), run.Id(),
                    {QStringLiteral("Reference"), QStringLiteral("Total"), QStringLiteral("Amount 0"),
                     QStringLiteral("Amount 1"), QStringLiteral("Amount 2"), QStringLiteral("Amount 3")});
        // The count reported must match the rows found under this run's id, so rows of another
        // open run may not be counted.
        EXPECT_EQ(written, rows.size());
        return rows;
    }

    // An entry is never split: its whole amount stands in the total and in one bucket. Row(m_aged,
    // "60.0000", 1) gives the reference, then 60.0000, 0.0000, 60.0000, 0.0000 and 0.0000. The
    // amount needs four decimals, as the rows are compared as text.
    QString Row(int ledgerRow, const char* amount, int bucket)
    {
        QStringList values{ReferenceOf(ledgerRow), QString::fromLatin1(amount)};
        for (int column = 0; column < 4; ++column)
            values << (column == bucket ? QString::fromLatin1(amount) : QStringLiteral("0.0000"));
        return values.join(QLatin1Char('|'));
    }

    // Ledger row numbers from the set-up, from which Row works out the references it expects.
    int m_aged = 0;
    int m_bravoDebit = 0;
    int m_bravoCredit = 0;
    int m_cashDebit = 0;
    int m_cashCredit = 0;
    int m_liveOrderDeposit = 0;
    int m_invoicedDeposit = 0;
    int m_groupDeposit = 0;
};

TEST_P(AgedARTest, EachBasisPeriodAndOptionAgesThePresentOpenAmounts)
{
    const vbase::TDateTime asOf = EncodeDate(2023, 3, 1);
    // As of 1 March the aged invoice is 31 days old by transaction date, 24 by posting, 90 by
    // function and 59 by invoice date. With periods of 30, 60 and 90 that gives buckets 1, 0, 2
    // and 1. With 10, 20 and 30 the 31 days exceed all three and give bucket 3.
    const struct {
        const char* name;
        TAgeBasis basis;
        std::array<int, 3> periods;
        bool excludeZero;
        bool excludeDeposits;
        int agedBucket;
    } cases[] = {
        {"transaction date", TAgeBasis::TransactionDate, {30, 60, 90}, true, true, 1},
        {"posted date", TAgeBasis::PostedDate, {30, 60, 90}, true, true, 0},
        {"function date", TAgeBasis::FunctionDate, {30, 60, 90}, true, true, 2},
        {"invoice date", TAgeBasis::InvoiceDate, {30, 60, 90}, true, true, 1},
        {"short periods", TAgeBasis::TransactionDate, {10, 20, 30}, true, true, 3},
        {"zero balances kept", TAgeBasis::TransactionDate, {30, 60, 90}, false, true, 1},
        {"deposits kept", TAgeBasis::InvoiceDate, {30, 60, 90}, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows other than the aged invoice are all 27 or 28 days old.
        const int recent = c.periods[0] == 10 ? 2 : 0;
        // The list follows the table's order: customer 0 first, then Alpha, Bravo and Charlie as
        // they were added. The charge of 15 dated 5 March is in no list, not even by posted date,
        // by which it would be 9 days old.
        QStringList expected{Row(m_cashDebit, "50.0000", recent), Row(m_cashCredit, "-50.0000", recent),
                             Row(m_aged, "60.0000", c.agedBucket)};
        if (!c.excludeZero)
            expected << Row(m_bravoDebit, "100.0000", recent) << Row(m_bravoCredit, "-100.0000", recent);
        if (!c.excludeDeposits)
            expected << Row(m_liveOrderDeposit, "-300.0000", recent);
        // This row stands between the two optional deposits because Charlie's entries keep their
        // posting order.
        expected << Row(m_invoicedDeposit, "-200.0000", recent);
        if (!c.excludeDeposits)
            expected << Row(m_groupDeposit, "-150.0000", recent);
        EXPECT_EQ(Run({asOf, c.periods, c.basis, c.excludeZero, c.excludeDeposits}), expected);
    }
}

TEST_P(AgedARTest, TheRunSeesOnlyItsOwnRowsAndLeavesNoneBehind)
{
    // The defaults leave out zero balances and deposits still held. Four rows remain: the two of
    // the house account, Alpha's 60 and the deposit of the invoiced order.
    TAgedARRequest request{.asOf = EncodeDate(2023, 3, 1)};
    {
        vcore::ReportRun first(Module(), {QStringLiteral("ARAgedData.DB")});
        CollectAgedReceivables(Module(), first.Id(), request);
        EXPECT_EQ(Run(request).size(), 4) << "a second run at the same time";
        // The second run has ended by now and taken its own four rows with it; had they stayed,
        // the count would be 8.
        EXPECT_EQ(RowCount(QStringLiteral("ARAgedData.DB")), 4) << "the first run's rows stay while it shows";
    }
    EXPECT_EQ(RowCount(QStringLiteral("ARAgedData.DB")), 0);
}

// No report run is opened, so the id 1 is given directly and only the returned count is checked.
// Level 0 is refused and level 1 is enough.
TEST_P(AgedARTest, NeedsTheReceivablesRight)
{
    LogInWithReceivables(0);
    EXPECT_THROW(CollectAgedReceivables(Module(), 1, {.asOf = EncodeDate(2023, 3, 1)}), velmoraException);
    LogInWithReceivables(1);
    EXPECT_EQ(CollectAgedReceivables(Module(), 1, {.asOf = EncodeDate(2023, 3, 1)}), 4);
}

INSTANTIATE_TEST_SUITE_P(Storages, AgedARTest, Storages(), CaseName());

} // namespace
} // namespace vtest
