#include "core/engine/NamedLocks.h"

#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// Without a window to show (a program with no user interface): the wait goes on, window messages
// handled between tries, until the key is free.
class TQuietLockWait final : public TLockWaiter {
public:
    void ProcessMessages() override { QCoreApplication::processEvents(); }
    void ShowWaitWindow(const QString&, const QString&) override {}
    bool StopRequested() override { return false; }
    void Pause() override { QThread::msleep(RetryInterval); }
    void CloseWaitWindow() override {}
};

const QString KeyField = QStringLiteral("Key");
const QString SessionIdField = QStringLiteral("Session Id");
const QString CreatedByField = QStringLiteral("Created By");

// The normal arrow while a lock is sought, whatever pointer the caller showed; nothing in a
// program without a screen.
class ArrowPointer final {
public:
    ArrowPointer() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowPointer()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;

private:
    bool m_shown;
};

// The lock table open for a release, closed again afterwards when it was closed before.
class OpenForRelease final {
public:
    explicit OpenForRelease(moxTable& table) : m_table(table), m_wasOpen(table.Active())
    {
        if (!m_wasOpen)
            m_table.Open();
    }
    ~OpenForRelease()
    {
        if (!m_wasOpen && m_table.Active())
            m_table.Close();
    }
    OpenForRelease(const OpenForRelease&) = delete;
    OpenForRelease& operator=(const OpenForRelease&) = delete;

private:
    moxTable& m_table;
    bool m_wasOpen;
};

// The wait window goes however the wait ends.
class WaitWindowScope final {
public:
    explicit WaitWindowScope(TLockWaiter& waiter) : m_waiter(waiter) {}
    ~WaitWindowScope()
    {
        if (m_shown)
            m_waiter.CloseWaitWindow();
    }
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;

    bool Shown() const { return m_shown; }
    void Show(const QString& waitText, const QString& userText)
    {
        m_shown = true;
        m_waiter.ShowWaitWindow(waitText, userText);
    }

private:
    TLockWaiter& m_waiter;
    bool m_shown = false;
};

} // namespace

QStringList THeldLocks::Keys() const
{
    QStringList keys;
    for (const auto& [key, count] : m_holdings)
        keys << key;
    return keys;
}

void THeldLocks::Add(const QString& key)
{
    ++m_holdings[key];
}

bool THeldLocks::LastHolding(const QString& key) const
{
    const auto found = m_holdings.find(key);
    return found == m_holdings.end() || found->second <= 1;
}

void THeldLocks::Drop(const QString& key)
{
    const auto found = m_holdings.find(key);
    if (found != m_holdings.end() && --found->second <= 0)
        m_holdings.erase(found);
}

void THeldLocks::Forget(const QString& key)
{
    m_holdings.erase(key);
}

