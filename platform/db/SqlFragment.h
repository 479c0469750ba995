#pragma once

#include "platform/db/Backend.h"

#include <QString>
#include <vector>

namespace vdb {

// A piece of a WHERE clause with its bound values; values never enter the text. Constant true
// and false fold away when pieces are combined.
class SqlFragment final {
public:
    static SqlFragment True() { return SqlFragment(Kind::True); }
    static SqlFragment False() { return SqlFragment(Kind::False); }
    explicit SqlFragment(QString sql, std::vector<StoredValue> params = {})
        : m_kind(Kind::Sql), m_sql(std::move(sql)), m_params(std::move(params)) {}

    bool IsTrue() const { return m_kind == Kind::True; }
    bool IsFalse() const { return m_kind == Kind::False; }
    QString Sql() const;   // "TRUE" / "FALSE" for the constants
    const std::vector<StoredValue>& Params() const { return m_params; }

    static SqlFragment And(const SqlFragment& a, const SqlFragment& b);
    static SqlFragment Or(const SqlFragment& a, const SqlFragment& b);
    static SqlFragment Not(const SqlFragment& a);

private:
    enum class Kind { True, False, Sql };
    explicit SqlFragment(Kind kind) : m_kind(kind) {}

    Kind m_kind;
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

} // namespace vdb
