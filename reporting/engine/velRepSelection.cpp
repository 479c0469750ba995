/*
 * Applies the limits a user set for a report to its main table. MarkIndexFields flags the limits
 * whose fields belong to the current index, and must run before Apply and again after a change of
 * index. Apply turns the leading flagged limits into an index range, notes them in m_byRange, and
 * leaves the rest to a record filter that calls Accepts for a row. LimitsText renders the same
 * limit lines as text for the reader.
 */
#include "reporting/engine/velRepSelection.h"

#include "platform/db/Collation.h"
#include "platform/db/Field.h"
#include "reporting/engine/velRangeDescriptor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vsel {

namespace {

const QString SelectionPrefix = QStringLiteral(" - ");

bool SameName(const vdb::Field* field, const QString& name)
{
    return field && field->FieldName().compare(name, Qt::CaseInsensitive) == 0;
}

velRangeDescriptor* DescriptorNamed(const LimitLines& limits, const QString& name)
{
    for (int line = 0; line < limits.LineCount(); ++line) {
        velRangeDescriptor* descriptor = limits.Descriptor(line);
        if (descriptor && SameName(descriptor->Field, name))
            return descriptor;
    }
    return nullptr;
}

std::optional<vbase::Variant> KeyValue(const LimitValue& value)
{
    return std::visit(
        [](const auto& v) -> std::optional<vbase::Variant> {
            using T = std::decay_t<decltype(v)>;
            // An unset limit and a set of chosen codes have no single key value, so both give
            // none; ChosenCode handles the codes.
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::vector<bool>>)
                return std::nullopt;
            else if constexpr (std::is_same_v<T, LimitDate>)
                return vbase::Variant::FromDateTime(v.days);
            else
                return vbase::Variant(v);
        },
        value);
}

// The first (or last) chosen code of a coded limit; none when no code is chosen.
std::optional<vbase::Variant> ChosenCode(const LimitValue& from, bool last)
{
    const std::vector<bool>* codes = std::get_if<std::vector<bool>>(&from);
    if (!codes)
        return std::nullopt;
    std::optional<vbase::Variant> found;
    for (std::size_t code = 0; code < codes->size(); ++code) {
        // Codes {false, true, false, true} give 1 as the first and 3 as the last: the loop either
        // stops at the first hit or lets later hits overwrite it.
        if ((*codes)[code]) {
            found = vbase::Variant(int(code));
            if (!last)
                break;
        }
    }
    return found;
}

// A thru date of a date-time field is a whole day, chosen without a time: it takes in that day
// to its last moment, not only its midnight.
double ThruDays(quint8 kind, double days)
{
    if (kind != rkDateTime || days != std::floor(days))
        return days;
    // A thru value of 45000.0 becomes the largest double below 45001.0, so 45000.75 is still
    // inside while the next midnight is not. A value such as 45000.5 carries a time and is kept as
    // given.
    return std::nextafter(days + 1.0, -std::numeric_limits<double>::infinity());
}

std::optional<vbase::Variant> ThruKeyValue(quint8 kind, const LimitValue& thru)
{
    if (const LimitDate* date = std::get_if<LimitDate>(&thru))
        return vbase::Variant::FromDateTime(ThruDays(kind, date->days));
    return KeyValue(thru);
}

// thru: the limit is the range's last value, where a date-time's whole last day counts.
int Compare(const vdb::Field& field, quint8 kind, const LimitValue& limit, bool thru = false)
{
    switch (kind) {
    // The engine's text order, as the index ranges of the report's other orders compare.
    case rkString: return vdb::CompareText(field.AsString(), ValueOr<QString>(limit), true);
    case rkId: {
        const qint64 value = field.AsVariant().AsInteger();
        const qint64 bound = ValueOr<qint32>(limit);
        return value < bound ? -1 : value > bound ? 1 : 0;
    }
    case rkDate:
    case rkTime:
    case rkDateTime: {
        const double value = field.AsDateTime();
        const double days = ValueOr<LimitDate>(limit).days;
        // Only the upper bound is widened; a from date already starts at its midnight.
        const double bound = thru ? ThruDays(kind, days) : days;
        return value < bound ? -1 : value > bound ? 1 : 0;
    }
    default: {
        // A float field is converted to Currency so that both sides are compared in the same type.
        const vbase::Currency value = field.DataType() == vdb::FieldType::Float
                                          ? vbase::Currency::FromDouble(field.AsFloat())
                                          : field.AsCurrency();
        const vbase::Currency bound = ValueOr<vbase::Currency>(limit);
        return value < bound ? -1 : value > bound ? 1 : 0;
    }
    }
}

} // namespace

void SelectionApplier::MarkIndexFields(const vdb::Table& mainTable)
{
    for (int line = 0; line < m_limits.LineCount(); ++line) {
        // Flags left from an earlier index are cleared first, or Apply could treat a field as
        // indexed that no longer is.
        if (velRangeDescriptor* descriptor = m_limits.Descriptor(line))
            descriptor->InIndex = false;
    }
    for (int key = 0; key < mainTable.IndexFieldCount(); ++key) {
        if (velRangeDescriptor* descriptor = DescriptorNamed(m_limits, mainTable.IndexFields(key).FieldName()))
            descriptor->InIndex = true;
    }
}

