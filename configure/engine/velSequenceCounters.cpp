/*
 * Decides whether a counter may take a new next number, and writes it if so. UsesOf ties a
 * counter's name to the tables and fields that hold its numbers, HighestInUse asks those tables
 * for their greatest number, and SetNextNumber weighs the wanted value against that or, for a
 * counter without known uses, against the present value. The answer comes back as a Result, whose
 * Message puts a refusal into words. Names are compared without regard to letter case throughout.
 */
#include "configure/engine/velSequenceCounters.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

const QString CounterTable = QStringLiteral("Counters.DB");

const std::array<const char*, 8> HiddenCounters = {
    "A/R Batch Number",    "A/R Journal Number",         "Report Run Number",    "Transaction Number",
    "Credit Issue Number", "A/R Export Tracking Number", "Special Event Number", "Temporary File Names"};

// The live table of the records, then their register and history copies.
std::vector<TSequenceCounters::Use> Copies(const QStringList& tables, const QString& field)
{
    std::vector<TSequenceCounters::Use> uses;
    for (const QString& table : tables)
        uses.push_back({table, field});
    return uses;
}

} // namespace

bool TSequenceCounters::IsHidden(const QString& counterName)
{
    for (const char* hidden : HiddenCounters) {
        if (counterName.compare(QLatin1String(hidden), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The list returned here also selects the rule in SetNextNumber: a counter added to it is checked
// against its tables from then on, where before it could only be raised.
std::vector<TSequenceCounters::Use> TSequenceCounters::UsesOf(const QString& counterName)
{
    const auto is = [&](const char* name) {
        return counterName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Customer Number"))
        return Copies({QStringLiteral("ClientList.DB")}, QStringLiteral("Customer Number"));
    if (is("Order Number"))
        return Copies({QStringLiteral("OrderHeaders.DB"), QStringLiteral("OrderHeadersRegister.DB"),
                       QStringLiteral("OrderHeadersHistory.DB")},
                      QStringLiteral("Order Number"));
    if (is("Quote Number"))
        return Copies({QStringLiteral("QuoteHeaders.DB"), QStringLiteral("QuoteHeadersRegister.DB")},
                      QStringLiteral("Quote Number"));
    if (is("Invoice Number"))
        return Copies({QStringLiteral("InvoiceRegister.DB")}, QStringLiteral("Invoice Number"));
    // The counter's name and the field's name differ here, as they do for sales credits and event
    // bars.
    if (is("Room Booking Number"))
        return Copies({QStringLiteral("RoomBook.DB"), QStringLiteral("RoomBookRegister.DB")},
                      QStringLiteral("Booking Number"));
    if (is("Group Number"))
        return Copies({QStringLiteral("GroupHeaders.DB"), QStringLiteral("GroupHeadersRegister.DB"),
                       QStringLiteral("GroupHeadersHistory.DB")},
                      QStringLiteral("Group Number"));
    if (is("Sales Credit Number"))
        return Copies({QStringLiteral("SalesCreditHeaders.DB"), QStringLiteral("SalesCreditHeadersRegister.DB"),
                       QStringLiteral("SalesCreditHeadersHistory.DB")},
                      QStringLiteral("Credit Number"));
    if (is("Event Bar Number"))
        return Copies({QStringLiteral("EventBarHeaders.DB"), QStringLiteral("EventBarHeadersRegister.DB"),
                       QStringLiteral("EventBarHeadersHistory.DB")},
                      QStringLiteral("Bar Number"));
    return {};
}

// Takes the maximum of each table and keeps the greatest: 120 in the live table, 135 in the
// register and 90 in the history give 135.
std::optional<int> TSequenceCounters::HighestInUse(vdb::Database& database, const QString& counterName)
{
    std::optional<int> highest;
    for (const Use& use : UsesOf(counterName)) {
        const vdb::TableDef* table = database.FindTable(use.table);
        // A database without this table or field still gets an answer from the other copies.
        if (!table || !table->Field(use.field))
            continue;
        vdb::Query query(database);
        // The part before the dot names the table in SQL, "OrderHeaders" for "OrderHeaders.DB";
        // the field is quoted because its name holds spaces.
        query.SetSql(
            QStringLiteral("SELECT MAX(\"%1\") AS Highest FROM %2").arg(use.field, use.table.section(u'.', 0, 0)));
        query.Open();
        const vbase::Variant value = query.Value(QStringLiteral("Highest"));
        // MAX over an empty table is null. Skipping it keeps "no number in use" apart from a
        // highest number of 0.
        if (!value.IsNullOrEmpty()) {
            const int number = static_cast<int>(value.AsInteger());
            // The first number found is compared with itself, so no invented starting value can
            // win.
            highest = std::max(highest.value_or(number), number);
        }
    }
    return highest;
}

QString TSequenceCounters::Result::Message(const QString& counterName, int wanted) const
{
    switch (outcome) {
    case Outcome::Written: return {};
    case Outcome::BelowInUse:
        // With numbers up to 135 in use and 100 wanted, the least value offered is 136.
        return QStringLiteral("The next \"%1\" cannot be %2: numbers up to %3 are in use, so it must be at least %4.")
            .arg(counterName)
            .arg(wanted)
            .arg(highestInUse)
            .arg(highestInUse + 1);
    case Outcome::OnlyRaise:
        return QStringLiteral("The next \"%1\" can only be raised: it is %2 now.").arg(counterName).arg(current);
    case Outcome::ChangedMeanwhile:
        return QStringLiteral("Another program drew a \"%1\" meanwhile: the next number is now %2. Nothing was "
                              "changed; enter the value again if you still want it.")
            .arg(counterName)
            .arg(current);
    }
    return {};
}

TSequenceCounters::Result TSequenceCounters::SetNextNumber(vdb::Database& database, const QString& counterName,
                                                           int shown, int wanted)
{
    vdb::Table counters(database, CounterTable);
    counters.Open();
    vdb::Transaction transaction(database);
    if (!counters.Locate(QStringLiteral("Name"), counterName, {.caseInsensitive = true}))
        throw std::runtime_error(("There is no counter \"" + counterName + "\".").toStdString());
    counters.Edit(); // the row's lock: a draw waits until this ends
    vdb::Field& value = counters.FieldByName(QStringLiteral("Value"));
    Result result;
    // A null value counts as 0, so the caller must have shown 0 for it to pass the comparison
    // below.
    result.current = value.IsNull() ? 0 : value.AsInteger();
    // Gives up the row and the transaction before returning. The result is returned as filled so
    // far, so the numbers its message needs must be set before the call.
    const auto refuse = [&](Outcome outcome) {
        counters.Cancel();
        transaction.Rollback();
        result.outcome = outcome;
        return result;
    };
    // Tested before the rules, which would otherwise judge a value the user never saw: shown 120
    // against a row that now holds 121 ends here.
    if (result.current != shown)
        return refuse(Outcome::ChangedMeanwhile);
    // Without known uses the value may stay or rise: at 50, a wanted 50 passes and 49 is refused.
    // With known uses it may also fall, as long as it stays above the highest number found; when
    // none is found, no limit applies.
    if (UsesOf(counterName).empty()) {
        if (wanted < result.current)
            return refuse(Outcome::OnlyRaise);
    } else if (const std::optional<int> highest = HighestInUse(database, counterName); highest && wanted <= *highest) {
        result.highestInUse = *highest;
        return refuse(Outcome::BelowInUse);
    }
    value.SetAsInteger(wanted);
    counters.Post();
    transaction.Commit();
    // The outcome is still Written, its default; only the current value has to follow the row.
    result.current = wanted;
    return result;
}
