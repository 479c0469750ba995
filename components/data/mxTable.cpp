/*
 * Adds shared record handling to vdb::Table: cleared and numbered new records, audit stamps at
 * post, rules taken from a chain of monitor tables, and callbacks to registered controls. The
 * overridden Do... hooks drive it, combining the base step with the handlers of MonitorChain and
 * the callbacks reached through WalkUsers. A nonzero m_updateCount silences the callbacks except
 * after-delete, and an open during that time is kept in m_openPending for EndUpdate. DoAfterOpen
 * looks up the audit fields that Post, DoAfterInsert and DoBeforeDelete rely on.
 */
#include "components/data/mxTable.h"

#include "components/data/mxPostItNotes.h"
#include "components/data/mxSeqNo.h"
#include "components/data/mxTypSupUser.h"
#include "platform/base/Abort.h"
#include "platform/base/DateTime.h"

#include <algorithm>
#include <utility>

QString moxTableFieldName(const QString& name)
{
    // A name of 50 characters loses its last 5; shorter ones pass unchanged.
    return name.left(moxTableFieldNameLength);
}

using vdb::DataSetState;
using vdb::FieldType;

moxTable::moxTable(QObject* owner) : QObject(owner)
{
    OldValues[3] = vbase::Variant::Empty();
    OldValues[4] = vbase::Variant::Empty();
}

moxTable::moxTable(vdb::Database& database, const QString& tableName, QObject* owner) : moxTable(owner)
{
    SetDatabase(&database);
    SetTableName(tableName);
}

moxTable::~moxTable()
{
    // The connections are cut while the table is still whole, so no control or monitor destroyed
    // later can call back into members that are gone.
    disconnect(m_monitorDestroyed);
    while (!m_users.empty()) {
        disconnect(m_users.back()->destroyedConnection);
        m_users.pop_back();
    }
}

void moxTable::SetMonitor(moxTable* monitor)
{
    // The old connection goes first, or the end of a former monitor would clear the new pointer. A
    // table that monitors itself needs no connection, as the pointer dies with it.
    disconnect(m_monitorDestroyed);
    m_monitor = monitor;
    if (monitor && monitor != this)
        m_monitorDestroyed = connect(monitor, &QObject::destroyed, this, [this] { m_monitor = nullptr; });
}

std::vector<moxTable*> moxTable::MonitorChain() const
{
    std::vector<moxTable*> chain;
    // If A monitors B, B monitors C and C monitors B, the chain of A is B, C and ends when B turns
    // up again. The result is a copy, so a handler that changes a monitor affects later walks
    // only.
    for (moxTable* monitor = m_monitor; monitor && monitor != this; monitor = monitor->m_monitor) {
        if (std::find(chain.begin(), chain.end(), monitor) != chain.end())
            break;
        chain.push_back(monitor);
    }
    return chain;
}

// ---- Users

void moxTable::RegisterUser(QObject* control, moxTableNotifyEvent afterScroll, moxTableNotifyEvent beforePost,
                            moxTableNotifyEvent afterPost, moxTableNotifyEvent afterCancel, moxTableEvent afterOpen,
                            moxTableEvent afterDelete)
{
    if (!control || IndexOfUser(control) >= 0)
        return;
    auto user = std::make_unique<moxTableUsingControl>();
    user->control = control;
    user->afterScroll = std::move(afterScroll);
    user->beforePost = std::move(beforePost);
    user->afterPost = std::move(afterPost);
    user->afterCancel = std::move(afterCancel);
    user->afterOpen = std::move(afterOpen);
    user->afterDelete = std::move(afterDelete);
    // By the time this signal comes the control is only a QObject, so its address serves for
    // comparison and nothing else.
    user->destroyedConnection =
        connect(control, &QObject::destroyed, this, [this, control] { UnregisterUser(control); });
    m_users.push_back(std::move(user));
}

void moxTable::UnregisterUser(QObject* control)
{
    const int index = IndexOfUser(control);
    if (index < 0)
        return;
    // The connection handle lives in the entry, so it must be used before the erase.
    disconnect(m_users[std::size_t(index)]->destroyedConnection);
    m_users.erase(m_users.begin() + index);
}