void SelectionApplier::Apply(vdb::Table& mainTable, vdb::Table::FilterRecordEvent extraFilter)
{
    m_byRange.clear();
    mainTable.CancelRange();
    mainTable.Refresh();
    const bool descending = mainTable.CurrentIndex().descending;
    std::vector<vbase::Variant> start;
    std::vector<vbase::Variant> end;
    for (int key = 0; key < mainTable.IndexFieldCount(); ++key) {
        const velRangeDescriptor* descriptor = DescriptorNamed(m_limits, mainTable.IndexFields(key).FieldName());
        // A range can only narrow leading key fields, so the first one without a flagged, set
        // limit ends the range; limits on later key fields go to the filter.
        if (!descriptor || !descriptor->InIndex || !descriptor->LimitSet())
            break;
        std::optional<vbase::Variant> first;
        std::optional<vbase::Variant> last;
        switch (descriptor->RangeKind) {
        case rkCoded:
            // On a descending index the highest code comes first, so the ends swap: codes 1 and 3
            // give start 3 and end 1.
            first = ChosenCode(descriptor->From, descending);
            last = ChosenCode(descriptor->From, !descending);
            break;
        case rkBoolean: first = last = KeyValue(descriptor->From); break;
        default:
            first = KeyValue(descriptor->From);
            last = ThruKeyValue(descriptor->RangeKind, descriptor->Thru);
            break;
        }
        // Leaving before the insert keeps a limit without a usable key value out of m_byRange.
        if (!first && !last)
            break;
        m_byRange.insert(descriptor);
        if (first)
            start.push_back(*first);
        if (last)
            end.push_back(*last);
        // The next key field may join only while this one is fixed to a single value. With 5 to 5
        // and then 2 to 7, the range (5,2) to (5,7) is exact; with 5 to 6 first, (5,2) to (6,7)
        // would also let in (5,9).
        if (!first || !last || !(*first == *last))
            break;
    }
    mainTable.SetRange(start, end);
    // The previous filter is removed before the early return, so a selection that needs none does
    // not inherit the old one.
    mainTable.SetFilter(QString());
    mainTable.SetFiltered(false);
    mainTable.SetOnFilterRecord({});
    if (FilterLimitCount() == 0 && !extraFilter)
        return;
    // The handler captures this, so the applier and its limits must outlive the filter on the
    // table. The extra filter is copied and runs first; a row it refuses is not tested further.
    mainTable.SetOnFilterRecord([this, extraFilter](vdb::Table& dataSet, bool& accept) {
        accept = true;
        if (extraFilter)
            extraFilter(dataSet, accept);
        if (accept)
            accept = Accepts(dataSet);
    });
    mainTable.SetFiltered(true);
}

int SelectionApplier::FilterLimitCount() const
{
    int limits = 0;
    for (int line = 0; line < m_limits.LineCount(); ++line) {
        const velRangeDescriptor* descriptor = m_limits.Descriptor(line);
        // A coded limit counts even when the range covers it, because the range runs from the
        // first to the last chosen code: choosing 1 and 3 also lets 2 through.
        if (descriptor && descriptor->LimitSet() && (!TestedByRange(descriptor) || descriptor->RangeKind == rkCoded))
            ++limits;
    }
    return limits;
}

bool SelectionApplier::Accepts(const vdb::Table& dataSet) const
{
    // The loop ends at the first line without the prefix, so a limit line must stand above any
    // other kind of line to be tested here.
    for (int line = 0; line < m_limits.LineCount() && m_limits.LineText(line).startsWith(SelectionPrefix); ++line) {
        const velRangeDescriptor* descriptor = m_limits.Descriptor(line);
        if (!descriptor || !descriptor->Field)
            continue;
        const vdb::Field* field = dataSet.FindField(descriptor->Field->FieldName());
        // A row passes a limit whose field it lacks or holds as null.
        if (!field || field->IsNull() || !descriptor->LimitSet())
            continue;
        const quint8 kind = descriptor->RangeKind;
        if (TestedByRange(descriptor) && kind != rkCoded)
            continue;
        bool accept = true;
        if (kind == rkCoded) {
            const std::vector<bool>* codes = std::get_if<std::vector<bool>>(&descriptor->From);
            const int code = field->AsInteger();
            // The sign is tested before the cast, since a negative code would become a huge index.
            // A code beyond the list is refused.
            accept = !codes || (code >= 0 && std::size_t(code) < codes->size() && (*codes)[std::size_t(code)]);
        } else if (kind == rkBoolean) {
            accept = field->AsBoolean() == ValueOr<bool>(descriptor->From);
        } else {
            // Either end may be open; both bounds are inclusive.
            if (!IsNull(descriptor->From))
                accept = Compare(*field, kind, descriptor->From) >= 0;
            if (accept && !IsNull(descriptor->Thru))
                accept = Compare(*field, kind, descriptor->Thru, true) <= 0;
        }
        if (!accept)
            return false;
    }
    return true;
}

QString SelectionApplier::LimitsText() const
{
    QStringList parts;
    for (int line = 0; line < m_limits.LineCount(); ++line) {
        QString text = m_limits.LineText(line);
        if (!text.startsWith(QStringLiteral(" -")))
            continue;
        text = text.mid(3);
        const int tab = static_cast<int>(text.indexOf(QLatin1Char('\t')));
        // Only the first tab, between name and value, is replaced: " - Copies\t1 to 5" becomes
        // "Copies: 1 to 5".
        if (tab >= 0)
            text.replace(tab, 1, QStringLiteral(": "));
        parts << text;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace vsel
