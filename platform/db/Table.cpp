/*
 * Moves a cursor over the rows of a database table and edits, searches and limits them, with the
 * current mode kept in the state of Data. Most operations first call CheckBrowseMode, which
 * settles a pending edit, then change the position and end with Scrolled or Notify. Edit locks the
 * row and reads it into the record buffer, WriteValue changes that buffer, and Post writes it and
 * releases the lock in one transaction. A change of index, range or active filter calls ResetWhere
 * before the cursor is placed again.
 */
#include "platform/base/Abort.h"
#include "platform/db/Database.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/RowLocks.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Table.h"
#include "platform/db/TableData.h"
#include "platform/db/Values.h"

#include <algorithm>
#include <optional>

namespace vdb {

using vbase::Variant;

Table::Table() : m_d(std::make_unique<Data>(*this))
{
}

Table::Table(Database& database, const QString& tableName) : Table()
{
    m_d->db = &database;
    m_d->tableName = tableName;
}

Table::~Table()
{
    // Closed without events: a derived table's handlers are gone by now.
    if (m_d->state != DataSetState::Inactive && m_d->db) {
        // An exception must not leave a destructor, so a failure to release the row lock is
        // dropped.
        try {
            m_d->Unlock();
        } catch (...) {
        }
    }
}

namespace {

// The letter case of the index a text column leads, if one does: its ordered form is what an
// index can find a value by, the column itself is not.
std::optional<bool> LeadingIndexCase(const TableDef& def, const QString& column)
{
    // The primary key is asked first and counts as case-sensitive. Only the leading column
    // matters: with an index on (A, B), A gets the case of that index, while B gets nothing from
    // it.
    if (!def.primaryKey.isEmpty() && def.primaryKey.front().compare(column, Qt::CaseInsensitive) == 0)
        return false;
    for (const IndexDef& index : def.indexes) {
        if (!index.fields.isEmpty() && index.fields.front().compare(column, Qt::CaseInsensitive) == 0)
            return index.caseInsensitive;
    }
    return std::nullopt;
}

// Open works from these settings, so they must not change under an open cursor. The text in what
// names the setting in the message.
void CheckClosed(const Table& table, const char* what)
{
    if (table.Active())
        throw DatabaseError(QStringLiteral("Cannot change the %1 of an open table.").arg(QLatin1String(what)));
}

} // namespace

void Table::SetDatabase(Database* database)
{
    CheckClosed(*this, "database");
    m_d->db = database;
}

Database* Table::GetDatabase() const
{
    return m_d->db;
}

void Table::SetTableName(const QString& fileName)
{
    CheckClosed(*this, "table name");
    m_d->tableName = fileName;
}

const QString& Table::TableName() const
{
    return m_d->tableName;
}

void Table::AddCalculatedField(const FieldDef& def)
{
    CheckClosed(*this, "fields");
    m_d->calculated.push_back(def);
}

void Table::SetExclusive(bool exclusive)
{
    CheckClosed(*this, "exclusive setting");
    m_d->exclusive = exclusive;
}

bool Table::Exclusive() const
{
    return m_d->exclusive;
}

void Table::SetReadAhead(bool readAhead)
{
    // Allowed on an open table, unlike the exclusive setting. The page is cleared even if the
    // value stays the same.
    m_d->readAhead = readAhead;
    m_d->page.Clear();
}

bool Table::ReadAhead() const
{
    return m_d->readAhead;
}

// ---- Opening and state

void Table::Open()
{
    // Opening an open table does nothing. Bind and the open mode come before the change of state,
    // so if either throws, the table stays inactive.
    Data& d = *m_d;
    if (d.state != DataSetState::Inactive)
        return;
    if (!d.db)
        throw DatabaseError(QStringLiteral("Table '%1' has no database.").arg(d.tableName));
    d.Bind();
    d.openMode = d.db->OpenModes().Open(d.tableName, d.exclusive ? TableOpenMode::Exclusive : TableOpenMode::Shared);
    d.state = DataSetState::Browse;
    d.current = 0;
    d.modified = false;
    d.GoFirst(); // the keyset waits until it is needed
    DoAfterOpen();
    // With no row to stand on, current is 0 and the scroll event is left out.
    if (d.current != 0)
        DoAfterScroll();
    d.Notify(DataChange::DataSetChanged);
}

void Table::Close()
{
    Data& d = *m_d;
    if (d.state == DataSetState::Inactive)
        return;
    // The lock goes first, while the state is unchanged: if Unlock throws, the table stays open.
    // Values not yet posted are dropped, as closing does not call Post.
    d.Unlock();
    d.openMode.Release();
    d.state = DataSetState::Inactive;
    d.rows.clear();
    d.Invalidate();
    d.current = 0;
    // Both ends are set, so a loop that runs until Eof stops at once on a closed table.
    d.eof = d.bof = true;
    d.modified = false;
    DoAfterClose();
    d.Notify(DataChange::DataSetChanged);
}

void Table::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

bool Table::Active() const
{
    return m_d->state != DataSetState::Inactive;
}

DataSetState Table::State() const
{
    return m_d->state;
}

bool Table::Editing() const
{
    return m_d->state == DataSetState::Edit || m_d->state == DataSetState::Insert;
}

bool Table::Modified() const
{
    return m_d->modified;
}

const TableDef& Table::Definition() const
{
    // An open table answers with the definition it is bound to; a closed one asks the database by
    // table name.
    if (Active())
        return *m_d->def;
    if (!m_d->db)
        throw DatabaseError(QStringLiteral("Table '%1' has no database.").arg(m_d->tableName));
    return m_d->db->Definition(m_d->tableName);
}

// ---- Fields

int Table::FieldCount() const
{
    return int(m_d->fields.size());
}

Field& Table::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DatabaseError(QStringLiteral("Table '%1' has no field number %2.").arg(m_d->tableName).arg(index));
    return m_d->fields[std::size_t(index)];
}

