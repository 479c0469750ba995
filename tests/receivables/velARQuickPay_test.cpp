#include "receivables/engine/velARQuickPay.h"

#include "platform/base/RegionalSettings.h"
#include "tests/receivables/ReceivablesFixture.h"

#include <functional>

namespace vtest {
namespace {

using vbase::Currency;

class QuickPayTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        m_savedRegional = vbase::Regional();
        vbase::SetRegional(vbase::RegionalSettings{});
        ReceivablesTest::SetUp();
    }
    void TearDown() override
    {
        ReceivablesTest::TearDown();
        vbase::SetRegional(m_savedRegional);
    }

    static std::vector<Currency> Applies(const ARQuickPay& pay)
    {
        std::vector<Currency> applies;
        for (const TARQuickPayItem& item : pay.Items())
            applies.push_back(item.apply);
        return applies;
    }

    vbase::RegionalSettings m_savedRegional;
};

TEST_P(QuickPayTest, DistributesOverTheOldestItemsAndProcessesTheRest)
{
    struct Case {
        const char* name;
        const char* typed;
        std::vector<Currency> applies;
        const char* unapplied;
    };
    const Case cases[] = {
        {"part of the second", "120", {Money("100"), Money("20")}, "0"},
        {"typed as a credit", "-120", {Money("100"), Money("20")}, "0"},
        {"part of the first", "30", {Money("30"), Currency()}, "0"},
        {"more than all", "200", {Money("100"), Money("50")}, "-50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int client = AddClient(QStringLiteral("Alder"));
        const int older = AddLedgerRow(client, arInvoice, "100", vbase::EncodeDate(2024, 3, 1));
        const int newer = AddLedgerRow(client, arInvoice, "50", vbase::EncodeDate(2024, 4, 1));
        ARQuickPay pay(Db());
        pay.LoadClient(client);
        pay.paymentType = 3;
        pay.TypeAmount(Money(c.typed));
        pay.Distribute();
        EXPECT_EQ(pay.Amount(), -Size(Money(c.typed)));
        EXPECT_EQ(Applies(pay), c.applies);
        EXPECT_EQ(pay.UnApplied(), Money(c.unapplied));
        ASSERT_TRUE(pay.CanProcess());

        const int payment = pay.Process();
        ARRow entry = Entry(payment);
        EXPECT_EQ(entry.type, arPayment);
        EXPECT_EQ(entry.amount, -Size(Money(c.typed)));
        EXPECT_EQ(entry.unapplied, Money(c.unapplied));
        EXPECT_EQ(entry.credit, Size(Money(c.typed)));
        EXPECT_TRUE(entry.ready) << "ready whatever is left unapplied";
        std::vector<Currency> written;
        for (const ARApplication& row : BatchApplications(payment)) {
            EXPECT_TRUE(row.inJournal);
            EXPECT_TRUE(row.target == older || row.target == newer);
            written.push_back(row.amount);
        }
        std::vector<Currency> expected;
        for (const Currency apply : c.applies) {
            if (apply > Currency())
                expected.push_back(apply);
        }
        EXPECT_EQ(written, expected);
        ExpectSignRules();
    }
}

TEST_P(QuickPayTest, OffersWhatIsStillOpenOfLedgerAndBatchItems)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int other = AddClient(QStringLiteral("Birch"));
    const int matched = AddLedgerRow(client, arInvoice, "100", vbase::EncodeDate(2024, 3, 1));
    AddLedgerRow(client, arPayment, "-40");
    AddLedgerRow(other, arInvoice, "70");
    const int earlier = AddEntry(TARCreator::TypedEntry, client, "-60");
    AR().ApplyToLedgerEntry(earlier, matched);
    const int batchInvoice = AddEntry(TARCreator::Invoice, client, "80");
    AddEntry(TARCreator::Invoice, other, "25");

    ARQuickPay pay(Db());
    pay.LoadClient(client);
    ASSERT_EQ(pay.Items().size(), 2U);
    EXPECT_TRUE(pay.Items()[0].inLedger);
    EXPECT_EQ(pay.Items()[0].transactionNumber, matched);
    EXPECT_EQ(pay.Items()[0].outstanding, Money("40")) << "netted by the payment waiting in the batch";
    EXPECT_FALSE(pay.Items()[1].inLedger);
    EXPECT_EQ(pay.Items()[1].transactionNumber, batchInvoice);
    EXPECT_EQ(pay.Amount(), Money("-120")) << "every item offered in full";
    EXPECT_EQ(pay.UnApplied(), Currency());
    EXPECT_EQ(pay.reference, QStringLiteral("Quick Payment 14-May-2024"));

    const int payment = pay.Process();
    EXPECT_EQ(Entry(batchInvoice).unapplied, Currency());
    EXPECT_TRUE(Entry(batchInvoice).ready);
    ASSERT_EQ(BatchApplications(batchInvoice).size(), 1U);
    EXPECT_EQ(BatchApplications(batchInvoice)[0].target, payment);
    EXPECT_EQ(BatchApplications(batchInvoice)[0].amount, Money("-80"));
    EXPECT_EQ(pay.PaymentsProcessed(), QStringList{QStringLiteral("1. Alder  ($120.00)")});
    EXPECT_EQ(pay.TotalProcessed(), Money("-120"));
    EXPECT_EQ(pay.Client(), 0) << "ready for the next payment";
    EXPECT_TRUE(pay.Items().empty());
    EXPECT_EQ(pay.Amount(), Currency());
    ExpectSignRules();
}

