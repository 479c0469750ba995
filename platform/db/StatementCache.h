#pragma once

#include "platform/db/Backend.h"

#include <unordered_map>
#include <QString>
#include <memory>
#include <vector>

namespace vdb {

class StatementCache;
struct WorkCounts;

// A prepared statement on loan from the cache; reset and returned when the lease ends.
class StatementLease final {
public:
    StatementLease(StatementCache& cache, QString sql, std::unique_ptr<Statement> statement);
    ~StatementLease();
    StatementLease(StatementLease&& other) noexcept = default;
    StatementLease& operator=(StatementLease&&) = delete;

    Statement* operator->() const { return m_statement.get(); }
    void BindAll(const std::vector<StoredValue>& values, int first = 1);

private:
    StatementCache* m_cache;
    QString m_sql;
    std::unique_ptr<Statement> m_statement;
};

// Prepared statements of one database by SQL text, so that opening cursors and posting rows do
// not prepare again. A statement in use is never handed out twice (nested loans prepare another).
class StatementCache final {
public:
    explicit StatementCache(Backend& backend) : m_backend(backend) {}
    StatementLease Acquire(const QString& sql);
    void SetWorkCounts(WorkCounts* counts) { m_counts = counts; }

private:
    friend class StatementLease;
    void Release(QString sql, std::unique_ptr<Statement> statement);

    Backend& m_backend;
    WorkCounts* m_counts = nullptr;
    std::unordered_map<QString, std::vector<std::unique_ptr<Statement>>> m_free;
};

} // namespace vdb
