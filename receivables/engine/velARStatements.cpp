/*
 * Builds client statements for a period from the ledger and stores them under a run id. The ledger
 * is read once and grouped by client; each client's rows are then split into earlier activity,
 * which is summed, and the period's own, which becomes lines. Deposits have a section of their
 * own, and the part applied moves from there to the transactions. StatementWriter numbers the
 * lines over both sections, and everything is written inside one transaction that commits after
 * the last client.
 */
#include "receivables/engine/velARStatements.h"

#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARLedgerReading.h"
#include "receivables/engine/velARRecords.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

using vbase::Currency;
using vbase::TDateTime;

namespace {

struct Client {
    int number = 0;
    QString name;
};

// The clients of the range by their current names, in company-name order ignoring case.
std::vector<Client> ClientsInRange(vdb::Database& db, const QString& from, const QString& thru)
{
    vdb::Query query(db);
    query.SetSql(QStringLiteral("SELECT \"Customer Number\", \"Company Name\" FROM ClientList"));
    query.Open();
    std::vector<Client> clients;
    for (; !query.Eof(); query.Next()) {
        Client client{static_cast<int>(query.Value(QStringLiteral("Customer Number")).AsInteger()),
                      query.Value(QStringLiteral("Company Name")).AsString()};
        // Whole names are compared, not prefixes: with an upper end of "B", "Baker" is already
        // outside the range.
        if (client.name.compare(from, Qt::CaseInsensitive) >= 0 && client.name.compare(thru, Qt::CaseInsensitive) <= 0)
            clients.push_back(client);
    }
    // Clients sharing a name are ordered by number, so their order does not vary between runs;
    // std::sort alone promises nothing for equal elements.
    std::sort(clients.begin(), clients.end(), [](const Client& a, const Client& b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.number < b.number;
    });
    return clients;
}

// The lines of one run: numbered from 0 over both tables together.
class StatementWriter final {
public:
    StatementWriter(vdb::Database& db, int runId)
        : m_runId(runId),
          m_header(db, QStringLiteral("ARStatementsHeader.db")),
          m_transactions(db, QStringLiteral("ARStatementsTransactions.db")),
          m_deposits(db, QStringLiteral("ARStatementsDeposits.db"))
    {
        m_header.Open();
        m_transactions.Open();
        m_deposits.Open();
    }

    void Header(const Client& client, const TStatementPeriod& period)
    {
        m_header.Insert();
        m_header.FieldByName(QStringLiteral("Run Id")).SetAsInteger(m_runId);
        m_header.FieldByName(QStringLiteral("Company Name")).SetAsString(client.name);
        m_header.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(client.number);
        m_header.FieldByName(QStringLiteral("Start Date")).SetAsDateTime(period.start);
        m_header.FieldByName(QStringLiteral("End Date")).SetAsDateTime(period.end);
        m_header.FieldByName(QStringLiteral("Statement Date")).SetAsDateTime(period.statementDate);
        m_header.Post();
    }

    // A line of 0 is not written.
    void Line(bool deposit, int customer, const QString& caption, TDateTime date, Currency amount)
    {
        // Leaving before the counter moves keeps the line numbers free of gaps.
        if (amount.IsZero())
            return;
        vdb::Table& lines = deposit ? m_deposits : m_transactions;
        lines.Insert();
        lines.FieldByName(QStringLiteral("Run Id")).SetAsInteger(m_runId);
        lines.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customer);
        // One counter serves both tables, so a line number occurs once in a run, whichever section
        // it is in.
        lines.FieldByName(QStringLiteral("Line Number")).SetAsInteger(m_lines++);
        lines.FieldByName(QStringLiteral("Caption")).SetAsString(caption);
        lines.FieldByName(QStringLiteral("Transaction Date")).SetAsDateTime(date);
        lines.FieldByName(QStringLiteral("Amount")).SetAsCurrency(amount);
        lines.Post();
    }

    // Numbering starts at 0, so the next number is also the count of lines written.
    int Lines() const { return m_lines; }

private:
    int m_runId;
    int m_lines = 0;
    vdb::Table m_header;
    vdb::Table m_transactions;
    vdb::Table m_deposits;
};

// A line of the period held in memory until all the client's rows have been read, as only then is
// it known whether the client gets a statement.
struct PendingLine {
    bool deposit = false;
    QString caption;
    TDateTime date = 0;
    Currency amount;
};

void StampClient(vdb::Table& clients, int customer, TDateTime statementDate)
{
    // A client that cannot be located is passed over.
    if (!clients.FindKey({customer}))
        return;
    clients.Edit();
    clients.FieldByName(QStringLiteral("Last Statement Date")).SetAsDateTime(statementDate);
    clients.Post();
}

} // namespace

TStatementPeriod DefaultStatementPeriod(TDateTime today)
{
    // For 15 March this goes back 14 days to 1 March; the period is then 1 February to the last
    // day of February, and the statement is dated 1 March.
    const QDate firstOfMonth = vbase::ToQDate(today).addDays(1 - vbase::ToQDate(today).day());
    const QDate start = firstOfMonth.addMonths(-1);
    const QDate end = firstOfMonth.addDays(-1);
    return {vbase::FromQDate(start), vbase::FromQDate(end), vbase::FromQDate(firstOfMonth)};
}

