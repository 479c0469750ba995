#pragma once

#include "components/data/mxTable.h"
#include "platform/base/Variant.h"
#include "platform/db/Table.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

// What the change cascades of the central data module, and the recipe costing that follows them,
// share: how old-value cells are compared, how a failed cascade keeps them, and how the rows to
// rewrite are found.
namespace vcore {

// The cell remembers a value: Null and Empty remember none (empty text does).
bool HoldsValue(const vbase::Variant& cell);
// No value or empty text: never selects a row, since blank text is stored as null.
bool IsBlank(const vbase::Variant& value);
// The old cell holds a value and the posted value differs; text byte by byte, so a change of
// letter case counts.
bool Changed(const vbase::Variant& oldCell, const vbase::Variant& posted);

// A cascade that failed part-way keeps the cells of the row it ran for (their number in cell 4),
// and the captures leave them alone while that row is edited again, so that its next save repeats
// what is left. A successful cascade, or a new row, lets them go.
void KeepOldValues(moxTable& table);
bool OldValuesKept(const moxTable& table);
void ReleaseOldValues(moxTable& table);

// The fields a master table remembers in its old-value cells from an edit to the cascade after
// its save: field i in cell i, an empty name leaving its cell alone.
class OldValueCells final {
public:
    // blank: what a new row leaves in the cells.
    explicit OldValueCells(QStringList fields, vbase::Variant blank = vbase::Variant());

    // Before an edit: the row's values, unless a failed cascade keeps the cells for this row.
    void Capture(vdb::Table& dataSet) const;
    // Before an insert: blank in every cell up to the last field's, and none kept.
    void Clear(vdb::Table& dataSet) const;
    // After a cascade that ran to its end: the posted values, one a field in the fields' order,
    // and none kept.
    void Settle(moxTable& table, std::initializer_list<vbase::Variant> posted) const;

private:
    QStringList m_fields;
    vbase::Variant m_blank;
};

// The rows of the table's current index and range whose field equals value, exactly or ignoring
// letter case, in index order; a blank value matches none. Collected before any is rewritten, so a
// walk that changes the field (even only its letter case) visits each row once.
std::vector<vdb::Bookmark> RowsHolding(vdb::Table& table, const QString& fieldName, const vbase::Variant& value,
                                       bool ignoreCase);

// Edits the current row, applies the change and posts it; a failure cancels the edit before it
// goes on, so that no later move of the table posts a half-written row.
template <typename Change>
void EditAndPost(vdb::Table& table, Change change)
{
    table.Edit();
    try {
        change();
        table.Post();
    } catch (...) {
        if (table.State() == vdb::DataSetState::Edit)
            table.Cancel();
        throw;
    }
}

// A bookmark and update suspension of a table for a scope: the table returns to the row (when it
// still exists) and its users resume, also when an error leaves the scope.
class TablePositionScope final {
public:
    explicit TablePositionScope(moxTable& table);
    ~TablePositionScope();
    TablePositionScope(const TablePositionScope&) = delete;
    TablePositionScope& operator=(const TablePositionScope&) = delete;

private:
    moxTable& m_table;
    vdb::Bookmark m_bookmark;
    moxUpdateScope m_update;
};

// Switches a table to an index for a scope and restores the one it had, range lifted.
class IndexScope final {
public:
    IndexScope(vdb::Table& table, const QString& indexName);
    ~IndexScope();
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;

private:
    vdb::Table& m_table;
    QString m_previous;
};

} // namespace vcore
