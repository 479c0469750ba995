#pragma once

#include "platform/db/Database.h"
#include "platform/db/IndexOrder.h"
#include "platform/db/Keyset.h"
#include "platform/db/RowLocks.h"
#include "platform/db/SqlFragment.h"
#include "platform/db/Table.h"
#include "platform/db/TableLocks.h"
#include "platform/db/TableShape.h"

#include <array>
#include <new>
#include <map>
#include <optional>
#include <unordered_map>

namespace vdb {

class StatementLease;

// A cursor's fields in one block, made in place: they never move, so references to them stay
// good, and an open allocates once for them all.
class FieldBlock final {
public:
    FieldBlock() = default;
    ~FieldBlock() { clear(); }
    FieldBlock(const FieldBlock&) = delete;
    FieldBlock& operator=(const FieldBlock&) = delete;

    std::size_t size() const { return m_size; }
    Field& operator[](std::size_t position) const { return m_fields[position]; }
    Field* begin() const { return m_fields; }
    Field* end() const { return m_fields + m_size; }

    // count fields, each made by make(place, position) at its place
    template <typename Make>
    void assign(std::size_t count, Make make)
    {
        clear();
        m_fields = static_cast<Field*>(::operator new(count * sizeof(Field), std::align_val_t(alignof(Field))));
        for (; m_size < count; ++m_size)
            make(static_cast<void*>(m_fields + m_size), m_size);
    }
    void clear()
    {
        while (m_size > 0)
            m_fields[--m_size].~Field();
        ::operator delete(m_fields, std::align_val_t(alignof(Field)));
        m_fields = nullptr;
    }

private:
    Field* m_fields = nullptr;
    std::size_t m_size = 0;
};

// The inside of a cursor: its table's shared shape, buffers, range, filter and the keyset, the
// ordered row ids within range and filter. The keyset is read lazily, and the writes of this
// connection's cursors are patched into it (a binary search per row written), so neither
// appending nor editing rows costs a pass over the table; so are other programs' writes, from
// the shared change log, while they are few.
struct Table::Data {
    enum KeyKind { SearchKey = 0, RangeStartKey = 1, RangeEndKey = 2 };

    explicit Data(Table& owner) : self(owner), holder(RowLockSet::NewHolder()) {}

    Table& self;
    Database* db = nullptr;
    QString tableName;
    QString indexName;
    std::vector<FieldDef> calculated;
    bool exclusive = false;

    // Valid while open.
    std::shared_ptr<const TableShape> shape;
    const TableDef* def = nullptr; // the shape's
    QString stem;
    FieldBlock fields; // stored fields, then calculated ones
    int storedCount = 0;
    DataSetState state = DataSetState::Inactive;
    TableLocks::Hold openMode;         // the table held shared, or alone
    const IndexShape* index = nullptr; // the current index, of the shape
    const IndexOrder* order = nullptr; // its order

    std::vector<vbase::Variant> record;
    std::vector<char> changed;
    bool modified = false;
    const std::vector<vbase::Variant>* candidate = nullptr; // record offered to OnFilterRecord

    // The key buffers, made at a kind's first key entry or range: most cursors never use them.
    std::array<std::vector<vbase::Variant>, 3> keys;
    std::array<std::vector<char>, 3> assigned;
    int keyKind = SearchKey;
    std::vector<vbase::Variant> savedKey;
    std::vector<char> savedAssigned;

    bool rangeActive = false;
    std::vector<StoredValue> rangeStart;
    std::vector<StoredValue> rangeEnd;

    QString filterText;
    std::optional<SqlFragment> filterSql;
    bool filtered = false;
    FilterRecordEvent onFilter;
    std::optional<SqlFragment> where;

    Keyset rows;
    bool rowsValid = false;
    bool rowsBehind = false; // this cursor wrote: sync before the next use
    Database::KeysetMark rowsMark;
    // The order fields of rows the patches probed (by field position, up to the last of them), as
    // the storage had them at rowsMark: a patch reads only rows it has not met before. Rows
    // written leave it; it goes with the keyset, and is dropped whole past KeptProbes rows.
    static constexpr std::size_t KeptProbes = 4096;
    static constexpr std::size_t KeptReach = 8; // rows either side of a search's middle
    static constexpr std::size_t ScannedRows = 4096; // places a search looks through, not halves
    std::unordered_map<qint64, std::vector<StoredValue>> probed;
    qint64 current = 0; // row id of the current record, 0 none
    int pos = -1;       // its place in rows, -1 not known yet
    int posHint = 0;
    bool eof = true;
    bool bof = true;

    // Rows read ahead, good while the table's change stamp stays as it was then: a grid's
    // cursor reads them on every move, any other cursor when it walks to a neighbour.
    bool readAhead = false;
    int lastStep = 0;  // the last move's distance in the keyset, 0 for a jump
    int priorStep = 0; // the one before
    struct Page {
        quint64 stamp = 0;
        int first = 0;                      // the keyset place of the first row asked for
        std::vector<qint64> ids;            // the rows asked for, 0 where one was not found
        std::vector<vbase::Variant> values; // their stored fields, a row after another
        // Rows steps read along the index before the keyset was: no keyset places (first is the
        // current row's among them); last, they end with the last row.
        bool streamed = false;
        bool last = false;
        // Rows written since they were read: they keep their place for a step on, not their fields.
        std::vector<qint64> written;
        // The row's fields, looked for first at its keyset place; nullptr when not read.
        const vbase::Variant* Find(qint64 rowId, int position, int width) const;
        bool Written(qint64 rowId) const;
        // The row's fields as read, written since or not.
        const vbase::Variant* Stored(qint64 rowId, int width) const;
        // Its fields are read again, its place among the rows kept.
        void Stale(qint64 rowId);
        void Forget(qint64 rowId);
        void Clear();
    } page;
    Database::TableStamp tableStamp; // for the pages, looked up with the first
    struct Seek {
        const IndexShape* index = nullptr;
        bool withRecord = false;
        bool filter = false;
        QString condition;
        CachedSql sql;
    } lastSeek; // the text of the last seek, and what it was made of

