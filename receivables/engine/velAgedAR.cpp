/*
 * Ages the open ledger entries as of a given day and stores them for one run, each entry's open
 * amount standing in one of four age columns. The ledger and the lookup data for the chosen
 * options are read first. Entries are then filtered, aged and gathered in memory with a balance
 * per client, because leaving out clients with a zero balance needs the complete sums. The rows
 * are written last, in one transaction.
 */
#include "receivables/engine/velAgedAR.h"

#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARLedgerReading.h"
#include "receivables/engine/velARRecords.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>
#include <tuple>

using vbase::Currency;
using vbase::TDateTime;

namespace {

// Reads the first column whatever its name, so the query has to select the number first.
QSet<int> Numbers(vdb::Database& db, const QString& sql)
{
    vdb::Query query(db);
    query.SetSql(sql);
    query.Open();
    QSet<int> numbers;
    for (; !query.Eof(); query.Next())
        numbers.insert(static_cast<int>(query.Value(query.FieldNames().value(0)).AsInteger()));
    return numbers;
}

// The register's date of each order or invoice number; the first row found of a number counts.
QHash<int, TDateTime> RegisterDates(vdb::Database& db, const QString& numberField, const QString& dateField)
{
    vdb::Query query(db);
    // Numbers of 0 and below stand for no order or invoice and are not looked up later either.
    query.SetSql(QStringLiteral("SELECT \"%1\", \"%2\" FROM OrderHeadersRegister WHERE \"%1\" > 0 ORDER BY \"%1\"")
                     .arg(numberField, dateField));
    query.Open();
    QHash<int, TDateTime> dates;
    for (; !query.Eof(); query.Next()) {
        const int number = static_cast<int>(query.Value(numberField).AsInteger());
        if (!dates.contains(number))
            dates.insert(number, query.Value(dateField).AsDateTime());
    }
    return dates;
}

// The entry points into the ledger vector of CollectAgedReceivables, which must stay unchanged
// until the rows are written.
struct AgedRow {
    const ARLedgerEntry* entry = nullptr;
    Currency open;
    int bucket = 0;
};

} // namespace

// With periods 30, 60 and 90, an age of 30 is still bucket 0, 45 is bucket 1 and 91 is bucket 3.
// Testing from the highest limit down gives the right bucket only if the periods ascend.
int AgeBucket(int ageDays, const std::array<int, 3>& periods)
{
    for (int bucket = 3; bucket >= 1; --bucket)
        if (ageDays > periods[bucket - 1])
            return bucket;
    return 0;
}

// Compares a period with the one before it; equal values are refused too, so 30 and 30 give 41 for
// period 2. CollectAgedReceivables does not call this, so its callers have to pass ascending
// periods.
int PeriodError(int period, const std::array<int, 3>& periods)
{
    if (period == 2 && periods[0] >= periods[1])
        return 41;
    if (period == 3 && periods[1] >= periods[2])
        return 42;
    return 0;
}