Field* Table::FindField(const QString& name) const
{
    // The stored fields by their spelling, then the scan (the calculated ones come after them).
    if (const Data& d = *m_d; d.shape && d.fields.size() >= std::size_t(d.shape->storedCount)) {
        // The map holds positions in fields, hence the size check above. A name it misses has not
        // failed yet: the scan below ignores case and also reaches the calculated fields.
        const auto spelled = d.shape->fieldsBySpelling.find(name);
        if (spelled != d.shape->fieldsBySpelling.end())
            return &d.fields[std::size_t(spelled->second)];
    }
    for (Field& field : m_d->fields) {
        if (field.FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

Field& Table::FieldByName(const QString& name) const
{
    if (Field* field = FindField(name))
        return *field;
    throw FieldNotFound(name);
}

// The state picks the buffer: the key being entered in SetKey, the row under test while a filter
// runs, otherwise the record. The same field number can therefore give a key value now and the
// row's value after Post.
const Variant& Table::ReadValue(int field) const
{
    const Data& d = *m_d;
    if (d.state == DataSetState::Inactive)
        throw DatabaseError(QStringLiteral("Table '%1' is not open.").arg(d.tableName));
    if (d.state == DataSetState::SetKey)
        return d.keys[std::size_t(d.keyKind)][std::size_t(field)];
    if (d.state == DataSetState::Filter && d.candidate)
        return (*d.candidate)[std::size_t(field)];
    return d.record[std::size_t(field)];
}

// The state decides where the value goes and which fields accept one: the record in Edit and
// Insert, the key buffer of the current kind in SetKey, and calculated fields alone in CalcFields.
// The other states throw.
void Table::WriteValue(int field, Variant value)
{
    Data& d = *m_d;
    const Field& target = d.fields[std::size_t(field)];
    switch (d.state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        if (target.ReadOnly())
            throw DatabaseError(QStringLiteral("Field '%1' cannot be modified.").arg(target.FieldName()));
        d.record[std::size_t(field)] = std::move(value);
        d.changed[std::size_t(field)] = 1;
        // CheckBrowseMode goes by this flag when it chooses between posting and cancelling.
        d.modified = true;
        d.Notify(DataChange::RecordChanged);
        return;
    case DataSetState::SetKey:
        d.keys[std::size_t(d.keyKind)][std::size_t(field)] = std::move(value);
        d.assigned[std::size_t(d.keyKind)][std::size_t(field)] = 1;
        return;
    case DataSetState::CalcFields:
        if (!target.IsCalculated())
            throw DatabaseError(QStringLiteral("Field '%1' cannot be modified.").arg(target.FieldName()));
        // Neither changed nor modified is set, so working out calculated values does not make a
        // row look edited.
        d.record[std::size_t(field)] = std::move(value);
        return;
    case DataSetState::Inactive: throw DatabaseError(QStringLiteral("Table '%1' is not open.").arg(d.tableName));
    default: throw DatabaseError(QStringLiteral("Table '%1' is not in edit or insert mode.").arg(d.tableName));
    }
}

// ---- Indexes

std::vector<IndexDef> Table::Indexes() const
{
    const TableDef& def = Definition();
    std::vector<IndexDef> result;
    // The primary key comes first, as an index with an empty name. SetIndexName takes the same
    // empty name to mean it.
    if (!def.primaryKey.isEmpty())
        result.push_back(IndexDef{QString(), def.primaryKey, false, false, true});
    result.insert(result.end(), def.indexes.begin(), def.indexes.end());
    return result;
}

void Table::SetIndexName(const QString& name)
{
    Data& d = *m_d;
    if (!Active()) {
        d.indexName = name;
        return;
    }
    // If this index is in use already, the cursor and the range stay as they are and just the
    // spelling is taken over. No index object means the primary order, which matches the empty
    // name.
    if (d.index->index ? d.index->index->name.compare(name, Qt::CaseInsensitive) == 0 : name.isEmpty()) {
        d.indexName = name;
        return;
    }
    CheckBrowseMode();
    // The name is stored after this call, so if it throws, the former name stays.
    d.ResolveIndex(name);
    d.indexName = name;
    // The range was given for the key fields of the former index, so it does not carry over to the
    // new one.
    d.rangeActive = false;
    d.ResetWhere();
    d.ResolvePos();
    d.Notify(DataChange::DataSetChanged);
}

const QString& Table::IndexName() const
{
    return m_d->indexName;
}

IndexDef Table::CurrentIndex() const
{
    if (Active() && m_d->index->index)
        return *m_d->index->index;
    // A closed table looks its index name up in the definition, so an unknown name set earlier is
    // reported here.
    if (!Active() && !m_d->indexName.isEmpty()) {
        if (const IndexDef* index = Definition().Index(m_d->indexName))
            return *index;
        throw IndexNotFound(m_d->indexName);
    }
    return IndexDef{QString(), Definition().primaryKey, false, false, true};
}

int Table::IndexFieldCount() const
{
    return Active() ? m_d->order->KeyCount() : int(CurrentIndex().fields.size());
}

Field& Table::IndexFields(int position) const
{
    CheckActive();
    if (position < 0 || position >= m_d->order->KeyCount())
        throw DatabaseError(QStringLiteral("The index has no field number %1.").arg(position));
    return Fields(m_d->order->Key(position).field);
}

// ---- Navigation

void Table::CheckActive() const
{
    if (!Active())
        throw DatabaseError(QStringLiteral("Table '%1' is not open.").arg(m_d->tableName));
}

// Brings an open table back to Browse before an operation that moves or rearranges the cursor. A
// modified record is posted, so the events and errors of Post come out of the calling method,
// which then stops. An untouched edit or insert is cancelled, so no blank row is stored. For a key
// entry, Post just ends it and keeps the values.
void Table::CheckBrowseMode()
{
    CheckActive();
    switch (m_d->state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        if (m_d->modified)
            Post();
        else
            Cancel();
        break;
    case DataSetState::SetKey: Post(); break;
    default: break;
    }
}

// Called once the current row and the end flags are set, because the handler and the observers may
// read them.
void Table::Scrolled()
{
    m_d->ReleaseMovedHold();
    DoAfterScroll();
    m_d->Notify(DataChange::Scrolled);
}

void Table::First()
{
    CheckBrowseMode();
    m_d->GoFirst();
    Scrolled();
}

void Table::Last()
{
    CheckBrowseMode();
    Data& d = *m_d;
    // The last place follows from the number of rows, so this move needs the keyset that Open left
    // waiting.
    d.EnsureRows();
    if (d.rows.empty())
        d.ClearCurrent();
    else
        d.SetCurrentAt(int(d.rows.size()) - 1);
    d.eof = true;
    d.bof = d.rows.empty();
    Scrolled();
}

void Table::Next()
{
    MoveBy(1);
}

void Table::Prior()
{
    MoveBy(-1);
}

// Moves as far as the rows allow and returns the signed distance. With 10 rows and pos 7, a
// distance of 5 gives 12, which is cut to 9: eof is set and the result is 2. From pos 2, a
// distance of -5 gives -3, which is cut to 0: bof is set and the result is -2.
int Table::MoveBy(int distance)
{
    CheckBrowseMode();
    Data& d = *m_d;
    if (distance == 0 || (distance > 0 && d.eof) || (distance < 0 && d.bof))
        return 0;
    // A walk from the first row on needs no record numbers: it goes along the index.
    if (distance == 1) {
        // No value means the step cannot be made this way, and the keyset below takes over. A
        // false value means the end was reached: eof is set and 0 returned, yet the scroll event
        // still runs.
        if (const std::optional<bool> stepped = d.StepAlong()) {
            d.bof = false;
            d.eof = !*stepped;
            Scrolled();
            return *stepped ? 1 : 0;
        }
    }
    d.ResolvePos();
    const int count = int(d.rows.size());
    if (count == 0) {
        d.ClearCurrent();
        return 0;
    }
    d.eof = d.bof = false;
    // A cursor without a place in the keyset starts just outside it: at -1 going forward, so Next
    // lands on index 0, or at count going back, so Prior lands on the last row.
    const int from = d.pos < 0 ? (distance > 0 ? -1 : count) : d.pos;
    int to = from + distance;
    if (to >= count) {
        to = count - 1;
        d.eof = true;
    }
    if (to < 0) {
        to = 0;
        d.bof = true;
    }
    d.SetCurrentAt(to);
    Scrolled();
    return to - from;
}

bool Table::Eof() const
{
    return m_d->eof;
}

bool Table::Bof() const
{
    return m_d->bof;
}

bool Table::IsEmpty() const
{
    if (!Active())
        return true;
    // A new row counts although it is not stored yet.
    if (m_d->state == DataSetState::Insert)
        return false;
    return !m_d->HasRows();
}

int Table::RecNo() const
{
    if (!Active() || m_d->state == DataSetState::Insert)
        return -1;
    m_d->ResolvePos();
    // Places count from 0 and record numbers from 1; -1 stands for no number.
    return m_d->pos < 0 ? -1 : m_d->pos + 1;
}

void Table::SetRecNo(int recNo)
{
    CheckBrowseMode();
    Data& d = *m_d;
    d.EnsureRows();
    if (d.rows.empty())
        return;
    // A number out of range goes to the nearest end: with 5 rows, 0 leads to index 0 and 9 to
    // index 4. Landing on an end row this way does not set eof or bof.
    d.SetCurrentAt(std::clamp(recNo - 1, 0, int(d.rows.size()) - 1));
    d.eof = d.bof = false;
    Scrolled();
}

int Table::RecordCount() const
{
    if (!Active())
        return 0;
    // Asking for the count may fill the keyset, which IsEmpty avoids asking for directly by
    // calling HasRows.
    m_d->EnsureRows();
    return int(m_d->rows.size());
}

Bookmark Table::GetBookmark() const
{
    // A bookmark holds a row id, not a place, so a change of index does not alter what it points
    // to. Without a stored current row it is null.
    if (!Active() || m_d->state == DataSetState::Insert || m_d->current == 0)
        return Bookmark();
    return Bookmark(m_d->current);
}

bool Table::BookmarkValid(const Bookmark& bookmark) const
{
    if (bookmark.IsNull() || !Active())
        return false;
    return m_d->RowQualifies(bookmark.m_rowId);
}

void Table::GotoBookmark(const Bookmark& bookmark)
{
    CheckBrowseMode();
    // Checked after a pending edit is settled, since a post can change which rows qualify. A
    // bookmark that fails throws before the cursor is moved.
    if (!BookmarkValid(bookmark))
        throw DatabaseError(QStringLiteral("The bookmarked record was not found."));
    m_d->GoToRow(bookmark.m_rowId);
    Scrolled();
}

void Table::Refresh()
{
    CheckBrowseMode();
    Data& d = *m_d;
    // Noted before the rows are brought up to date, because current can be 0 afterwards.
    const bool onARow = d.current != 0;
    d.SyncRows();
    d.ResolvePos();
    // A cursor left at an end by Last or Next moves on to rows other programs added since.
    if (onARow && d.current != 0)
        d.eof = d.bof = false;
    d.LoadRecord();
    d.ReleaseMovedHold();
    d.Notify(DataChange::DataSetChanged);
}

// ---- Editing

void Table::Insert()
{
    BeginInsert();
}

void Table::Append()
{
    BeginInsert();
}

// Insert and Append both end up here and do the same: no place is noted for the new row.
void Table::BeginInsert()
{
    CheckBrowseMode();
    Data& d = *m_d;
    DoBeforeInsert();
    // Cancel, or a handler that throws below, goes back to this row.
    d.rowBeforeInsert = d.current;
    // A commit in doubt belongs to the record before this one and must not be taken for the post
    // of the new row.
    d.postInDoubt = 0;
    std::fill(d.record.begin(), d.record.end(), Variant());
    std::fill(d.changed.begin(), d.changed.end(), 0);
    // The state changes before OnNewRecord runs, because WriteValue accepts default values from
    // the handler only in this state.
    d.state = DataSetState::Insert;
    try {
        DoOnNewRecord();
    } catch (...) {
        d.state = DataSetState::Browse;
        d.current = d.rowBeforeInsert;
        d.LoadRecord();
        throw;
    }
    // Defaults set by OnNewRecord keep their marks in changed but do not count as modified: if the
    // user enters nothing more, CheckBrowseMode cancels the row instead of posting it.
    d.modified = false;
    d.Notify(DataChange::DataSetChanged);
    DoAfterInsert();
    Scrolled();
}

void Table::Edit()
{
    CheckActive();
    Data& d = *m_d;
    if (d.state == DataSetState::Edit || d.state == DataSetState::Insert)
        return;
    CheckBrowseMode();
    // With no row to edit, a new one is begun, so the state after Edit can be Insert.
    if (IsEmpty()) {
        Insert();
        return;
    }
    DoBeforeEdit();
    // The lock comes before the read. Read first, the record could show values that another user
    // changed before the lock was obtained. If locking throws, the table is still in Browse.
    d.db->RowLocks().Lock(d.stem, d.current, d.holder);
    d.lockedRow = d.current;
    d.page.Stale(d.current); // read afresh here, shown afresh after a cancel
    // The row can be gone although the cursor still stands on it. The lock is then given back and
    // the cursor placed anew before the error is thrown.
    if (!d.ReadRow(d.current, d.record)) {
        d.Unlock();
        d.Invalidate();
        d.ResolvePos();
        d.LoadRecord();
        throw DatabaseError(QStringLiteral("The record was deleted by another user."));
    }
    d.CalcFields();
    std::fill(d.changed.begin(), d.changed.end(), 0);
    d.modified = false;
    d.postInDoubt = 0;
    d.state = DataSetState::Edit;
    d.Notify(DataChange::RecordChanged);
}

void Table::HoldRecord()
{
    CheckActive();
    Data& d = *m_d;
    if (d.state != DataSetState::Browse || IsEmpty() || HoldsRecord())
        return;
    // A cursor notes one locked row at a time, so a lock left on another row is released first.
    d.Unlock();
    d.db->RowLocks().Lock(d.stem, d.current, d.holder);
    d.lockedRow = d.current;
}

bool Table::HoldsRecord() const
{
    // Zero means that nothing is locked, so an empty cursor, with current also 0, does not count
    // as holding a record.
    return m_d->lockedRow != 0 && m_d->lockedRow == m_d->current;
}

void Table::Post()
{
    CheckActive();
    Data& d = *m_d;
    if (d.state == DataSetState::SetKey) {
        d.state = DataSetState::Browse;
        return;
    }
    if (d.state != DataSetState::Edit && d.state != DataSetState::Insert)
        return;
    // Stands outside the loop, so another attempt after an error does not run the handler again.
    DoBeforePost();
    bool stored = false; // the row as the storage keeps it, read back before the commit
    // Each pass is one attempt to store the row. It ends with a break once the row is stored, with
    // an exception, or with another pass if OnPostError chose an action other than Fail or Abort.
    for (;;) {
        try {
            if (d.TakeLostPost() == CommitOutcome::Stored) {
                // The server stored the post whose answer the lost connection took: not twice.
                d.Unlock();
                stored = d.ReadRow(d.current, d.record);
                break;
            }
            // The row and the release of its lock are published together.
            Transaction transaction(*d.db);
            // The lock is confirmed in the same transaction as the write and ahead of it: if this
            // throws, WriteRecord is not reached.
            if (d.lockedRow != 0)
                d.db->RowLocks().Confirm(d.stem, d.lockedRow, d.holder);
            d.WriteRecord();
            if (d.lockedRow != 0)
                d.db->RowLocks().Unlock(d.stem, d.lockedRow, d.holder);
            stored = d.ReadRow(d.current, d.record);
            transaction.Commit();
            // Cleared after Commit has returned. If Commit throws, the next attempt still knows
            // which lock to confirm and release.
            d.lockedRow = 0;
            break;
        } catch (const DatabaseError& error) {
            // It is not known whether this commit went through. Its number is kept so that
            // TakeLostPost can settle the question on the next attempt, before the row is written
            // again.
            if (dynamic_cast<const CommitInDoubt*>(&error))
                d.postInDoubt = d.db->LostCommitNumber();
            // Without a handler the action stays Fail and the error goes to the caller. The state
            // is still Edit or Insert then, with the entered values in the record, so the caller
            // can correct them and post again, or cancel.
            PostErrorAction action = PostErrorAction::Fail;
            if (OnPostError)
                OnPostError(*this, error, action);
            if (action == PostErrorAction::Fail)
                throw;
            if (action == PostErrorAction::Abort)
                throw vbase::Abort();
        }
    }
    d.state = DataSetState::Browse;
    std::fill(d.changed.begin(), d.changed.end(), 0);
    d.modified = false;
    d.eof = d.bof = false;
    // After a successful read-back the record holds the stored values and just the calculated ones
    // are missing. Otherwise the record is loaded anew.
    if (stored)
        d.CalcFields();
    else
        d.LoadRecord();
    DoAfterPost();
    d.Notify(DataChange::DataSetChanged);
}

void Table::Cancel()
{
    CheckActive();
    Data& d = *m_d;
    if (d.state == DataSetState::SetKey) {
        // The key buffer returns to what BeginKeyEntry saved, including which fields counted as
        // assigned.
        d.keys[std::size_t(d.keyKind)] = d.savedKey;
        d.assigned[std::size_t(d.keyKind)] = d.savedAssigned;
        d.state = DataSetState::Browse;
        return;
    }
    if (d.state != DataSetState::Edit && d.state != DataSetState::Insert) {
        d.Unlock(); // a record held ahead of an edit
        return;
    }
    const bool inserting = d.state == DataSetState::Insert;
    d.Unlock();
    d.postInDoubt = 0;
    d.state = DataSetState::Browse;
    std::fill(d.changed.begin(), d.changed.end(), 0);
    d.modified = false;
    if (inserting) {
        // The cursor returns to the row it stood on before the insert. Its place is set to -1,
        // unknown, and LoadRecord below replaces the entered values.
        d.current = d.rowBeforeInsert;
        d.pos = -1;
    }
    d.LoadRecord();
    DoAfterCancel();
    d.Notify(DataChange::DataSetChanged);
}

void Table::Delete()
{
    CheckActive();
    Data& d = *m_d;
    // A new row is not stored yet and a key entry is no row at all, so there is nothing to delete
    // and cancelling is enough.
    if (d.state == DataSetState::Insert || d.state == DataSetState::SetKey) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty table."));
    // The place is worked out while the row still exists; the cursor is put back near it after the
    // delete.
    d.ResolvePos();
    DoBeforeDelete();
    const qint64 row = d.current;
    {
        // Refused while another holder has the row; the delete and the release commit together.
        Transaction transaction(*d.db);
        d.db->RowLocks().Lock(d.stem, row, d.holder);
        try {
            DoWhileDeleting();
        } catch (...) {
            // A lock taken just for this delete is given back, while one the cursor already had on
            // the row, as from HoldRecord, is kept.
            if (d.lockedRow != row)
                d.db->RowLocks().Unlock(d.stem, row, d.holder);
            throw;
        }
        // Made before the DELETE runs, while the row is still there, and handed to NoteRowWrite
        // afterwards.
        RowWrite write = d.WriteOf(row);
        {
            // The lease ends with this inner block, so the statement is reset and back in the
            // cache before the commit.
            StatementLease stmt = d.db->Statements().Acquire(d.shape->deleteSql);
            stmt->Bind(1, row);
            stmt->Step();
        }
        d.db->RowLocks().Unlock(d.stem, row, d.holder);
        d.db->NoteRowWrite(d.stem, std::move(write));
        transaction.Commit();
    }
    d.lockedRow = 0;
    d.state = DataSetState::Browse;
    d.modified = false;
    // The keyset still lists the deleted row; this flag is set before EnsureRows so that the call
    // does not take the list as current.
    d.rowsBehind = true;
    d.EnsureRows();
    if (d.rows.empty()) {
        d.ClearCurrent();
    } else {
        // If posHint is 2 and four rows remain, the cursor stays at 2, where the following row has
        // moved up. If it is 4, it is cut to 3, the new last row.
        d.SetCurrentAt(std::clamp(d.posHint, 0, int(d.rows.size()) - 1));
        d.eof = d.bof = false;
    }
    DoAfterDelete();
    Scrolled();
    d.Notify(DataChange::DataSetChanged);
}

void Table::EmptyTable()
{
    Data& d = *m_d;
    if (!d.db)
        throw DatabaseError(QStringLiteral("Table '%1' has no database.").arg(d.tableName));
    // The table may also be closed here; it then needs just a database and a table name.
    if (Active())
        CheckBrowseMode();
    const QString stem = TableStem(d.db->Definition(d.tableName).fileName);
    // This exclusive hold lasts until the method returns, so it covers the whole transaction and
    // the update of the cursor.
    const TableLocks::Hold alone = d.db->OpenModes().Open(d.tableName, TableOpenMode::Exclusive);
    {
        Transaction transaction(*d.db);
        // One locked row is enough to refuse the whole operation. The error names the user of the
        // first one found, and nothing has been deleted by then.
        const std::vector<LockedRow> locked = d.db->RowLocks().LockedRows(stem);
        if (!locked.empty())
            throw RecordLocked(locked.front().userName);
        d.db->Storage().Execute(QStringLiteral("DELETE FROM %1").arg(d.Storage().Quote(stem)));
        d.db->NoteWrite(stem);
        transaction.Commit();
    }
    if (Active()) {
        d.Invalidate();
        d.ClearCurrent();
        d.Notify(DataChange::DataSetChanged);
    }
}

// ---- Search

bool Table::Locate(const QString& fieldNames, const std::vector<Variant>& values, LocateOptions options)
{
    CheckBrowseMode();
    Data& d = *m_d;
    QStringList names = fieldNames.split(QLatin1Char(';'));
    for (QString& name : names)
        name = name.trimmed();
    // Names are separated by semicolons and trimmed: "A; B" gives two fields and needs two values,
    // in the same order.
    if (names.size() != int(values.size()))
        throw DatabaseError(QStringLiteral("Locate needs one value for each field."));
    SqlFragment condition = SqlFragment::True();
    for (int i = 0; i < names.size(); ++i) {
        const Field& field = FieldByName(names[i]);
        if (field.IsCalculated())
            throw DatabaseError(QStringLiteral("Cannot locate on the calculated field '%1'.").arg(field.FieldName()));
        const FieldDef& def = field.Definition();
        const QString column = d.Quoted(def.name);
        const StoredValue value = ToStored(def.type, Coerce(def, values[std::size_t(i)]));
        // In SQL, "= NULL" matches nothing, so a null value needs IS NULL. For a text field with
        // partialKey it sets no condition, and the field may then hold anything.
        if (std::holds_alternative<std::monostate>(value)) {
            if (!(options.partialKey && IsTextType(def.type)))
                condition = SqlFragment::And(condition, SqlFragment(column + QStringLiteral(" IS NULL")));
            continue;
        }
        if (!IsTextType(def.type)) {
            condition = SqlFragment::And(condition, SqlFragment(column + QStringLiteral(" = ?"), {value}));
            continue;
        }
        // Without regard to case, the column and the bound text are both put into the storage's
        // ordered form, so like is compared with like.
        const auto ordered = [&](const QString& sql) {
            return options.caseInsensitive ? d.Storage().Ordered(sql, true) : sql;
        };
        const QString text = std::get<QString>(value);
        const QString mark = options.caseInsensitive ? d.Storage().OrderedParameter(true) : QStringLiteral("?");
        const StoredValue bound = options.caseInsensitive ? d.Storage().OrderedArgument(text, true) : value;
        if (options.partialKey) {
            // Compares just the beginning of the column: "Mey" binds 3 and "Mey", which gives
            // substr(column, 1, 3) = "Mey". The values must be bound in the order of the marks,
            // the length first.
            const qint64 length = text.size();
            condition = SqlFragment::And(
                condition,
                SqlFragment(QStringLiteral("%1 = %2").arg(ordered(QStringLiteral("substr(%1, 1, ?)").arg(column)), mark),
                            {length, bound}));
        } else {
            // An exact match also matches in the order of an index the column leads, which finds
            // the row without a scan of the table.
            const std::optional<bool> indexCase =
                options.caseInsensitive ? std::nullopt : LeadingIndexCase(*d.def, def.name);
            // This condition is added to the exact one below and does not replace it. By a
            // case-insensitive index, "meyer" also finds "Meyer", which the exact comparison then
            // turns down.
            if (indexCase) {
                condition = SqlFragment::And(condition, SqlFragment(d.Storage().Ordered(column, *indexCase) +
                                                                        QStringLiteral(" = ") +
                                                                        d.Storage().OrderedParameter(*indexCase),
                                                                    {d.Storage().OrderedArgument(text, *indexCase)}));
            }
            condition = SqlFragment::And(condition, SqlFragment(ordered(column) + QStringLiteral(" = ") + mark, {bound}));
        }
    }
    if (!d.SeekTo(condition))
        return false;
    Scrolled();
    return true;
}

bool Table::Locate(const QString& fieldName, const Variant& value, LocateOptions options)
{
    return Locate(fieldName, std::vector<Variant>{value}, options);
}

// Searches by the key fields of the index in use, so the same values can find another row after
// SetIndexName. Without a match it returns false and runs no scroll event.
bool Table::FindKey(const std::vector<Variant>& key)
{
    CheckBrowseMode();
    Data& d = *m_d;
    if (!d.SeekTo(d.order->Equal(d.KeyToStored(key))))
        return false;
    Scrolled();
    return true;
}

void Table::FindNearest(const std::vector<Variant>& key)
{
    CheckBrowseMode();
    Data& d = *m_d;
    // Without a row at or after the key, the cursor goes to the last row and sets eof. With
    // ascending keys 10, 20 and 30, a search for 25 finds 30, while one for 40 ends on 30 with eof
    // set.
    if (!d.SeekTo(d.order->AtOrAfter(d.KeyToStored(key)))) {
        d.EnsureRows();
        if (d.rows.empty()) {
            d.ClearCurrent();
        } else {
            d.SetCurrentAt(int(d.rows.size()) - 1);
            d.eof = true;
            d.bof = false;
        }
    }
    Scrolled();
}

// Shared by the search key and both ends of a range, each with its own buffer chosen by kind. With
// clear the entry starts blank; without it, the values of the last entry can be changed.
void Table::BeginKeyEntry(int kind, bool clear)
{
    CheckBrowseMode();
    Data& d = *m_d;
    d.keyKind = kind;
    d.EnsureKeyBuffer(kind);
    auto& buffer = d.keys[std::size_t(kind)];
    auto& assigned = d.assigned[std::size_t(kind)];
    // Copied before the buffer is cleared, so that Cancel can bring the former key back.
    d.savedKey = buffer;
    d.savedAssigned = assigned;
    if (clear) {
        std::fill(buffer.begin(), buffer.end(), Variant());
        std::fill(assigned.begin(), assigned.end(), 0);
    }
    // From here on, WriteValue fills the key buffer instead of the record, until Post or Cancel
    // ends the entry.
    d.state = DataSetState::SetKey;
}

void Table::SetKey()
{
    BeginKeyEntry(Data::SearchKey, true);
}

void Table::EditKey()
{
    BeginKeyEntry(Data::SearchKey, false);
}

bool Table::GotoKey()
{
    // Ends a key entry through Post, which keeps the entered values in the buffer for the next
    // line.
    CheckBrowseMode();
    return FindKey(m_d->KeyFromBuffer(Data::SearchKey));
}

void Table::GotoNearest()
{
    CheckBrowseMode();
    FindNearest(m_d->KeyFromBuffer(Data::SearchKey));
}

// ---- Ranges

void Table::SetRangeStart()
{
    BeginKeyEntry(Data::RangeStartKey, true);
}

void Table::SetRangeEnd()
{
    BeginKeyEntry(Data::RangeEndKey, true);
}

void Table::EditRangeStart()
{
    BeginKeyEntry(Data::RangeStartKey, false);
}

void Table::EditRangeEnd()
{
    BeginKeyEntry(Data::RangeEndKey, false);
}

void Table::ApplyRange()
{
    CheckBrowseMode();
    Data& d = *m_d;
    // Both ends are converted before either is stored, so a value that cannot be converted leaves
    // the former range in force.
    std::vector<StoredValue> start = d.KeyToStored(d.KeyFromBuffer(Data::RangeStartKey));
    std::vector<StoredValue> end = d.KeyToStored(d.KeyFromBuffer(Data::RangeEndKey));
    d.rangeStart = std::move(start);
    d.rangeEnd = std::move(end);
    d.rangeActive = true;
    d.ResetWhere();
    // The former row may lie outside the new range, so the cursor starts again at the first row.
    First();
}

void Table::SetRange(const std::vector<Variant>& start, const std::vector<Variant>& end)
{
    CheckBrowseMode();
    Data& d = *m_d;
    // Both ends are checked before either buffer is touched. Fewer values than the index has
    // fields are accepted here.
    if (int(start.size()) > d.order->KeyCount() || int(end.size()) > d.order->KeyCount())
        throw DatabaseError(QStringLiteral("The key has more values than the index has fields."));
    // Clears the whole buffer first, so nothing from an earlier range remains. Values are given in
    // key order but stored by field number: if the first key is field 3, values[0] goes to
    // buffer[3]. Each field given is marked as assigned, even if its value is null.
    const auto fill = [&](int kind, const std::vector<Variant>& values) {
        d.EnsureKeyBuffer(kind);
        auto& buffer = d.keys[std::size_t(kind)];
        auto& assigned = d.assigned[std::size_t(kind)];
        std::fill(buffer.begin(), buffer.end(), Variant());
        std::fill(assigned.begin(), assigned.end(), 0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int field = d.order->Key(int(i)).field;
            buffer[std::size_t(field)] = Coerce(d.def->fields[std::size_t(field)], values[i]);
            assigned[std::size_t(field)] = 1;
        }
    };
    // These are the buffers that SetRangeStart and SetRangeEnd fill, so EditRangeStart can later
    // start from the values given here.
    fill(Data::RangeStartKey, start);
    fill(Data::RangeEndKey, end);
    ApplyRange();
}

void Table::CancelRange()
{
    CheckBrowseMode();
    Data& d = *m_d;
    if (!d.rangeActive)
        return;
    d.rangeActive = false;
    d.ResetWhere();
    // Unlike ApplyRange, this does not go to the first row: dropping the limits does not exclude
    // the current row.
    d.ResolvePos();
    d.Notify(DataChange::DataSetChanged);
}

// ---- Filters

void Table::SetFilter(const QString& text)
{
    Data& d = *m_d;
    if (!Active()) {
        d.filterText = text;
        return;
    }
    // Parsed before the pending edit is settled and before anything is stored: a text that cannot
    // be parsed throws and leaves the filter, the cursor and the edit alone. Blank text leaves
    // this empty, which means no condition.
    std::optional<SqlFragment> parsed;
    if (!text.trimmed().isEmpty())
        parsed = ParseFilter(text, *d.def, d.Storage());
    CheckBrowseMode();
    d.filterText = text;
    d.filterSql = std::move(parsed);
    // While filtering is off the new text is just kept, and the cursor stays on its row until
    // SetFiltered turns it on.
    if (d.filtered) {
        d.ResetWhere();
        First();
    }
}

const QString& Table::Filter() const
{
    return m_d->filterText;
}

void Table::SetFiltered(bool filtered)
{
    Data& d = *m_d;
    // Setting the same value again must not send the cursor back to the first row.
    if (d.filtered == filtered)
        return;
    if (Active())
        CheckBrowseMode();
    d.filtered = filtered;
    if (Active()) {
        d.ResetWhere();
        First();
    }
}

bool Table::Filtered() const
{
    return m_d->filtered;
}

void Table::SetOnFilterRecord(FilterRecordEvent handler)
{
    Data& d = *m_d;
    // A pending edit is settled before the handler is exchanged, so its post still runs with the
    // former one.
    if (Active() && d.filtered)
        CheckBrowseMode();
    d.onFilter = std::move(handler);
    if (Active() && d.filtered) {
        d.ResetWhere();
        First();
    }
}

const Table::FilterRecordEvent& Table::OnFilterRecord() const
{
    return m_d->onFilter;
}

// ---- Controls

void Table::DisableControls()
{
    // Calls are counted, so they can be nested; each needs its own EnableControls.
    ++m_d->disableCount;
}

void Table::EnableControls()
{
    Data& d = *m_d;
    // A call too many is ignored, which keeps the count from going below zero.
    if (d.disableCount == 0)
        return;
    // Just the call that brings the count to zero reports the change. The flag holds no number or
    // kind, so several changes arrive as one DataSetChanged.
    if (--d.disableCount == 0 && d.pendingChange) {
        d.pendingChange = false;
        d.Notify(DataChange::DataSetChanged);
    }
}

bool Table::ControlsDisabled() const
{
    return m_d->disableCount > 0;
}

int Table::AddObserver(DataObserver observer)
{
    // Ids count upwards and are not given out again here, so removing an observer twice does not
    // hit a later one.
    const int id = m_d->nextObserver++;
    m_d->observers[id] = std::move(observer);
    return id;
}

void Table::RemoveObserver(int id)
{
    m_d->observers.erase(id);
}

// ---- Events

namespace {

// An event without a handler is skipped, so each of them is optional.
void Run(const Table::NotifyEvent& event, Table& table)
{
    if (event)
        event(table);
}

} // namespace

void Table::DoBeforeInsert()
{
    Run(BeforeInsert, *this);
}
void Table::DoAfterInsert()
{
    Run(AfterInsert, *this);
}
void Table::DoBeforeEdit()
{
    Run(BeforeEdit, *this);
}
// Runs while the state is still Edit or Insert, so the handler can set fields that are then
// written with the row.
void Table::DoBeforePost()
{
    Run(BeforePost, *this);
}
// Runs after the commit: an exception from the handler reaches the caller of Post, but the row
// stays stored.
void Table::DoAfterPost()
{
    Run(AfterPost, *this);
}
void Table::DoAfterCancel()
{
    Run(AfterCancel, *this);
}
void Table::DoBeforeDelete()
{
    Run(BeforeDelete, *this);
}
// Runs in the transaction of Delete, after the row is locked and before it is removed, so a
// handler that throws prevents the delete.
void Table::DoWhileDeleting()
{
    Run(WhileDeleting, *this);
}
void Table::DoAfterDelete()
{
    Run(AfterDelete, *this);
}
void Table::DoAfterScroll()
{
    Run(AfterScroll, *this);
}
void Table::DoAfterOpen()
{
    Run(AfterOpen, *this);
}
// The state is already Inactive here, so the handler can no longer read field values.
void Table::DoAfterClose()
{
    Run(AfterClose, *this);
}
void Table::DoOnNewRecord()
{
    Run(OnNewRecord, *this);
}
void Table::DoOnCalcFields()
{
    Run(OnCalcFields, *this);
}

} // namespace vdb
