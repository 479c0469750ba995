#include "core/engine/NamedLocks.h"
#include "receivables/engine/velARPosting.h"
#include "receivables/engine/velARQuickPay.h"
#include "receivables/engine/velReCalcClientARTotals.h"
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/support/ScriptedFeedback.h"

#include <QTextStream>

#include <cstdint>
#include <functional>

namespace vtest {
namespace {

using vbase::Currency;

class NoWaitLockWaiter final : public TLockWaiter {
public:
    void ProcessMessages() override {}
    void ShowWaitWindow(const QString&, const QString&) override {}
    bool StopRequested() override { return false; }
    void Pause() override {}
    void CloseWaitWindow() override {}
};

// A small generator of our own, so a seed gives the same sequence with every standard library.
class Sequence final {
public:
    explicit Sequence(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    int Below(int bound)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<int>(m_state % static_cast<std::uint64_t>(bound));
    }
    template <typename T>
    T Of(const std::vector<T>& items)
    {
        return items.empty() ? T{} : items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }
    // A whole amount of 5 to 200 with the sign asked for.
    Currency Amount(int sign) { return Currency::FromInt(5 * (1 + Below(40)) * sign); }

private:
    std::uint64_t m_state;
};

class SequencesTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        VelmoraGlobals::Instance().UseSecurity = false;
        Module().Locks().SetLockWaiter(std::make_unique<NoWaitLockWaiter>());
    }

    // Everything the routines may change, as text: what a refused call must leave as it was.
    QString Snapshot()
    {
        QString text;
        QTextStream out(&text);
        for (const QString& file :
             {QStringLiteral("AccountsReceivableBatch.DB"), QStringLiteral("AccountsReceivableJournal.DB")}) {
            for (const int number : Numbers(file)) {
                const ARRow row = Row(file, number);
                out << file << number << ' ' << row.type << ' ' << row.amount.ToString(4) << ' '
                    << row.applied.ToString(4) << ' ' << row.ready << '\n';
            }
        }
        for (const ARApplication& row : BatchApplications())
            out << "app " << row.owner << ' ' << row.target << ' ' << row.inJournal << ' ' << row.amount.ToString(4)
                << '\n';
        for (const ARApplication& row : LedgerApplications())
            out << "posted " << row.owner << ' ' << row.target << ' ' << row.amount.ToString(4) << '\n';
        for (const auto& [client, balance] : Balances())
            out << "balance " << client << ' ' << balance.ToString(4) << '\n';
        return text;
    }

    std::vector<int> BatchEntries() { return Numbers(QStringLiteral("AccountsReceivableBatch.DB")); }
    std::vector<int> LedgerRows() { return Numbers(QStringLiteral("AccountsReceivableJournal.DB")); }
    std::vector<int> ApplicationNumbers(int owner)
    {
        std::vector<int> numbers;
        for (const ARApplication& row : BatchApplications(owner))
            numbers.push_back(row.number);
        return numbers;
    }
};

TEST_P(SequencesTest, RandomSequencesKeepTheSignRulesAndTheBalances)
{
    ScriptedFeedback feedback;
    const int parent = AddClient(QStringLiteral("Parent"));
    const int child = AddClient(QStringLiteral("Child"), parent);
    const std::vector<int> clients{parent, child};
    for (const int client : clients) {
        AddLedgerRow(client, arInvoice, "120", vbase::EncodeDate(2024, 2, 1));
        AddLedgerRow(client, arInvoice, "75");
        AddLedgerRow(client, arPayment, "-50");
    }
    const int entryTypes[] = {arInvoice, arDeposit, arPayment, arMiscDebit, arMiscCredit, arSalesCredit, arInterest};

    for (const std::uint64_t seed : {1U, 2U, 3U}) {
        Sequence random(seed);
        for (int step = 0; step < 40; ++step) {
            const int client = random.Of(clients);
            const int entry = random.Of(BatchEntries());
            const std::function<void()> addEntry = [&] {
                const TARCreator creators[] = {TARCreator::Invoice, TARCreator::Deposit, TARCreator::SalesCredit,
                                               TARCreator::TypedEntry};
                const TARCreator creator = creators[random.Below(4)];
                const int type = entryTypes[random.Below(7)];
                const int sign = creator == TARCreator::Invoice      ? 1
                                 : creator == TARCreator::TypedEntry ? (IsDebitType(type) ? 1 : -1)
                                                                     : -1;
                AR().AddEntry({.creator = creator,
                               .entryType = type,
                               .customerNumber = client,
                               .companyName = QStringLiteral("Client %1").arg(client),
                               .transactionDate = vbase::EncodeDate(2024, 5, 1 + random.Below(13)),
                               .amount = random.Amount(sign),
                               .reference = QStringLiteral("entry %1.%2").arg(seed).arg(step)});
            };
            const std::vector<std::pair<const char*, std::function<void()>>> operations{
                {"add entry", addEntry},
                {"add entry", addEntry},
                {"add entry", addEntry},
                {"apply to a ledger row", [&] { AR().ApplyToLedgerEntry(entry, random.Of(LedgerRows())); }},
                {"apply to a batch entry", [&] { AR().ApplyToBatchEntry(entry, random.Of(BatchEntries())); }},
                {"auto apply", [&] { AR().AutoApply(entry); }},
                {"remove an application", [&] { AR().RemoveApplication(entry, random.Of(ApplicationNumbers(entry))); }},
                {"remove all applications", [&] { AR().RemoveAllApplications(entry); }},
                {"change an applied amount",
                 [&] {
                     const std::vector<ARApplication> rows = BatchApplications(entry);
                     if (rows.empty())
                         return;
                     const ARApplication row =
                         rows[static_cast<std::size_t>(random.Below(static_cast<int>(rows.size())))];
                     AR().ChangeApplicationAmount(entry, row.number, random.Amount(row.amount < Currency() ? -1 : 1));
                 }},
                {"change type and amount",
                 [&] {
                     const int type = entryTypes[random.Below(7)];
                     AR().ChangeEntry(entry, type, random.Amount(IsDebitType(type) ? 1 : -1));
                 }},
                {"remove an entry", [&] { AR().RemoveEntry(entry); }},
                {"quick payment",
                 [&] {
                     ARQuickPay pay(Db());
                     pay.LoadClient(client);
                     pay.SetAmount(random.Amount(-1));
                     pay.Distribute();
                     if (pay.CanProcess())
                         pay.Process();
                 }},
                {"post", [&] { ARPostingRun(Module()).Run(); }},
            };
            const auto& [name, run] =
                operations[static_cast<std::size_t>(random.Below(static_cast<int>(operations.size())))];
            SCOPED_TRACE(QStringLiteral("seed %1, step %2: %3 (entry %4)")
                             .arg(seed)
                             .arg(step)
                             .arg(QLatin1String(name))
                             .arg(entry)
                             .toStdString());
            const QString before = Snapshot();
            try {
                run();
            } catch (const ARApplicationError&) {
                EXPECT_EQ(Snapshot(), before) << "a refused call wrote something";
            }
            ExpectSignRules();
            if (HasFailure())
                return;
        }
    }
    EXPECT_TRUE(feedback.Shown().empty()) << feedback.LastText().toStdString();

    const std::map<int, Currency> balances = Balances();
    feedback.Answer(vbase::Answer::Yes);
    EXPECT_EQ(ARBalanceRebuild(Module()).Run(), TARRebuildOutcome::Done);
    EXPECT_EQ(Balances(), balances) << "the rebuild changes no balance";
}

INSTANTIATE_TEST_SUITE_P(Storages, SequencesTest, Storages(), CaseName());

} // namespace
} // namespace vtest