int moxTable::IndexOfUser(const QObject* control) const
{
    for (int i = int(m_users.size()) - 1; i >= 0; --i) {
        if (m_users[std::size_t(i)]->control == control)
            return i;
    }
    return -1;
}

bool moxTable::WalkUsers(moxTableNotifyEvent moxTableUsingControl::*callback, bool ignoreErrors)
{
    // One flag is shared by the whole walk, and the loop ends after the callback that sets it.
    // Unless ignoreErrors is set, an exception also ends the walk and reaches the caller.
    bool stopIt = false;
    // By position, with a copy of each callback: a callback may unregister users.
    for (std::size_t i = 0; i < m_users.size() && !stopIt; ++i) {
        const moxTableNotifyEvent event = (*m_users[i]).*callback;
        if (!event)
            continue;
        if (!ignoreErrors) {
            event(*this, stopIt);
            continue;
        }
        try {
            event(*this, stopIt);
        } catch (...) {
        }
    }
    return stopIt;
}

void moxTable::WalkUsers(moxTableEvent moxTableUsingControl::*callback)
{
    // These events have no StopIt; only an exception keeps the later users from being told.
    for (std::size_t i = 0; i < m_users.size(); ++i) {
        const moxTableEvent event = (*m_users[i]).*callback;
        if (event)
            event(*this);
    }
}

// ---- Suspension

void moxTable::BeginUpdate()
{
    DisableControls();
    ++m_updateCount;
}

void moxTable::EndUpdate()
{
    // After two BeginUpdate calls the first EndUpdate only lowers the count to 1; the second
    // reaches 0 and replays a pending open. By then the count is 0, so DoAfterOpen clears the flag
    // and tells the users.
    EnableControls();
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0 && m_openPending)
        DoAfterOpen();
}

void moxTable::RefreshControls()
{
    // While updates are suspended this reaches the base step but not the users, and it is not
    // replayed later.
    DoAfterScroll();
}

void moxTable::RebindControls()
{
    // While updates are suspended this sets m_openPending, so the users hear of it at the last
    // EndUpdate.
    DoAfterOpen();
}

// ---- Rules of the chain

void moxTable::DoAssignDefaults(moxTable& dataSet)
{
    // Later handlers overwrite earlier ones, so a default set by this table wins over its
    // monitors', and a near monitor's over a deeper one's.
    const std::vector<moxTable*> chain = MonitorChain();
    for (auto monitor = chain.rbegin(); monitor != chain.rend(); ++monitor) {
        if ((*monitor)->AssignDefaults)
            (*monitor)->AssignDefaults(dataSet);
    }
    if (AssignDefaults)
        AssignDefaults(dataSet);
}

void moxTable::GetNoteDescription(int tNo, QString& text)
{
    const QString fallback = QStringLiteral("Transaction #") + QString::number(tNo);
    try {
        std::vector<moxTable*> tables{this};
        const std::vector<moxTable*> chain = MonitorChain();
        tables.insert(tables.end(), chain.begin(), chain.end());
        // The first table with a handler decides, even if that handler leaves text as it was. An
        // exception gives the fallback, such as "Transaction #42" for 42.
        for (moxTable* table : tables) {
            if (table->OnGetNoteDescription) {
                table->OnGetNoteDescription(tNo, text);
                return;
            }
        }
        text = fallback;
    } catch (...) {
        text = fallback;
    }
}

bool moxTable::CanShowRecord()
{
    // With no handler the record is shown.
    bool stopIt = false;
    if (OnShowRecord)
        OnShowRecord(*this, stopIt);
    return !stopIt;
}

// ---- Posting

