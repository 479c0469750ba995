#pragma once

#include "platform/base/Variant.h"
#include "platform/db/Table.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Field names of editors, cells and managers are cut to this length.
inline constexpr int moxTableFieldNameLength = 45;
QString moxTableFieldName(const QString& name);

class moxTable;

// (DataSet, StopIt): setting StopIt ends the walk over the remaining users; before a post it also
// cancels the post.
using moxTableNotifyEvent = std::function<void(moxTable& dataSet, bool& stopIt)>;
// A plain notification; Sender is the table (for AssignDefaults: the inserting table).
using moxTableEvent = std::function<void(moxTable& sender)>;
// (tNo, OwnerDescription): sets the text that describes the record with that transaction number.
using moxPostItNoteEvent = std::function<void(int tNo, QString& ownerDescription)>;
// Scratch values of the business rules, remembered before an edit for their after-post cascades.
using moxOldValueArray = std::array<vbase::Variant, 5>;

// One registered user of a table (an editor, grid, toolbar, searcher or detail table).
struct moxTableUsingControl {
    QObject* control = nullptr;
    moxTableNotifyEvent afterScroll;
    moxTableNotifyEvent afterCancel;
    moxTableNotifyEvent beforePost;
    moxTableNotifyEvent afterPost;
    moxTableEvent afterOpen;
    moxTableEvent afterDelete;
    QMetaObject::Connection destroyedConnection;
};

// The table of every form and data module: new records start cleared with a fresh transaction
// number and their defaults, posts stamp the audit fields, the business rules of a monitor table
// run for records posted through this one, and registered controls hear of scrolls, posts,
// cancels, opens and deletes.
//
// Monitor chain: before-insert, before-edit, defaults and before-post run on the deepest monitor
// first and on this table last; after-post, before-delete, while-deleting and after-delete run here first and then on
// the monitors, nearest first. Every handler of the chain receives this table as its DataSet. A chain that comes back
// to a table already visited ends there (a table may name itself as its monitor).
class moxTable : public QObject, public vdb::Table {
    Q_OBJECT
    // The sort order, as the form settings keep it per user.
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)

public:
    explicit moxTable(QObject* owner = nullptr);
    moxTable(vdb::Database& database, const QString& tableName, QObject* owner = nullptr);
    ~moxTable() override;

    moxTable* Monitor() const { return m_monitor; }
    // No check for cycles: the walks cut them.
    void SetMonitor(moxTable* monitor);

    moxTableEvent AssignDefaults;
    moxPostItNoteEvent OnGetNoteDescription;
    moxTableNotifyEvent OnShowRecord;
    moxOldValueArray OldValues; // 0 to 2 start Null, 3 and 4 Empty

    // A control already registered keeps its first callbacks.
    void RegisterUser(QObject* control, moxTableNotifyEvent afterScroll, moxTableNotifyEvent beforePost,
                      moxTableNotifyEvent afterPost, moxTableNotifyEvent afterCancel, moxTableEvent afterOpen,
                      moxTableEvent afterDelete);
    void UnregisterUser(QObject* control);
    int IndexOfUser(const QObject* control) const; // -1 when absent
    const std::vector<std::unique_ptr<moxTableUsingControl>>& Users() const { return m_users; }

    // Suspend the users' callbacks (all but after-delete) and the data-aware controls; they nest.
    // An open while suspended is replayed by the EndUpdate that lifts the suspension.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }
    bool OpenPending() const { return m_openPending; }

    // The after-scroll notification now: controls reload the current record.
    void RefreshControls();
    // The after-open notification now: controls rebind their fields.
    void RebindControls();

    // The monitors' defaults, deepest first, then this table's, each given dataSet.
    void DoAssignDefaults(moxTable& dataSet);
    // The text for the record with that transaction number: this table's handler, else the
    // nearest monitor's, else "Transaction #" and the number.
    void GetNoteDescription(int tNo, QString& text);
    bool CanShowRecord();
    vdb::Field* FindFieldByName(const QString& name) const { return FindField(name); }

    // Found at every open; nullptr when the table lacks the field.
    vdb::Field* TransactionNumberField() const { return m_transactionNumber; }
    vdb::Field* CreatedByField() const { return m_createdBy; }
    vdb::Field* CreatedOnField() const { return m_createdOn; }
    vdb::Field* LastModifiedByField() const { return m_lastModifiedBy; }
    vdb::Field* LastModifiedOnField() const { return m_lastModifiedOn; }

    // Stamps the audit fields (and a transaction number that reads 0), then posts.
    void Post() override;

protected:
    void DoBeforeInsert() override;
    void DoAfterInsert() override;
    void DoBeforeEdit() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoAfterCancel() override;
    void DoBeforeDelete() override;
    void DoWhileDeleting() override;
    void DoAfterDelete() override;
    void DoAfterScroll() override;
    void DoAfterOpen() override;

private:
    // The monitors, nearest first, each once, this table excluded.
    std::vector<moxTable*> MonitorChain() const;
    // Returns true when a callback set StopIt.
    bool WalkUsers(moxTableNotifyEvent moxTableUsingControl::*callback, bool ignoreErrors = false);
    void WalkUsers(moxTableEvent moxTableUsingControl::*callback);
    void ClearNewRecord();
    void FindAuditFields();
    void RefreshMonitor(moxTable& monitor);

    std::vector<std::unique_ptr<moxTableUsingControl>> m_users;
    int m_updateCount = 0;
    bool m_openPending = false;
    vdb::Field* m_transactionNumber = nullptr;
    vdb::Field* m_createdBy = nullptr;
    vdb::Field* m_createdOn = nullptr;
    vdb::Field* m_lastModifiedBy = nullptr;
    vdb::Field* m_lastModifiedOn = nullptr;
    moxTable* m_monitor = nullptr;
    QMetaObject::Connection m_monitorDestroyed;
    std::optional<int> m_deletingNotesOf; // the deleted record's number, from before to after delete
};

// Suspends a table's users for a scope (BeginUpdate / EndUpdate). While an exception is leaving
// the scope, an error of the replayed open is dropped so the first error reaches the caller.
class moxUpdateScope final {
public:
    explicit moxUpdateScope(moxTable& table) : m_table(table), m_exceptions(std::uncaught_exceptions())
    {
        m_table.BeginUpdate();
    }
    ~moxUpdateScope() noexcept(false)
    {
        if (std::uncaught_exceptions() == m_exceptions) {
            m_table.EndUpdate();
            return;
        }
        try {
            m_table.EndUpdate();
        } catch (...) {
        }
    }
    moxUpdateScope(const moxUpdateScope&) = delete;
    moxUpdateScope& operator=(const moxUpdateScope&) = delete;

private:
    moxTable& m_table;
    int m_exceptions;
};
