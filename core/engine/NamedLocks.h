#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// How vcore::NamedLocks::AcquireSemaphore waits for a key another program holds: the wait window and
// the pause between tries. The locks own one; tests give it one that does not wait.
class TLockWaiter {
public:
    // Between tries, not 200 ms: a lock freed quickly is seen soon.
    static constexpr int RetryInterval = 187;

    virtual ~TLockWaiter() = default;

    // Lets pending window messages run, so the program stays responsive while it waits.
    virtual void ProcessMessages() = 0;
    // After the first failed try: shows the wait window with its text and the holder line (empty
    // when the holder's row was not found).
    virtual void ShowWaitWindow(const QString& waitText, const QString& userText) = 0;
    // After each later failed try, before Pause: the user pressed "Stop Waiting".
    virtual bool StopRequested() = 0;
    virtual void Pause() = 0;
    // Frees the window the wait showed.
    virtual void CloseWaitWindow() = 0;
};

// The keys this program holds, upper-cased, each with the number of its holdings: one per lock
// list entry naming it, and one for a hold taken without a list. The row goes with the last holding.
// Lists are counted by their entries, not known by address, so keys handed from one list to
// another (a temporary list's keys added to the caller's) keep being counted right.
class THeldLocks final {
public:
    bool IsEmpty() const { return m_holdings.empty(); }
    bool Holds(const QString& key) const { return m_holdings.contains(key); }
    QStringList Keys() const;
    void Add(const QString& key);
    // True when dropping one holding leaves the key unheld, also when it is not held at all.
    bool LastHolding(const QString& key) const;
    void Drop(const QString& key);
    void Forget(const QString& key);

private:
    std::map<QString, int> m_holdings;
};

class TMainDatabase;

namespace vcore {

// While one lives, a stopped wait says nothing itself: the work in hand tells the user what a
// refused lock means (a busy day it asks about, the orders it had to skip). Scopes nest.
class StoppedWaitsToldByCaller final {
public:
    StoppedWaitsToldByCaller();
    ~StoppedWaitsToldByCaller();
    StoppedWaitsToldByCaller(const StoppedWaitsToldByCaller&) = delete;
    StoppedWaitsToldByCaller& operator=(const StoppedWaitsToldByCaller&) = delete;

    static bool Active();
};

// The named locks of the lock table ("Locks.db", the module's Semaphors): a lock lasts from the
// moment this program stores its row until it deletes it.
class NamedLocks final {
public:
    explicit NamedLocks(TMainDatabase& module);
    ~NamedLocks();
    NamedLocks(const NamedLocks&) = delete;
    NamedLocks& operator=(const NamedLocks&) = delete;

    // True when this program now holds the upper-cased key (a row of "Locks.db"); the key is
    // added to the list. A key this program holds already is granted at once to a list; a row
    // whose holder's session is gone is cleared. Otherwise waits behind the wait window until the
    // key is free (true) or the user stops waiting (false); a stopped wait for a list's key tells
    // the user the change was not saved (unless StoppedWaitsToldByCaller). Only a held key or a
    // busy lock table is waited for: any other failure (a storage error such as a read-only
    // database) is raised at once.
    bool AcquireSemaphore(QStringList* lockList, const QString& key, const QString& waitText);
    // Deletes the key's row when this program stored it or its holder is gone; forgets the key.
    // A row deleted inside a transaction is looked for again once the outermost one ends: a
    // roll-back brings it back, and it is deleted then. A row of this program whose delete is
    // refused stays held, and the release is tried again at the next one and at the end; the
    // refusal is raised (ReleaseSemaphores shows it).
    void ReleaseSemaphore(const QString& key);
    // Releases the list's keys and empties it; a row goes with the last list holding its key.
    void ReleaseSemaphores(QStringList& lockList);
    // The wait window and the pause between tries: the program gives its "Wait for lock release"
    // window, tests one that does not wait. Until one is given the wait shows nothing.
    void SetLockWaiter(std::unique_ptr<TLockWaiter> waiter);
    // Every key this program still holds, before the module's tables close; never raises.
    void ReleaseAllLocks();

private:
    enum class LockRowsDeleted { StaleOnly, OwnOrStale };

    TLockWaiter& LockWaiter();
    // True when the key's row was there and deleted.
    bool DeleteLockRow(const QString& key, LockRowsDeleted rows);
    // Deletes the row of a key the program lets go of (the last holding): what a refusal or a
    // roll-back keeps is tried again later, never forgotten.
    void DeleteReleasedRow(const QString& key);
    // The keys let go of whose rows are still there or may come back: deleted once no
    // transaction is under way and the program does not hold them again.
    void DeleteLeftRows();
    // The key's row is this session's.
    bool IsOwnLockRow(const QString& key);
    // The "Created By" of the key's row; null when there is none.
    QString LockHolderName(const QString& key);

    TMainDatabase& m_module;
    std::unique_ptr<THeldLocks> m_heldLocks; // made at the first acquisition
    std::unique_ptr<TLockWaiter> m_lockWaiter;
    QStringList m_leftRows; // see DeleteLeftRows
    // Lets a step run at the end of the database's transactions know that these locks still live.
    std::shared_ptr<NamedLocks*> m_alive = std::make_shared<NamedLocks*>(this);
};

// The whole database for one program's maintenance run: "EXCLUSIVE SYSTEM" held from the
// constructor (when it was granted) to the destructor, however the run ends.
class ExclusiveSystemLock final {
public:
    static constexpr char Key[] = "EXCLUSIVE SYSTEM";

    explicit ExclusiveSystemLock(NamedLocks& locks);
    ~ExclusiveSystemLock();
    ExclusiveSystemLock(const ExclusiveSystemLock&) = delete;
    ExclusiveSystemLock& operator=(const ExclusiveSystemLock&) = delete;

    bool Held() const { return m_held; }

private:
    NamedLocks& m_locks;
    bool m_held;
};

} // namespace vcore