QString StatementCaptionDate(TDateTime day)
{
    // The C locale keeps the month names English whatever language the machine is set to.
    return QLocale::c().toString(vbase::ToQDate(day), QStringLiteral("d-MMM-yyyy"));
}

TStatementsResult CollectStatements(TMainDatabase& module, int runId, const TStatementsRequest& request)
{
    if (!UserHasRight(QStringLiteral("Accounts Receivable"), 1))
        throw velmoraException(QStringLiteral("Statements need the right \"Accounts Receivable\" at level 1."));
    // Tested before anything is read or written, so a missing stamping right refuses the whole run
    // and not just the stamps.
    if (request.stampClients && !UserHasRight(QStringLiteral("Accounts Receivable"), 2))
        throw velmoraException(QStringLiteral("Updating the clients' last statement date needs the right \"Accounts "
                                              "Receivable\" at level 2."));
    vdb::Database& db = module.db();
    const TStatementPeriod& period = request.period;
    // Times of day are cut off here and from the posted dates below, so a row posted in the
    // afternoon of the end date still belongs to the period.
    const double start = std::floor(period.start);
    const double end = std::floor(period.end);
    const double dayBefore = start - 1;

    const std::vector<ARLedgerEntry> ledger = ReadLedger(db);
    // Points into the ledger vector, which therefore must not change while the statements are
    // built.
    QHash<int, std::vector<const ARLedgerEntry*>> byClient;
    for (const ARLedgerEntry& entry : ledger)
        byClient[entry.customerNumber].push_back(&entry);
    const std::vector<Client> clients = ClientsInRange(db, request.fromName, request.thruName);

    vdb::Transaction transaction(db);
    StatementWriter writer(db, runId);
    vdb::Table clientRows(db, QStringLiteral("ClientList.DB"));
    clientRows.Open();
    TStatementsResult result;
    for (const Client& client : clients) {
        std::vector<const ARLedgerEntry*> rows = byClient.value(client.number);
        // A stable sort, so that rows posted on the same day stay in the order ReadLedger gave
        // them.
        std::stable_sort(rows.begin(), rows.end(), [](const ARLedgerEntry* a, const ARLedgerEntry* b) {
            return std::floor(a->postedDate) < std::floor(b->postedDate);
        });
        Currency opening;
        Currency held;
        Currency applied;
        std::vector<PendingLine> lines;
        for (const ARLedgerEntry* row : rows) {
            const double posted = std::floor(row->postedDate);
            const bool deposit = row->entryType == arDeposit;
            if (posted < start) {
                if (deposit) {
                    // A deposit of -500 with -200 open the day before the period puts -300 into
                    // the opening balance and -200 into deposits held. If -50 is open at the end,
                    // -150 was applied in the period.
                    const Currency heldBefore = OpenAmountOn(*row, dayBefore);
                    opening += row->amount - heldBefore;
                    held += heldBefore;
                    applied += heldBefore - OpenAmountOn(*row, end);
                } else {
                    opening += row->amount;
                }
            } else if (posted <= end) {
                // A row with a zero amount adds no line, so such rows alone do not bring about a
                // statement. Rows posted after the end match neither branch.
                if (!row->amount.IsZero())
                    lines.push_back({deposit, row->reference, posted, row->amount});
                // The deposit itself is listed in full in its own section; what was used of it by
                // the end date is collected here and goes over to the transactions.
                if (deposit)
                    applied += row->amount - OpenAmountOn(*row, end);
            }
        }
        // Only the period's own lines make a statement; an opening balance alone does not.
        if (lines.empty())
            continue;
        writer.Header(client, period);
        for (const PendingLine& line : lines)
            writer.Line(line.deposit, client.number, line.caption, line.date, line.amount);
        const QString asOf = StatementCaptionDate(dayBefore);
        // The balances are written after the period's lines and so carry higher line numbers,
        // although they are dated the day before the period.
        writer.Line(false, client.number, QStringLiteral("Account Balance As Of ") + asOf, dayBefore, opening);
        writer.Line(true, client.number, QStringLiteral("Deposits Held As Of ") + asOf, dayBefore, held);
        const QString appliedCaption = QStringLiteral("Deposits Applied In Period");
        // The deposit section shows the size; the transactions take the applied part with its ledger
        // sign, as the opening balance does, so both sections add up to the client's balance.
        writer.Line(true, client.number, appliedCaption, end, Size(applied));
        // With -200 held and -150 applied, the deposit section gets -200 and +150, which leaves
        // -50, and the transactions get -150.
        writer.Line(false, client.number, appliedCaption, end, applied);
        // Reached just for clients with a statement, so one without activity in the period keeps
        // its earlier date.
        if (request.stampClients)
            StampClient(clientRows, client.number, period.statementDate);
        ++result.statements;
        // An exception thrown here skips the commit below.
        if (request.afterStatement)
            request.afterStatement(client.number);
    }
    result.lines = writer.Lines();
    transaction.Commit();
    return result;
}