    RowLockSet::Holder holder;
    qint64 lockedRow = 0;
    qint64 rowBeforeInsert = 0;

    int disableCount = 0;
    bool pendingChange = false;
    std::map<int, DataObserver> observers;
    int nextObserver = 1;

    // Opening.
    void Bind();
    void ResolveIndex(const QString& name);
    Backend& Storage() const { return db->Storage(); }
    QString Quoted(const QString& name) const { return Storage().Quote(name); }
    QString TableSql() const { return Quoted(stem); }

    // The keyset and the position.
    bool RecordFilterActive() const { return filtered && bool(onFilter); }
    const SqlFragment& Where();
    void Invalidate(); // the rows must be read again
    void ForgetProbes();
    void ResetWhere();
    void EnsureRows();
    void RebuildRows();
    void SyncRows(); // up to the change stamp, patched when it can be
    bool PatchRows(const std::vector<RowWrite>& writes);
    void DropRows(const std::vector<RowWrite>& writes); // wherever they stand
    void ResolvePos();
    void GoFirst(); // without reading every row
    bool HasRows();
    void SetCurrentAt(int position);
    void GoToRow(qint64 rowId);
    void ClearCurrent();
    int Find(qint64 rowId) const;
    // The stored fields from the statement's columns on.
    void ReadStored(const StatementLease& stmt, int firstColumn, std::vector<vbase::Variant>& buffer) const;
    bool ReadRow(qint64 rowId, std::vector<vbase::Variant>& buffer);
    // The row to show: from the rows read ahead when the cursor reads ahead, else read now.
    bool ReadShown(qint64 rowId, std::vector<vbase::Variant>& buffer);
    void DropStalePage();             // the rows read ahead, when the table's change stamp moved since
    quint64 StampNow();               // the table's change stamp, for a page read now
    void ReadPage(int position);      // around it, or ahead of it in the direction of the step
    void ReadPageAfter(int position); // from it on, along the index after the page read before
    int NextCapacity() const;         // the rows the next window along the index asks for
    std::vector<StoredValue> OrderValues(const vbase::Variant* row) const; // of its stored fields
    // Row id and stored fields (the row id alone without) of the rows that meet the condition, in
    // index order.
    StatementLease SelectInOrder(const SqlFragment& condition, int limit, bool withFields = true);
    // The rows after that row within its part of the index (IndexOrder::After), range and filter.
    SqlFragment AfterWithin(qint64 rowId, const std::vector<StoredValue>& values) const;
    StatementLease SelectAfter(qint64 rowId, const std::vector<StoredValue>& values, int limit);
    // The first row of range and filter (not the record filter's) after the row with those
    // values in index order, found in the SQL index; 0 when there is none.
    qint64 RowAfter(const std::vector<StoredValue>& values, qint64 rowId);
    // A step to the next row before the keyset was read, from rows read along the index: true
    // moved, false at the end; none when the keyset is there to step in.
    std::optional<bool> StepAlong();
    void ReadAlong(int capacity); // the rows after the current one, as a page without places
    // The statement's rows (row id, then the stored fields), in keyset order, to their places in
    // the page; one the keyset has not got at a place left is passed over.
    void FillPage(const StatementLease& stmt);
    // The fields the statement selects of the row, by field position; false when it is gone.
    bool ReadFields(qint64 rowId, const CachedSql& sql, const std::vector<int>& fields,
                    std::vector<StoredValue>& values);
    RowWrite WriteOf(qint64 rowId); // the row before a write, for the other cursors
    void LoadRecord();
    void CalcFields();
    bool Accept(const std::vector<vbase::Variant>& buffer);
    // The first row in index order, 0 none; found, when given, gets its stored fields.
    qint64 SeekFirst(const SqlFragment& condition, std::vector<vbase::Variant>* found = nullptr);
    // Makes that row current, read by the same statement; false when there is none.
    bool SeekTo(const SqlFragment& condition);
    bool RowQualifies(qint64 rowId);

    // Keys.
    std::vector<StoredValue> KeyToStored(const std::vector<vbase::Variant>& key) const;
    void EnsureKeyBuffer(int kind);
    std::vector<vbase::Variant> KeyFromBuffer(int kind) const;

    // Writing.
    void CheckRequired() const;
    void CheckUniqueWithBlanks(qint64 self) const;
    void AssignAutoIncrements();
    void WriteRecord();      // insert or update the current record
    void Unlock();           // the row lock, when one is held
    void ReleaseMovedHold(); // a browse hold on a row no longer current

    void Notify(DataChange change);
};

// Restores the cursor's state on leaving a scope (calculated fields, record filter).
class StateScope final {
public:
    StateScope(DataSetState& state, DataSetState inside) : m_state(state), m_saved(state) { m_state = inside; }
    ~StateScope() { m_state = m_saved; }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    DataSetState& m_state;
    DataSetState m_saved;
};

} // namespace vdb
