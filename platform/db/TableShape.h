#pragma once

#include "platform/db/Backend.h"
#include "platform/db/IndexOrder.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementCache.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vdb {

// The order of one index of a table and the SQL reading what it orders by.
struct IndexShape {
    IndexShape(const Backend& backend, const TableDef& def, const IndexDef* found);

    std::optional<IndexDef> index; // none: the primary index
    IndexOrder order;
    std::vector<int> orderFields;
    CachedSql selectOrderSql; // those fields of one row by row id
    QString orderBy;          // order.OrderBy()
    CachedSql firstRowSql;    // the first row in this order, every field: an open's, a First's
};

// What every cursor of a table shares: its definition, the SQL of its row reads and the orders of
// its indexes, made once per database and definition rather than on every open.
class TableShape final {
public:
    TableShape(const Backend& backend, TableDef definition);
    TableShape(const TableShape&) = delete;
    TableShape& operator=(const TableShape&) = delete;

    // The named index (letter case ignored; empty: the primary index); raises IndexNotFound.
    const IndexShape& Index(const QString& name) const;
    // "SELECT <fields> FROM <table> WHERE <row id> = ?".
    QString SelectFieldsSql(const std::vector<int>& positions) const;

    const TableDef def;
    const QString stem;
    const int storedCount;
    // Each stored field's name as spelled, to the place of the first field it matches ignoring
    // letter case: a cursor looks fields up by name many times a row, and names are nearly always
    // spelled as defined.
    std::unordered_map<QString, int> fieldsBySpelling;
    bool hasAutoIncrement = false;
    QString columns; // the stored columns, quoted
    // "SELECT <row id>[, <fields>] FROM <table> WHERE ": the start of a seek, its condition to follow.
    QString seekIdSql;
    QString seekRowSql;
    CachedSql selectRowSql;
    // "SELECT <row id>, <fields> FROM <table> WHERE <row id> = ? UNION ALL ...": PageRows row ids,
    // the rows a cursor reading ahead takes in one statement, in that order (a null id matches
    // nothing); where pagesByIdArray, the same rows by one parameter, the array of their ids.
    static constexpr int PageRows = 64;
    // The most rows a walk along an index reads ahead in one statement.
    static constexpr int WalkRows = 8 * PageRows;
    CachedSql selectPageSql;
    bool pagesByIdArray = false;
    std::vector<int> indexedFields; // the fields of every index
    CachedSql selectIndexedSql;
    std::vector<std::unique_ptr<IndexOrder>> uniqueOrders;
    // The writes: a new row with every stored field, returning its row id; a row's delete; the
    // parts of an update around the fields it sets ("<field> = ?" each, by quotedFields).
    CachedSql insertSql;
    CachedSql deleteSql;
    std::vector<QString> quotedFields;
    QString updateStartSql; // "UPDATE <table> SET "
    QString updateEndSql;   // " WHERE <row id> = ?"

private:
    const Backend& m_backend;
    mutable std::map<QString, std::unique_ptr<IndexShape>> m_indexes; // by lower-case name
    mutable std::map<QString, const IndexShape*> m_named;             // by the name as given
};

// The shapes of one database's tables, kept until their definitions change.
class TableShapes final {
public:
    explicit TableShapes(const Backend& backend) : m_backend(backend) {}
    // The shape of the table a cursor opened before under that very name, else nullptr: an open
    // need not find the stem and its lower case again.
    std::shared_ptr<const TableShape> Named(const QString& tableName) const;
    std::shared_ptr<const TableShape> Of(const TableDef& def, const QString& tableName);
    void Forget(const QString& tableStem);

private:
    const Backend& m_backend;
    std::map<QString, std::shared_ptr<const TableShape>> m_shapes; // by lower-case stem
    std::map<QString, std::shared_ptr<const TableShape>> m_named;  // by the name as given
};

} // namespace vdb
