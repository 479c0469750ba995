#include "platform/db/TableData.h"
#include "platform/db/Errors.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Values.h"

#include <QStringBuilder>
#include <algorithm>
#include <unordered_map>

namespace vdb {

using vbase::Variant;

namespace {

bool SameField(const FieldDef& a, const FieldDef& b)
{
    return a.name == b.name && a.type == b.type && a.size == b.size && a.required == b.required;
}

} // namespace

void Table::Data::Bind()
{
    TableShapes& shapes = db->Statements().Shapes();
    shape = shapes.Named(tableName);
    if (!shape)
        shape = shapes.Of(db->Definition(tableName), tableName);
    def = &shape->def;
    stem = shape->stem;
    tableStamp = {}; // looked up with the first rows read ahead
    lastSeek = Seek(); // its text finds its statements in this database's cache

    // Field objects survive a close and reopen of the same table, so references to them stay good.
    const std::size_t count = def->fields.size() + calculated.size();
    bool same = fields.size() == count;
    for (std::size_t i = 0; same && i < count; ++i) {
        const FieldDef& wantedDef = i < def->fields.size() ? def->fields[i] : calculated[i - def->fields.size()];
        same = SameField(fields[i].Definition(), wantedDef) && fields[i].IsCalculated() == (i >= def->fields.size());
    }
    if (!same) {
        fields.assign(count, [&](void* place, std::size_t i) {
            const bool calc = i >= def->fields.size();
            const FieldDef& fieldDef = calc ? calculated[i - def->fields.size()] : def->fields[i];
            new (place) Field(Field::Made(), self, int(i), fieldDef, calc);
        });
    }
    storedCount = shape->storedCount;

    ResolveIndex(indexName);
    filterSql.reset();
    if (!filterText.trimmed().isEmpty())
        filterSql = ParseFilter(filterText, *def, Storage());

    record.assign(count, Variant());
    changed.assign(count, 0);
    for (int k = 0; k < 3; ++k) {
        keys[std::size_t(k)].clear();
        assigned[std::size_t(k)].clear();
    }
    rangeActive = false;
    page.Clear();
    ResetWhere();
}

void Table::Data::ResolveIndex(const QString& name)
{
    index = &shape->Index(name);
    order = &index->order;
}

const SqlFragment& Table::Data::Where()
{
    if (!where) {
        SqlFragment condition = SqlFragment::True();
        if (rangeActive)
            condition = order->Range(rangeStart, rangeEnd);
        if (filtered && filterSql)
            condition = SqlFragment::And(condition, *filterSql);
        where = condition;
    }
    return *where;
}

void Table::Data::ResetWhere()
{
    where.reset();
    page.Clear(); // the rows a walk read ahead belong to the old order, range and filter
    Invalidate();
}

void Table::Data::Invalidate()
{
    rowsValid = false;
    pos = -1;
    ForgetProbes();
}

void Table::Data::ForgetProbes()
{
    // Swapped out, not cleared: a closed cursor keeps no buckets either.
    std::unordered_map<qint64, std::vector<StoredValue>>().swap(probed);
}

void Table::Data::EnsureRows()
{
    if (!rowsValid || rowsBehind)
        SyncRows();
}

void Table::Data::SyncRows()
{
    rowsBehind = false;
    if (!rowsValid) {
        RebuildRows();
        return;
    }
    Database::KeysetMark now;
    const std::optional<std::vector<RowWrite>> writes = db->RowWritesSince(stem, rowsMark, now);
    if (writes && writes->empty()) {
        rowsMark = now;
        return;
    }
    // The probes of a patch, a dozen point reads, and the look at the stamp after them read one
    // view of the table.
    const ReadsTogether reads(*db);
    if (!writes || !PatchRows(*writes)) {
        RebuildRows();
        return;
    }
    // Another program's commit during the patch may have moved rows it probed: their places in
    // the keyset no longer say their order.
    if (!writes->front().beforeKnown && db->MarkOf(stem).version != now.version) {
        RebuildRows();
        return;
    }
    rowsMark = now;
}

void Table::Data::DropRows(const std::vector<RowWrite>& writes)
{
    if (WorkCounts* counts = db->Counts())
        ++counts->keysetPasses;
    std::vector<qint64> dropped;
    for (const RowWrite& write : writes)
        dropped.push_back(write.rowId);
    pos = rows.erase(std::move(dropped), pos);
}

bool Table::Data::PatchRows(const std::vector<RowWrite>& writes)
{
    // The rows written, with the values the keyset still orders them by (the first write's
    // "before"; none for a row that is new since).
    std::map<qint64, const std::vector<StoredValue>*> touched;
    for (const RowWrite& write : writes) {
        touched.emplace(write.rowId, write.before.empty() ? nullptr : &write.before);
        probed.erase(write.rowId);
    }
    // Rows as the storage has them at the mark this patch reaches, kept for the next patches: a
    // row changed after it is among the writes of the next one. Only the values up to the last
    // order field are kept, all that a comparison reads.
    const std::size_t width =
        index->orderFields.empty()
            ? 0
            : std::size_t(*std::max_element(index->orderFields.begin(), index->orderFields.end())) + 1;
    const auto keep = [&](qint64 rowId, const std::vector<StoredValue>& values) {
        if (probed.size() >= KeptProbes)
            ForgetProbes();
        return &probed
                    .insert_or_assign(rowId,
                                      std::vector<StoredValue>(values.begin(), values.begin() + std::ptrdiff_t(width)))
                    .first->second;
    };
    std::vector<StoredValue> read;
    const auto valuesOf = [&](qint64 rowId, bool removing) -> const std::vector<StoredValue>* {
        if (removing) {
            const auto it = touched.find(rowId);
            if (it != touched.end() && it->second)
                return it->second;
        }
        if (const auto kept = probed.find(rowId); kept != probed.end())
            return &kept->second;
        if (!ReadFields(rowId, index->selectOrderSql, index->orderFields, read))
            return nullptr;
        return keep(rowId, read);
    };
    // The one row a patch writes stays where it was until its new place is known, and one rotate
    // then moves the rows between the two places; the keyset is read as if it were gone.
    std::optional<std::size_t> held;
    const auto stored = [&](std::size_t i) { return held && i >= *held ? i + 1 : i; };
    const auto row = [&](std::size_t i) { return rows[stored(i)]; };
    const auto placesLeft = [&] { return rows.size() - (held ? 1 : 0); };
    // The place of a row of the keyset among the places [from, to], read as if the held row were
    // gone; none when it is not there.
    const auto findBetween = [&](qint64 rowId, std::size_t from, std::size_t to) -> std::optional<std::size_t> {
        const int found = rows.find(rowId, stored(from), stored(to) + 1);
        if (found < 0)
            return std::nullopt;
        return std::size_t(found) - (held && std::size_t(found) > *held ? 1 : 0);
    };
    // The first place in the keyset at or after that row; none when a row of the keyset is gone.
    const auto place = [&](const std::vector<StoredValue>& values, qint64 rowId,
                           bool removing) -> std::optional<std::size_t> {
        const std::size_t size = placesLeft();
        // A row after the last one, as its kept values say, goes at the end without a statement:
        // a line appended to an order, say, where the look below would read the order's lines.
        if (!removing && size > 0) {
            const auto last = probed.find(row(size - 1));
            if (last != probed.end() && order->CompareRows(last->second, row(size - 1), values, rowId) < 0)
                return size;
        }
        std::size_t low = 0;
        std::size_t high = size;
        bool scanned = false;
        while (low < high) {
            // A few thousand places left: the row itself, or the row the SQL index has next after
            // it, is looked for among them, where the search would read a dozen rows more. Found
            // elsewhere or not at all (the record filter, rows of this patch not placed yet), the
            // search goes on.
            if (!scanned && high - low <= ScannedRows) {
                scanned = true;
                if (removing) {
                    const std::optional<std::size_t> at = findBetween(rowId, low, high);
                    return at ? *at : low; // not within range and filter when not there
                }
                if (!RecordFilterActive()) {
                    const qint64 next = RowAfter(values, rowId);
                    std::optional<std::size_t> at = next == 0 ? (high == size ? std::optional(size) : std::nullopt)
                                                              : findBetween(next, low, high);
                    // The row itself, when the keyset has it there still, stands at its own place.
                    if (at && *at > low && row(*at - 1) == rowId)
                        --*at;
                    if (at)
                        return at;
                }
            }
            // Any row of the range splits it: one kept near the middle costs no read. The writes
            // since an earlier search have shifted the rows it met off the middles.
            std::size_t middle = low + (high - low) / 2;
            const std::size_t reach = std::min<std::size_t>(KeptReach, (high - low) / 8);
            for (std::size_t step = 1; step <= reach && !probed.count(row(middle)); ++step) {
                if (probed.count(row(middle + step)))
                    middle += step;
                else if (probed.count(row(middle - step)))
                    middle -= step;
            }
            const std::vector<StoredValue>* probe = valuesOf(row(middle), removing);
            if (!probe)
                return std::nullopt;
            if (order->CompareRows(*probe, row(middle), values, rowId) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    // A place holds for a row when it goes after the row before it and before the one there, the
    // keyset read as if the row were gone.
    const auto holds = [&](const std::vector<StoredValue>& values, qint64 rowId, std::size_t at) {
        const std::size_t size = placesLeft();
        if (at > size)
            return false;
        if (at > 0) {
            const std::vector<StoredValue>* probe = valuesOf(row(at - 1), false);
            if (!probe || order->CompareRows(*probe, row(at - 1), values, rowId) >= 0)
                return false;
        }
        if (at < size) {
            const std::vector<StoredValue>* probe = valuesOf(row(at), false);
            if (!probe || order->CompareRows(*probe, row(at), values, rowId) < 0)
                return false;
        }
        return true;
    };
    // The row's stored fields as the storage has them now, when it is within range and filter.
    const SqlFragment& condition = Where();
    const QString sql = QStringLiteral("%1 AND %2").arg(shape->selectRowSql.Sql(), condition.Sql());
    std::vector<Variant> buffer(fields.size());
    const auto qualifying = [&](qint64 rowId, std::vector<StoredValue>& values) {
        if (condition.IsFalse())
            return false;
        values.assign(static_cast<std::size_t>(storedCount), StoredValue());
        {
            StatementLease stmt = db->Statements().Acquire(sql);
            stmt->Bind(1, rowId);
            stmt.BindAll(condition.Params(), 2);
            if (!stmt->Step())
                return false; // deleted, or outside range and filter
            for (int i = 0; i < storedCount; ++i)
                values[std::size_t(i)] = stmt->Column(i);
        }
        if (RecordFilterActive()) {
            for (int i = 0; i < storedCount; ++i)
                buffer[std::size_t(i)] = FromStored(def->fields[std::size_t(i)].type, values[std::size_t(i)]);
            if (!Accept(buffer))
                return false;
        }
        return true;
    };

    // Rows the shared change log names, without their values before. When it names one row, the
    // others are in order: found where its values now put it, between neighbours that still
    // bracket it, the row was written without moving in this order (a field of no index, say) and
    // stays. Otherwise the rows leave the keyset in one pass and are placed again below. Either
    // way the rows left are in the storage's order again.
    if (std::any_of(writes.begin(), writes.end(), [](const RowWrite& write) { return !write.beforeKnown; })) {
        const auto standsInPlace = [&](qint64 rowId) {
            std::vector<StoredValue> values;
            if (!qualifying(rowId, values))
                return false;
            const std::optional<std::size_t> at = place(values, rowId, false);
            if (!at || *at >= rows.size() || rows[*at] != rowId)
                return false;
            held = *at;
            const bool stays = holds(values, rowId, *at);
            held.reset();
            if (stays)
                keep(rowId, values);
            return stays;
        };
        const bool oneRow = std::all_of(writes.begin(), writes.end(),
                                        [&](const RowWrite& write) { return write.rowId == writes.front().rowId; });
        std::vector<RowWrite> moved;
        if (!oneRow || !standsInPlace(writes.front().rowId))
            moved = writes;
        touched.clear();
        for (const RowWrite& write : moved)
            touched.emplace(write.rowId, nullptr);
        if (!moved.empty())
            DropRows(moved);
    }

    // One write of this connection that a cursor with the whole table in this order has patched
    // in already: its places are checked here, not searched for, and otherwise found here for the
    // others.
    const bool wholeTable = Where().IsTrue() && !RecordFilterActive();
    const bool single = writes.size() == 1 && touched.size() == 1 && writes.front().stamp != 0;
    const RowWrite::Places* given = nullptr;
    if (single && wholeTable && writes.front().places && writes.front().places->order == order &&
        writes.front().places->rows == rows.size())
        given = &*writes.front().places;
    RowWrite::Places found{order, rows.size(), {}, {}};

    for (const auto& [rowId, before] : touched) {
        if (!before)
            continue;
        // The current row stands where the cursor last saw it, when it was the one written.
        const bool here = pos >= 0 && std::size_t(pos) < rows.size() && rows[std::size_t(pos)] == rowId;
        const bool told = given && given->from && *given->from < rows.size() && rows[*given->from] == rowId;
        const std::optional<std::size_t> at =
            here ? std::size_t(pos) : (told ? *given->from : place(*before, rowId, true));
        if (!at)
            return false;
        if (*at >= rows.size() || rows[*at] != rowId)
            continue; // it was not within range and filter
        if (touched.size() == 1)
            held = found.from = *at;
        else
            rows.erase(*at);
        if (pos > int(*at))
            --pos;
        else if (pos == int(*at))
            pos = -1;
    }

    for (const auto& [rowId, before] : touched) {
        std::vector<StoredValue> values;
        if (!qualifying(rowId, values))
            continue;
        const std::optional<std::size_t> at =
            given && given->to && holds(values, rowId, *given->to) ? given->to : place(values, rowId, false);
        if (!at)
            return false;
        found.to = *at;
        if (held) {
            rows.move(*held, *at);
            held.reset();
        } else {
            rows.insert(*at, rowId);
        }
        keep(rowId, values);
        if (rowId == current)
            pos = int(*at);
        else if (pos >= int(*at))
            ++pos;
    }
    if (held) // deleted, or out of range and filter now
        rows.erase(*held);
    if (single && wholeTable && !given)
        db->NotePlaces(stem, writes.front().stamp, found);
    return true;
}

void Table::Data::RebuildRows()
{
    if (WorkCounts* counts = db->Counts())
        ++counts->keysetReads;
    rowsBehind = false;
    rowsMark = db->MarkOf(stem);
    rows.clear();
    ForgetProbes();
    pos = -1;
    const SqlFragment& condition = Where();
    if (!condition.IsFalse()) {
        const bool withRecord = RecordFilterActive();
        const QString sql =
            QStringLiteral("SELECT %1%2 FROM %3 WHERE %4 ORDER BY %5")
                .arg(Storage().RowIdColumn(),
                     withRecord && !shape->columns.isEmpty() ? QStringLiteral(", ") + shape->columns : QString(),
                     TableSql(), condition.Sql(), index->orderBy);
        StatementLease stmt = db->Statements().Acquire(sql);
        stmt.BindAll(condition.Params());
        std::vector<Variant> buffer(fields.size());
        while (stmt->Step()) {
            const qint64 rowId = stmt->ColumnInt64(0);
            if (withRecord) {
                ReadStored(stmt, 1, buffer);
                if (!Accept(buffer))
                    continue;
            }
            rows.push_back(rowId);
        }
    }
    rowsValid = true;
}

bool Table::Data::Accept(const std::vector<Variant>& buffer)
{
    const std::vector<Variant>* saved = candidate;
    candidate = &buffer;
    StateScope scope(state, DataSetState::Filter);
    bool accept = true;
    try {
        onFilter(self, accept);
    } catch (...) {
        candidate = saved;
        throw;
    }
    candidate = saved;
    return accept;
}

int Table::Data::Find(qint64 rowId) const
{
    return rows.find(rowId);
}

void Table::Data::ResolvePos()
{
    EnsureRows();
    if (current == 0) {
        // Rows appeared in a table that had none: the first becomes current.
        if (rows.empty()) {
            pos = -1;
        } else {
            SetCurrentAt(0);
            bof = true;
            eof = false;
        }
        return;
    }
    if (pos >= 0 && pos < int(rows.size()) && rows[std::size_t(pos)] == current) {
        posHint = pos;
        return;
    }
    pos = Find(current);
    if (pos < 0) {
        const quint64 stamp = rowsMark.stamp;
        SyncRows();
        if (rowsMark.stamp != stamp)
            pos = Find(current);
    }
    if (pos >= 0) {
        posHint = pos;
        return;
    }
    // The record has left the rows (deleted, or out of range or filter): stand on its neighbour.
    if (rows.empty()) {
        ClearCurrent();
        return;
    }
    SetCurrentAt(std::clamp(posHint, 0, int(rows.size()) - 1));
}

void Table::Data::GoFirst()
{
    if (rowsValid && rowsBehind)
        SyncRows();
    if (rowsValid ? rows.empty() : !SeekTo(SqlFragment::True())) {
        ClearCurrent();
        return;
    }
    if (rowsValid)
        SetCurrentAt(0);
    posHint = 0;
    bof = true;
    eof = current == 0;
}

bool Table::Data::HasRows()
{
    if (rowsValid && rowsBehind)
        SyncRows();
    if (rowsValid)
        return !rows.empty();
    return current != 0 || SeekFirst(SqlFragment::True()) != 0;
}

void Table::Data::ClearCurrent()
{
    current = 0;
    pos = -1;
    eof = bof = true;
    std::fill(record.begin(), record.end(), Variant());
}

void Table::Data::SetCurrentAt(int position)
{
    priorStep = lastStep;
    lastStep = pos >= 0 ? position - pos : 0;
    pos = position;
    posHint = position;
    current = rows[std::size_t(position)];
    LoadRecord();
}

void Table::Data::GoToRow(qint64 rowId)
{
    current = rowId;
    pos = -1;
    eof = bof = false;
    LoadRecord();
}

void Table::Data::ReadStored(const StatementLease& stmt, int firstColumn, std::vector<Variant>& buffer) const
{
    for (int i = 0; i < storedCount; ++i)
        buffer[std::size_t(i)] = FromStored(def->fields[std::size_t(i)].type, stmt->Column(firstColumn + i));
}

bool Table::Data::ReadRow(qint64 rowId, std::vector<Variant>& buffer)
{
    StatementLease stmt = db->Statements().Acquire(shape->selectRowSql);
    stmt->Bind(1, rowId);
    if (!stmt->Step())
        return false;
    ReadStored(stmt, 0, buffer);
    return true;
}

void Table::Data::DropStalePage()
{
    if (!page.ids.empty() && page.stamp != tableStamp.Known())
        page.Clear();
}

quint64 Table::Data::StampNow()
{
    if (!tableStamp)
        tableStamp = db->StampOfTable(stem);
    return tableStamp.Known();
}

bool Table::Data::ReadShown(qint64 rowId, std::vector<Variant>& buffer)
{
    DropStalePage();
    const Variant* found = page.Find(rowId, pos, storedCount);
    if (!found) {
        // A jump and a step after it read their row alone, so random record numbers and a form's
        // move to the next row cost no more than a point read.
        const bool walking = (lastStep == 1 || lastStep == -1) && priorStep == lastStep;
        if ((!readAhead && !walking) || pos < 0 || pos >= int(rows.size()) || rows[std::size_t(pos)] != rowId)
            return ReadRow(rowId, buffer);
        ReadPage(pos);
        found = page.Find(rowId, pos, storedCount);
        if (!found) // gone, or moved by another program since the keyset was read
            return ReadRow(rowId, buffer);
    }
    std::copy(found, found + storedCount, buffer.begin());
    return true;
}

void Table::Data::ReadPage(int position)
{
    // A walk on past the last row read continues along the index from it: one index range, where
    // rows by row id are a point read each. (ReadShown dropped the page if it was stale.)
    const int end = page.first + int(page.ids.size());
    if (lastStep == 1 && position == end && !page.ids.empty() && !page.streamed && end <= int(rows.size()) &&
        page.ids.back() == rows[std::size_t(end - 1)]) {
        ReadPageAfter(position);
        return;
    }
    // A walk reads the rows ahead; a grid mostly the rows below, as it paints downwards, and a
    // few above for a step back.
    constexpr int Above = TableShape::PageRows / 8;
    const int count = int(rows.size());
    const int start = lastStep == 1    ? position
                      : lastStep == -1 ? position - TableShape::PageRows + 1
                                       : position - Above;
    page.first = std::clamp(start, 0, std::max(0, count - TableShape::PageRows));
    page.stamp = StampNow();
    page.ids.assign(std::size_t(std::min(TableShape::PageRows, count - page.first)), 0);
    page.written.clear();
    page.values.resize(page.ids.size() * std::size_t(storedCount));
    StatementLease stmt = db->Statements().Acquire(shape->selectPageSql);
    if (shape->pagesByIdArray) {
        QString ids = QStringLiteral("{");
        for (std::size_t i = 0; i < page.ids.size(); ++i)
            ids += (i == 0 ? QString() : QStringLiteral(",")) + QString::number(rows[std::size_t(page.first) + i]);
        stmt->Bind(1, StoredValue(ids + QLatin1Char('}')));
    } else {
        for (int i = 0; i < TableShape::PageRows; ++i) {
            const std::size_t place = std::size_t(page.first + i);
            stmt->Bind(i + 1, i < int(page.ids.size()) ? StoredValue(rows[place]) : StoredValue());
        }
    }
    // The rows come in the order asked for; a row gone since the keyset was read is missing.
    FillPage(stmt);
}

std::vector<StoredValue> Table::Data::OrderValues(const Variant* row) const
{
    std::vector<StoredValue> values(static_cast<std::size_t>(storedCount));
    for (const int field : index->orderFields)
        values[std::size_t(field)] = ToStored(def->fields[std::size_t(field)].type, row[field]);
    return values;
}

StatementLease Table::Data::SelectInOrder(const SqlFragment& condition, int limit, bool withFields)
{
    StatementLease stmt =
        db->Statements().Acquire((withFields ? shape->seekRowSql : shape->seekIdSql) % condition.Sql() %
                                 QLatin1String(" ORDER BY ") % index->orderBy % QLatin1String(" LIMIT ") %
                                 QString::number(limit));
    stmt.BindAll(condition.Params());
    return stmt;
}

SqlFragment Table::Data::AfterWithin(qint64 rowId, const std::vector<StoredValue>& values) const
{
    // The rows after that one are after the range's start too: the range is taken from the row's
    // key on, as with the start's bound beside the row's SQLite would seek to the start.
    SqlFragment condition = order->After(values, rowId);
    if (rangeActive) {
        std::vector<StoredValue> key;
        for (int i = 0; i < order->KeyCount(); ++i)
            key.push_back(values[std::size_t(order->Key(i).field)]);
        condition = SqlFragment::And(order->Range(key, rangeEnd), condition);
    }
    // The filter first: SQLite's parser stack holds the terms before a nested one.
    if (filtered && filterSql)
        condition = SqlFragment::And(*filterSql, condition);
    return condition;
}

StatementLease Table::Data::SelectAfter(qint64 rowId, const std::vector<StoredValue>& values, int limit)
{
    return SelectInOrder(AfterWithin(rowId, values), limit);
}

qint64 Table::Data::RowAfter(const std::vector<StoredValue>& values, qint64 rowId)
{
    const auto first = [&](const SqlFragment& condition) {
        const StatementLease stmt = SelectInOrder(condition, 1, false);
        return stmt->Step() ? stmt->ColumnInt64(0) : qint64(0);
    };
    if (const qint64 next = first(AfterWithin(rowId, values)))
        return next;
    const SqlFragment nextPart = order->NextPart(values);
    return nextPart.IsFalse() ? 0 : first(SqlFragment::And(Where(), nextPart));
}

void Table::Data::ReadPageAfter(int position)
{
    const qint64 lastId = page.ids.back();
    const Variant* last = page.values.data() + std::ptrdiff_t(page.ids.size() - 1) * storedCount;
    const int capacity = NextCapacity();
    // Rows of the next part of the index (nulls after values) are left to windows of their own.
    StatementLease stmt = SelectAfter(lastId, OrderValues(last), capacity);
    page.first = position;
    page.ids.assign(std::size_t(std::min(capacity, int(rows.size()) - position)), 0);
    page.written.clear();
    page.values.resize(page.ids.size() * std::size_t(storedCount));
    // The rows come in index order, as the keyset has them, and rows written by another program
    // since it was read among them.
    FillPage(stmt);
}

int Table::Data::NextCapacity() const
{
    // A walk that goes on reads more ahead each time, so a long one costs a few statements.
    return std::clamp(2 * int(page.ids.size()), TableShape::PageRows, TableShape::WalkRows);
}

std::optional<bool> Table::Data::StepAlong()
{
    if (rowsValid || current == 0)
        return std::nullopt;
    DropStalePage();
    // The rows after the current one: those read ahead with it, else read now.
    std::size_t next = 0;
    auto at = page.ids.end();
    if (page.streamed) {
        const auto step = std::size_t(page.first);
        at = step < page.ids.size() && page.ids[step] == current ? page.ids.begin() + std::ptrdiff_t(step)
                                                                 : std::find(page.ids.begin(), page.ids.end(), current);
    }
    const bool atEnd = at != page.ids.end() && at + 1 == page.ids.end();
    if (at != page.ids.end() && !atEnd && !page.Written(*(at + 1))) {
        next = std::size_t(at - page.ids.begin()) + 1;
    } else if (atEnd && page.last) {
        return false;
    } else {
        ReadAlong(page.streamed ? NextCapacity() : TableShape::PageRows);
        if (page.ids.empty())
            return false;
    }
    current = page.ids[next];
    page.first = int(next);
    pos = -1;
    std::copy_n(page.values.begin() + std::ptrdiff_t(next) * storedCount, storedCount, record.begin());
    CalcFields();
    return true;
}

void Table::Data::ReadAlong(int capacity)
{
    const std::vector<StoredValue> values = OrderValues(record.data());
    page.Clear();
    page.streamed = true;
    page.stamp = StampNow();
    // Those rows of the current one's part of the index, then as many of the next part's.
    std::vector<Variant> stored(static_cast<std::size_t>(storedCount));
    const auto take = [&](StatementLease stmt, std::size_t most) {
        std::size_t read = 0;
        while (read < most) {
            if (!stmt->Step())
                return true; // to the end of its rows
            ++read;
            ReadStored(stmt, 1, stored);
            if (RecordFilterActive() && !Accept(stored))
                continue;
            page.ids.push_back(stmt->ColumnInt64(0));
            page.values.insert(page.values.end(), stored.begin(), stored.end());
        }
        return false;
    };
    const auto most = std::size_t(capacity);
    page.last = take(SelectAfter(current, values, capacity), most);
    const SqlFragment nextPart = order->NextPart(values);
    if (page.last && !nextPart.IsFalse() && page.ids.size() < most)
        page.last = take(SelectInOrder(SqlFragment::And(Where(), nextPart), capacity), most - page.ids.size());
}

void Table::Data::FillPage(const StatementLease& stmt)
{
    std::size_t slot = 0;
    std::vector<Variant> values(static_cast<std::size_t>(storedCount));
    while (slot < page.ids.size() && stmt->Step()) {
        const qint64 rowId = stmt->ColumnInt64(0);
        std::size_t at = slot;
        while (at < page.ids.size() && rows[std::size_t(page.first) + at] != rowId)
            ++at;
        if (at == page.ids.size())
            continue; // not the keyset's at any place left
        page.ids[at] = rowId;
        ReadStored(stmt, 1, values);
        std::move(values.begin(), values.end(), page.values.begin() + std::ptrdiff_t(at) * storedCount);
        slot = at + 1;
    }
}

const Variant* Table::Data::Page::Find(qint64 rowId, int position, int width) const
{
    const auto at = [&](std::size_t slot) { return values.data() + std::ptrdiff_t(slot) * width; };
    if (Written(rowId))
        return nullptr;
    const std::size_t slot = std::size_t(position - first);
    if (position >= first && slot < ids.size() && ids[slot] == rowId)
        return at(slot);
    const auto found = std::find(ids.begin(), ids.end(), rowId);
    return found == ids.end() ? nullptr : at(std::size_t(found - ids.begin()));
}

const Variant* Table::Data::Page::Stored(qint64 rowId, int width) const
{
    const auto found = std::find(ids.begin(), ids.end(), rowId);
    return found == ids.end() ? nullptr : values.data() + std::ptrdiff_t(found - ids.begin()) * width;
}

bool Table::Data::Page::Written(qint64 rowId) const
{
    return std::find(written.begin(), written.end(), rowId) != written.end();
}

void Table::Data::Page::Clear()
{
    ids.clear();
    values.clear();
    written.clear();
    streamed = false;
    last = false;
}

void Table::Data::Page::Stale(qint64 rowId)
{
    if (!Written(rowId))
        written.push_back(rowId);
}

void Table::Data::Page::Forget(qint64 rowId)
{
    std::replace(ids.begin(), ids.end(), rowId, qint64(0));
}

bool Table::Data::ReadFields(qint64 rowId, const CachedSql& sql, const std::vector<int>& positions,
                             std::vector<StoredValue>& values)
{
    StatementLease stmt = db->Statements().Acquire(sql);
    stmt->Bind(1, rowId);
    if (!stmt->Step())
        return false;
    values.resize(std::size_t(storedCount));
    for (std::size_t i = 0; i < positions.size(); ++i)
        values[std::size_t(positions[i])] = stmt->Column(int(i));
    return true;
}

RowWrite Table::Data::WriteOf(qint64 rowId)
{
    RowWrite write;
    write.rowId = rowId;
    if (!ReadFields(rowId, shape->selectIndexedSql, shape->indexedFields, write.before))
        write.before.clear();
    return write;
}

void Table::Data::LoadRecord()
{
    while (current != 0 && !ReadShown(current, record)) {
        // Deleted behind our back: read the rows again and stand where it was.
        RebuildRows();
        if (rows.empty()) {
            ClearCurrent();
            break;
        }
        pos = std::clamp(posHint, 0, int(rows.size()) - 1);
        current = rows[std::size_t(pos)];
    }
    if (current == 0)
        std::fill(record.begin(), record.end(), Variant());
    CalcFields();
}

void Table::Data::CalcFields()
{
    if (calculated.empty())
        return;
    for (std::size_t i = std::size_t(storedCount); i < record.size(); ++i)
        record[i] = Variant();
    if (current == 0)
        return;
    StateScope scope(state, DataSetState::CalcFields);
    self.DoOnCalcFields();
}

qint64 Table::Data::SeekFirst(const SqlFragment& extra, std::vector<Variant>* found)
{
    const SqlFragment condition = SqlFragment::And(Where(), extra);
    if (condition.IsFalse())
        return 0;
    const bool filter = RecordFilterActive();
    const bool withRecord = filter || found;
    // A cursor seeking again and again (FindKey, Locate) asks with the same condition and new
    // values: the text is kept with what it was made of, formatting and hashing it cost as much as
    // the seek's point reads.
    if (!(condition.IsTrue() && found && !filter) &&
        (lastSeek.index != index || lastSeek.withRecord != withRecord || lastSeek.filter != filter ||
         lastSeek.condition != condition.Sql()))
        lastSeek = {index, withRecord, filter, condition.Sql(),
                    CachedSql((withRecord ? shape->seekRowSql : shape->seekIdSql) % condition.Sql() %
                              QLatin1String(" ORDER BY ") % index->orderBy % QLatin1String(filter ? "" : " LIMIT 1"))};
    StatementLease stmt = db->Statements().Acquire(condition.IsTrue() && found && !filter ? index->firstRowSql
                                                                                           : lastSeek.sql);
    stmt.BindAll(condition.Params());
    std::vector<Variant> buffer(withRecord ? fields.size() : 0);
    while (stmt->Step()) {
        const qint64 rowId = stmt->ColumnInt64(0);
        if (!withRecord)
            return rowId;
        ReadStored(stmt, 1, buffer);
        if (!filter || Accept(buffer)) {
            if (found)
                *found = std::move(buffer);
            return rowId;
        }
    }
    return 0;
}

bool Table::Data::SeekTo(const SqlFragment& condition)
{
    std::vector<Variant> found;
    const qint64 rowId = SeekFirst(condition, &found);
    if (rowId == 0)
        return false;
    current = rowId;
    pos = -1;
    eof = bof = false;
    for (int i = 0; i < storedCount; ++i)
        record[std::size_t(i)] = std::move(found[std::size_t(i)]);
    CalcFields();
    return true;
}

bool Table::Data::RowQualifies(qint64 rowId)
{
    if (RecordFilterActive()) {
        EnsureRows();
        return Find(rowId) >= 0;
    }
    const SqlFragment& condition = Where();
    if (condition.IsFalse())
        return false;
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3")
                            .arg(TableSql(), Storage().RowIdColumn(), condition.Sql());
    StatementLease stmt = db->Statements().Acquire(sql);
    stmt->Bind(1, rowId);
    stmt.BindAll(condition.Params(), 2);
    return stmt->Step();
}

std::vector<StoredValue> Table::Data::KeyToStored(const std::vector<Variant>& key) const
{
    if (int(key.size()) > order->KeyCount())
        throw DatabaseError(QStringLiteral("The key has more values than the index has fields."));
    std::vector<StoredValue> stored;
    stored.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        const FieldDef& field = def->fields[std::size_t(order->Key(int(i)).field)];
        stored.push_back(ToStored(field.type, Coerce(field, key[i])));
    }
    return stored;
}

void Table::Data::EnsureKeyBuffer(int kind)
{
    const std::size_t count = record.size();
    if (keys[std::size_t(kind)].size() == count)
        return;
    keys[std::size_t(kind)].assign(count, Variant());
    assigned[std::size_t(kind)].assign(count, 0);
}

std::vector<Variant> Table::Data::KeyFromBuffer(int kind) const
{
    if (assigned[std::size_t(kind)].empty())
        return {};
    int count = 0;
    for (int i = 0; i < order->KeyCount(); ++i) {
        if (assigned[std::size_t(kind)][std::size_t(order->Key(i).field)])
            count = i + 1;
    }
    std::vector<Variant> key;
    for (int i = 0; i < count; ++i)
        key.push_back(keys[std::size_t(kind)][std::size_t(order->Key(i).field)]);
    return key;
}

void Table::Data::CheckStorable() const
{
    for (int i = 0; i < storedCount; ++i) {
        const FieldDef& field = def->fields[std::size_t(i)];
        if (field.required && field.type != FieldType::AutoInc && record[std::size_t(i)].IsNullOrEmpty())
            throw DatabaseError(QStringLiteral("Field '%1' must have a value.").arg(field.name));
        // Checked before anything is written, so the refusal leaves the row and the edit as they were.
        if (db->Location().OnServer() && (state == DataSetState::Insert || changed[std::size_t(i)]))
            CheckServerText(def->fileName, field.name, ToStored(field.type, record[std::size_t(i)]));
    }
}

void Table::Data::CheckUniqueWithBlanks(qint64 rowId) const
{
    // SQL unique indexes let blanks repeat; a blank key part is a value like any other here.
    for (const auto& unique : shape->uniqueOrders) {
        std::vector<StoredValue> key;
        bool blank = false;
        for (int i = 0; i < unique->KeyCount(); ++i) {
            const int field = unique->Key(i).field;
            key.push_back(ToStored(def->fields[std::size_t(field)].type, record[std::size_t(field)]));
            blank = blank || std::holds_alternative<std::monostate>(key.back());
        }
        if (!blank)
            continue;
        const SqlFragment equal = unique->Equal(key);
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 <> ? LIMIT 1")
                                .arg(TableSql(), equal.Sql(), Storage().RowIdColumn());
        StatementLease stmt = db->Statements().Acquire(sql);
        stmt.BindAll(equal.Params());
        stmt->Bind(int(equal.Params().size()) + 1, rowId);
        if (stmt->Step())
            throw KeyViolation();
    }
}

void Table::Data::AssignAutoIncrements()
{
    for (int i = 0; i < storedCount; ++i) {
        const FieldDef& field = def->fields[std::size_t(i)];
        if (field.type != FieldType::AutoInc || !record[std::size_t(i)].IsNullOrEmpty())
            continue;
        StatementLease stmt = db->Statements().Acquire(
            QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(Quoted(field.name), TableSql()));
        stmt->Step();
        record[std::size_t(i)] = Variant(stmt->ColumnInt64(0));
    }
}

void Table::Data::WriteRecord()
{
    CheckStorable();
    if (state == DataSetState::Insert) {
        // An auto-increment value and its row are written together.
        std::optional<Transaction> transaction;
        if (shape->hasAutoIncrement) {
            transaction.emplace(*db);
            AssignAutoIncrements();
        }
        CheckUniqueWithBlanks(0);
        qint64 rowId = 0;
        {
            // Done with before the commit: SQLite commits no statement in progress.
            StatementLease stmt = db->Statements().Acquire(shape->insertSql);
            for (int i = 0; i < storedCount; ++i)
                stmt->Bind(i + 1, ToStored(def->fields[std::size_t(i)].type, record[std::size_t(i)]));
            if (!stmt->Step())
                throw DatabaseError(QStringLiteral("The new record of table '%1' was not stored.").arg(def->fileName));
            rowId = stmt->ColumnInt64(0);
        }
        RowWrite write;
        write.rowId = rowId;
        db->NoteRowWrite(stem, std::move(write));
        if (transaction)
            transaction->Commit();
        current = rowId;
        pos = -1;
    } else {
        CheckUniqueWithBlanks(current);
        QString sql = shape->updateStartSql;
        std::vector<StoredValue> values;
        for (int i = 0; i < storedCount; ++i) {
            if (!changed[std::size_t(i)])
                continue;
            sql += (values.empty() ? QString() : QStringLiteral(", ")) + shape->quotedFields[std::size_t(i)] +
                   QStringLiteral(" = ?");
            values.push_back(ToStored(def->fields[std::size_t(i)].type, record[std::size_t(i)]));
        }
        if (values.empty())
            return;
        sql += shape->updateEndSql;
        RowWrite write = WriteOf(current);
        // The rows read ahead stay through the cursor's own update, which changed its row alone: a
        // walk that posts as it goes (requantifying lines) reads each window once, not a window a row.
        // The row keeps its place among them while its place in the order stays.
        const bool pageCurrent = !page.ids.empty() && page.stamp == tableStamp.Known();
        const Variant* before = pageCurrent ? page.Stored(current, storedCount) : nullptr;
        const bool orderKept = before && OrderValues(before) == OrderValues(record.data());
        {
            StatementLease stmt = db->Statements().Acquire(sql);
            stmt.BindAll(values);
            stmt->Bind(int(values.size()) + 1, current);
            stmt->Step();
        }
        db->NoteRowWrite(stem, std::move(write));
        if (pageCurrent) {
            if (orderKept)
                page.Stale(current);
            else
                page.Forget(current);
            page.stamp = tableStamp.Known();
        }
    }
    rowsBehind = true;
}

void Table::Data::Unlock()
{
    if (lockedRow != 0) {
        db->RowLocks().Unlock(stem, lockedRow, holder);
        lockedRow = 0;
    }
}

std::optional<CommitOutcome> Table::Data::TakeLostPost()
{
    if (postInDoubt == 0)
        return std::nullopt;
    const std::optional<CommitOutcome> outcome = db->LostCommitOutcome(postInDoubt);
    if (outcome)
        postInDoubt = 0;
    return outcome;
}

void Table::Data::ReleaseMovedHold()
{
    if (state == DataSetState::Browse && lockedRow != 0 && lockedRow != current)
        Unlock();
}

void Table::Data::Notify(DataChange change)
{
    if (disableCount > 0) {
        pendingChange = true;
        return;
    }
    const std::map<int, DataObserver> copy = observers;
    for (const auto& [id, observer] : copy)
        observer(self, change);
}

} // namespace vdb
