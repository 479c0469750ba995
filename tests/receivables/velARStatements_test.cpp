/*
 * Checks how monthly client statements are collected, from the choice of the period to the rows
 * written to three report tables. The fixture posts ledger entries, opens a report run, calls
 * CollectStatements under that run's id and reads the rows back as text joined by bars. The rows
 * have to be read while the run object lives, because they belong to it. The cases cover deposits
 * that cross the start of the period, the choice and order of clients, stamping and its right, and
 * a failure halfway. The last case compares random ledgers with sums kept beside them and with the
 * balance rebuild.
 */
#include "receivables/engine/velARStatements.h"

#include "core/engine/ReportRun.h"
#include "receivables/engine/velReCalcClientARTotals.h"
#include "tests/receivables/ARReportsFixture.h"
#include "tests/support/ScriptedFeedback.h"

#include <random>

namespace vtest {
namespace {

using vbase::Currency;
using vbase::EncodeDate;

// A run is opened over all three tables together, and the failure and no-activity cases count the
// rows of each, so a table missing here would go unchecked.
const QStringList StatementTables{QStringLiteral("ARStatementsDeposits.db"),
                                  QStringLiteral("ARStatementsTransactions.db"),
                                  QStringLiteral("ARStatementsHeader.db")};

// The month before today's is taken whole and the statement is dated the first of today's month.
// 15 January 2024 steps back over the year's end, 1 March 2024 must end on the leap day 29
// February, and 31 July must end on 30 June although its own day does not exist in that month.
TEST(StatementPeriodTest, DefaultsToThePreviousMonth)
{
    const struct {
        vbase::TDateTime today, start, end, statement;
    } cases[] = {
        {EncodeDate(2024, 1, 15), EncodeDate(2023, 12, 1), EncodeDate(2023, 12, 31), EncodeDate(2024, 1, 1)},
        {EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 1)},
        {EncodeDate(2023, 7, 31), EncodeDate(2023, 6, 1), EncodeDate(2023, 6, 30), EncodeDate(2023, 7, 1)},
    };
    for (const auto& c : cases) {
        const TStatementPeriod period = DefaultStatementPeriod(c.today);
        EXPECT_EQ(period.start, c.start);
        EXPECT_EQ(period.end, c.end);
        EXPECT_EQ(period.statementDate, c.statement);
    }
    // The same form of date stands in the captions of the held deposits and of the opening
    // balance, where it names the day before the period starts.
    EXPECT_EQ(StatementCaptionDate(EncodeDate(2024, 3, 31)), QStringLiteral("31-Mar-2024"));
}

// Statements for April 2024.
class StatementsTest : public ARReportsTest {
protected:
    // The default names span the clients the cases create, since the range is compared without
    // regard to case. The statement date of 1 May is the value the stamping case looks for, and
    // stamping is off unless a case asks for it.
    static TStatementsRequest April(const QString& from = QStringLiteral("A"),
                                    const QString& thru = QStringLiteral("zz"))
    {
        return {.period = {EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), EncodeDate(2024, 5, 1)},
                .fromName = from,
                .thruName = thru,
                .stampClients = false,
                .afterStatement = {}};
    }

    // Holds the rows as text, copied out of the tables, so they can still be compared after the
    // run that wrote them has ended.
    struct Lines {
        QStringList headers;      // "<customer>|<company>"
        QStringList transactions; // "<customer>|<line>|<caption>|<date>|<amount>"
        QStringList deposits;
    };

    // An exception from CollectStatements passes through to the caller, and the report run is then
    // closed on the way out. The result is copied only when the caller gave a place for it.
    Lines Run(const TStatementsRequest& request, TStatementsResult* result = nullptr)
    {
        vcore::ReportRun run(Module(), StatementTables);
        const TStatementsResult made = CollectStatements(Module(), run.Id(), request);
        if (result)
            *result = made;
        const QStringList lineFields{QStringLiteral("Customer Number"), QStringLiteral("Line Number"),
                                     QStringLiteral("Caption"), QStringLiteral("Transaction Date"),
                                     QStringLiteral("Amount")};
        // The return value is built before the local run object is destroyed, so the rows are
        // still there when they are read. Only rows under this run's id are taken.
        return {RunRows(QStringLiteral("ARStatementsHeader.db"), run.Id(),
                        {QStringLiteral("Customer Number"), QStringLiteral("Company Name")}),
                RunRows(QStringLiteral("ARStatementsTransactions.db"), run.Id(), lineFields),
                RunRows(QStringLiteral("ARStatementsDeposits.db"), run.Id(), lineFields)};
    }