namespace vcore {

namespace {

int g_stoppedWaitsToldByCaller = 0;

} // namespace

StoppedWaitsToldByCaller::StoppedWaitsToldByCaller()
{
    ++g_stoppedWaitsToldByCaller;
}

StoppedWaitsToldByCaller::~StoppedWaitsToldByCaller()
{
    --g_stoppedWaitsToldByCaller;
}

bool StoppedWaitsToldByCaller::Active()
{
    return g_stoppedWaitsToldByCaller > 0;
}

NamedLocks::NamedLocks(TMainDatabase& module) : m_module(module)
{
}

NamedLocks::~NamedLocks() = default;

void NamedLocks::SetLockWaiter(std::unique_ptr<TLockWaiter> waiter)
{
    m_lockWaiter = std::move(waiter);
}

TLockWaiter& NamedLocks::LockWaiter()
{
    if (!m_lockWaiter)
        m_lockWaiter = std::make_unique<TQuietLockWait>();
    return *m_lockWaiter;
}

bool NamedLocks::AcquireSemaphore(QStringList* lockList, const QString& key, const QString& waitText)
{
    const ArrowPointer pointer;
    if (!m_heldLocks)
        m_heldLocks = std::make_unique<THeldLocks>();
    const QString name = key.toUpper();
    DeleteLeftRows();
    // Granted again: the list gets its own entry, so each list releases what it holds and the
    // row stays while any other list still holds the key.
    if (lockList && m_heldLocks->Holds(name)) {
        if (!lockList->contains(name)) {
            lockList->append(name);
            m_heldLocks->Add(name);
        }
        return true;
    }

    const auto cancelInsert = [this] {
        try {
            if (m_module.Semaphors.State() == vdb::DataSetState::Insert)
                m_module.Semaphors.Cancel();
        } catch (const std::exception&) {
            // The failure that ends the acquisition is the one to report.
        }
    };
    TLockWaiter& waiter = LockWaiter();
    bool acquired = false;
    // What the wait window showed, for the notice when the user stops waiting.
    QString shownWait;
    QString holder;
    {
        WaitWindowScope window(waiter);
        for (;;) {
            try {
                m_module.Semaphors.Refresh();
                m_module.Semaphors.Insert();
                m_module.Semaphors.FieldByName(KeyField).SetAsString(name);
                m_module.Semaphors.FieldByName(SessionIdField).SetAsString(m_module.db().SessionId());
            } catch (...) {
                cancelInsert();
                throw;
            }
            try {
                m_module.Semaphors.Post();
                acquired = true;
                break;
            } catch (const vdb::KeyViolation&) {
                // The key's row is there: somebody holds it.
                cancelInsert();
            } catch (const vdb::DatabaseBusy&) {
                // Another program is writing the lock table.
                cancelInsert();
            } catch (...) {
                // Anything else (a read-only or full database, a lost connection) is no lock:
                // waiting would never end.
                cancelInsert();
                throw;
            }
            // A row of this very session that the program does not know it holds is its own: its
            // insert committed while the answer was lost to a reconnect. Waiting on it would never end.
            if (!m_heldLocks->Holds(name) && IsOwnLockRow(name)) {
                acquired = true;
                break;
            }
            waiter.ProcessMessages();
            if (DeleteLockRow(name, LockRowsDeleted::StaleOnly))
                continue;
            if (!window.Shown()) {
                const QString text =
                    waitText.isEmpty() ? QStringLiteral("Waiting to aquire semaphore \"%1\".").arg(name) : waitText;
                holder = LockHolderName(name);
                window.Show(text, holder.isNull() ? QString() : QStringLiteral("User ") + holder);
                shownWait = text;
            } else if (waiter.StopRequested()) {
                break;
            } else {
                waiter.Pause();
            }
            waiter.ProcessMessages();
        }
    }
    if (acquired) {
        if (lockList)
            lockList->append(name);
        m_heldLocks->Add(name);
        m_leftRows.removeAll(name);
    } else if (lockList && !StoppedWaitsToldByCaller::Active()) {
        // A list's key guards a change the caller is saving: the change stays unsaved, and the
        // caller keeps it for another try.
        vbase::ShowMessage(QStringLiteral("Not saved: you stopped waiting for %1 to release the lock (%2).")
                               .arg(holder.isEmpty() ? QStringLiteral("another user") : holder, shownWait));
    }
    return acquired;
}

void NamedLocks::ReleaseSemaphore(const QString& key)
{
    const QString name = key.toUpper();
    if (m_heldLocks)
        m_heldLocks->Forget(name);
    DeleteLeftRows();
    DeleteReleasedRow(name);
}

void NamedLocks::ReleaseSemaphores(QStringList& lockList)
{
    const OpenForRelease open(m_module.Semaphors);
    const vbase::BusyScope hourGlass;
    DeleteLeftRows();
    for (const QString& entry : std::as_const(lockList)) {
        const QString key = entry.toUpper();
        const bool last = !m_heldLocks || m_heldLocks->LastHolding(key);
        if (m_heldLocks)
            m_heldLocks->Drop(key);
        if (!last)
            continue;
        try {
            DeleteReleasedRow(key);
        } catch (const std::exception& error) {
            // The caller is letting go of its locks (often on its way out): told, not raised.
            vbase::ShowError(error, QStringLiteral("The lock %1 could not be released yet (").arg(key),
                             QStringLiteral("); it is tried again, and released when the program closes at the "
                                            "latest."));
        }
    }
    lockList.clear();
}

void NamedLocks::ReleaseAllLocks()
{
    QStringList keys = std::exchange(m_leftRows, {});
    if (m_heldLocks)
        keys += m_heldLocks->Keys();
    m_heldLocks.reset();
    if (keys.isEmpty())
        return;
    try {
        const OpenForRelease open(m_module.Semaphors);
        for (const QString& key : std::as_const(keys)) {
            try {
                DeleteLockRow(key, LockRowsDeleted::OwnOrStale);
            } catch (const std::exception& error) {
                vbase::ShowError(error, QStringLiteral("DB Finalization error ("), QStringLiteral(")"));
            }
        }
    } catch (const std::exception& error) {
        vbase::ShowError(error, QStringLiteral("DB Finalization error ("), QStringLiteral(")"));
    }
}

void NamedLocks::DeleteReleasedRow(const QString& key)
{
    const bool inTransaction = m_module.db().InTransaction();
    try {
        DeleteLockRow(key, LockRowsDeleted::OwnOrStale);
    } catch (...) {
        if (!m_leftRows.contains(key))
            m_leftRows << key;
        throw;
    }
    if (!inTransaction)
        return;
    // The delete stands or falls with the transaction: a roll-back brings the row back under this
    // program's live session, and every other program would wait on it until this one ends.
    if (!m_leftRows.contains(key))
        m_leftRows << key;
    m_module.db().AfterTransactions([alive = std::weak_ptr<NamedLocks*>(m_alive)] {
        if (const auto locks = alive.lock())
            (*locks)->DeleteLeftRows();
    });
}

void NamedLocks::DeleteLeftRows()
{
    // Not while the lock table is in the middle of a write of its own (a reconnect offered from
    // inside a post ends the transactions too): the next lock operation takes them.
    if (m_leftRows.isEmpty() || m_module.db().InTransaction() ||
        (m_module.Semaphors.Active() && m_module.Semaphors.State() != vdb::DataSetState::Browse))
        return;
    const OpenForRelease open(m_module.Semaphors);
    for (const QString& key : std::exchange(m_leftRows, {})) {
        if (m_heldLocks && m_heldLocks->Holds(key))
            continue; // held again: its release deletes it
        try {
            DeleteLockRow(key, LockRowsDeleted::OwnOrStale);
        } catch (const std::exception&) {
            // Told when it was first refused; tried again at the next lock taken or let go of.
            m_leftRows << key;
        }
    }
}

bool NamedLocks::DeleteLockRow(const QString& key, LockRowsDeleted rows)
{
    m_module.Semaphors.Refresh();
    if (!m_module.Semaphors.Locate(KeyField, key, vdb::LocateOptions{.caseInsensitive = true}))
        return false;
    const auto deletable = [&] {
        const QString holder = m_module.Semaphors.FieldByName(SessionIdField).AsString();
        if (rows == LockRowsDeleted::OwnOrStale && holder == m_module.db().SessionId())
            return true;
        return !m_module.db().IsSessionAlive(holder);
    };
    if (!deletable())
        return false;
    const bool own = m_module.Semaphors.FieldByName(SessionIdField).AsString() == m_module.db().SessionId();
    // Edit locks the row and reads it again: another copy clearing the same stale row, or one
    // that has just stored its own row in its place, is not deleted from under it.
    try {
        m_module.Semaphors.Edit();
    } catch (const vdb::RecordLocked&) {
        // Another copy clearing a stale row has it; this program's own row must go, though.
        if (own)
            throw;
        return false;
    } catch (const vdb::DatabaseError&) {
        return false; // deleted meanwhile
    }
    if (!deletable()) {
        m_module.Semaphors.Cancel();
        return false;
    }
    // A delete that fails (a busy or read-only database) must not leave the row in edit: its
    // record lock would refuse every other program the row, and a later row given the same id.
    const vbase::OnFailure cancel([this] {
        if (m_module.Semaphors.Editing())
            m_module.Semaphors.Cancel();
    });
    m_module.Semaphors.Delete();
    return true;
}

bool NamedLocks::IsOwnLockRow(const QString& key)
{
    m_module.Semaphors.Refresh();
    return m_module.Semaphors.Locate(KeyField, key, vdb::LocateOptions{.caseInsensitive = true}) &&
           m_module.Semaphors.FieldByName(SessionIdField).AsString() == m_module.db().SessionId();
}

QString NamedLocks::LockHolderName(const QString& key)
{
    if (!m_module.Semaphors.Locate(KeyField, key, vdb::LocateOptions{.caseInsensitive = true}))
        return {};
    return m_module.Semaphors.FieldByName(CreatedByField).AsString();
}

ExclusiveSystemLock::ExclusiveSystemLock(NamedLocks& locks)
    : m_locks(locks), m_held(locks.AcquireSemaphore(nullptr, QString::fromLatin1(Key), QString::fromLatin1(Key)))
{
}

ExclusiveSystemLock::~ExclusiveSystemLock()
{
    if (!m_held)
        return;
    try {
        m_locks.ReleaseSemaphore(QString::fromLatin1(Key));
    } catch (...) {
        // A row left behind is cleared by the next taker once this session is gone.
    }
}

} // namespace vcore
