/*
 * Builds the SQL texts and index orders that a table's cursors share, so that an open or a row
 * read need not put them together again. The TableShape constructor makes what does not depend on
 * the current index, while Index makes an index's part at its first use and keeps it. TableShapes
 * hands out the shapes by table name, building one where there is none. A shape keeps the
 * definition it was built with, so Forget has to be called when that changes.
 */
#include "platform/db/TableShape.h"
#include "platform/db/Errors.h"

#include <QStringList>
#include <algorithm>

namespace vdb {

IndexShape::IndexShape(const Backend& backend, const TableDef& def, const IndexDef* found)
    : index(found ? std::optional<IndexDef>(*found) : std::nullopt),
      order(backend, def, found),
      orderFields(order.OrderFields())
{
}

// The definition is moved into def first, so stem and storedCount must be read from def, which has
// to stay declared before them.
TableShape::TableShape(const Backend& backend, TableDef definition)
    : def(std::move(definition)), stem(TableStem(def.fileName)), storedCount(int(def.fields.size())), m_backend(backend)
{
    hasAutoIncrement = std::any_of(def.fields.begin(), def.fields.end(),
                                   [](const FieldDef& field) { return field.type == FieldType::AutoInc; });
    QStringList names;
    for (const FieldDef& field : def.fields)
        names << backend.Quote(field.name);
    quotedFields.assign(names.begin(), names.end());
    std::unordered_map<QString, int> byFolded;
    for (int i = 0; i < storedCount; ++i) {
        const QString& name = def.fields[std::size_t(i)].name;
        // Fields Name at 1 and NAME at 4 are both entered with place 1, as the folded name keeps
        // its first place. A spelling the definition lacks, such as nAmE, gets no entry.
        fieldsBySpelling.try_emplace(name, byFolded.try_emplace(name.toCaseFolded(), i).first->second);
    }
    columns = names.join(QStringLiteral(", "));
    const QString table = backend.Quote(stem);
    const QString rowId = backend.RowIdColumn();
    // An empty column list is not valid here, hence DEFAULT VALUES for a table with no stored
    // fields; three fields give VALUES (?, ?, ?).
    insertSql = CachedSql(
        columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(table, rowId)
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                .arg(table, columns,
                                     QStringList(storedCount, QStringLiteral("?")).join(QStringLiteral(", ")), rowId));
    deleteSql = CachedSql(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, rowId));
    updateStartSql = QStringLiteral("UPDATE %1 SET ").arg(table);
    // The row id's parameter comes last, so it is bound after the values of the fields set.
    updateEndSql = QStringLiteral(" WHERE %1 = ?").arg(rowId);
    selectRowSql = CachedSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(columns.isEmpty() ? QStringLiteral("1") : columns, table, rowId));
    seekIdSql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(rowId, table);
    seekRowSql =
        columns.isEmpty() ? seekIdSql : QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(rowId, columns, table);
    pagesByIdArray = backend.ReadsPagesByIdArray();
    if (pagesByIdArray) {
        // The rows in the order of the array, by its places.
        QString fields = QStringLiteral("t.") + rowId;
        for (const QString& name : names)
            fields += QStringLiteral(", t.") + name;
        // An id with no row yields nothing, so the result can be shorter than the array and its
        // rows must be matched by row id.
        selectPageSql = CachedSql(QStringLiteral("SELECT %1 FROM unnest(CAST(? AS bigint[])) WITH ORDINALITY AS "
                                                 "_vpage(id, place) JOIN %2 t ON t.%3 = _vpage.id ORDER BY _vpage.place")
                                      .arg(fields, table, rowId));
    } else {
        // A point read a row, joined: an IN list has SQLite build a temporary index of its values.
        const QStringList pageRows(PageRows, seekRowSql + rowId + QStringLiteral(" = ?"));
        selectPageSql = CachedSql(pageRows.join(QStringLiteral(" UNION ALL ")));
    }

    const auto addIndexed = [&](const QStringList& fieldNames) {
        for (const QString& name : fieldNames) {
            const int position = FieldPosition(def, name);
            // A field is listed once, at its first mention: a primary key on field 0 and an index
            // on 2 and 0 give 0, 2, which is also the column order of selectIndexedSql.
            if (position >= 0 && std::find(indexedFields.begin(), indexedFields.end(), position) == indexedFields.end())
                indexedFields.push_back(position);
        }
    };
    addIndexed(def.primaryKey);
    for (const IndexDef& secondary : def.indexes)
        addIndexed(secondary.fields);
    selectIndexedSql = CachedSql(SelectFieldsSql(indexedFields));

    if (!def.primaryKey.isEmpty())
        uniqueOrders.push_back(std::make_unique<IndexOrder>(backend, def, nullptr));
    for (const IndexDef& secondary : def.indexes) {
        if (secondary.unique)
            uniqueOrders.push_back(std::make_unique<IndexOrder>(backend, def, &secondary));
    }
}

// Spellings that differ in case share one shape: ByName makes it, BYNAME finds it by its lower
// case and gets its own m_named entry. Shapes are held by pointer, so the returned reference lasts
// as long as this object.
const IndexShape& TableShape::Index(const QString& name) const
{
    const auto named = m_named.find(name);
    if (named != m_named.end())
        return *named->second;
    const QString key = name.toLower();
    auto known = m_indexes.find(key);
    if (known == m_indexes.end()) {
        const IndexDef* found = nullptr;
        if (!name.isEmpty()) {
            found = def.Index(name);
            if (!found)
                throw IndexNotFound(name);
        }
        auto shape = std::make_unique<IndexShape>(m_backend, def, found);
        shape->selectOrderSql = CachedSql(SelectFieldsSql(shape->orderFields));
        shape->orderBy = shape->order.OrderBy();
        // seekRowSql ends in WHERE, so TRUE stands in for the condition.
        shape->firstRowSql =
            CachedSql(seekRowSql + QStringLiteral("TRUE ORDER BY ") + shape->orderBy + QStringLiteral(" LIMIT 1"));
        known = m_indexes.emplace(key, std::move(shape)).first;
    }
    m_named.emplace(name, known->second.get());
    return *known->second;
}

QString TableShape::SelectFieldsSql(const std::vector<int>& positions) const
{
    QStringList names;
    for (const int position : positions)
        names << m_backend.Quote(def.fields[std::size_t(position)].name);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
        .arg(names.isEmpty() ? QStringLiteral("1") : names.join(QStringLiteral(", ")), m_backend.Quote(stem),
             m_backend.RowIdColumn());
}

std::shared_ptr<const TableShape> TableShapes::Named(const QString& tableName) const
{
    const auto found = m_named.find(tableName);
    return found == m_named.end() ? nullptr : found->second;
}

std::shared_ptr<const TableShape> TableShapes::Of(const TableDef& def, const QString& tableName)
{
    // A shape already there is returned as it is, whatever else def holds, so a changed definition
    // takes effect only after Forget.
    std::shared_ptr<const TableShape>& shape = m_shapes[TableStem(def.fileName).toLower()];
    if (!shape)
        shape = std::make_shared<const TableShape>(m_backend, def);
    m_named[tableName] = shape;
    return shape;
}

// Both maps must lose the shape, or Named would go on giving out the old one. Cursors still
// holding it keep it alive through their shared pointers.
void TableShapes::Forget(const QString& tableStem)
{
    m_shapes.erase(tableStem.toLower());
    std::erase_if(m_named,
                  [&](const auto& named) { return named.second->stem.compare(tableStem, Qt::CaseInsensitive) == 0; });
}

} // namespace vdb
