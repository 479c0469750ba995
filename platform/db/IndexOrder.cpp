/*
 * Turns the order of one index into SQL text with bound parameters, and compares two rows in
 * memory by the same order. The constructor resolves field names into columns once; the rest walks
 * the keys, then the tail, then the row id, and that sequence must stay the same in the ordering,
 * the index columns and the conditions. Compare writes the condition on one column and settles
 * direction and nulls, so Lexicographic and AfterTerms can nest its results as if the order were
 * ascending. After keeps the SQL it has built in a mutable map and binds fresh values to it on
 * later calls.
 */
#include "platform/db/IndexOrder.h"
#include "platform/db/Errors.h"
#include "platform/db/Values.h"

#include <algorithm>
#include <cstring>

namespace vdb {

// Case is ignored, and where two names differ by case alone the first field wins.
int FieldPosition(const TableDef& table, const QString& name)
{
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        if (table.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

namespace {

// Text gets an ordered expression and a parameter to match, so both sides of a comparison follow
// the same collation; the plain quoted name is kept beside them for the null tests.
IndexOrder::Column MakeColumn(const Backend& backend, const TableDef& table, const QString& name, bool caseInsensitive,
                              const QString& indexName)
{
    const int position = FieldPosition(table, name);
    if (position < 0) {
        throw DatabaseError(QStringLiteral("Index '%1' of table '%2' names the unknown field '%3'.")
                                .arg(indexName, table.fileName, name));
    }
    const FieldDef& field = table.fields[std::size_t(position)];
    const QString column = backend.Quote(field.name);
    if (IsTextType(field.type))
        return {position,
                column,
                backend.Ordered(column, caseInsensitive),
                backend.OrderedParameter(caseInsensitive),
                field.type,
                caseInsensitive};
    // The flag is dropped for a field that is not text, whatever the index asks for.
    return {position, column, column, QStringLiteral("?"), field.type, false};
}

// Gives exactly -1, 0 or 1, so CompareRows can negate the result for a descending index without
// overflow.
template <typename T>
int Sign(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// SQL's order of values: null, numbers, text, bytes.
int CompareValues(const Backend& backend, const StoredValue& a, const StoredValue& b, bool caseInsensitive)
{
    // Integers and doubles share rank 1, so 2 and 2.5 are compared by value; text gets rank 2 and
    // bytes rank 3.
    const auto rank = [](const StoredValue& v) {
        return v.index() == 0 ? 0 : (v.index() <= 2 ? 1 : int(v.index()) - 1);
    };
    if (rank(a) != rank(b))
        return Sign(rank(a), rank(b));
    switch (a.index()) {
    case 0: return 0;
    case 1:
    case 2: {
        // Two integers are compared as they are: as doubles, 9007199254740993 and 9007199254740992
        // would come out equal.
        if (a.index() == 1 && b.index() == 1)
            return Sign(std::get<qint64>(a), std::get<qint64>(b));
        const auto number = [](const StoredValue& v) {
            return v.index() == 1 ? double(std::get<qint64>(v)) : std::get<double>(v);
        };
        return Sign(number(a), number(b));
    }
    case 3: {
        const int cmp = backend.CompareOrdered(std::get<QString>(a), std::get<QString>(b), caseInsensitive);
        return Sign(cmp, 0);
    }
    default: {
        const QByteArray& x = std::get<QByteArray>(a);
        const QByteArray& y = std::get<QByteArray>(b);
        // Only the shared length is compared; when that ties, the shorter array comes first, as
        // "ab" before "abc".
        const int cmp = std::memcmp(x.constData(), y.constData(), std::size_t(std::min(x.size(), y.size())));
        return cmp != 0 ? Sign(cmp, 0) : Sign(x.size(), y.size());
    }
    }
}

} // namespace

// The backend is held by reference and must outlive this object, while the table and index are
// read only here. The row id column copies m_rowId, so m_rowId must stay declared before it. Its
// field of -1 is no position in a row and must not be used to index one.
IndexOrder::IndexOrder(const Backend& backend, const TableDef& table, const IndexDef* index)
    : m_backend(backend),
      m_rowId(backend.RowIdColumn()),
      m_rowIdColumn{-1, m_rowId, m_rowId, QStringLiteral("?"), FieldType::Integer, false}
{
    if (index) {
        m_descending = index->descending;
        for (const QString& name : index->fields)
            m_keys.push_back(MakeColumn(backend, table, name, index->caseInsensitive, index->name));
        for (const QString& name : table.primaryKey) {
            // With an index on City and a primary key of City and Id, the keys are City and the
            // tail is Id alone. Tail fields keep their case even when the index ignores it.
            if (!index->fields.contains(name, Qt::CaseInsensitive))
                m_tail.push_back(MakeColumn(backend, table, name, false, index->name));
        }
    } else {
        // The tail stays empty here; without a primary key the keys do too, and the row id alone
        // makes the order.
        for (const QString& name : table.primaryKey)
            m_keys.push_back(MakeColumn(backend, table, name, false, QString()));
    }
}

// The direction is repeated on each term because DESC in SQL applies to one term only. The row id
// at the end leaves no two rows tied.
QString IndexOrder::OrderBy() const
{
    QStringList terms;
    for (const Column& column : m_keys)
        terms << m_backend.OrderTerm(column.sql, m_descending);
    for (const Column& column : m_tail)
        terms << m_backend.OrderTerm(column.sql, m_descending);
    terms << m_backend.OrderTerm(m_rowId, m_descending);
    return terms.join(QStringLiteral(", "));
}

QString IndexOrder::IndexColumns() const
{
    QStringList terms;
    for (const Column& column : m_keys)
        terms << m_backend.IndexTerm(column.sql);
    for (const Column& column : m_tail)
        terms << m_backend.IndexTerm(column.sql);
    // Added only where the engine's indexes do not already carry the row id as their last column.
    if (!m_backend.IndexesEndWithRowId())
        terms << m_backend.IndexTerm(m_rowId);
    return terms.join(QStringLiteral(", "));
}

// Tail and row id are left out: with the row id among the columns no two entries could be equal,
// and a uniqueness index would refuse nothing.
QString IndexOrder::KeyColumns() const
{
    QStringList terms;
    for (const Column& column : m_keys)
        terms << m_backend.IndexTerm(column.sql);
    return terms.join(QStringLiteral(", "));
}

// The row id has no field position, so it is missing here and goes to CompareRows separately.
std::vector<int> IndexOrder::OrderFields() const
{
    std::vector<int> fields;
    for (const Column& column : m_keys)
        fields.push_back(column.field);
    for (const Column& column : m_tail)
        fields.push_back(column.field);
    return fields;
}

// Both vectors must reach every position that OrderFields returns; other positions are not read.
// When descending, the row id is reversed along with the fields.
int IndexOrder::CompareRows(const std::vector<StoredValue>& a, qint64 rowA, const std::vector<StoredValue>& b,
                            qint64 rowB) const
{
    int cmp = 0;
    for (const auto* columns : {&m_keys, &m_tail}) {
        for (const Column& column : *columns) {
            cmp = CompareValues(m_backend, a[std::size_t(column.field)], b[std::size_t(column.field)],
                                column.caseInsensitive);
            if (cmp != 0)
                return m_descending ? -cmp : cmp;
        }
    }
    cmp = Sign(rowA, rowB);
    return m_descending ? -cmp : cmp;
}

// With two keys and one tail field, 0 and 1 are keys, 2 is the tail field and 3 the row id.
const IndexOrder::Column& IndexOrder::Word(std::size_t i) const
{
    if (i < m_keys.size())
        return m_keys[i];
    i -= m_keys.size();
    return i < m_tail.size() ? m_tail[i] : m_rowIdColumn;
}

// Anything but a text for a text column passes unchanged, nulls and integers included; After
// relies on this for its places.
StoredValue IndexOrder::Bound(const Column& column, const StoredValue& value) const
{
    const auto* text = std::get_if<QString>(&value);
    return text && IsTextType(column.type) ? m_backend.OrderedArgument(*text, column.caseInsensitive) : value;
}

// The comparison is meant in index order: Greater than 5 on a descending index becomes "less than
// 5", with OR IS NULL added since nulls come last there.
SqlFragment IndexOrder::Compare(const Column& column, Cmp cmp, const StoredValue& given, bool withNull) const
{
    const StoredValue value = Bound(column, given);
    if (m_descending) { // a descending index reverses the order of values
        switch (cmp) {
        case Cmp::Less: cmp = Cmp::Greater; break;
        case Cmp::LessEqual: cmp = Cmp::GreaterEqual; break;
        case Cmp::GreaterEqual: cmp = Cmp::LessEqual; break;
        case Cmp::Greater: cmp = Cmp::Less; break;
        case Cmp::Equal: break;
        }
    }
    const bool isNull = std::holds_alternative<std::monostate>(given);
    const auto isNullSql = [&] { return column.name + QStringLiteral(" IS NULL"); };
    // Null is the smallest value.
    switch (cmp) {
    // In SQL a comparison with NULL is not true for any row, so a null key needs IS NULL and its
    // relatives, which bind no parameter.
    case Cmp::Equal:
        return isNull ? SqlFragment(isNullSql())
                      : SqlFragment(column.sql + QStringLiteral(" = ") + column.value, {value});
    case Cmp::Greater:
        return isNull ? SqlFragment(column.name + QStringLiteral(" IS NOT NULL"))
                      : SqlFragment(column.sql + QStringLiteral(" > ") + column.value, {value});
    case Cmp::GreaterEqual:
        return isNull ? SqlFragment::True() : SqlFragment(column.sql + QStringLiteral(" >= ") + column.value, {value});
    case Cmp::Less:
        if (isNull)
            return SqlFragment::False();
        // Nulls belong below every value, but SQL's own less-than would drop them, hence the added
        // test.
        return withNull
                   ? SqlFragment(QStringLiteral("(%1 < %2 OR %3)").arg(column.sql, column.value, isNullSql()), {value})
                   : SqlFragment(column.sql + QStringLiteral(" < ") + column.value, {value});
    case Cmp::LessEqual:
        if (isNull)
            return withNull ? SqlFragment(isNullSql()) : SqlFragment::False();
        return withNull
                   ? SqlFragment(QStringLiteral("(%1 <= %2 OR %3)").arg(column.sql, column.value, isNullSql()), {value})
                   : SqlFragment(column.sql + QStringLiteral(" <= ") + column.value, {value});
    }
    return SqlFragment::False();
}

// The key may not be longer than the index's own fields. The last field given includes equality,
// the ones before it are strict: from (3, 7) ascending gives a > 3 OR (a = 3 AND b >= 7), leaving
// null handling aside.
SqlFragment IndexOrder::Lexicographic(const std::vector<StoredValue>& key, std::size_t from, bool after,
                                      bool withNull) const
{
    if (from >= key.size())
        return SqlFragment::True();
    const Column& column = m_keys[from];
    if (from + 1 == key.size())
        return Compare(column, after ? Cmp::GreaterEqual : Cmp::LessEqual, key[from], withNull);
    // withNull goes to the first field only; the fields behind it are reached through an equality,
    // where the other end of the range says nothing about their nulls.
    return SqlFragment::Or(
        Compare(column, after ? Cmp::Greater : Cmp::Less, key[from], withNull),
        SqlFragment::And(Compare(column, Cmp::Equal, key[from]), Lexicographic(key, from + 1, after)));
}

// An empty key gives TRUE, so it matches every row.
SqlFragment IndexOrder::Equal(const std::vector<StoredValue>& key) const
{
    SqlFragment result = SqlFragment::True();
    for (std::size_t i = 0; i < key.size(); ++i)
        result = SqlFragment::And(result, Compare(m_keys[i], Cmp::Equal, key[i]));
    return result;
}

SqlFragment IndexOrder::AtOrAfter(const std::vector<StoredValue>& key) const
{
    return Lexicographic(key, 0, true);
}

SqlFragment IndexOrder::After(const std::vector<StoredValue>& row, qint64 rowId) const
{
    // The text depends on which of the row's values are null alone: it is made once for each
    // such pattern, with each value standing in as its own place among the words of the order,
    // and those places then say where the row's values go. A patch asks it after every post.
    std::vector<StoredValue> values;
    // Stops before the row id, which is not among the row's fields and is added from its own
    // argument.
    for (std::size_t i = 0; i + 1 < WordCount(); ++i)
        values.push_back(row[std::size_t(Word(i).field)]);
    values.emplace_back(rowId);
    if (values.size() > 64) // more words than a pattern's bits
        return AfterTerms(values);
    // Bit i stands for word i: a null key, a tail of 7 and row id 12 give the pattern 1.
    quint64 nulls = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::holds_alternative<std::monostate>(values[i]))
            nulls |= quint64(1) << i;
    }
    auto shape = m_afterShapes.find(nulls);
    if (shape == m_afterShapes.end()) {
        std::vector<StoredValue> places;
        // Places are integers even for text columns, so Bound leaves them alone and they come back
        // unchanged as parameters. For three words without nulls they return as 0, 0, 0, 1, 1, 2.
        for (std::size_t i = 0; i < values.size(); ++i)
            places.push_back(std::holds_alternative<std::monostate>(values[i]) ? StoredValue() : StoredValue(qint64(i)));
        const SqlFragment made = AfterTerms(places);
        std::vector<std::size_t> from;
        // Nulls bind nothing, so each parameter is a place and the get cannot throw.
        for (const StoredValue& place : made.Params())
            from.push_back(std::size_t(std::get<qint64>(place)));
        shape = m_afterShapes.emplace(nulls, AfterShape{made.Sql(), std::move(from)}).first;
    }
    std::vector<StoredValue> params;
    params.reserve(shape->second.from.size());
    // The real values are put into the storage's order only now, one for each parameter of the
    // text, so a value used three times is bound three times.
    for (const std::size_t place : shape->second.from)
        params.push_back(Bound(Word(place), values[place]));
    return SqlFragment(shape->second.sql, std::move(params));
}

SqlFragment IndexOrder::AfterTerms(const std::vector<StoredValue>& values) const
{
    // From the last word of the order back to the first: greater, or equal and after on the rest.
    SqlFragment after = Compare(m_rowIdColumn, Cmp::Greater, values.back(), false);
    // Starts at the word before the row id: with three values i runs 1, then 0, each step wrapping
    // the condition built so far.
    for (std::size_t i = values.size() - 1; i-- > 0;)
        after = SqlFragment::Or(Compare(Word(i), Cmp::Greater, values[i]),
                                SqlFragment::And(Compare(Word(i), Cmp::Equal, values[i]), after));
    if (values.size() == 1)
        return after;
    // The nested OR is already exact within this part; the outer bound adds a single range on the
    // first word and keeps out the rows NextPart covers. For a descending index and a first value
    // of 5 it is "at most 5" without nulls.
    const StoredValue& value = values.front();
    const SqlFragment bound = std::holds_alternative<std::monostate>(value)
                                  ? Compare(Word(0), Cmp::Equal, value)
                                  : Compare(Word(0), Cmp::GreaterEqual, value, false);
    return SqlFragment::And(bound, after);
}

SqlFragment IndexOrder::NextPart(const std::vector<StoredValue>& row) const
{
    if (m_keys.empty()) // the row id alone
        return SqlFragment::False();
    const Column& first = m_keys.front();
    const bool isNull = std::holds_alternative<std::monostate>(row[std::size_t(first.field)]);
    // Nulls are the last part when descending and values are the last part when ascending; in both
    // cases nothing follows.
    if (isNull == m_descending)
        return SqlFragment::False();
    return SqlFragment(first.name + (isNull ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
}

SqlFragment IndexOrder::Range(const std::vector<StoredValue>& start, const std::vector<StoredValue>& end) const
{
    // Equal leading ends become equalities, which the SQL index can use directly.
    std::size_t prefix = 0;
    // Two nulls count as equal here, and Equal turns them into IS NULL. An integer 3 and a double
    // 3.0 do not, and are left to the bounds below, which still meet at 3.
    while (prefix < start.size() && prefix < end.size() && start[prefix] == end[prefix])
        ++prefix;
    const std::vector<StoredValue> equal(start.begin(), start.begin() + std::ptrdiff_t(prefix));
    SqlFragment result = Equal(equal);
    // Where both ends give a value, no null lies between them.
    const auto valueAt = [&](const std::vector<StoredValue>& key) {
        return prefix < key.size() && !std::holds_alternative<std::monostate>(key[prefix]);
    };
    // From (3, 5) to (3, 9) ascending this gives a = 3, b >= 5 and b <= 9. If the start is just
    // (3), it adds no bound on b, and the end then lets in rows where b is null.
    result = SqlFragment::And(result, Lexicographic(start, prefix, true, !valueAt(end)));
    return SqlFragment::And(result, Lexicographic(end, prefix, false, !valueAt(start)));
}

} // namespace vdb