    // The table is opened afresh on each call, so the stored value is seen and not an earlier
    // copy. A client never stamped gives 0. The key check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    vbase::TDateTime LastStatementDate(int customer)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        EXPECT_TRUE(clients.FindKey({customer}));
        return clients.FieldByName(QStringLiteral("Last Statement Date")).AsDateTime();
    }

    // Returns the ledger row number, which later entries name in appliedTo and ReferenceOf turns
    // into the text on the statement line.
    int Invoice(int customer, const char* amount, vbase::TDateTime posted, std::vector<int> appliedTo = {})
    {
        return Post({.creator = TARCreator::Invoice,
                     .type = arInvoice,
                     .customer = customer,
                     .amount = amount,
                     .posted = posted,
                     .appliedTo = std::move(appliedTo)});
    }
    // The caller gives the amount with its minus sign, as a deposit stands on the credit side of
    // the ledger. Each deposit made here belongs to order 7.
    int Deposit(int customer, const char* amount, vbase::TDateTime posted)
    {
        return Post({.creator = TARCreator::Deposit,
                     .type = arDeposit,
                     .customer = customer,
                     .amount = amount,
                     .posted = posted,
                     .order = 7});
    }
};

// Of the 500 deposited in March, 300 goes to the March invoice, so 200 is held when April starts.
// The April invoice of 250 takes those 200. The transactions come to 250 - 200 = 50 and the
// deposits to -200 + 200 = 0, which together is the ledger's 300 + 250 - 500 = 50.
TEST_P(StatementsTest, DepositHeldBeforeThePeriodAndAppliedWithinIt)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    const int deposit = Deposit(client, "-500", EncodeDate(2024, 3, 10));
    const int before = Invoice(client, "300", EncodeDate(2024, 3, 20), {deposit});
    const int within = Invoice(client, "250", EncodeDate(2024, 4, 15), {deposit});
    const QString c = QString::number(client);
    const Lines lines = Run(April());
    // Line numbers run through both sections together: 0 and 3 are transactions, 1 and 2 deposits.
    // An opening balance of zero gets no line of its own.
    EXPECT_EQ(lines.headers, QStringList{c + QStringLiteral("|Alpha")});
    // The opening balance is the invoice of 300 less the 300 of the deposit applied to it.
    EXPECT_EQ(lines.transactions, (QStringList{c + "|0|" + ReferenceOf(within) + "|2024-04-15|250.0000",
                                               c + "|3|Deposits Applied In Period|2024-04-30|-200.0000"}));
    EXPECT_EQ(lines.deposits, (QStringList{c + "|1|Deposits Held As Of 31-Mar-2024|2024-03-31|-200.0000",
                                           c + "|2|Deposits Applied In Period|2024-04-30|200.0000"}));
    EXPECT_NE(before, 0);
}

// The deposit arrives within April, so it is listed itself and there is no line for deposits held.
// The March invoice shows only as the opening balance of 80. The application of 500 appears twice
// with opposite signs, which leaves the deposits at 0 and the transactions at 500 + 80 - 500 = 80.
TEST_P(StatementsTest, DepositReceivedAndAppliedWithinThePeriod)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    Invoice(client, "80", EncodeDate(2024, 3, 5));
    const int deposit = Deposit(client, "-500", EncodeDate(2024, 4, 2));
    const int invoice = Invoice(client, "500", EncodeDate(2024, 4, 20), {deposit});
    const QString c = QString::number(client);
    const Lines lines = Run(April());
    // The dated entries of both sections take the first numbers, here 0 and 1, and the summary
    // lines follow them.
    EXPECT_EQ(lines.transactions, (QStringList{c + "|1|" + ReferenceOf(invoice) + "|2024-04-20|500.0000",
                                               c + "|2|Account Balance As Of 31-Mar-2024|2024-03-31|80.0000",
                                               c + "|4|Deposits Applied In Period|2024-04-30|-500.0000"}));
    EXPECT_EQ(lines.deposits, (QStringList{c + "|0|" + ReferenceOf(deposit) + "|2024-04-02|-500.0000",
                                           c + "|3|Deposits Applied In Period|2024-04-30|500.0000"}));
}

