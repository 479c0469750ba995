/*
 * Works out which function dates a change of the tax definitions touches, finds the orders and
 * quotes there and recalculates their totals. A definition applies from its effective date to the
 * day before the next one, and the span functions derive their ranges from that rule without
 * reading the database. The FunctionsUncovered functions combine such a span with a walk of the
 * pending headers to tell whether a removal or move would leave some without a definition.
 * RetotalFunctionsInSpan makes the same walk, then locks and re-totals header by header, gathering
 * the failures in a RetotalOutcome.
 */
#include "catalog/engine/TaxDefinitionSpans.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velHeaderTotals.h"
#include "platform/base/RegionalSettings.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "components/data/FieldNames.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vcatalog {

namespace {

using vfields::TransactionNumber;
const QString FunctionDate = QStringLiteral("Function Date");

// The day before the first other definition after date; open when there is none.
std::optional<vbase::TDateTime> EndBefore(vbase::TDateTime date, const std::vector<vbase::TDateTime>& others)
{
    // Others need not be sorted, and dates equal to the given one are passed over. With date 10
    // and others 30, 5 and 20, next ends as 20 and the result is 19.
    std::optional<vbase::TDateTime> next;
    for (const vbase::TDateTime other : others)
        if (other > date && (!next || other < *next))
            next = other;
    if (!next)
        return std::nullopt;
    return *next - 1;
}

// An order or a quote, as the user knows it.
struct HeaderKind {
    const char* caption;
    const char* numberField;
};

// The captions end in a space because the number is appended directly, as in "Order 12".
const HeaderKind OrderKind{"Order ", "Order Number"};
const HeaderKind QuoteKind{"Quote ", "Quote Number"};

// The headers' numbers in function-date order, read first so that re-totalling does not move the walk.
std::vector<std::pair<int, QString>> HeadersInSpan(moxTable& headers, const HeaderKind& kind,
                                                   const FunctionDateSpan& span)
{
    std::vector<std::pair<int, QString>> numbers;
    const QString index = headers.IndexName();
    // Puts the caller's index back if the walk throws; the normal path does so itself before
    // returning.
    const vbase::OnFailure restore([&] { headers.SetIndexName(index); });
    headers.SetIndexName(QStringLiteral("by Date & Time"));
    headers.Refresh();
    // Starts near the first date instead of at the top of the table. The index order is what
    // allows the break at the first date past the span; under another index, later rows could
    // still belong to it.
    for (headers.FindNearest({vbase::Variant::FromDateTime(span.first)}); !headers.Eof(); headers.Next()) {
        const vbase::TDateTime date = headers.FieldByName(FunctionDate).AsDateTime();
        if (span.last && date > *span.last)
            break;
        if (date >= span.first)
            numbers.emplace_back(headers.FieldByName(TransactionNumber).AsInteger(),
                                 QString::fromLatin1(kind.caption) +
                                     headers.FieldByName(QString::fromLatin1(kind.numberField)).AsString());
    }
    headers.SetIndexName(index);
    return numbers;
}

void RetotalHeaders(moxTable& headers, moxOrderedTable& lines, moxTaxCalculator& calculator, const HeaderKind& kind,
                    const FunctionDateSpan& span, RetotalOutcome& outcome)
{
    // Has to stay alive for the whole loop, as it covers every lock attempt below.
    const vcore::StoppedWaitsToldByCaller told; // a busy header is reported in the outcome
    for (const auto& [number, name] : HeadersInSpan(headers, kind, span)) {
        // Declared inside the loop so that each header has its own set of locks, which ends with
        // its pass.
        vrooms::TemporaryLocks lock;
        // The lock is taken before the header is located, so the totals are worked out from the
        // row as it stands once no one else holds it.
        if (!LockHeaderNumber(number, lock.Keys())) {
            outcome.busy << name;
            continue;
        }
        try {
            // A header that can no longer be found since the numbers were read is passed over and
            // counted neither as busy nor as failed.
            if (!headers.Locate(TransactionNumber, number))
                continue;
            // Ties the lines to the header just located; the recalculation works on both tables
            // together.
            lines.Relink();
            RecalculateHeaderTotals(headers, lines, calculator);
            ++outcome.retotalled;
        } catch (const std::exception& error) {
            // Leaves no edit pending on the shared table, so the loop can go on to locate the next
            // header.
            if (headers.Editing())
                headers.Cancel();
            outcome.failed << name + QStringLiteral(": ") + QString::fromUtf8(error.what());
        }
    }
}

} // namespace

