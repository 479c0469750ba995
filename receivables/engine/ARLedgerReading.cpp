/*
 * Reads the receivables journal into memory and works out open amounts from it. ReadLedger runs
 * two queries: the first builds the entries and an index from transaction number to position, the
 * second hangs each application on its owner through that index. The second query's date order is
 * what lets OpenAmountOn stop early.
 */
#include "receivables/engine/ARLedgerReading.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QHash>

#include <cmath>

using vbase::Currency;
using vbase::TDateTime;

namespace {

// Days compare whole, so a stored time of day never moves a row across a boundary.
double Day(TDateTime value)
{
    return std::floor(value);
}

int Integer(const vdb::Query& query, const char* field)
{
    return static_cast<int>(query.Value(QString::fromLatin1(field)).AsInteger());
}

} // namespace

Currency OpenAmount(const ARLedgerEntry& entry)
{
    // Applications are added with the sign they are stored with: 100.00 with applications of
    // -30.00 and -20.00 gives 50.00.
    Currency open = entry.amount;
    for (const ARAppliedOn& application : entry.applications)
        open += application.amount;
    return open;
}

Currency OpenAmountOn(const ARLedgerEntry& entry, TDateTime day)
{
    Currency open = entry.amount;
    for (const ARAppliedOn& application : entry.applications) {
        // The applications are in date order, so the first one past the day ends the sum; unsorted
        // ones would be missed. One stored at 45000.75 still counts for day 45000, since both
        // floor to 45000.
        if (Day(application.day) > Day(day))
            break;
        open += application.amount;
    }
    return open;
}

std::vector<ARLedgerEntry> ReadLedger(vdb::Database& database, std::optional<ARPostedDays> posted)
{
    // Held until the function returns, so that it covers both queries and entries and applications
    // belong to the same view of the ledger.
    const vdb::ReadsTogether oneView(database);
    std::vector<ARLedgerEntry> entries;
    QHash<int, std::size_t> byNumber;
    {
        vdb::Query query(database);
        QString sql = QStringLiteral(
            "SELECT \"Transaction Number\", \"Journal Transaction No\", \"Entry Type\", \"Settlement Type\", "
            "\"Customer Number\", \"Invoice Number\", \"Credit Note Number\", \"Order Number\", \"Group Number\", "
            "\"Transaction Date\", \"Posted Date\", Reference, \"Company Name\", Amount FROM AccountsReceivableJournal");
        if (posted) {
            // The last day whole: a posted date with a time of day still belongs to it.
            sql += QStringLiteral(" WHERE \"Posted Date\" >= :First AND \"Posted Date\" < :After");
            query.SetParam(QStringLiteral("First"), vbase::Variant::FromDateTime(Day(posted->first)));
            // The upper bound is the start of the day after and is itself excluded: for a last day
            // of 45010, a row posted at 45010.9 is read and one at 45011.0 is not.
            query.SetParam(QStringLiteral("After"), vbase::Variant::FromDateTime(Day(posted->last) + 1));
        }
        query.SetSql(sql + QStringLiteral(" ORDER BY \"Transaction Number\""));
        query.Open();
        for (; !query.Eof(); query.Next()) {
            ARLedgerEntry entry{.transactionNumber = Integer(query, "Transaction Number"),
                                .journalNumber = Integer(query, "Journal Transaction No"),
                                .entryType = Integer(query, "Entry Type"),
                                .settlementType = Integer(query, "Settlement Type"),
                                .customerNumber = Integer(query, "Customer Number"),
                                .invoiceNumber = Integer(query, "Invoice Number"),
                                .creditNoteNumber = Integer(query, "Credit Note Number"),
                                .orderNumber = Integer(query, "Order Number"),
                                .groupNumber = Integer(query, "Group Number"),
                                .transactionDate = query.Value(QStringLiteral("Transaction Date")).AsDateTime(),
                                .postedDate = query.Value(QStringLiteral("Posted Date")).AsDateTime(),
                                .reference = query.Value(QStringLiteral("Reference")).AsString(),
                                .companyName = query.Value(QStringLiteral("Company Name")).AsString(),
                                .amount = query.Value(QStringLiteral("Amount")).AsCurrency(),
                                .applications = {}};
            // Stores a position, not a pointer, because the vector may move its entries as it
            // grows. The size is taken before the push, so it is the index the new entry gets.
            byNumber.insert(entry.transactionNumber, entries.size());
            entries.push_back(std::move(entry));
        }
    }
    vdb::Query query(database);
    query.SetSql(QStringLiteral("SELECT \"Owner Transaction Number\", \"Application Date\", \"Amount Applied\" FROM "
                                "AccountsReceivableJournalDetails ORDER BY \"Owner Transaction Number\", "
                                "\"Application Date\", \"Transaction Number\""));
    query.Open();
    for (; !query.Eof(); query.Next()) {
        const auto owner = byNumber.constFind(Integer(query, "Owner Transaction Number"));
        // This query has no date filter, so when posted days are given it also brings applications
        // of entries outside them; those find no owner and are skipped.
        if (owner == byNumber.constEnd())
            continue;
        entries[*owner].applications.push_back({query.Value(QStringLiteral("Application Date")).AsDateTime(),
                                                query.Value(QStringLiteral("Amount Applied")).AsCurrency()});
    }
    return entries;
}