void moxTable::Post()
{
    // In SetKey the buffer holds a search key, so there is no record to stamp.
    if (Active() && State() != DataSetState::SetKey) {
        // Read once, so a new record gets the same moment as its creation and last change.
        const vbase::TDateTime now = vbase::Clock::Now();
        if (State() == DataSetState::Insert) {
            // A stamp that cannot be written does not stop the post. For an insert these values
            // replace whatever the user or the defaults put there.
            try {
                if (m_createdBy)
                    m_createdBy->SetAsString(CurrentUserName());
                if (m_createdOn)
                    m_createdOn->SetAsDateTime(now);
            } catch (...) {
            }
        }
        if (Modified()) {
            // Not among the ignored errors: a record must never be stored with the number 0.
            if (m_transactionNumber && m_transactionNumber->AsInteger() == 0)
                m_transactionNumber->SetAsInteger(
                    NextSequenceValue(*GetDatabase(), QStringLiteral("Transaction Number")));
            // Creation stamps are only filled where blank, which completes older rows at their
            // next change, while the last-modified pair is replaced every time. An error skips the
            // remaining stamps but not the post.
            try {
                if (m_createdBy && m_createdBy->AsString().isEmpty())
                    m_createdBy->SetAsString(CurrentUserName());
                if (m_createdOn && m_createdOn->AsDateTime() == 0)
                    m_createdOn->SetAsDateTime(now);
                if (m_lastModifiedBy)
                    m_lastModifiedBy->SetAsString(CurrentUserName());
                if (m_lastModifiedOn)
                    m_lastModifiedOn->SetAsDateTime(now);
            } catch (...) {
            }
        }
    }
    vdb::Table::Post();
}

void moxTable::RefreshMonitor(moxTable& monitor)
{
    // A closed monitor stays closed; its handlers still run.
    if (monitor.Active())
        monitor.Refresh();
}

// ---- Notifications

void moxTable::ClearNewRecord()
{
    // Gives new rows 0, false or empty text where they would otherwise start null. Post depends on
    // this kind of blank when it tests for 0 or an empty name.
    for (int i = 0; i < FieldCount(); ++i) {
        vdb::Field& field = Fields(i);
        if (field.IsCalculated())
            continue;
        switch (field.DataType()) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word: field.SetAsInteger(0); break;
        case FieldType::Float: field.SetAsFloat(0); break;
        case FieldType::Currency:
        case FieldType::BCD: field.SetAsCurrency(vbase::Currency()); break;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: field.SetAsDateTime(0); break;
        case FieldType::String: field.SetAsString(QString()); break;
        case FieldType::Boolean: field.SetAsBoolean(false); break;
        case FieldType::AutoInc:
        case FieldType::Memo:
        case FieldType::FormattedMemo:
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::Bytes: break;
        }
    }
}

// The monitors' captures (old values kept for their after-post rules) see every cursor's insert
// and edit, as their before-post rules see its post.
void moxTable::DoBeforeInsert()
{
    // An exception from a monitor's handler leaves before the base step is reached.
    const std::vector<moxTable*> chain = MonitorChain();
    for (auto monitor = chain.rbegin(); monitor != chain.rend(); ++monitor) {
        if ((*monitor)->BeforeInsert)
            (*monitor)->BeforeInsert(*this);
    }
    vdb::Table::DoBeforeInsert();
}

void moxTable::DoBeforeEdit()
{
    const std::vector<moxTable*> chain = MonitorChain();
    for (auto monitor = chain.rbegin(); monitor != chain.rend(); ++monitor) {
        if ((*monitor)->BeforeEdit)
            (*monitor)->BeforeEdit(*this);
    }
    vdb::Table::DoBeforeEdit();
}

void moxTable::DoAfterInsert()
{
    // Clearing has to come first, since it would wipe the number and the defaults. The base step
    // then sees the filled record.
    ClearNewRecord();
    if (m_transactionNumber)
        m_transactionNumber->SetAsInteger(NextSequenceValue(*GetDatabase(), QStringLiteral("Transaction Number")));
    DoAssignDefaults(*this);
    vdb::Table::DoAfterInsert();
}