FunctionDateSpan SavedDefinitionSpan(std::optional<vbase::TDateTime> oldDate, vbase::TDateTime newDate,
                                     const std::vector<vbase::TDateTime>& others)
{
    // Both the old and the new date matter, as functions on either side of the move may change
    // definition. Moving 10 to 15 with another definition at 20 gives the span 10 to 19; a new
    // definition at 15 gives 15 to 19.
    const vbase::TDateTime first = oldDate ? std::min(*oldDate, newDate) : newDate;
    const vbase::TDateTime later = oldDate ? std::max(*oldDate, newDate) : newDate;
    return {first, EndBefore(later, others)};
}

FunctionDateSpan RemovedDefinitionSpan(vbase::TDateTime removed, const std::vector<vbase::TDateTime>& others)
{
    return {removed, EndBefore(removed, others)};
}

namespace {

// The pending functions of a span the definition dated from gives up; none when another definition
// starts on or before it and so takes the span over.
QStringList UncoveredIn(const FunctionDateSpan& span, vbase::TDateTime from,
                        const std::vector<vbase::TDateTime>& others)
{
    // An earlier definition simply runs on through the span, so the headers need not be read at
    // all.
    if (std::any_of(others.begin(), others.end(), [&](vbase::TDateTime other) { return other <= from; }))
        return {};
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    QStringList names;
    for (const auto& [headers, kind] : {std::pair{&tables.Orders, OrderKind}, std::pair{&tables.Quotes, QuoteKind}})
        for (const auto& header : HeadersInSpan(*headers, kind, span))
            names << header.second;
    return names;
}

} // namespace

QStringList FunctionsUncoveredByRemoval(vbase::TDateTime removed, const std::vector<vbase::TDateTime>& others)
{
    return UncoveredIn(RemovedDefinitionSpan(removed, others), removed, others);
}

FunctionDateSpan MovedDefinitionSpan(vbase::TDateTime from, vbase::TDateTime to,
                                     const std::vector<vbase::TDateTime>& others)
{
    const std::optional<vbase::TDateTime> next = EndBefore(from, others);
    // The span stops at whichever comes first, the next definition or the new date. Moving 10 to
    // 25 with another at 20 gives 10 to 19, as the one at 20 covers the rest; moving to 15 gives
    // 10 to 14.
    return {from, next ? std::min(*next, to - 1) : to - 1};
}

QStringList FunctionsUncoveredByMove(vbase::TDateTime from, vbase::TDateTime to,
                                     const std::vector<vbase::TDateTime>& others)
{
    // Compares whole days, so a change of the time within one day counts as no move.
    if (int(to) <= int(from))
        return {};
    return UncoveredIn(MovedDefinitionSpan(from, to, others), from, others);
}

QString UncoveredFunctionsText(vbase::TDateTime effective, const QString& refused, const FunctionDateSpan& span,
                               const QStringList& uncovered)
{
    constexpr int Listed = 8;
    const auto date = [](vbase::TDateTime day) {
        return vbase::FormatDateAs(day, vbase::Regional().dates.shortDateFormat);
    };
    // With 11 names the text lists the first 8 and adds "and 3 more"; mid returns the whole list
    // when it is shorter.
    QString names = uncovered.mid(0, Listed).join(QStringLiteral(", "));
    if (uncovered.size() > Listed)
        names += QStringLiteral(" and %1 more").arg(uncovered.size() - Listed);
    const QString dates = span.last ? QStringLiteral("from %1 to %2").arg(date(span.first), date(*span.last))
                                    : QStringLiteral("from %1 on").arg(date(span.first));
    return QStringLiteral("The tax definition effective %1 %2: no other definition would cover the quotes and "
                          "orders dated %3 (%4). Add a definition effective on or before %1 first.")
        .arg(date(effective), refused, dates, names);
}

// Busy and failed headers form separate paragraphs; failures take a line each because they carry
// their reason. The count of re-totalled headers is not mentioned.
QString RetotalOutcome::Report() const
{
    QStringList parts;
    if (!busy.isEmpty())
        parts << QStringLiteral("These quotes and orders are in use and were not updated: ") +
                     busy.join(QStringLiteral(", "));
    if (!failed.isEmpty())
        parts << QStringLiteral("These quotes and orders could not be updated:\n") + failed.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}

RetotalOutcome RetotalFunctionsInSpan(const FunctionDateSpan& span)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    // Comes before both walks, so that the definitions are read again before any total is
    // recalculated.
    tables.Module().TaxDefs.Refresh();
    RetotalOutcome outcome;
    RetotalHeaders(tables.Orders, tables.OrderLines, tables.OrderTaxes, OrderKind, span, outcome);
    RetotalHeaders(tables.Quotes, tables.QuoteLines, tables.QuoteTaxes, QuoteKind, span, outcome);
    return outcome;
}

} // namespace vcatalog
