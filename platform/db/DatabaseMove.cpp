/*
 * Copies a database table by table between two storage backends and checks each copy by reading it
 * back. Rows flow from a batch reader on the source through one prepared insert into the target
 * and are hashed on the way. A second reader then walks the target's table, and its digest, the
 * row counts and the index names must match before the next table starts. One transaction on each
 * side spans the whole loop, so an exception before the final commit undoes the target's tables
 * and rows together.
 */
#include "platform/db/DatabaseMove.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Values.h"

#include <QCryptographicHash>

#include <algorithm>

namespace vdb {
namespace {

constexpr int BatchRows = 500;

// The rows of a table in row-id order, a batch at a time: the row id, then the fields in
// definition order, each in the storage class of its type.
class RowReader final {
public:
    RowReader(Backend& backend, const TableDef& def) : m_def(def)
    {
        QStringList columns{backend.RowIdColumn()};
        for (const FieldDef& field : def.fields)
            columns << backend.Quote(field.name);
        // Each batch resumes after the last row id instead of using an offset. With ids 1 to 1200
        // the batches hold 500, 500 and 200 rows, and a fourth, empty read ends the loop.
        m_select = backend.Prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                .arg(columns.join(QStringLiteral(", ")), backend.Quote(TableStem(def.fileName)), backend.RowIdColumn())
                .arg(BatchRows));
    }

    // False when every row was read.
    bool NextBatch(std::vector<std::vector<StoredValue>>& rows)
    {
        rows.clear();
        m_select->Reset();
        m_select->Bind(1, m_lastRowId);
        while (m_select->Step()) {
            std::vector<StoredValue> row{m_select->ColumnInt64(0)};
            for (std::size_t i = 0; i < m_def.fields.size(); ++i) {
                const FieldType type = m_def.fields[i].type;
                // Passing through the field's type gives source and target values the same storage
                // class; the digest hashes that class, so a mere difference in representation
                // would otherwise count as a difference in contents.
                row.push_back(ToStored(type, FromStored(type, m_select->Column(int(i) + 1))));
            }
            m_lastRowId = std::get<qint64>(row.front());
            rows.push_back(std::move(row));
        }
        return !rows.empty();
    }

private:
    // Held by reference, so the definition must outlive the reader.
    const TableDef& m_def;
    std::unique_ptr<Statement> m_select;
    // Reading starts above 0: a row with an id of 0 or less would not be read, and the row count
    // check would then stop the move.
    qint64 m_lastRowId = 0;
};

// What a table's rows hold, row ids included; equal digests mean equal rows.
class RowDigest final {
public:
    void Add(const std::vector<StoredValue>& row)
    {
        for (const StoredValue& value : row) {
            // The variant's index goes in before the value and its length after it, so that
            // neighbouring fields cannot run together: "ab", "c" and "a", "bc" join to the same
            // letters but hash differently.
            m_hash.addData(QByteArray(1, char('0' + value.index())));
            if (const auto* i = std::get_if<qint64>(&value))
                m_hash.addData(QByteArray::number(*i));
            else if (const auto* d = std::get_if<double>(&value))
                m_hash.addData(QByteArray::number(*d, 'g', 17));
            else if (const auto* s = std::get_if<QString>(&value))
                m_hash.addData(s->toUtf8());
            else if (const auto* b = std::get_if<QByteArray>(&value))
                m_hash.addData(*b);
            m_hash.addData(QByteArray::number(ValueSize(value)) + '|');
        }
        ++m_rows;
    }