// The range ALPHA to echo includes both ends whatever their case, and both clients named Echo.
// Zulu has April activity but lies outside the range, while Only Before lies outside it and has
// nothing in April either.
TEST_P(StatementsTest, ClientsInRangeByCurrentNameIgnoringCase)
{
    const int early = AddClient(QStringLiteral("Only Before"));
    const int alpha = AddClient(QStringLiteral("alpha"));
    const int bravo = AddClient(QStringLiteral("Bravo"));
    const int echo1 = AddClient(QStringLiteral("Echo"));
    const int echo2 = AddClient(QStringLiteral("Echo"));
    const int renamed = AddClient(QStringLiteral("Charlie"));
    const int outside = AddClient(QStringLiteral("Zulu"));
    Invoice(early, "1000", EncodeDate(2024, 3, 1));
    Invoice(renamed, "10", EncodeDate(2024, 4, 3));
    RenameClient(renamed, QStringLiteral("Delta"));
    // The posting order follows neither the names nor the customer numbers, so a correct order of
    // statements cannot come from it by accident.
    for (const int client : {outside, echo2, bravo, echo1, alpha, renamed})
        Invoice(client, "20", EncodeDate(2024, 4, 5));
    const Lines lines = Run(April(QStringLiteral("ALPHA"), QStringLiteral("echo")));
    const auto header = [](int number, const char* name) { return QString::number(number) + "|" + name; };
    // The header table's own order is by customer number; the lines were numbered in name order.
    EXPECT_EQ(lines.headers, (QStringList{header(alpha, "alpha"), header(bravo, "Bravo"), header(echo1, "Echo"),
                                          header(echo2, "Echo"), header(renamed, "Delta")}));
    // Collects each customer once, in the order the rows were read, to be sorted below by the line
    // number its statement starts with.
    QStringList firstLineOf;
    for (const QString& line : lines.transactions)
        if (!firstLineOf.contains(line.section('|', 0, 0)))
            firstLineOf << line.section('|', 0, 0);
    // The numbering runs on from one client to the next, so the number on a client's first row
    // tells its place in the run. If it began again at 0 for each client, this sort would prove
    // nothing.
    std::sort(firstLineOf.begin(), firstLineOf.end(), [&](const QString& a, const QString& b) {
        // The pattern is anchored and ends at the bar, so customer 1 does not match the rows of
        // customer 11. The list is never empty here, because each customer was taken from these
        // same rows.
        const auto number = [&](const QString& customer) {
            return lines.transactions.filter(QRegularExpression("^" + customer + "\\|"))
                .first()
                .section('|', 1, 1)
                .toInt();
        };
        return number(a) < number(b);
    });
    // The two clients named Echo come in order of customer number, although the second one was
    // posted to first.
    EXPECT_EQ(firstLineOf, (QStringList{QString::number(alpha), QString::number(bravo), QString::number(renamed),
                                        QString::number(echo1), QString::number(echo2)}));
    // The entry of 10 posted as Charlie and the 20 posted as Delta stand on one statement: a
    // rename does not split a client.
    EXPECT_EQ(lines.transactions.filter(QRegularExpression("^" + QString::number(renamed) + "\\|")).size(), 2);
}

