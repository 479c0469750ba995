/*
 * Lends prepared statements by SQL text and takes them back for reuse. Both forms of Acquire find
 * the shelf of free statements for a text, and Lend takes one off it or prepares a new one. The
 * lease's destructor resets the statement and puts it back on that shelf, so leases must end
 * before the cache does.
 */
#include "platform/db/StatementCache.h"
#include "platform/db/Database.h"
#include "platform/db/TableShape.h"

namespace vdb {

StatementLease::StatementLease(Shelf& shelf, std::unique_ptr<Statement> statement)
    : m_shelf(&shelf), m_statement(std::move(statement))
{
}

StatementLease::~StatementLease()
{
    // A lease that was moved from holds null and has nothing to return.
    if (m_statement) {
        m_statement->Reset();
        m_shelf->push_back(std::move(m_statement));
    }
}

void StatementLease::BindAll(const std::vector<StoredValue>& values, int first)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        m_statement->Bind(first + int(i), values[i]);
}

StatementCache::StatementCache(Backend& backend) : m_backend(backend), m_shapes(std::make_unique<TableShapes>(backend))
{
}

StatementCache::~StatementCache() = default;

StatementLease StatementCache::Acquire(const QString& sql)
{
    // A cursor seeking again and again asks for the same text: a comparison, not a hash of it.
    if (!m_lastShelf || m_lastSql != sql) {
        // A text not seen before gets an empty shelf here, which makes Lend prepare its first
        // statement.
        m_lastShelf = &m_free[sql];
        m_lastSql = sql;
    }
    return Lend(*m_lastShelf, sql);
}

StatementLease StatementCache::Acquire(const CachedSql& sql)
{
    if (!sql.m_shelf)
        sql.m_shelf = &m_free[sql.m_sql];
    return Lend(*sql.m_shelf, sql.m_sql);
}

StatementLease StatementCache::Lend(StatementLease::Shelf& shelf, const QString& sql)
{
    if (m_counts)
        ++m_counts->statements;
    if (!shelf.empty()) {
        std::unique_ptr<Statement> statement = std::move(shelf.back());
        shelf.pop_back();
        return StatementLease(shelf, std::move(statement));
    }
    return StatementLease(shelf, m_backend.Prepare(sql));
}

} // namespace vdb
