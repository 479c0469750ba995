#pragma once

#include "platform/base/Variant.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vdb {

class Database;

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    SetKey,     // key entry: field writes go to the search key or a range end
    CalcFields, // inside OnCalcFields: only calculated fields may be written
    Filter      // inside OnFilterRecord: fields read the candidate record
};

enum class PostErrorAction { Fail, Abort, Retry };

// What data-aware controls are told (not while controls are disabled).
enum class DataChange {
    DataSetChanged, // opened, closed, refreshed, posted, deleted, new order, range or filter
    RecordChanged,  // a field of the current record was changed, or its state changed
    Scrolled        // another record became current
};

struct LocateOptions {
    bool caseInsensitive = false; // text compared without regard to letter case
    bool partialKey = false;      // text fields match when they begin with the value
};

// A remembered row; valid while that row exists.
class Bookmark final {
public:
    Bookmark() = default;
    bool IsNull() const { return m_rowId == 0; }
    bool operator==(const Bookmark&) const = default;

private:
    friend class Table;
    explicit Bookmark(qint64 rowId) : m_rowId(rowId) {}
    qint64 m_rowId = 0;
};

// A cursor over one table of a database: the record buffer, its states and events, an active
// index, a range, a filter, record numbers and bookmarks. Several cursors may be open on one table.
//
// Event order (as the data-access classes had it):
//   Open:   AfterOpen, then AfterScroll when the table has rows
//   Insert/Append: BeforeInsert, OnNewRecord, AfterInsert, AfterScroll
//   Edit:   BeforeEdit (then the row is locked and re-read)
//   Post:   BeforePost, the write, AfterPost (OnPostError may retry or abort a failed write)
//   Cancel: AfterCancel
//   Delete: BeforeDelete, then in one transaction the row's lock, WhileDeleting and the delete,
//           then AfterDelete, AfterScroll
//   Close:  AfterClose
// Navigation, search and range changes post a modified edit first (or cancel an unmodified one).
class Table {
public:
    using NotifyEvent = std::function<void(Table&)>;
    using PostErrorEvent = std::function<void(Table&, const DatabaseError&, PostErrorAction&)>;
    using FilterRecordEvent = std::function<void(Table&, bool& accept)>;
    using DataObserver = std::function<void(Table&, DataChange)>;

    Table();
    Table(Database& database, const QString& tableName);
    virtual ~Table();

    // Binding (while closed). The database must outlive the table.
    void SetDatabase(Database* database);
    Database* GetDatabase() const;
    void SetTableName(const QString& fileName);
    const QString& TableName() const;
    // A calculated field, kept in the record buffer and written by OnCalcFields.
    void AddCalculatedField(const FieldDef& def);
    // An exclusive open holds the table alone: refused while another session has it open, and
    // refusing every other session's open until closed.
    void SetExclusive(bool exclusive);
    bool Exclusive() const;
    // For a cursor that shows many rows at once, as a grid's does: a row it moves to comes from one
    // read of the rows around it (one round trip to a server for a page of them), so it shows the
    // table as of its last Refresh or later. Edit still reads its row afresh. Without it a jump
    // reads its row alone, and only a cursor walked to its neighbours reads the rows ahead so.
    void SetReadAhead(bool readAhead);
    bool ReadAhead() const;

    // Opening and state. Open raises DatabaseError "Table <name> is opened exclusively by another
    // user." (or, opening exclusively, "Table <name> is in use by another user.").
    void Open();
    void Close();
    void SetActive(bool active);
    bool Active() const;
    DataSetState State() const;
    // In edit or insert state: a record is being changed and waits for Post or Cancel.
    bool Editing() const;
    bool Modified() const;
    const TableDef& Definition() const; // raises DatabaseError when not bound to a known table

    // Fields (of the open table).
    int FieldCount() const;
    Field& Fields(int index) const;
    Field& FieldByName(const QString& name) const; // raises FieldNotFound
    Field* FindField(const QString& name) const;   // letter case ignored

    // Indexes. The primary index has the empty name and comes first when the table has a primary
    // key; a secondary index is chosen by name (letter case ignored). Changing the index drops the
    // range and keeps the current record.
    std::vector<IndexDef> Indexes() const;
    void SetIndexName(const QString& name);
    const QString& IndexName() const;
    IndexDef CurrentIndex() const;
    int IndexFieldCount() const;
    Field& IndexFields(int position) const;