// The steps at level 1 come first, because the stamps written at level 2 would hide whether an
// earlier run had stamped anything.
TEST_P(StatementsTest, StampsEveryClientWithAStatementOnlyWithTheRight)
{
    const int before = AddClient(QStringLiteral("Alpha"));
    const int first = AddClient(QStringLiteral("Bravo"));
    const int last = AddClient(QStringLiteral("Charlie"));
    Invoice(before, "90", EncodeDate(2024, 3, 9));
    Invoice(first, "10", EncodeDate(2024, 4, 9));
    Invoice(last, "10", EncodeDate(2024, 4, 10));
    TStatementsRequest request = April();
    request.stampClients = true;
    LogInWithReceivables(1);
    // The refusal has to come before any client is stamped, which the next line checks on the
    // first client of the run.
    EXPECT_THROW(Run(request), velmoraException);
    EXPECT_EQ(LastStatementDate(first), 0);
    request.stampClients = false;
    // Alpha's open 90 from March does not earn a statement, as nothing was posted to it in April,
    // so two headers are expected and not three.
    EXPECT_EQ(Run(request).headers.size(), 2) << "printing alone needs level 1";
    EXPECT_EQ(LastStatementDate(first), 0);
    LogInWithReceivables(2);
    request.stampClients = true;
    Run(request);
    EXPECT_EQ(LastStatementDate(first), EncodeDate(2024, 5, 1));
    // Code that stamped a client only on moving to the next one would miss Charlie.
    EXPECT_EQ(LastStatementDate(last), EncodeDate(2024, 5, 1)) << "the last client of the range too";
    EXPECT_EQ(LastStatementDate(before), 0) << "no statement, no stamp";
}

// The exception is thrown after Bravo's statement, when Alpha's is already complete, so both
// finished and current work has to be undone.
TEST_P(StatementsTest, FailureMidRunLeavesNoRowsAndNoStamps)
{
    const int first = AddClient(QStringLiteral("Alpha"));
    const int second = AddClient(QStringLiteral("Bravo"));
    Invoice(first, "10", EncodeDate(2024, 4, 9));
    Invoice(second, "10", EncodeDate(2024, 4, 10));
    TStatementsRequest request = April();
    request.stampClients = true;
    request.afterStatement = [&](int customer) {
        if (customer == second)
            throw velmoraException(QStringLiteral("disk full"));
    };
    {
        // The run is opened here and not through the helper, so that the tables are counted while
        // it is still open. Empty tables then show that CollectStatements itself took its rows
        // back, not that closing the run removed them.
        vcore::ReportRun run(Module(), StatementTables);
        EXPECT_THROW(CollectStatements(Module(), run.Id(), request), velmoraException);
        for (const QString& table : StatementTables)
            EXPECT_EQ(RowCount(table), 0) << table.toStdString();
    }
    EXPECT_EQ(LastStatementDate(first), 0);
}

// An open balance of 10 from March is not enough for a statement when April has no entry. The
// count in the result and the tables must agree on that.
TEST_P(StatementsTest, NoActivityInThePeriodGivesAnEmptyReport)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    Invoice(client, "10", EncodeDate(2024, 3, 9));
    TStatementsResult result;
    const Lines lines = Run(April(), &result);
    EXPECT_EQ(result.statements, 0);
    EXPECT_TRUE(lines.headers.isEmpty() && lines.transactions.isEmpty() && lines.deposits.isEmpty());
    for (const QString& table : StatementTables)
        EXPECT_EQ(RowCount(table), 0) << table.toStdString();
}

