#include "platform/db/StatementCache.h"
#include "platform/db/Database.h"

namespace vdb {

StatementLease::StatementLease(StatementCache& cache, QString sql, std::unique_ptr<Statement> statement)
    : m_cache(&cache), m_sql(std::move(sql)), m_statement(std::move(statement))
{
}

StatementLease::~StatementLease()
{
    if (m_statement) {
        m_statement->Reset();
        m_cache->Release(std::move(m_sql), std::move(m_statement));
    }
}

void StatementLease::BindAll(const std::vector<StoredValue>& values, int first)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        m_statement->Bind(first + int(i), values[i]);
}

StatementLease StatementCache::Acquire(const QString& sql)
{
    if (m_counts)
        ++m_counts->statements;
    auto it = m_free.find(sql);
    if (it != m_free.end() && !it->second.empty()) {
        std::unique_ptr<Statement> statement = std::move(it->second.back());
        it->second.pop_back();
        return StatementLease(*this, sql, std::move(statement));
    }
    return StatementLease(*this, sql, m_backend.Prepare(sql));
}

void StatementCache::Release(QString sql, std::unique_ptr<Statement> statement)
{
    m_free[sql].push_back(std::move(statement));
}

} // namespace vdb