TEST_P(QuickPayTest, RefusesWholeWhatCannotBeProcessed)
{
    struct Case {
        const char* name;
        bool chooseClient;
        std::function<void(ARQuickPay&, int client, int ledgerInvoice, int batchInvoice)> change;
    };
    const Case cases[] = {
        {"no client", false, [](ARQuickPay& pay, int, int, int) { pay.SetAmount(Money("50")); }},
        {"applied beyond the outstanding amount", true,
         [](ARQuickPay& pay, int, int, int) {
             pay.SetApply(0, Money("100.01"));
             EXPECT_TRUE(pay.ApplyTooLarge(0));
         }},
        {"applied beyond the payment", true, [](ARQuickPay& pay, int, int, int) { pay.SetAmount(Money("-100")); }},
        {"batch item removed meanwhile", true,
         [this](ARQuickPay&, int, int, int batchInvoice) { AR().RemoveEntry(batchInvoice); }},
        {"ledger item paid meanwhile", true,
         [this](ARQuickPay&, int client, int ledgerInvoice, int) {
             AR().ApplyToLedgerEntry(AddEntry(TARCreator::TypedEntry, client, "-10"), ledgerInvoice);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int client = AddClient(QStringLiteral("Alder"));
        const int ledgerInvoice = AddLedgerRow(client, arInvoice, "100");
        const int batchInvoice = AddEntry(TARCreator::Invoice, client, "50");
        ARQuickPay pay(Db());
        if (c.chooseClient) {
            pay.LoadClient(client);
            ASSERT_TRUE(pay.CanProcess());
        }
        c.change(pay, client, ledgerInvoice, batchInvoice);
        const std::vector<int> batchBefore = Numbers(QStringLiteral("AccountsReceivableBatch.DB"));
        const std::size_t applicationsBefore = BatchApplications().size();
        EXPECT_THROW(pay.Process(), ARApplicationError);
        EXPECT_EQ(Numbers(QStringLiteral("AccountsReceivableBatch.DB")), batchBefore);
        EXPECT_EQ(BatchApplications().size(), applicationsBefore);
        EXPECT_TRUE(pay.PaymentsProcessed().isEmpty());
        ExpectSignRules();
    }
}

TEST_P(QuickPayTest, ReloadAfterARefusalKeepsTheAmountAndShowsWhatChanged)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int older = AddLedgerRow(client, arInvoice, "100", vbase::EncodeDate(2024, 3, 1));
    AddLedgerRow(client, arInvoice, "50");
    const int gone = AddEntry(TARCreator::Invoice, client, "30");
    ARQuickPay pay(Db());
    pay.LoadClient(client);
    pay.SetAmount(Money("120"));
    pay.Distribute();
    ASSERT_EQ(Applies(pay), (std::vector<Currency>{Money("100"), Money("20"), Currency()}));
    AR().ApplyToLedgerEntry(AddEntry(TARCreator::TypedEntry, client, "-10"), older);
    AR().RemoveEntry(gone);
    EXPECT_THROW(pay.Process(), ARApplicationError);
    pay.ReloadItems();
    EXPECT_EQ(pay.Amount(), Money("-120"));
    ASSERT_EQ(pay.Items().size(), 2U);
    EXPECT_EQ(pay.Items()[0].outstanding, Money("90"));
    EXPECT_EQ(Applies(pay), (std::vector<Currency>{Money("100"), Money("20")}));
    EXPECT_TRUE(pay.ApplyTooLarge(0)) << "the paid part shows";
    EXPECT_FALSE(pay.CanProcess());
    pay.Distribute();
    EXPECT_TRUE(pay.CanProcess());
    EXPECT_GT(pay.Process(), 0);
    ExpectSignRules();
}

INSTANTIATE_TEST_SUITE_P(Storages, QuickPayTest, Storages(), CaseName());

} // namespace
} // namespace vtest