// Random ledgers of invoices, deposits, payments, credits, interest and miscellaneous entries over
// March to May, applied as far as they reach: each statement of April sums to what its client's
// ledger comes to on 30 April, and a statement ending on the posting day to the rebuilt balance.
TEST_P(StatementsTest, LinesSumToTheClientsBalanceAtThePeriodEnd)
{
    // The seeds are fixed, so a failing ledger comes back on the next run. Values are drawn with a
    // plain remainder, because the library's distributions may give different numbers on different
    // platforms.
    std::mt19937 random(GetParam() == Storage::Sqlite ? 64 : 65);
    std::vector<int> clients;
    for (const char* name : {"Alpha", "Bravo", "Charlie"})
        clients.push_back(AddClient(QString::fromLatin1(name)));
    std::map<int, std::vector<std::pair<int, bool>>> rowsOf; // client -> ledger rows with their side
    std::map<int, std::map<double, Currency>> postedOn;      // client -> day -> amounts
    // With a posting every second day from 20 March, 40 postings reach 6 June and 14 reach 15
    // April. Only the longer ledger therefore has entries after the April period, which the
    // statement must leave out.
    const int days = GetParam() == Storage::Sqlite ? 40 : 14;
    const std::vector<const char*> amounts{"125.5", "80", "333.3333", "45.25", "500", "12"};
    for (int i = 0; i < days; ++i) {
        const vbase::TDateTime day = EncodeDate(2024, 3, 20) + i * 2;
        const int client = clients[random() % clients.size()];
        const int kind = static_cast<int>(random() % 6);
        const char* size = amounts[random() % amounts.size()];
        const QString negative = QStringLiteral("-") + QString::fromLatin1(size);
        // The entry is given only a pointer into these bytes, so they are kept in a named object
        // that lives until the entry has been posted.
        const QByteArray negativeBytes = negative.toLatin1();
        Entry entry{.customer = client, .amount = size, .posted = day};
        switch (kind) {
        case 0:
            entry.creator = TARCreator::Invoice;
            entry.type = arInvoice;
            break;
        case 1:
            entry.creator = TARCreator::Deposit;
            entry.type = arDeposit;
            entry.amount = negativeBytes.constData();
            entry.order = 7;
            break;
        // A payment keeps the default creator and type of the entry and differs only by its sign.
        case 2: entry.amount = negativeBytes.constData(); break;
        case 3:
            entry.creator = TARCreator::SalesCredit;
            entry.type = arSalesCredit;
            entry.amount = negativeBytes.constData();
            break;
        case 4: entry.type = arInterest; break;
        default: entry.type = arMiscDebit; break;
        }
        // Applied to the client's own rows of the other side, oldest first, as far as it reaches.
        const bool debit = IsDebitType(entry.type);
        // The rows were appended in posting order, which makes this oldest first. Rows already
        // used up are named as well, so posting has to pass over them.
        for (const auto& [row, rowIsDebit] : rowsOf[client])
            if (rowIsDebit != debit)
                entry.appliedTo.push_back(row);
        rowsOf[client].emplace_back(Post(entry), debit);
        postedOn[client][day] += Money(entry.amount);
    }
    const Lines lines = Run(April());
    std::map<int, Currency> sums;
    // Transactions and deposits are added together, since an application stands in both with
    // opposite signs and cancels out.
    for (const QStringList* section : {&lines.transactions, &lines.deposits})
        for (const QString& line : *section)
            sums[line.section('|', 0, 0).toInt()] += Money(line.section('|', 4).toLatin1().constData());
    // Only clients with a header are compared; one without April activity has a balance but no
    // statement.
    for (const QString& header : lines.headers) {
        const int client = header.section('|', 0, 0).toInt();
        Currency balance;
        for (const auto& [day, amount] : postedOn[client])
            if (day <= EncodeDate(2024, 4, 30))
                balance += amount;
        EXPECT_EQ(sums[client], balance) << "client " << client;
    }
    // Without this check a run that produced no statements would pass, as the loop above would
    // compare nothing.
    EXPECT_FALSE(lines.headers.isEmpty());

    // A period ending on the last posting day, against the rebuild.
    const vbase::TDateTime lastDay = EncodeDate(2024, 3, 20) + (days - 1) * 2;
    ScriptedFeedback boxes;
    // The answer is put in place before the rebuild runs. A rebuild that was not done would leave
    // no balances worth comparing, so the case stops there.
    boxes.Answer(vbase::Answer::Yes);
    ASSERT_EQ(ARBalanceRebuild(Module()).Run(), TARRebuildOutcome::Done);
    const std::map<int, Currency> rebuilt = Balances();
    TStatementsRequest upToDate = April();
    upToDate.period.end = lastDay;
    // The window holds the last eleven postings, both end days included. Everything older has to
    // reach the sum through the opening lines.
    upToDate.period.start = lastDay - 20;
    const Lines recent = Run(upToDate);
    std::map<int, Currency> recentSums;
    for (const QStringList* section : {&recent.transactions, &recent.deposits})
        for (const QString& line : *section)
            recentSums[line.section('|', 0, 0).toInt()] += Money(line.section('|', 4).toLatin1().constData());
    for (const QString& header : recent.headers) {
        const int client = header.section('|', 0, 0).toInt();
        // A client absent from the rebuild makes at() throw, where a default of zero could pass
        // unnoticed.
        EXPECT_EQ(recentSums[client], rebuilt.at(client)) << "client " << client;
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, StatementsTest, Storages(), CaseName());

} // namespace
} // namespace vtest