    // Navigation over the rows in index order within the range and the filter. Until a record
    // number is asked for (RecNo, RecordCount, SetRecNo, Last, Prior), Next reads the rows after
    // the current one along the index, so a walk from First shows what other programs committed
    // ahead of it; after that the cursor walks the rows as of its last Refresh.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // the distance moved
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int RecNo() const;        // 1-based; -1 without a current record and while inserting
    void SetRecNo(int recNo); // clamped to 1 .. RecordCount
    int RecordCount() const;

    Bookmark GetBookmark() const;
    bool BookmarkValid(const Bookmark& bookmark) const; // the row exists within range and filter
    void GotoBookmark(const Bookmark& bookmark);        // raises DatabaseError when not valid

    // Re-reads the rows (seeing what other cursors and programs committed) and the current record;
    // stays on the same record when it still exists. Cheap when nothing changed.
    void Refresh();

    // Editing.
    void Insert();
    void Append();
    void Edit(); // locks and re-reads the row; nothing happens when already editing
    // Takes the current row's record lock in browse state, ahead of an edit, so that a user starts
    // changing only a record nobody else holds (RecordLocked names the holder). Edit then finds it
    // taken; Post, Cancel, Delete, a move to another row and Close give it up.
    void HoldRecord();
    bool HoldsRecord() const;
    virtual void Post(); // browse state: nothing; key entry: ends it
    void Cancel();
    void Delete(); // while inserting: cancels
    // Deletes every row, open or closed. Refused while another session has the table open
    // ("Table <name> is in use by another user.") or while a row of it is held in edit
    // (RecordLocked).
    void EmptyTable();

    // Search. Locate lands on the first match in index order; field names are separated by ";".
    bool Locate(const QString& fieldNames, const std::vector<vbase::Variant>& values, LocateOptions options = {});
    bool Locate(const QString& fieldName, const vbase::Variant& value, LocateOptions options = {});
    // On the current index, with the leading key fields given (a partial key uses fewer).
    bool FindKey(const std::vector<vbase::Variant>& key);
    // The first row at or after the key in index order; past the last row: on the last, Eof set.
    void FindNearest(const std::vector<vbase::Variant>& key);
    void SetKey();  // key entry with a cleared key
    void EditKey(); // key entry keeping the last key
    bool GotoKey();
    void GotoNearest();

    // Ranges on the leading fields of the current index; start and end may give different numbers
    // of fields. Applying a range moves to its first row.
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<vbase::Variant>& start, const std::vector<vbase::Variant>& end);

    // Filters: a filter text such as "'State' = 1 and [Name] <> 'x'" and a record-filter callback,
    // both active while Filtered is set.
    void SetFilter(const QString& text); // raises FilterError when it cannot be read
    const QString& Filter() const;
    void SetFiltered(bool filtered);
    bool Filtered() const;
    void SetOnFilterRecord(FilterRecordEvent handler);
    const FilterRecordEvent& OnFilterRecord() const;

    // Data-aware controls: suspended while the count is above 0 (nestable).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;
    int AddObserver(DataObserver observer); // returns an id for RemoveObserver
    void RemoveObserver(int id);

    // Events.
    NotifyEvent BeforeInsert, AfterInsert, BeforeEdit, BeforePost, AfterPost, AfterCancel, BeforeDelete, AfterDelete,
        AfterScroll, AfterOpen, AfterClose, OnNewRecord, OnCalcFields;
    // Writes that must stand or fall with the delete: it runs inside the delete's transaction,
    // holding the database's write lock, so it must not wait for a user. An error rolls all back.
    NotifyEvent WhileDeleting;
    PostErrorEvent OnPostError;

    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

protected:
    // Each runs the event of the same name; derived tables extend them.
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoWhileDeleting();
    virtual void DoAfterDelete();
    virtual void DoAfterScroll();
    virtual void DoAfterOpen();
    virtual void DoAfterClose();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();

private:
    friend class Field;
    struct Data;

    const vbase::Variant& ReadValue(int field) const;
    void WriteValue(int field, vbase::Variant value);
    void CheckActive() const;
    void CheckBrowseMode();
    void Scrolled();
    void BeginInsert();
    void BeginKeyEntry(int kind, bool clear);

    std::unique_ptr<Data> m_d;
};

} // namespace vdb