void moxTable::DoBeforePost()
{
    // Rules run before the users are asked, so a user's callback sees the values the rules have
    // set. A StopIt becomes an exception, which keeps the row from being stored; with updates
    // suspended no user is asked.
    const std::vector<moxTable*> chain = MonitorChain();
    for (auto monitor = chain.rbegin(); monitor != chain.rend(); ++monitor) {
        if ((*monitor)->BeforePost)
            (*monitor)->BeforePost(*this);
    }
    vdb::Table::DoBeforePost();
    if (m_updateCount == 0 && WalkUsers(&moxTableUsingControl::beforePost))
        throw vbase::Abort();
}

void moxTable::DoAfterPost()
{
    vdb::Table::DoAfterPost();
    if (m_updateCount == 0)
        WalkUsers(&moxTableUsingControl::afterPost);
    // Each monitor is refreshed before its handler, so the rule reads its table with the new row
    // taken into account.
    for (moxTable* monitor : MonitorChain()) {
        RefreshMonitor(*monitor);
        if (monitor->AfterPost)
            monitor->AfterPost(*this);
    }
}

void moxTable::DoAfterCancel()
{
    vdb::Table::DoAfterCancel();
    if (m_updateCount == 0)
        WalkUsers(&moxTableUsingControl::afterCancel);
}

void moxTable::DoBeforeDelete()
{
    // A handler may refuse the delete by throwing, and then no number is remembered. It has to be
    // read here, while the row is still current.
    vdb::Table::DoBeforeDelete();
    for (moxTable* monitor : MonitorChain()) {
        if (monitor->BeforeDelete)
            monitor->BeforeDelete(*this);
    }
    // The notes go only once the row has gone: a rule or a record lock may still refuse it.
    m_deletingNotesOf = m_transactionNumber ? std::optional<int>(m_transactionNumber->AsInteger()) : std::nullopt;
}

void moxTable::DoWhileDeleting()
{
    vdb::Table::DoWhileDeleting();
    for (moxTable* monitor : MonitorChain()) {
        if (monitor->WhileDeleting)
            monitor->WhileDeleting(*this);
    }
}

void moxTable::DoAfterDelete()
{
    // The exchange empties the member as it reads it, so the number cannot carry over to another
    // delete. The row is already gone, so a failure to remove its notes is not reported.
    if (const std::optional<int> owner = std::exchange(m_deletingNotesOf, std::nullopt)) {
        try {
            DeleteNotesOfOwner(*GetDatabase(), *owner);
        } catch (...) {
        }
    }
    vdb::Table::DoAfterDelete();
    // Runs even while updates are suspended, because detail tables such as moxSubTable remove
    // their own rows from this callback.
    WalkUsers(&moxTableUsingControl::afterDelete);
    for (moxTable* monitor : MonitorChain()) {
        RefreshMonitor(*monitor);
        if (monitor->AfterDelete)
            monitor->AfterDelete(*this);
    }
}

void moxTable::DoAfterScroll()
{
    vdb::Table::DoAfterScroll();
    // Errors are ignored so that one failing control does not keep the others on the old record.
    if (Active() && m_updateCount == 0)
        WalkUsers(&moxTableUsingControl::afterScroll, true);
}

void moxTable::FindAuditFields()
{
    m_transactionNumber = FindField(QStringLiteral("Transaction Number"));
    m_createdBy = FindField(QStringLiteral("Created By"));
    m_createdOn = FindField(QStringLiteral("Created On"));
    m_lastModifiedBy = FindField(QStringLiteral("Last Modified By"));
    m_lastModifiedOn = FindField(QStringLiteral("Last Modified On"));
}

void moxTable::DoAfterOpen()
{
    vdb::Table::DoAfterOpen();
    // An open reported in SetKey leaves the field pointers and the pending flag as they were.
    if (State() == DataSetState::SetKey)
        return;
    // Done even while suspended, and before the users' callbacks, which can then read the audit
    // fields.
    FindAuditFields();
    if (m_updateCount == 0) {
        m_openPending = false;
        WalkUsers(&moxTableUsingControl::afterOpen);
    } else {
        m_openPending = true;
    }
}

#include "moc_mxTable.cpp"