int CollectAgedReceivables(TMainDatabase& module, int runId, const TAgedARRequest& request)
{
    if (!UserHasRight(QStringLiteral("Accounts Receivable"), 1))
        throw velmoraException(
            QStringLiteral("The aged receivables need the right \"Accounts Receivable\" at level 1."));
    vdb::Database& db = module.db();
    const std::vector<ARLedgerEntry> ledger = ReadLedger(db);
    QSet<int> liveOrders;
    QSet<int> liveGroups;
    // Without the option the sets stay empty, and futureDeposit returns before it would use them.
    if (request.excludeDeposits) {
        liveOrders = Numbers(db, QStringLiteral("SELECT \"Order Number\" FROM OrderHeaders"));
        liveGroups = Numbers(db, QStringLiteral("SELECT \"Group Number\" FROM GroupHeaders"));
    }
    QHash<int, TDateTime> basisDates;
    if (request.basis == TAgeBasis::FunctionDate)
        basisDates = RegisterDates(db, QStringLiteral("Order Number"), QStringLiteral("Function Date"));
    else if (request.basis == TAgeBasis::InvoiceDate)
        basisDates = RegisterDates(db, QStringLiteral("Invoice Number"), QStringLiteral("Invoice Date"));

    // An entry without an order or invoice number, or whose number is not in the register, falls
    // back to its transaction date.
    const auto ageDate = [&](const ARLedgerEntry& entry) {
        switch (request.basis) {
        case TAgeBasis::TransactionDate: break;
        case TAgeBasis::PostedDate: return entry.postedDate;
        case TAgeBasis::FunctionDate:
        case TAgeBasis::InvoiceDate: {
            const int number = request.basis == TAgeBasis::FunctionDate ? entry.orderNumber : entry.invoiceNumber;
            if (number > 0)
                if (const auto found = basisDates.constFind(number); found != basisDates.constEnd())
                    return *found;
            break;
        }
        }
        return entry.transactionDate;
    };
    // A deposit of an order or group not yet invoiced is for a future event; the order decides
    // when the deposit names one.
    const auto futureDeposit = [&](const ARLedgerEntry& entry) {
        if (!request.excludeDeposits || entry.entryType != arDeposit)
            return false;
        // An order number settles the matter alone: if that order is no longer live, the deposit
        // is aged even when its group still is.
        if (entry.orderNumber > 0)
            return liveOrders.contains(entry.orderNumber);
        return entry.groupNumber > 0 && liveGroups.contains(entry.groupNumber);
    };

    const double asOfDay = std::floor(request.asOf);
    // By customer, then journal number: the order of the run's rows.
    std::map<std::tuple<int, int, int>, AgedRow> rows;
    std::map<int, Currency> balances;
    for (const ARLedgerEntry& entry : ledger) {
        if (futureDeposit(entry) || entry.amount.IsZero())
            continue;
        // A row dated after the as-of date is not yet owed, whatever the basis says of its age.
        const double ageDay = std::floor(ageDate(entry));
        // The second test also keeps the age from going negative, as an invoice or function date
        // can lie after the as-of day.
        if (std::floor(entry.transactionDate) > asOfDay || ageDay > asOfDay)
            continue;
        const Currency open = OpenAmount(entry);
        if (open.IsZero())
            continue;
        const int bucket = AgeBucket(static_cast<int>(asOfDay - ageDay), request.periods);
        // The transaction number is part of the key so that entries sharing a journal number do
        // not overwrite each other.
        rows[{entry.customerNumber, entry.journalNumber, entry.transactionNumber}] = {&entry, open, bucket};
        // Sums just the entries that passed the filters above, so an excluded deposit does not
        // count towards a zero balance.
        balances[entry.customerNumber] += open;
    }

    vdb::Transaction transaction(db);
    vdb::Table aged(db, QStringLiteral("ARAgedData.DB"));
    aged.Open();
    int written = 0;
    for (const auto& [key, row] : rows) {
        const int customer = std::get<0>(key);
        // Clients whose open amounts cancel out; the house and cash accounts (0 and below) stay.
        if (request.excludeZeroBalances && customer >= 1 && balances[customer].IsZero())
            continue;
        aged.Insert();
        aged.FieldByName(QStringLiteral("Run Id")).SetAsInteger(runId);
        aged.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customer);
        aged.FieldByName(QStringLiteral("Company Name")).SetAsString(row.entry->companyName);
        aged.FieldByName(QStringLiteral("Reference")).SetAsString(row.entry->reference);
        aged.FieldByName(QStringLiteral("Journal Number")).SetAsInteger(row.entry->journalNumber);
        aged.FieldByName(QStringLiteral("As Of")).SetAsDateTime(asOfDay);
        // The limits are repeated in each row, so the stored run shows which periods its columns
        // were built with.
        for (int period = 0; period < 3; ++period)
            aged.FieldByName(QStringLiteral("Period %1").arg(period + 1)).SetAsInteger(request.periods[period]);
        aged.FieldByName(QStringLiteral("Total")).SetAsCurrency(row.open);
        // The other three columns get an explicit 0, so the four amounts of a row add up to its
        // total.
        for (int bucket = 0; bucket < 4; ++bucket)
            aged.FieldByName(QStringLiteral("Amount %1").arg(bucket))
                .SetAsCurrency(bucket == row.bucket ? row.open : Currency{});
        aged.Post();
        ++written;
    }
    transaction.Commit();
    return written;
}
