/*
 * Builds WHERE clauses out of pieces that carry their text and bound values together. A piece is
 * constant true, constant false or SQL text, and combining pieces settles the constants first, so
 * they do not reach the joined text. Values are always appended in the order in which their texts
 * are joined, which keeps the nth placeholder matched to the nth value. The pair functions suit a
 * few pieces, the chain functions long lists.
 */
#pragma once

#include "platform/db/Backend.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace vdb {

// A piece of a WHERE clause with its bound values; values never enter the text. Constant true
// and false fold away when pieces are combined.
class SqlFragment final {
public:
    static SqlFragment True() { return SqlFragment(Kind::True); }
    static SqlFragment False() { return SqlFragment(Kind::False); }
    // The text goes into combinations as it stands, without parentheses of its own. A piece with a
    // bare OR must bring them: "x OR y" joined by And with "z" would otherwise read as x OR (y AND
    // z).
    explicit SqlFragment(QString sql, std::vector<StoredValue> params = {})
        : m_kind(Kind::Sql), m_sql(std::move(sql)), m_params(std::move(params))
    {
    }

    bool IsTrue() const { return m_kind == Kind::True; }
    bool IsFalse() const { return m_kind == Kind::False; }
    QString Sql() const; // "TRUE" / "FALSE" for the constants
    const std::vector<StoredValue>& Params() const { return m_params; }

    static SqlFragment And(const SqlFragment& a, const SqlFragment& b);
    static SqlFragment Or(const SqlFragment& a, const SqlFragment& b);
    static SqlFragment Not(const SqlFragment& a);
    // A chain of terms in one pass, without a parenthesis per term: work and nesting stay small
    // however long the chain. Beyond a few hundred terms they go in groups, as the storage bounds
    // the depth of one expression.
    static SqlFragment AllOf(std::vector<SqlFragment> terms);
    static SqlFragment AnyOf(std::vector<SqlFragment> terms);

private:
    enum class Kind { True, False, Sql };
    explicit SqlFragment(Kind kind) : m_kind(kind) {}
    static SqlFragment Chain(std::vector<SqlFragment> terms, Kind absorbing, const QString& separator);

    Kind m_kind;
    // Empty for the constants, which is why the combining functions test the kind before they join
    // texts.
    QString m_sql;
    std::vector<StoredValue> m_params;
};

inline QString SqlFragment::Sql() const
{
    switch (m_kind) {
    case Kind::True: return QStringLiteral("TRUE");
    case Kind::False: return QStringLiteral("FALSE");
    default: return m_sql;
    }
}

inline SqlFragment SqlFragment::And(const SqlFragment& a, const SqlFragment& b)
{
    if (a.IsFalse() || b.IsFalse())
        return False();
    if (a.IsTrue())
        return b;
    if (b.IsTrue())
        return a;
    // The values of a come before those of b because its text does; the other order would bind
    // them to the wrong placeholders.
    std::vector<StoredValue> params = a.m_params;
    params.insert(params.end(), b.m_params.begin(), b.m_params.end());
    return SqlFragment(QLatin1Char('(') + a.m_sql + QStringLiteral(" AND ") + b.m_sql + QLatin1Char(')'),
                       std::move(params));
}

inline SqlFragment SqlFragment::Or(const SqlFragment& a, const SqlFragment& b)
{
    if (a.IsTrue() || b.IsTrue())
        return True();
    if (a.IsFalse())
        return b;
    if (b.IsFalse())
        return a;
    std::vector<StoredValue> params = a.m_params;
    params.insert(params.end(), b.m_params.begin(), b.m_params.end());
    return SqlFragment(QLatin1Char('(') + a.m_sql + QStringLiteral(" OR ") + b.m_sql + QLatin1Char(')'),
                       std::move(params));
}

inline SqlFragment SqlFragment::Not(const SqlFragment& a)
{
    if (a.IsTrue())
        return False();
    if (a.IsFalse())
        return True();
    return SqlFragment(QStringLiteral("(NOT ") + a.m_sql + QLatin1Char(')'), a.m_params);
}

inline SqlFragment SqlFragment::AllOf(std::vector<SqlFragment> terms)
{
    return Chain(std::move(terms), Kind::False, QStringLiteral(" AND "));
}

inline SqlFragment SqlFragment::AnyOf(std::vector<SqlFragment> terms)
{
    return Chain(std::move(terms), Kind::True, QStringLiteral(" OR "));
}

// Joins terms for AllOf and AnyOf. The absorbing kind decides the whole chain as soon as it turns
// up (FALSE for AND, TRUE for OR); the neutral kind is its opposite and is left out.
inline SqlFragment SqlFragment::Chain(std::vector<SqlFragment> terms, Kind absorbing, const QString& separator)
{
    constexpr std::size_t GroupSize = 200;
    const Kind neutral = absorbing == Kind::True ? Kind::False : Kind::True;
    std::vector<SqlFragment> kept;
    for (SqlFragment& term : terms) {
        if (term.m_kind == absorbing)
            return SqlFragment(absorbing);
        if (term.m_kind != neutral)
            kept.push_back(std::move(term));
    }
    // With nothing left the chain has its neutral value: AllOf of no terms is TRUE, AnyOf of no
    // terms is FALSE.
    if (kept.empty())
        return SqlFragment(neutral);
    if (kept.size() == 1)
        return std::move(kept.front());
    std::vector<SqlFragment> groups;
    // For 450 terms this makes groups of 200, 200 and 50, each in parentheses.
    for (std::size_t first = 0; first < kept.size(); first += GroupSize) {
        const std::size_t last = std::min(kept.size(), first + GroupSize);
        QStringList sql;
        std::vector<StoredValue> params;
        for (std::size_t i = first; i < last; ++i) {
            sql << kept[i].m_sql;
            params.insert(params.end(), kept[i].m_params.begin(), kept[i].m_params.end());
        }
        groups.push_back(SqlFragment(QLatin1Char('(') + sql.join(separator) + QLatin1Char(')'), std::move(params)));
    }
    // Several groups are chained again as terms: the three from 450 terms become one piece, two
    // levels deep. Groups are SQL text, so nothing folds in this pass, and each pass divides the
    // count by up to 200, so the recursion ends.
    return groups.size() == 1 ? std::move(groups.front()) : Chain(std::move(groups), absorbing, separator);
}

} // namespace vdb