    QByteArray Result() { return m_hash.result(); }
    qint64 Rows() const { return m_rows; }

private:
    static qsizetype ValueSize(const StoredValue& value)
    {
        if (const auto* s = std::get_if<QString>(&value))
            return s->size();
        if (const auto* b = std::get_if<QByteArray>(&value))
            return b->size();
        return 0;
    }

    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_rows = 0;
};

qint64 RowCount(Backend& backend, const QString& stem)
{
    auto count = backend.Prepare(QStringLiteral("SELECT count(*) FROM %1").arg(backend.Quote(stem)));
    count->Step();
    return count->ColumnInt64(0);
}

QStringList IndexNames(Backend& backend, const QString& stem)
{
    QStringList names;
    for (const auto& index : backend.Indexes(stem))
        names << index.first.toLower();
    // Lower-cased and sorted, so neither letter case nor the order in which a backend lists its
    // indexes matters; only names are compared.
    names.sort();
    return names;
}

DatabaseError Differs(const TableDef& def, const QString& what)
{
    return DatabaseError(QStringLiteral("The copy of table '%1' differs from the original (%2); nothing was moved.")
                             .arg(def.fileName, what));
}

} // namespace

MoveSummary MoveDatabase(const DatabaseLocation& from, const DatabaseLocation& to,
                         const std::function<void(const MoveProgress&)>& progress)
{
    Database source(from, {}, QStringLiteral("Move"));
    Database target(to, {}, QStringLiteral("Move"));
    Backend& in = source.Storage();
    Backend& out = target.Storage();

    std::vector<TableDef> definitions;
    for (const QString& name : source.TableNames())
        definitions.push_back(source.Definition(name));
    // Looks at the storage as well as the catalogue, since a table of the same name may exist
    // there without a catalogue entry.
    const bool targetInUse = !target.TableNames().isEmpty() ||
                             std::any_of(definitions.begin(), definitions.end(),
                                         [&](const TableDef& def) { return out.TableExists(TableStem(def.fileName)); });
    if (targetInUse)
        throw DatabaseError(QStringLiteral("The target database is not empty; a move never overwrites a database."));

    // Declared after both databases, so on an exception the transactions are rolled back before
    // the databases close.
    Transaction reading(source);
    Transaction writing(target);
    target.EnsureTables(definitions);

    MoveSummary summary;
    for (const TableDef& def : definitions) {
        const QString stem = TableStem(def.fileName);
        // The row count is taken inside the source's transaction and is what both the rows read
        // and the rows stored are measured against.
        MoveProgress step{def.fileName, summary.tables + 1, int(definitions.size()), 0, RowCount(in, stem)};

        QStringList columns{out.RowIdColumn()};
        for (const FieldDef& field : def.fields)
            columns << out.Quote(field.name);
        auto insert =
            out.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(out.Quote(stem), columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        RowReader reader(in, def);
        RowDigest copied;
        std::vector<std::vector<StoredValue>> rows;
        while (reader.NextBatch(rows)) {
            for (const auto& row : rows) {
                insert->Reset();
                for (std::size_t i = 0; i < row.size(); ++i) {
                    // Element 0 is the row id, so element i belongs to field i - 1 and parameter i
                    // + 1: row[3] is fields[2], bound as the fourth parameter.
                    if (to.OnServer() && i > 0)
                        CheckServerText(def.fileName, def.fields[i - 1].name, row[i]);
                    insert->Bind(int(i) + 1, row[i]);
                }
                insert->Step();
                copied.Add(row);
            }
            step.rowsCopied = copied.Rows();
            // An empty table yields no batch and so no progress call.
            if (progress)
                progress(step);
        }
        // The inserts supplied the row ids themselves, so the backend is told once the table is
        // filled.
        out.RowIdsGiven(stem);

        if (copied.Rows() != step.rowsInTable || RowCount(out, stem) != step.rowsInTable)
            throw Differs(def, QStringLiteral("row count"));
        RowReader check(out, def);
        RowDigest stored;
        while (check.NextBatch(rows)) {
            for (const auto& row : rows)
                stored.Add(row);
        }
        // Hashing depends on row order; the digests are comparable because both readers go by
        // ascending row id.
        if (stored.Result() != copied.Result())
            throw Differs(def, QStringLiteral("contents"));
        if (IndexNames(out, stem) != IndexNames(in, stem))
            throw Differs(def, QStringLiteral("indexes"));
        ++summary.tables;
        summary.rows += copied.Rows();
    }
    // The target commits while the source's transaction is still open; the source has nothing to
    // keep, so its transaction is simply rolled back.
    writing.Commit();
    reading.Rollback();
    return summary;
}

} // namespace vdb
