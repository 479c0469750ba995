#pragma once

#include "platform/db/Backend.h"

#include <unordered_map>
#include <QString>
#include <memory>
#include <vector>

namespace vdb {

class TableShapes;
struct WorkCounts;

// A prepared statement on loan from the cache; reset and returned when the lease ends.
class StatementLease final {
public:
    using Shelf = std::vector<std::unique_ptr<Statement>>; // the free statements of one SQL text

    StatementLease(Shelf& shelf, std::unique_ptr<Statement> statement);
    ~StatementLease();
    StatementLease(StatementLease&& other) noexcept = default;
    StatementLease& operator=(StatementLease&&) = delete;

    Statement* operator->() const { return m_statement.get(); }
    void BindAll(const std::vector<StoredValue>& values, int first = 1);

private:
    Shelf* m_shelf;
    std::unique_ptr<Statement> m_statement;
};

// An SQL text that finds its statements in the cache once: the row reads a cursor makes for each
// move would otherwise hash their whole text every time. Used with one cache only.
class CachedSql final {
public:
    explicit CachedSql(QString sql = {}) : m_sql(std::move(sql)) {}
    const QString& Sql() const { return m_sql; }

private:
    friend class StatementCache;
    QString m_sql;
    mutable StatementLease::Shelf* m_shelf = nullptr;
};

// What one database prepares once for its cursors: statements by SQL text, so that opening
// cursors and posting rows do not prepare again (a statement in use is never handed out twice;
// nested loans prepare another), and the shapes of its tables.
class StatementCache final {
public:
    explicit StatementCache(Backend& backend);
    ~StatementCache();
    StatementLease Acquire(const QString& sql);
    StatementLease Acquire(const CachedSql& sql);
    TableShapes& Shapes() { return *m_shapes; }
    void SetWorkCounts(WorkCounts* counts) { m_counts = counts; }

private:
    StatementLease Lend(StatementLease::Shelf& shelf, const QString& sql);

    Backend& m_backend;
    std::unique_ptr<TableShapes> m_shapes;
    WorkCounts* m_counts = nullptr;
    // A lease returns its statement to its shelf directly: elements of the map never move.
    std::unordered_map<QString, StatementLease::Shelf> m_free;
    QString m_lastSql; // the text last asked for, and its shelf
    StatementLease::Shelf* m_lastShelf = nullptr;
};

} // namespace vdb
