#pragma once

#include "platform/db/Backend.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlFragment.h"

#include <QString>
#include <map>
#include <vector>

namespace vdb {

// The row order of one index and the key conditions on it. A secondary index orders by its own
// fields, then by the primary key fields, then by row id; a descending index is the exact reverse
// of that order. Null sorts before every value (after every value when descending), as blank did.
class IndexOrder final {
public:
    struct Column {
        int field;     // position in the table's fields
        QString name;  // quoted column
        QString sql;   // quoted column in the engine's order (text by its collation)
        QString value; // a bound value in that order: the storage's ordered parameter for text
        FieldType type;
        bool caseInsensitive;
    };

    // index nullptr: the primary index (insertion order for a table without primary key).
    // Raises DatabaseError when the index names a field the table lacks.
    IndexOrder(const Backend& backend, const TableDef& table, const IndexDef* index);

    int KeyCount() const { return int(m_keys.size()); }
    const Column& Key(int position) const { return m_keys[std::size_t(position)]; }
    bool Descending() const { return m_descending; }

    QString OrderBy() const;      // the terms, without "ORDER BY"
    QString IndexColumns() const; // the columns of the ordering SQL index (ascending)
    QString KeyColumns() const;   // the index's own columns (for a uniqueness index)

    // The fields the order reads, and two rows (stored values by field position, row ids) compared
    // in that order, as the storage orders them.
    std::vector<int> OrderFields() const;
    int CompareRows(const std::vector<StoredValue>& a, qint64 rowA, const std::vector<StoredValue>& b,
                    qint64 rowB) const;

    // Conditions on the leading key fields; values are in storage form, as many as given. A range
    // end with fewer fields than the index takes in every row that begins with it.
    SqlFragment Equal(const std::vector<StoredValue>& key) const;
    SqlFragment AtOrAfter(const std::vector<StoredValue>& key) const; // in index order
    SqlFragment Range(const std::vector<StoredValue>& start, const std::vector<StoredValue>& end) const;
    // The rows after one row (its stored values by field position, its row id) in index order
    // whose first index field is null if the row's is, a value if the row's is: a bound on that
    // field the SQL index can seek to, then the exact order. The rest follow in NextPart.
    SqlFragment After(const std::vector<StoredValue>& row, qint64 rowId) const;
    // The rows after every row of that part: the values that follow the nulls when ascending, the
    // nulls that follow the values when descending; FALSE when the part is the last.
    SqlFragment NextPart(const std::vector<StoredValue>& row) const;

private:
    enum class Cmp { Less, LessEqual, Equal, GreaterEqual, Greater };
    // withNull: whether nulls, which sort at one end, may meet the bound (false when the other end
    // of a range has a value there already), so a plain comparison bounds the SQL index.
    SqlFragment Compare(const Column& column, Cmp cmp, const StoredValue& value, bool withNull = true) const;
    // The order's words: its keys, then the primary key fields not among them, then the row id.
    std::size_t WordCount() const { return m_keys.size() + m_tail.size() + 1; }
    const Column& Word(std::size_t i) const;
    // What is bound for a value compared with the column: a text as the storage orders it.
    StoredValue Bound(const Column& column, const StoredValue& value) const;
    SqlFragment Lexicographic(const std::vector<StoredValue>& key, std::size_t from, bool after,
                              bool withNull = true) const;
    // After, from the values of the order's words (keys, then primary key fields, then row id).
    SqlFragment AfterTerms(const std::vector<StoredValue>& values) const;

    std::vector<Column> m_keys;
    std::vector<Column> m_tail; // primary key fields not among the keys
    const Backend& m_backend;
    QString m_rowId;
    Column m_rowIdColumn; // the last word of every order
    bool m_descending = false;
    // After's text for each pattern of nulls among the order's words, and the word each bound
    // value comes from.
    struct AfterShape {
        QString sql;
        std::vector<std::size_t> from;
    };
    mutable std::map<quint64, AfterShape> m_afterShapes;
};

int FieldPosition(const TableDef& table, const QString& name); // -1 when absent

} // namespace vdb
